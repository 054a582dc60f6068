#pragma once

#include "cli/CliExitCode.h"
#include "foundation/CResourceManager.h"
#include "foundation/MessageInserts.h"

#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <vector>

class CCardSlot;
class CCommandLine;
class CConsole;
class CPrivateException;

// vxset-cli: the configuration tool's core driven from the command line, for scripted commissioning
// of many nodes. It reads the words of the call, loads the language file chosen with --lang (or the
// tool family's setting), runs one command and returns its exit code. Data goes to the output
// stream, messages from the language file to the error stream.
class CCliApplication : public CResourceManager {
public:
    explicit CCliApplication(CConsole& console);

    // words: the call without the program name.
    int Run(const QStringList& words);

    // The general help with the commands and exit codes, and the help of one command (empty for
    // an unknown command).
    static QString HelpText();
    static QString CommandHelp(const QString& command);
    // Language file of a --lang value ("English", "Japanese", any case); empty when unknown.
    static QString LanguageFile(const QString& language);

    // --- shared by the commands ---------------------------------------------------------------
    CConsole& Console() { return m_console; }
    // Prints the message and returns the code.
    CliExitCode Fail(CliExitCode code, const QString& message);
    // Prints the usage message with a hint to the command's help.
    CliExitCode UsageError(const QString& key, const std::vector<InsertArg>& args = {});
    // Reads a configuration file; on failure prints "FILE: message" and returns false.
    bool LoadConfiguration(const QString& path, CCardSlot& node, QString* fileVersion = nullptr);
    // Writes a configuration file; on failure prints "FILE: message" and returns false.
    bool SaveConfiguration(const QString& path, CCardSlot& node);
    // Prints the failure of reading or writing a configuration file.
    void ReportFileFailure(const QString& path, const CPrivateException& error);
    // Writes a JSON document (objects and lists indented) to the output.
    void WriteJson(const QJsonValue& value, bool compact = false);

private:
    CliExitCode Dispatch(const CCommandLine& line);
    bool LoadLanguage(const QString& languageOption, QString& failure);
    CliExitCode Show(const CCommandLine& line);
    CliExitCode Set(const CCommandLine& line);
    CliExitCode Diff(const CCommandLine& line);
    CliExitCode Report(const CCommandLine& line);

    CConsole& m_console;
    QString m_command;
};
