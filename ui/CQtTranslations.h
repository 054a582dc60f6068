#pragma once

#include <QString>

// Qt's own texts (the buttons of message boxes, the file dialogs) in the language of the chosen
// language file: Qt's translations of the system are installed for the program and replaced when
// the language changes. English needs none.
class CQtTranslations {
public:
    // The locale name of Qt's translations for the language a language file names in its header
    // ("日本語": "ja"); empty when Qt's built-in texts fit.
    static QString LocaleOf(const QString& language);
    // Installs Qt's translations for the language (removing those of the previous language);
    // false when they are needed but not found (Qt's texts then stay English).
    static bool Apply(const QString& language);
};
