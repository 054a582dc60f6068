#pragma once

#include <QString>

// Folder of the running executable, without a trailing separator.
QString GetModuleDirectory();
// Value of a key of the program's version information ("ProductName", "ProductVersion",
// "LegalCopyright"), or an empty string.
QString GetVersionString(const QString& key);
QString GetLegalCopyright();
// "VXSET" for the configuration tool ("ProductName" + "SET"), "TOOLDECK" for the launcher.
QString GetProductTitle();
// Title, the word "Version" (or the language's word for it), version. The launcher gives an empty
// line when either part is missing.
QString GetProductVersionLine(const QString& versionWord = QStringLiteral("Version"));
