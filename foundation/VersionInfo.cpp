/*
 * Answers version questions from the current ProgramIdentity: the three known keys map to its
 * fields, and the title and version line add each program's own wording. The module folder comes
 * from the identity when one is set there, and otherwise from the running application.
 */
#include "foundation/VersionInfo.h"

#include "foundation/ProgramIdentity.h"

#include <QCoreApplication>

QString GetModuleDirectory() {
    const ProgramIdentity& identity = ProgramIdentity::Current();
    if (!identity.moduleDirectory.isEmpty()) {
        return identity.moduleDirectory;
    }
    return QCoreApplication::applicationDirPath();
}

QString GetVersionString(const QString& key) {
    const ProgramIdentity& identity = ProgramIdentity::Current();
    if (key == QLatin1String("ProductName")) {
        return identity.productName;
    }
    if (key == QLatin1String("ProductVersion")) {
        return identity.productVersion;
    }
    if (key == QLatin1String("LegalCopyright")) {
        return identity.legalCopyright;
    }
    // Any other key gives an empty string.
    return {};
}

QString GetLegalCopyright() {
    return GetVersionString(QStringLiteral("LegalCopyright"));
}

QString GetProductTitle() {
    const QString name = GetVersionString(QStringLiteral("ProductName"));
    if (ProgramIdentity::Current().form == ProgramIdentity::Form::ConfigurationTool) {
        // The configuration tool's title is the product name plus 'SET', so 'VX' gives 'VXSET';
        // the launcher's title is the bare name.
        return name + QStringLiteral("SET");
    }
    return name;
}

QString GetProductVersionLine(const QString& versionWord) {
    const QString version = GetVersionString(QStringLiteral("ProductVersion"));
    if (ProgramIdentity::Current().form == ProgramIdentity::Form::Launcher) {
        const QString name = GetVersionString(QStringLiteral("ProductName"));
        // Only the launcher gives an empty line when the name or the version is empty; the
        // configuration tool always builds the line, even with an empty version.
        if (name.isEmpty() || version.isEmpty()) {
            return {};
        }
        return name + QLatin1Char(' ') + versionWord + QLatin1Char(' ') + version;
    }
    return GetProductTitle() + QLatin1Char(' ') + versionWord + QLatin1Char(' ') + version;
}
