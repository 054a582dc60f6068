#pragma once

#include <QString>
#include <cstdint>

// Persistent settings of a program of the tool family: the language file to load and, in the
// configuration tool, the machine-wide mask that reveals special card models.
//
// Storage: the per-user settings NORVEL/TOOLDECK, group "Settings", value "DisplayLanguage"
// (shared by the whole tool family; written by the launcher), and the machine-wide settings
// NORVEL/VXSET, group "Settings", value "SpecialUser" (set by an administrator).
class CAppSettings {
public:
    enum class Form { ConfigurationTool, Launcher };

    explicit CAppSettings(Form form = Form::ConfigurationTool) : m_form(form) {}
    virtual ~CAppSettings() = default;
    CAppSettings(const CAppSettings&) = default;
    CAppSettings& operator=(const CAppSettings&) = default;

    void Load();
    void Save() const;

    const QString& GetLanguageFile() const { return m_languageFile; }
    void SetLanguageFile(const QString& file) { m_languageFile = file; }
    std::uint32_t GetSpecialUser() const { return m_specialUser; }
    Form GetForm() const { return m_form; }

    // "Japanese.lng" when the system locale is Japanese in Japan, otherwise "English.lng".
    static QString DefaultLanguageFile();

private:
    Form m_form;
    QString m_languageFile;
    std::uint32_t m_specialUser = 0;
};
