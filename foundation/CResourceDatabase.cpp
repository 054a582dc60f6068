/*
 * Serves language texts from one XML document held in a CXmlReaderWriter and guarded by a
 * read-write lock. CreateEmpty and Load take the lock for writing, and every lookup goes through
 * GetText under a read lock. GetText turns the reader's exceptions into empty strings, and the
 * typed getters build location paths from dialog, message, parameter and list keys.
 * ApplyDialogTexts pushes the dialog texts into Qt objects through their properties.
 */
#include "foundation/CResourceDatabase.h"

#include "foundation/CPrivateException.h"
#include "foundation/MessageInserts.h"
#include "foundation/ProgramIdentity.h"
#include "foundation/VersionInfo.h"

#include <QDir>
#include <QMetaProperty>
#include <QObject>

namespace {

// Converts like a base-10 strtol: leading blanks and a sign, digits up to the first other
// character, no digits give 0; values beyond 32 bits saturate.
int ToLongBase10(const QString& text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text.at(i) == u' ' || text.at(i) == u'\t' || text.at(i) == u'\n' ||
                     text.at(i) == u'\r' || text.at(i) == u'\v' || text.at(i) == u'\f')) {
        ++i;
    }
    bool negative = false;
    if (i < n && (text.at(i) == u'+' || text.at(i) == u'-')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    long long value = 0;
    while (i < n && text.at(i) >= u'0' && text.at(i) <= u'9') {
        value = value * 10 + (text.at(i).unicode() - u'0');
        // The value is capped at 2^31 inside the loop, so long digit strings cannot overflow.
        // After the sign is applied, "-99999999999" gives -2147483648 and "99999999999" gives
        // 2147483647.
        if (value > 2147483648LL) {
            value = 2147483648LL;
        }
        ++i;
    }
    if (negative) {
        value = -value;
    }
    if (value > 2147483647LL) {
        value = 2147483647LL;
    }
    return static_cast<int>(value);
}

void SetLabel(QObject* object, const QString& text) {
    const QMetaObject* meta = object->metaObject();
    // The first writable property among "text" and "title" receives the label; an object with
    // neither is left unchanged.
    for (const char* name : {"text", "title"}) {
        const int index = meta->indexOfProperty(name);
        if (index >= 0 && meta->property(index).isWritable()) {
            object->setProperty(name, text);
            return;
        }
    }
}

} // namespace

void CResourceDatabase::CreateEmpty() {
    QWriteLocker locker(&m_lock);
    m_xml.CreateDocument(QStringLiteral("root"));
}

void CResourceDatabase::Load(const QString& fileName) {
    QWriteLocker locker(&m_lock);
    try {
        const QString path = GetModuleDirectory() + QDir::separator() + fileName;
        m_xml.Load(path);
        // Reads through m_xml directly rather than GetText, since GetText would take the read lock
        // while this thread holds the write lock.
        auto header = [this](const char* path) {
            try {
                return m_xml.GetText(QString::fromLatin1(path));
            } catch (const CPrivateException&) {
                return QString();
            }
        };
        // The header is checked after m_xml already holds the new document, so a file with a wrong
        // header throws but stays loaded.
        if (header("/root/application") != ProgramIdentity::Current().applicationName ||
            header("/root/filetype") != QLatin1String("language") || header("/root/language").isEmpty()) {
            throw CPrivateException(FailureKind::File, QStringLiteral("Illegal format"));
        }
    } catch (const CPrivateException& error) {
        // The inner text passes through a 1024-unit buffer, so at most 1023 of its characters
        // reach the new message, which always has the kind File.
        char16_t buffer[1024];
        error.GetErrorMessage(buffer, 1024);
        throw CPrivateException(FailureKind::File,
                                FormatInserts(QStringLiteral("Can't read resource file \"%1!s!\".%n%2!s!"),
                                              {fileName, QString::fromUtf16(buffer)}));
    }
}

QString CResourceDatabase::GetText(const QString& path) const {
    QReadLocker locker(&m_lock);
    try {
        return m_xml.GetText(path);
    } catch (const CPrivateException&) {
        return {};
    }
}

QString CResourceDatabase::GetLanguage() const {
    return GetText(QStringLiteral("/root/language"));
}

QString CResourceDatabase::GetGuiText(int dialogId, int controlId) const {
    // For example, dialog 101 and control 5 look up /root/gui[@name='101']/text[@name='5'].
    return GetText(QStringLiteral("/root/gui[@name='%1']/text[@name='%2']").arg(dialogId).arg(controlId));
}

QString CResourceDatabase::GetMessageText(const QString& key) const {
    return GetText(QStringLiteral("/root/message/text[@name='%1']").arg(key));
}

QString CResourceDatabase::GetParameterText(const QString& modelName, const QString& key) const {
    return GetText(QStringLiteral("/root/parameter[@name='%1']/text[@name='%2']").arg(modelName, key));
}

QString CResourceDatabase::GetListItemText(const QString& modelName, const QString& listKey,
                                           int value) const {
    const QString list =
        QStringLiteral("/root/parameter[@name='%1']/list[@name='%2']").arg(modelName, listKey);
    // An item whose value child equals value is tried first. Otherwise a text element named by the
    // value is used; for 3 that is the list's text[@name='3'].
    const QString text = GetText(list + QStringLiteral("/item[value=\"%1\"]/text").arg(value));
    if (!text.isEmpty()) {
        return text;
    }
    return GetText(list + QStringLiteral("/text[@name='%1']").arg(value));
}

int CResourceDatabase::GetListItemValue(const QString& modelName, const QString& listKey,
                                        int position) const {
    const QString list =
        QStringLiteral("/root/parameter[@name='%1']/list[@name='%2']").arg(modelName, listKey);
    // Position 2 reads item[@name='2']/value. Without that, an existing text[@name='2'] makes the
    // position its own value, and when neither exists the result is -1.
    const QString value = GetText(list + QStringLiteral("/item[@name='%1']/value").arg(position));
    if (!value.isEmpty()) {
        return ToLongBase10(value);
    }
    if (!GetText(list + QStringLiteral("/text[@name='%1']").arg(position)).isEmpty()) {
        return position;
    }
    return -1;
}

void CResourceDatabase::ApplyDialogTexts(int dialogId, QObject* dialog) const {
    if (dialog == nullptr) {
        return;
    }
    const QString caption = GetGuiText(dialogId, 0);
    if (!caption.isEmpty()) {
        dialog->setProperty("windowTitle", caption);
    }
    // children() lists direct children only, so controls nested inside other widgets are not
    // relabelled.
    for (QObject* child : dialog->children()) {
        const QVariant id = child->property(ControlIdProperty);
        if (!id.isValid()) {
            continue;
        }
        const QString text = GetGuiText(dialogId, id.toInt());
        if (!text.isEmpty()) {
            SetLabel(child, text);
        }
    }
}
