#include "foundation/CAppSettings.h"

#include <QLocale>
#include <QSettings>

namespace {
const QString Company = QStringLiteral("NORVEL");
const QString LanguageKey = QStringLiteral("Settings/DisplayLanguage");
const QString SpecialUserKey = QStringLiteral("Settings/SpecialUser");

// Reads "SpecialUser" as the registry would hand over its 4-byte buffer: a number is taken as it
// is when it fits 32 bits; raw bytes are read little-endian, a shorter value filling the low bytes;
// anything longer than 4 bytes, negative, too large or not a number gives 0.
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
    QString text = value.toString().trimmed();
    bool ok = false;
    qulonglong number = 0;
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        number = text.mid(2).toULongLong(&ok, 16);
    } else {
        number = text.toULongLong(&ok, 10);
    }
    if (!ok || number > 0xFFFFFFFFull) {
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
