/*
 * Builds a small language file for tests as one XML string and writes it in one go. The header
 * holds the application and language names, the optional dialog block holds the texts keyed by
 * control number, and the message block holds the texts keyed by name. It returns false when the
 * file cannot be opened or nothing was written.
 */
#pragma once

#include <QFile>
#include <QMap>
#include <QString>

// Writes a small language file: its header, the given messages and the texts of one dialog.
inline bool WriteLanguageFile(const QString& path, const QString& application, const QString& language,
                              const QMap<QString, QString>& messages = {}, int dialogId = 0,
                              const QMap<int, QString>& dialogTexts = {}) {
    // The ampersand is replaced before the angle bracket; in the other order, the "&lt;" just
    // produced would become "&amp;lt;".
    auto escape = [](QString text) {
        return text.replace(u'&', QStringLiteral("&amp;")).replace(u'<', QStringLiteral("&lt;"));
    };
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root><application>") +
                  escape(application) +
                  QStringLiteral("</application><filetype>language</filetype><language>") + escape(language) +
                  QStringLiteral("</language>");
    // The dialog block is written only when it has texts, so dialogId is ignored when dialogTexts
    // is empty.
    if (!dialogTexts.isEmpty()) {
        xml += QStringLiteral("<gui name=\"%1\">").arg(dialogId);
        for (auto it = dialogTexts.begin(); it != dialogTexts.end(); ++it) {
            xml += QStringLiteral("<text name=\"%1\">%2</text>").arg(it.key()).arg(escape(it.value()));
        }
        xml += QStringLiteral("</gui>");
    }
    xml += QStringLiteral("<message>");
    for (auto it = messages.begin(); it != messages.end(); ++it) {
        // The two-argument arg() fills %1 and %2 in one pass, so a message name that contains "%2"
        // is not filled a second time.
        xml += QStringLiteral("<text name=\"%1\">%2</text>").arg(it.key(), escape(it.value()));
    }
    xml += QStringLiteral("</message></root>\n");
    QFile file(path);
    // Truncate drops whatever a longer earlier file left behind.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return false;
    }
    // write() returns -1 on failure, so the result is true only when at least one byte was
    // written; the QFile destructor closes the file.
    return file.write(xml.toUtf8()) > 0;
}
