/*
 * Runs the command-line tool: it parses the words, answers help and version at once, loads the
 * message language, checks the command's options and argument count against the Commands table,
 * then runs a file command here or hands a device command to CDeviceCommands. Results go to Write
 * (standard output), messages to Message (standard error). Every path returns a CliExitCode as
 * int; UsageError reports with a pointer to the right help, and exceptions that escape a command
 * are mapped by kind. m_command holds the command being run and decides which help a usage error
 * points to.
 */
#include "cli/CCliApplication.h"

#include "cardmodel/CCardInterface.h"
#include "cardmodel/CCardSlot.h"
#include "cardmodel/CConfigurationDiff.h"
#include "cardmodel/CDownloadOutcome.h"
#include "cardmodel/CParameterRows.h"
#include "cli/CCommandLine.h"
#include "cli/CConfigurationView.h"
#include "cli/CConsole.h"
#include "cli/CDeviceCommands.h"
#include "cli/CParameterEditor.h"
#include "cli/CSlotSelection.h"
#include "cli/CTextTable.h"
#include "foundation/CAppSettings.h"
#include "foundation/CPrivateException.h"
#include "foundation/CXmlReaderWriter.h"
#include "foundation/ProgramIdentity.h"
#include "foundation/VersionInfo.h"
#include "report/CCommissioningReport.h"
#include "report/CReportDocument.h"

#include <QDateTime>
#include <QFileInfo>
#include <QGuiApplication>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <array>

namespace {

// One command's entry, used both for the help text and to check the command line in Dispatch.
struct CommandInfo {
    const char* name;
    // Options beyond --lang and --help, separated by blanks.
    const char* options;
    // Names of the arguments, separated by blanks; the first minimum ones are required.
    const char* arguments;
    // Argument count bounds checked in Dispatch; "help" takes 0 or 1, "set" exactly 4.
    int minimum;
    int maximum;
    const char* synopsis;
    const char* summary;
    const char* details;
};

// Table order is the order of the help listing; the array size must match the number of entries.
constexpr std::array<CommandInfo, 11> Commands = {{
    {"ports", "json", "", 0, 0, "ports [--json]", "List the serial ports as VXSET's port box shows them",
     "Prints one line per port: the path handed to the port and the name VXSET shows for it.\n"
     "A running vxnode-sim is listed too.\n"
     "JSON: a list of {\"row\", \"path\", \"displayName\"}.\n"},
    {"upload", "port slots output json trace", "", 0, 0,
     "upload --port PORT [--slots LIST] -o FILE [--json] [--trace FILE]",
     "Read the node into a configuration file",
     "Reads the cards mounted in the node and their parameters and writes them to FILE.\n"
     "With --slots only the listed slots are read; when FILE exists, its other slots are kept,\n"
     "otherwise they hold the default communication card and empty I/O node.\n"
     "With --json the configuration is also printed (as \"show --json\" prints it); -o may then be\n"
     "left out. FILE is written only when the whole upload succeeded; Ctrl-C cancels and leaves it\n"
     "untouched.\n"},
    {"download", "port slots dry-run yes json trace", "FILE", 1, 1,
     "download --port PORT FILE [--slots LIST] [--dry-run] [--yes] [--json] [--trace FILE]",
     "Check the node against the file, then write the parameters",
     "First checks that the node carries the configured communication card and, in every selected\n"
     "slot, the configured card with the configured DIP-switch setting; nothing is written when a\n"
     "slot differs (exit code 5). Then writes the parameters of the selected cards. Empty I/O slots\n"
     "are never written.\n"
     "  --dry-run   run the check only and write nothing\n"
     "  --yes       answer Yes to the node's questions (a parameter that the card's firmware does\n"
     "              not support); without it the question is asked on the terminal, and refused\n"
     "              when there is none (exit code 6)\n"
     "  --json      print the outcome as one object, whatever it is: {\"result\": \"ok\",\n"
     "              \"failed\", \"cancelled\" or \"differs\", \"written\": [slots], \"partial\": slot or\n"
     "              null, \"notWritten\": [slots], \"message\": text}\n"
     "After a download that stopped, the message tells which cards were written completely, which\n"
     "one was being written and which were not written.\n"
     "Ctrl-C cancels; the card being written leaves its setting mode.\n"},
    {"compare", "port slots json trace", "FILE", 1, 1,
     "compare --port PORT FILE [--slots LIST] [--json] [--trace FILE]",
     "List every slot and parameter where the node and a file differ",
     "Reads the node (with --slots only the listed slots) and lists the slots whose card differs\n"
     "from the file and the parameters whose value differs, as VXSET's compare shows them. Exit\n"
     "code 0 when they match, 5 when they differ.\n"
     "JSON: a list of {\"slot\", \"key\", \"group\", \"item\", \"file\": {\"value\", \"text\"},\n"
     "\"node\": {\"value\", \"text\"}}; a card difference has the key \"type\", the item null and\n"
     "the model strings as values.\n"},
    {"show", "json", "FILE", 1, 1, "show FILE [--json]", "Show a configuration file as a table",
     "Prints slot, card, parameter and value with unit, in the chosen language.\n"
     "JSON: {\"application\", \"version\", \"slots\": [{\"slot\", \"model\", \"name\", \"parameters\":\n"
     "[{\"key\", \"group\", \"item\", \"type\", \"value\", \"text\"}]}]}.\n"},
    {"set", "json drop-cards", "FILE SLOT KEY VALUE", 4, 4, "set FILE SLOT KEY VALUE [--json] [--drop-cards]",
     "Change one parameter of a configuration file",
     "SLOT is 63 (communication card) or 0 to 31. KEY is the parameter key (as \"show --json\"\n"
     "lists it), \"GROUP/KEY\" when the key repeats in several groups (channels), or \"@ITEM\" with\n"
     "the row's item number. VALUE is checked by the card exactly as in VXSET's parameter grid:\n"
     "a list row takes the text of one of its items (or the item's number), bit rows take\n"
     "\"on,off,...\" or a number, slot sets \"0-3,7\" or a number, other rows their typed value.\n"
     "Rows governed by the DIP switches cannot be changed while the switches are in force.\n"
     "The file is rewritten only when the value was accepted, and never left half written.\n"
     "A scan map (63 scan) that leaves out configured cards is refused (exit code 2), since saving\n"
     "empties the slots outside the scan map, unless --drop-cards is given.\n"},
    {"diff", "json", "FILE1 FILE2", 2, 2, "diff FILE1 FILE2 [--json]",
     "List the parameter differences between two configuration files",
     "Exit code 0 when the files carry the same cards and values, 5 when they differ.\n"
     "JSON: as for compare, with the sides named \"first\" and \"second\".\n"},
    {"monitor", "port count json trace", "", 0, 0, "monitor --port PORT [--count N] [--json] [--trace FILE]",
     "Show the live values of all cards",
     "Scans the node slot by slot and prints one block per scan cycle, until Ctrl-C or, with\n"
     "--count, after N cycles.\n"
     "JSON: one object per line and cycle: {\"cycle\", \"loopTest\", \"slots\": [{\"slot\", \"model\",\n"
     "\"name\", \"version\", \"rows\": [{\"label\", \"value\"} or {\"label\", \"bits\", \"first\", "
     "\"count\"}\n"
     "or {\"label\", \"lamps\", \"on\"}]}]}; value rows also carry \"numbers\": [{\"raw\",\n"
     "\"decimals\", \"unit\"}]. In the table a lit lamp is marked with * before its text.\n"},
    {"loop-test", "port json trace", "on|off", 1, 1, "loop-test --port PORT on|off [--json] [--trace FILE]",
     "Switch the adapter's loop test on or off",
     "Prints the state the adapter reports afterwards (\"on\" or \"off\"); JSON {\"loopTest\": bool}.\n"},
    {"report", "output format", "FILE", 1, 1, "report FILE -o OUT [--format pdf|html|csv]",
     "Write the commissioning report of a configuration file",
     "Writes the report VXSET exports: file, date and program version, every slot, the\n"
     "communication card with its settings and scan map, every card with its parameters under\n"
     "their group headings (rows set by DIP switches marked) and the process-data layout. The\n"
     "format follows the extension of OUT (.pdf, .html, .csv) unless --format names it; CSV holds\n"
     "the parameters only. OUT is replaced only when the report was written completely.\n"},
    {"help", "", "COMMAND", 0, 1, "help [COMMAND]", "Show the help of a command", ""},
}};

// Linear, case-sensitive search by exact name; null for an unknown command.
const CommandInfo* FindCommand(const QString& name) {
    for (const CommandInfo& info : Commands) {
        if (name == QLatin1String(info.name)) {
            return &info;
        }
    }
    return nullptr;
}

bool Allows(const CommandInfo& info, const QString& option) {
    // --lang, --help and --version are accepted for every command; anything else must be listed in
    // the entry's blank-separated options.
    if (option == QLatin1String("lang") || option == QLatin1String("help") ||
        option == QLatin1String("version")) {
        return true;
    }
    const QStringList allowed = QString::fromLatin1(info.options).split(u' ', Qt::SkipEmptyParts);
    return allowed.contains(option);
}

// Appended to both the general help and each command's help.
constexpr const char* ExitCodeHelp =
    "Exit codes:\n"
    "  0  success\n"
    "  1  unexpected failure\n"
    "  2  usage error: unknown command or option, missing or surplus argument, unknown slot or\n"
    "     parameter, or a value that the card refuses\n"
    "  3  file error: a configuration or language file cannot be read or written\n"
    "  4  communication failure: the port cannot be opened, or the adapter or a card does not\n"
    "     answer as expected\n"
    "  5  differences: the node carries other cards than the file (download check, compare), other\n"
    "     values (compare), or the two files differ (diff)\n"
    "  6  cancelled with Ctrl-C, or a question of the node answered No (or refused because there\n"
    "     is no terminal and no --yes)\n";

} // namespace

CCliApplication::CCliApplication(CConsole& console) : m_console(console) {}

QString CCliApplication::HelpText() {
    QString text = QStringLiteral(
        "Usage: vxset-cli [--lang LANGUAGE] COMMAND [OPTIONS] [ARGUMENTS]\n\n"
        "Commissions VX nodes from scripts, with the same checks, messages and configuration files\n"
        "as VXSET. Data goes to standard output, messages to standard error.\n\n"
        "Commands:\n");
    for (const CommandInfo& info : Commands) {
        // The negative field width pads each name on the right to 12 characters, so the summaries
        // line up in a column.
        text +=
            QStringLiteral("  %1%2\n").arg(QLatin1String(info.name), -12).arg(QLatin1String(info.summary));
    }
    text += QStringLiteral(
        "\nOptions:\n"
        "  --lang LANGUAGE  English or Japanese: the language of messages, parameter names and\n"
        "                   values (default: the language chosen for the tool family)\n"
        "  --json           print data as JSON (ports, upload, download, compare, show, set, diff,\n"
        "                   monitor, loop-test)\n"
        "  -h, --help       show help; \"vxset-cli COMMAND --help\" shows the help of a command\n"
        "  --version        show the version\n"
        "  --trace FILE     write the communication trace to FILE (\"-\": standard error), one line\n"
        "                   per frame or failure, as the README describes (upload, download, compare,\n"
        "                   monitor, loop-test)\n\n"
        "PORT is a name or a path as \"vxset-cli ports\" lists it (/dev/ttyUSB0), or the path of a\n"
        "device relative to the current folder. LIST is \"all\" or\n"
        "slots separated by commas: 63 for the communication card, 0 to 31 or ranges such as 0-3.\n\n");
    text += QLatin1String(ExitCodeHelp);
    return text;
}

QString CCliApplication::CommandHelp(const QString& command) {
    const CommandInfo* info = FindCommand(command);
    // An empty result tells Run that the topic is unknown.
    if (!info) {
        return QString();
    }
    QString text = QStringLiteral("Usage: vxset-cli %1\n\n%2.\n\n")
                       .arg(QLatin1String(info->synopsis), QLatin1String(info->summary));
    // Only "help" has no details, so its text goes straight from the summary to the exit codes.
    if (info->details[0] != '\0') {
        text += QLatin1String(info->details) + u'\n';
    }
    text += QLatin1String(ExitCodeHelp);
    return text;
}

// Case-insensitive; any other name, the empty one included, gives an empty result, which
// LoadLanguage takes as "use the setting".
QString CCliApplication::LanguageFile(const QString& language) {
    if (language.compare(QLatin1String("English"), Qt::CaseInsensitive) == 0) {
        return QStringLiteral("English.lng");
    }
    if (language.compare(QLatin1String("Japanese"), Qt::CaseInsensitive) == 0) {
        return QStringLiteral("Japanese.lng");
    }
    return QString();
}

int CCliApplication::Run(const QStringList& words) {
    const CCommandLine line(words);
    m_command = line.Command();
    // Help is answered before the language is loaded, so it works even without a readable language
    // file; its texts are built in.
    if (line.Has(QStringLiteral("help")) || m_command == QLatin1String("help")) {
        // "help X" asks about X, "X --help" too; a plain "help" or "--help" gets the general help.
        const QString topic = m_command == QLatin1String("help") ? line.Arguments().value(0) : m_command;
        const QString help = topic.isEmpty() ? HelpText() : CommandHelp(topic);
        if (!help.isEmpty()) {
            m_console.Write(help);
            return ToInt(CliExitCode::Success);
        }
        // An unknown command: reported below in the chosen language.
    }
    if (line.Has(QStringLiteral("version"))) {
        m_console.Write(QStringLiteral("vxset-cli %1\n%2\n")
                            .arg(ProgramIdentity::Current().productVersion, GetLegalCopyright()));
        return ToInt(CliExitCode::Success);
    }
    // A bare call with no command shows the help on the message stream and counts as a usage
    // error; a parse error is reported in the chosen language further down.
    if (m_command.isEmpty() && !line.HasError()) {
        m_console.Message(HelpText());
        return ToInt(CliExitCode::Usage);
    }

    QString failure;
    const QString language = line.Value(QStringLiteral("lang"));
    // Without --lang the setting's language is used; a name LanguageFile does not know is only
    // noted here.
    const bool knownLanguage = !line.Has(QStringLiteral("lang")) || !LanguageFile(language).isEmpty();
    // An unknown language is reported in the language of the setting.
    if (!LoadLanguage(knownLanguage ? language : QString(), failure)) {
        m_console.Message(failure);
        return ToInt(CliExitCode::File);
    }
    if (!knownLanguage) {
        return ToInt(UsageError(QStringLiteral("cli.badlanguage"), {language}));
    }
    // Parse errors are reported after the language is loaded, so they appear in the chosen
    // language.
    if (line.HasError()) {
        return ToInt(UsageError(line.ErrorKey(), line.ErrorArgs()));
    }
    // Device and file commands may throw; a CPrivateException carries its own message and a kind
    // that picks the exit code, and any other std::exception gives Failure.
    try {
        return ToInt(Dispatch(line));
    } catch (const CPrivateException& error) {
        // The commands handle the failures they expect; anything else ends here, by its kind.
        m_console.Message(error.message());
        return ToInt(ExitCodeOf(error.kind(), CliExitCode::Failure));
    } catch (const std::exception& error) {
        m_console.Message(QString::fromLocal8Bit(error.what()));
    }
    return ToInt(CliExitCode::Failure);
}

bool CCliApplication::LoadLanguage(const QString& languageOption, QString& failure) {
    // An empty option falls back to the language file chosen in the saved settings.
    QString file = LanguageFile(languageOption);
    if (file.isEmpty()) {
        CAppSettings settings;
        settings.Load();
        file = settings.GetLanguageFile();
    }
    CResourceDatabase& database = GetResourceDatabase();
    // The database is reset before the load is tried.
    database.CreateEmpty();
    try {
        database.Load(file);
    } catch (const CPrivateException& error) {
        // Without its texts the program could not tell a failure from a cancel: stop here.
        failure = error.message();
        return false;
    }
    return true;
}

// Checks the command line against the command's table entry in a fixed order: known command,
// allowed options, too few, too many arguments. Only then does it run the command; show, set, diff
// and report work on files here, and the rest go to CDeviceCommands.
CliExitCode CCliApplication::Dispatch(const CCommandLine& line) {
    const CommandInfo* info = FindCommand(m_command);
    // Run already returned for the general help and any known topic, so reaching here with "help"
    // means the topic is unknown.
    if (info && m_command == QLatin1String("help")) {
        // Help of a known command was printed before the language was loaded.
        const QString topic = line.Arguments().value(0);
        // Clearing the command makes the usage error point at the general help.
        m_command.clear();
        return UsageError(QStringLiteral("cli.unknowncommand"), {topic});
    }
    if (!info) {
        const QString command = m_command;
        m_command.clear();
        return UsageError(QStringLiteral("cli.unknowncommand"), {command});
    }
    for (const QString& option : line.GivenOptions()) {
        if (!Allows(*info, option)) {
            return UsageError(QStringLiteral("cli.optionnotallowed"),
                              {QStringLiteral("--") + option, m_command});
        }
    }
    const QStringList& arguments = line.Arguments();
    const QStringList names = QString::fromLatin1(info->arguments).split(u' ', Qt::SkipEmptyParts);
    if (arguments.size() < info->minimum) {
        // Names the first missing argument: "set" given two arguments reports KEY.
        return UsageError(QStringLiteral("cli.missingargument"), {names.value(arguments.size())});
    }
    if (arguments.size() > info->maximum) {
        // Names the first surplus argument, the one at index maximum.
        return UsageError(QStringLiteral("cli.extraargument"), {arguments[info->maximum]});
    }
    if (m_command == QLatin1String("show")) {
        return Show(line);
    }
    if (m_command == QLatin1String("set")) {
        return Set(line);
    }
    if (m_command == QLatin1String("diff")) {
        return Diff(line);
    }
    if (m_command == QLatin1String("report")) {
        return Report(line);
    }
    CDeviceCommands device(*this);
    return device.Run(m_command, line);
}

CliExitCode CCliApplication::Fail(CliExitCode code, const QString& message) {
    m_console.Message(message);
    return code;
}

// Prints the message, then points to the command's own help when the command is known, else to the
// general help; the result is always Usage.
CliExitCode CCliApplication::UsageError(const QString& key, const std::vector<InsertArg>& args) {
    m_console.Message(FormatMessageText(key, args));
    const QString help = m_command.isEmpty() || !FindCommand(m_command)
                             ? QStringLiteral("vxset-cli --help")
                             : QStringLiteral("vxset-cli %1 --help").arg(m_command);
    m_console.Message(FormatMessageText(QStringLiteral("cli.seehelp"), {help}));
    return CliExitCode::Usage;
}

bool CCliApplication::LoadConfiguration(const QString& path, CCardSlot& node, QString* fileVersion) {
    try {
        node.Load(path);
        // The file version is read by a second pass over the same file, only when asked for.
        if (fileVersion) {
            CXmlReaderWriter reader;
            reader.Load(path);
            *fileVersion = reader.GetText(QStringLiteral("/root/version"));
        }
    } catch (const CPrivateException& error) {
        ReportFileFailure(path, error);
        return false;
    }
    return true;
}

void CCliApplication::ReportFileFailure(const QString& path, const CPrivateException& error) {
    // A file failure names the file itself; other failures (not a configuration file) get it here.
    if (error.kind() == FailureKind::File) {
        m_console.Message(error.message());
    } else {
        m_console.Message(QStringLiteral("%1: %2").arg(path, error.message()));
    }
}

bool CCliApplication::SaveConfiguration(const QString& path, CCardSlot& node) {
    try {
        node.Save(path);
    } catch (const CPrivateException& error) {
        ReportFileFailure(path, error);
        return false;
    }
    return true;
}

// Prints an array as an array document; any other value is written as an object. A newline is
// added when the text does not end with one, as with compact output.
void CCliApplication::WriteJson(const QJsonValue& value, bool compact) {
    const QJsonDocument::JsonFormat format = compact ? QJsonDocument::Compact : QJsonDocument::Indented;
    QByteArray bytes;
    if (value.isArray()) {
        bytes = QJsonDocument(value.toArray()).toJson(format);
    } else {
        bytes = QJsonDocument(value.toObject()).toJson(format);
    }
    if (!bytes.endsWith('\n')) {
        bytes.append('\n');
    }
    m_console.Write(QString::fromUtf8(bytes));
}

CliExitCode CCliApplication::Show(const CCommandLine& line) {
    CCardSlot node;
    QString version;
    if (!LoadConfiguration(line.Arguments()[0], node, &version)) {
        return CliExitCode::File;
    }
    if (line.Has(QStringLiteral("json"))) {
        WriteJson(CConfigurationView::ToJson(node, version));
    } else {
        m_console.Write(CConfigurationView::ToTable(node));
    }
    return CliExitCode::Success;
}

// Sets one parameter of a configuration file. It parses the slot, loads the file, looks up the row
// and sets the value through the same checks as the grid. It refuses changes that saving would
// lose, then saves and reports the new value.
CliExitCode CCliApplication::Set(const CCommandLine& line) {
    const QString& path = line.Arguments()[0];
    int slot = 0;
    if (!CSlotSelection::ParseSlot(line.Arguments()[1], slot)) {
        return UsageError(QStringLiteral("cli.badslot"), {line.Arguments()[1]});
    }
    CCardSlot node;
    if (!LoadConfiguration(path, node)) {
        return CliExitCode::File;
    }
    // The slot number is mapped to its position in the slot order, which the caption and the later
    // loops use.
    const int position = SlotOrder::IndexOf(slot);
    const CardRef card = node.GetCard(slot);
    const QString caption = node.GetSlotCaption(position);
    int index = -1;
    try {
        if (!card) {
            // An unfilled slot has no rows, so the key is reported as unknown, with an empty
            // group.
            throw CPrivateException(FailureKind::ValueRefused,
                                    FormatMessageText(QStringLiteral("cli.unknownparameter"),
                                                      {caption, QString(), line.Arguments()[2]}));
        }
        // Saving empties the I/O slots that the scan map leaves out, so a change there would be
        // lost while the command reported success.
        if (slot != SlotOrder::CommunicationSlot && card->GetTypeCode() != 0 &&
            (node.GetConfiguredScanMap() & (1U << slot)) == 0) {
            throw CPrivateException(FailureKind::ValueRefused,
                                    FormatMessageText(QStringLiteral("cli.slotnotscanned"), {caption}));
        }
        index = CParameterEditor::FindRow(*card, caption, line.Arguments()[2]);
        CParameterEditor::SetValue(*card, index, line.Arguments()[3]);
    } catch (const CPrivateException& error) {
        // Every refusal from the lookup or the value check ends as a usage error and leaves the
        // file unwritten.
        return Fail(CliExitCode::Usage, error.message());
    }
    // Saving empties the I/O slots outside the scan map: a new scan map that leaves out configured
    // cards would drop them silently, so it is refused unless the user asks for it.
    const std::map<int, CardRef> before = node.Cards();
    // Only a change to the communication card can alter the scan map. A copy is filled as saving
    // would fill it, and each configured card that the copy no longer holds counts as dropped.
    if (slot == SlotOrder::CommunicationSlot && !line.Has(QStringLiteral("drop-cards"))) {
        CCardSlot saved = node;
        saved.FillUnconfigured();
        QStringList dropped;
        // Every position from 1 on is checked; SlotAt turns the position back into the slot
        // number.
        for (int other = 1; other < SlotOrder::Count; ++other) {
            const auto it = before.find(SlotOrder::SlotAt(other));
            if (it != before.end() && it->second && it->second->GetTypeCode() != 0 &&
                saved.GetCardAt(other) != it->second) {
                dropped << CDownloadOutcome::CardPlace(node, SlotOrder::SlotAt(other));
            }
        }
        // The message shows the new value and the places of the dropped cards joined by the
        // language's list separator; nothing is saved.
        if (!dropped.isEmpty()) {
            return Fail(CliExitCode::Usage,
                        FormatMessageText(QStringLiteral("cli.scanmapdrops"),
                                          {card->GetValueTextWithUnit(index),
                                           dropped.join(GetResourceDatabase().GetMessageText(
                                               QStringLiteral("dllistseparator")))}));
        }
    }
    if (!SaveConfiguration(path, node)) {
        return CliExitCode::File;
    }
    // A new scan map empties the slots it leaves out; say so, since the file lost those cards.
    for (int other = 1; other < SlotOrder::Count; ++other) {
        const auto it = before.find(SlotOrder::SlotAt(other));
        if (it != before.end() && it->second && it->second->GetTypeCode() != 0 &&
            node.GetCardAt(other) != it->second) {
            m_console.Message(
                FormatMessageText(QStringLiteral("cli.slotemptied"), {node.GetSlotCaption(other)}));
        }
    }
    if (line.Has(QStringLiteral("json"))) {
        QJsonObject object = CConfigurationView::ParameterJson(*card, index);
        object.insert(QStringLiteral("slot"), slot);
        WriteJson(object);
    } else {
        CTextTable table({FormatMessageText(QStringLiteral("cli.colslot")),
                          FormatMessageText(QStringLiteral("cli.colcard")),
                          FormatMessageText(QStringLiteral("cli.colparameter")),
                          FormatMessageText(QStringLiteral("cli.colvalue"))});
        const QString name = card->GetCardName().GetShortName();
        // Falls back to the model name when the card has no short name.
        table.AddRow({caption, name.isEmpty() ? card->GetModelName() : name,
                      CParameterRows::QualifiedName(*card, index), card->GetValueTextWithUnit(index)});
        m_console.Write(table.ToText());
    }
    return CliExitCode::Success;
}

CliExitCode CCliApplication::Diff(const CCommandLine& line) {
    const QString& firstPath = line.Arguments()[0];
    const QString& secondPath = line.Arguments()[1];
    CCardSlot first;
    CCardSlot second;
    // The second file is read only when the first one loaded.
    if (!LoadConfiguration(firstPath, first) || !LoadConfiguration(secondPath, second)) {
        return CliExitCode::File;
    }
    const CConfigurationDiff diff(first, second);
    // JSON is printed even when there are no differences; the table only when there are some.
    if (line.Has(QStringLiteral("json"))) {
        WriteJson(diff.ToJson(QStringLiteral("first"), QStringLiteral("second")));
    } else if (!diff.IsEmpty()) {
        m_console.Write(CConfigurationView::DiffTable(diff, firstPath, secondPath));
    }
    return diff.IsEmpty() ? CliExitCode::Success : CliExitCode::Differs;
}

// Writes the commissioning report of a file. It checks the -o option and the format before reading
// the file, so a usage error costs no file access.
CliExitCode CCliApplication::Report(const CCommandLine& line) {
    const QString& path = line.Arguments()[0];
    const QString output = line.Value(QStringLiteral("output"));
    if (output.isEmpty()) {
        return UsageError(QStringLiteral("cli.missingoption"), {QStringLiteral("-o")});
    }
    // Without --format the output path itself is handed to FormatOf, which judges it by its
    // extension.
    const QString formatName =
        line.Has(QStringLiteral("format")) ? line.Value(QStringLiteral("format")) : output;
    CReportDocument::Format format = CReportDocument::Format::Pdf;
    if (!CReportDocument::FormatOf(formatName, format)) {
        return UsageError(QStringLiteral("report.badformat"), {formatName});
    }
    // Pages are laid out with fonts, which only a program with the graphical part of Qt has.
    if (format == CReportDocument::Format::Pdf &&
        qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        return Fail(CliExitCode::Failure, FormatMessageText(QStringLiteral("report.layouterr")));
    }
    CCardSlot node;
    if (!LoadConfiguration(path, node)) {
        return CliExitCode::File;
    }
    // The report shows only the file name, not its folder, and the time the command ran.
    const CCommissioningReport report(node, QFileInfo(path).fileName(), QDateTime::currentDateTime());
    try {
        CReportDocument(report).Write(output, format);
    } catch (const CPrivateException& error) {
        return Fail(CliExitCode::File, error.message());
    }
    return CliExitCode::Success;
}
