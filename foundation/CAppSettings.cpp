#include "foundation/CAppSettings.h"

#include <QLocale>
#include <QSettings>
#include <limits>

namespace {
const QString Company = QStringLiteral("NORVEL");
const QString LanguageKey = QStringLiteral("Settings/DisplayLanguage");
const QString SpecialUserKey = QStringLiteral("Settings/SpecialUser");

// Reads "SpecialUser" as the registry would hand over its 4-byte buffer: an unsigned 32-bit mask.
// A number is taken as its 32 bits whether the settings layer gives it back signed (a 4-byte value
// with bit 31 set comes back negative) or unsigned; raw bytes are read little-endian, a shorter
// value filling the low bytes. Anything longer than 4 bytes, outside the 32-bit range or not a
// number gives 0.
std::uint32_t ReadSpecialUser(const QVariant& value) {
    if (!value.isValid()) {
        return 0;
    }
    if (value.typeId() == QMetaType::QByteArray) {
        const QByteArray bytes = value.toByteArray();
        if (bytes.size() > 4) {
            return 0;
        }
        std::uint32_t result = 0;
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            result |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes.at(i))) << (8 * i);
        }
        return result;
    }
    const QString text = value.toString().trimmed();
    bool ok = false;
    qlonglong number = 0;
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        const qulonglong hex = text.mid(2).toULongLong(&ok, 16);
        ok = ok && hex <= 0xFFFFFFFFull;
        number = static_cast<qlonglong>(hex);
    } else {
        number = text.toLongLong(&ok, 10);
    }
    if (!ok || number < std::numeric_limits<std::int32_t>::min() || number > 0xFFFFFFFFll) {
        return 0;
    }
    return static_cast<std::uint32_t>(number);
}
} // namespace

QString CAppSettings::DefaultLanguageFile() {
    const QLocale locale = QLocale::system();
    if (locale.language() == QLocale::Japanese && locale.territory() == QLocale::Japan) {
        return QStringLiteral("Japanese.lng");
    }
    return QStringLiteral("English.lng");
}

void CAppSettings::Load() {
    QSettings user(QSettings::UserScope, Company, QStringLiteral("TOOLDECK"));
    const QVariant stored = user.value(LanguageKey);
    // Only a plain text value counts; lists or other kinds of values are ignored.
    if (stored.isValid() && stored.typeId() == QMetaType::QString) {
        QString text = stored.toString();
        const qsizetype nul = text.indexOf(QChar(u'\0'));
        if (nul >= 0) {
            text.truncate(nul);
        }
        m_languageFile = text;
    }
    if (m_languageFile.isEmpty()) {
        m_languageFile = DefaultLanguageFile();
    }

    m_specialUser = 0;
    if (m_form == Form::ConfigurationTool) {
        QSettings machine(QSettings::SystemScope, Company, QStringLiteral("VXSET"));
        m_specialUser = ReadSpecialUser(machine.value(SpecialUserKey));
    }
}

void CAppSettings::Save() const {
    if (m_form != Form::Launcher) {
        return;
    }
    QSettings user(QSettings::UserScope, Company, QStringLiteral("TOOLDECK"));
    user.setValue(LanguageKey, m_languageFile);
    user.sync();
}
