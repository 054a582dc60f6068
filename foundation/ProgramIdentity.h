#pragma once

#include <QString>

// Which program of the tool family is running, with the product strings compiled into it.
// Each program sets this once at start-up, before any language file is loaded.
struct ProgramIdentity {
    enum class Form { ConfigurationTool, Launcher };

    Form form = Form::ConfigurationTool;
    // Name that the "/root/application" header of its language files must carry.
    QString applicationName = QStringLiteral("VXSET");
    // Version information ("ProductName", "ProductVersion", "LegalCopyright").
    QString productName;
    QString productVersion;
    QString legalCopyright;
    // Folder of the executable; empty means the folder of the running executable. Tests point it
    // at a folder of their own so that language files are found there.
    QString moduleDirectory;

    static const ProgramIdentity& Current();
    static void Set(const ProgramIdentity& identity);

    // The identities of the two programs with their compiled-in product strings.
    static ProgramIdentity ConfigurationTool();
    static ProgramIdentity Launcher();
};
