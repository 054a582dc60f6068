// The vxset-cli program as scripts run it: help, version, usage errors and exit codes, the choice
// of language, the commands on configuration files, and the communication trace (--trace) of a
// command against the simulated node.
#include "CliTestSupport.h"
#include "cardmodel/CCardSlot.h"
#include "cardmodel/CIOCardType.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

namespace {

struct Result {
    // Stays -1 when Run gives up on a process that did not end normally within its wait;
    // RunOnSimulator uses -2 instead, so the two failures can be told apart in a failed
    // comparison.
    int code = -1;
    QString out;
    QString err;
};

// The lines of the communication trace: "hh:mm:ss.zzz +DELTA D [BYTES] | MEANING".
const QRegularExpression
    TraceLine(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d{3} \\+\\d+ ([<>!])((?: [0-9A-F]{2})*) \\| (.+)$"));

// Returns an empty list when the file cannot be opened, so a trace or record that was never
// written reads the same as an empty one; empty parts are skipped, so the final newline adds no
// blank entry.
QStringList ReadLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return {};
    }
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

// QTest calls initTestCase once, then each private slot in the order declared, calling each test
// once per row its _data slot adds. All tests share one temporary folder, so files written by one
// test stay visible to the tests after it.
class TestCliProgram : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void exitCodes_data();
    void exitCodes();
    void languageFromTheSetting();
    void missingLanguageFileIsAFileError();
    void showPrintsTheConfiguration();
    void diffListsTheDifferences();
    void setChangesOneParameter();
    void setRefused_data();
    void setRefused();
    void newScanMapEmptiesSlotsAndSaysSo();
    void reportInEachFormat();
    void uploadAndCompareWithASimulatedNode();
    void uploadsOfAMovingNodeAgree();
    void ctrlCCancelsTheProgramCleanly();
    void uploadTracesEveryRecordedFrame();
    void failuresAppearWithTheirBytes_data();
    void failuresAppearWithTheirBytes();
    void traceToTheErrorStream();
    void traceFileThatCannotBeWritten();
    void noPlatformWarningsWithoutARuntimeFolder_data();
    void noPlatformWarningsWithoutARuntimeFolder();

private:
    // Starts vxnode-sim with the demo node (live values still unless moving); returns its device
    // path (empty on failure).
    QString StartSimulator(QProcess& simulator, const QStringList& options = {}, bool moving = false);
    QProcessEnvironment Environment() const;
    // An empty program means the copy in bin beside its language files; a different path lets a
    // test run a copy kept away from them.
    Result Run(const QStringList& arguments, const QString& program = QString());
    // Runs the program in English against a vxnode-sim started with the options for this one call;
    // the argument "PORT" stands for the simulator's device path. Code -2: no simulator.
    Result RunOnSimulator(const QStringList& simulatorOptions, QStringList arguments);
    QString Path(const QString& name) const { return m_dir.filePath(name); }
    // The change callback runs on a freshly reset node before it is saved; without one the file
    // holds the default node.
    QString WriteConfiguration(const QString& name, const std::function<void(CCardSlot&)>& change = {});

    // Holds bin, home, runtime and every file the commands read or write; it is removed, with
    // everything in it, when the test object is destroyed.
    QTemporaryDir m_dir;
    QString m_program;
};

void TestCliProgram::initTestCase() {
    // A temporary folder that could not be created would make every later path point nowhere, so
    // the test case stops here.
    QVERIFY(m_dir.isValid());
    // The program beside its own language files, as it is installed beside VXSET's.
    QVERIFY(QDir().mkpath(Path(QStringLiteral("bin"))));
    m_program = Path(QStringLiteral("bin/vxset-cli"));
    // The program is copied into bin because it looks for its language files in its own folder.
    QVERIFY(QFile::copy(QStringLiteral(VX_CLI_PROGRAM), m_program));
    // Owner read, write and execute are set explicitly so the copy can be started as a program.
    QVERIFY(QFile::setPermissions(m_program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // The language files are renamed to English.lng and Japanese.lng, the names that --lang and
    // the DisplayLanguage setting refer to.
    QVERIFY(QFile::copy(QStringLiteral(VX_TEST_DATA_DIR "/lang/CliEnglish.lng"), Path("bin/English.lng")));
    QVERIFY(QFile::copy(QStringLiteral(VX_TEST_DATA_DIR "/lang/CliJapanese.lng"), Path("bin/Japanese.lng")));
    // This folder becomes XDG_CONFIG_HOME, where languageFromTheSetting writes the tool family's
    // settings file.
    QVERIFY(QDir().mkpath(Path(QStringLiteral("home/.config"))));
    // Owner-only permissions on the runtime folder match what Qt expects of XDG_RUNTIME_DIR; with
    // other permissions Qt prints a warning on standard error, which several tests require to be
    // empty or exact.
    QVERIFY(QDir().mkpath(Path(QStringLiteral("runtime"))));
    QFile::setPermissions(Path(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The test itself builds configuration files with the same core.
    QVERIFY(LoadCliLanguage(Path(QStringLiteral("bin"))));
}

// Every child process gets the real environment with its home, configuration and runtime folders
// moved into the temporary folder, so no setting of the user running the tests can change the
// language or the results. The C.UTF-8 locale keeps the output in UTF-8, which is how Run decodes
// it.
QProcessEnvironment TestCliProgram::Environment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), Path(QStringLiteral("home")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), Path(QStringLiteral("home/.config")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), Path(QStringLiteral("runtime")));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    return environment;
}

// Starts the simulator with --no-link and, unless moving is set, --static, and then the caller's
// options. The first line the simulator prints is taken as its device path. It waits at most 10 s,
// checking every 100 ms, and stops early if the simulator exits. A line that does not start with
// "/dev/", or no line at all, gives an empty string. The simulator keeps running, and the caller
// must stop it.
QString TestCliProgram::StartSimulator(QProcess& simulator, const QStringList& options, bool moving) {
    simulator.setProcessEnvironment(Environment());
    const QStringList motion = moving ? QStringList() : QStringList{QStringLiteral("--static")};
    simulator.start(QStringLiteral(VX_BINARY_DIR "/bin/vxnode-sim"),
                    QStringList{QStringLiteral("--no-link")} + motion + options);
    QElapsedTimer clock;
    clock.start();
    // The loop ends on the first complete line, after 10000 ms, or when the process has stopped,
    // for example when it could not be started at all.
    while (!simulator.canReadLine() && clock.elapsed() < 10000 && simulator.state() != QProcess::NotRunning) {
        simulator.waitForReadyRead(100);
    }
    const QString path = QString::fromLocal8Bit(simulator.readLine()).trimmed();
    return path.startsWith(QLatin1String("/dev/")) ? path : QString();
}

// Runs the program in the temporary folder, so relative file names in the arguments and Path() of
// the same name point at the same file. Standard input is closed at once, so a command that reads
// it sees end of file instead of waiting. A run longer than 60 s, or one that ends by a crash or
// signal, is killed and gives code -1 with empty output.
Result TestCliProgram::Run(const QStringList& arguments, const QString& program) {
    QProcess process;
    process.setProcessEnvironment(Environment());
    process.setWorkingDirectory(m_dir.path());
    process.start(program.isEmpty() ? m_program : program, arguments);
    process.closeWriteChannel();
    Result result;
    // A run that ends by a signal has a crash exit status and no meaningful exit code, so it is
    // treated like a time-out.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    // Output and error are read only after the process ends, so each holds everything the program
    // wrote.
    result.code = process.exitCode();
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

// Returns the bare name and not the full path, so the command line uses a relative name that
// resolves through Run's working directory.
QString TestCliProgram::WriteConfiguration(const QString& name,
                                           const std::function<void(CCardSlot&)>& change) {
    CCardSlot node;
    node.Reset();
    if (change) {
        change(node);
    }
    node.Save(Path(name));
    return name;
}

// Out and err are checked as substrings, so an empty expected text matches any output. Codes seen
// here: 0 success, 2 wrong use, 3 a file problem.
void TestCliProgram::exitCodes_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");

    QTest::newRow("help") << QStringList{"--help"} << 0 << "Usage: vxset-cli [--lang LANGUAGE] COMMAND"
                          << "";
    QTest::newRow("help lists the exit codes") << QStringList{"-h"} << 0 << "  6  cancelled with Ctrl-C"
                                               << "";
    QTest::newRow("help of a command")
        << QStringList{"set", "--help"} << 0 << "Usage: vxset-cli set FILE SLOT KEY VALUE"
        << "";
    QTest::newRow("help command") << QStringList{"help", "download"} << 0 << "--dry-run   run the check only"
                                  << "";
    QTest::newRow("version") << QStringList{"--version"} << 0 << "vxset-cli 3.22"
                             << "";
    // With no command the usage text goes to standard error with code 2, not to standard output as
    // it does for --help.
    QTest::newRow("no command") << QStringList{} << 2 << ""
                                << "Usage: vxset-cli";
    QTest::newRow("unknown command") << QStringList{"frobnicate"} << 2 << ""
                                     << "Unknown command \"frobnicate\".\nSee \"vxset-cli --help\".\n";
    QTest::newRow("help of an unknown command") << QStringList{"help", "frobnicate"} << 2 << ""
                                                << "Unknown command \"frobnicate\".";
    QTest::newRow("missing argument") << QStringList{"show"} << 2 << ""
                                      << "Missing argument FILE.\nSee \"vxset-cli show --help\".\n";
    QTest::newRow("second missing argument") << QStringList{"diff", "a.xml"} << 2 << ""
                                             << "Missing argument FILE2.";
    QTest::newRow("surplus argument") << QStringList{"show", "a.xml", "b.xml"} << 2 << ""
                                      << "Unexpected argument \"b.xml\".";
    QTest::newRow("option of another command") << QStringList{"show", "--port", "COM1", "a.xml"} << 2 << ""
                                               << "The option --port does not apply to show.";
    QTest::newRow("unknown option") << QStringList{"show", "--bogus", "a.xml"} << 2 << ""
                                    << "Unknown option \"--bogus\".";
    // The language check comes first: "Klingon" gives code 2 even though a.xml is missing, which
    // would otherwise give code 3.
    QTest::newRow("unknown language") << QStringList{"--lang", "Klingon", "show", "a.xml"} << 2 << ""
                                      << "Unknown language \"Klingon\".";
    // The lower-case name "japanese" still picks Japanese.lng, and the usage error itself is then
    // written in that language.
    QTest::newRow("messages in the chosen language")
        << QStringList{"--lang", "japanese", "frobnicate"} << 2 << ""
        << QStringLiteral("コマンド \"frobnicate\" はありません。\n\"vxset-cli --help\" を参照。\n");
    // A missing file is said to be missing, not damaged.
    QTest::newRow("missing file") << QStringList{"show", "missing.xml"} << 3 << ""
                                  << "missing.xml does not exist.\n";
    // a.xml does not exist yet when these rows run, so code 2 and not 3 shows that the slot number
    // is refused before the file is opened.
    QTest::newRow("bad slot") << QStringList{"set", "a.xml", "64", "gain", "1"} << 2 << ""
                              << "\"64\" is not a slot.";
    // Here too the missing a.xml is not reported: the missing -o option, and in the next row the
    // unknown extension, take precedence.
    QTest::newRow("report without its output") << QStringList{"report", "a.xml"} << 2 << ""
                                               << "The option -o is required.";
    QTest::newRow("report in an unknown format") << QStringList{"report", "a.xml", "-o", "a.txt"} << 2 << ""
                                                 << "\"a.txt\" is not a report format";
    QTest::newRow("report of a missing file")
        << QStringList{"report", "missing.xml", "-o", "a.pdf"} << 3 << "" << "missing.xml does not exist.\n";
    QTest::newRow("diff of a missing file") << QStringList{"diff", "missing.xml", "other.xml"} << 3 << ""
                                            << "missing.xml does not exist.\n";
}

// A row with a non-zero code also requires empty standard output, so every failure message must go
// to standard error.
void TestCliProgram::exitCodes() {
    QFETCH(QStringList, arguments);
    QFETCH(int, code);
    QFETCH(QString, out);
    QFETCH(QString, err);
    const Result result = Run(arguments);
    QCOMPARE(result.code, code);
    QVERIFY2(result.out.contains(out), qPrintable(result.out));
    QVERIFY2(result.err.contains(err), qPrintable(result.err));
    // For code 0 the error stream is checked only against the row's text, which is empty and
    // matches anything.
    if (code != 0) {
        QVERIFY(result.out.isEmpty());
    }
}

// The settings file is written in the INI layout with a [Settings] group; without --lang the
// program follows it, and --lang English overrides it for the second run.
void TestCliProgram::languageFromTheSetting() {
    // The tool family's language choice, written by the launcher.
    const QString settings = Path(QStringLiteral("home/.config/NORVEL/TOOLDECK.conf"));
    QVERIFY(QDir().mkpath(QFileInfo(settings).path()));
    QFile file(settings);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[Settings]\nDisplayLanguage=Japanese.lng\n");
    file.close();
    const Result japanese = Run({QStringLiteral("frobnicate")});
    const Result english =
        Run({QStringLiteral("--lang"), QStringLiteral("English"), QStringLiteral("frobnicate")});
    // The file is removed before the checks, because a failed QVERIFY returns at once and would
    // leave Japanese in force for every later test.
    QFile::remove(settings);
    QVERIFY2(japanese.err.startsWith(QStringLiteral("コマンド")), qPrintable(japanese.err));
    QVERIFY2(english.err.startsWith(QStringLiteral("Unknown command")), qPrintable(english.err));
}

// A copy alone in a new folder has no language file beside it; the folder and the copy are deleted
// when alone goes out of scope.
void TestCliProgram::missingLanguageFileIsAFileError() {
    QTemporaryDir alone;
    const QString program = alone.filePath(QStringLiteral("vxset-cli"));
    QVERIFY(QFile::copy(m_program, program));
    QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const Result result = Run({QStringLiteral("show"), QStringLiteral("a.xml")}, program);
    // Code 3 puts the missing language file with the other file errors, not with the usage errors
    // of code 2.
    QCOMPARE(result.code, 3);
    QVERIFY2(result.err.contains(QStringLiteral("Can't read resource file")), qPrintable(result.err));
    // Help and version need no language file.
    QCOMPARE(Run({QStringLiteral("--help")}, program).code, 0);
    QCOMPARE(Run({QStringLiteral("--version")}, program).code, 0);
}

void TestCliProgram::showPrintsTheConfiguration() {
    const QString file = WriteConfiguration(QStringLiteral("show.xml"));
    const Result table = Run({QStringLiteral("show"), file});
    QCOMPARE(table.code, 0);
    // The table starts with its "Slot" header, and the communication card is printed on a row
    // labelled "Comm".
    QVERIFY2(table.out.startsWith(QStringLiteral("Slot")), qPrintable(table.out));
    QVERIFY2(table.out.contains(QStringLiteral("\nComm")), qPrintable(table.out));
    QVERIFY(table.err.isEmpty());

    const Result json = Run({QStringLiteral("show"), QStringLiteral("--json"), file});
    QCOMPARE(json.code, 0);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json.out.toUtf8(), &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(document[QStringLiteral("version")].toString(), QStringLiteral("3.22"));
    // A default node gives 33 entries in the slots array of the JSON output.
    QCOMPARE(document[QStringLiteral("slots")].toArray().size(), 33);
}

// b differs from a only by the card placed in slot 3, so the diff must find exactly one
// difference.
void TestCliProgram::diffListsTheDifferences() {
    const QString a = WriteConfiguration(QStringLiteral("a.xml"));
    const QString b = WriteConfiguration(QStringLiteral("b.xml"), [](CCardSlot& node) {
        node.SetCard(SlotOrder::IndexOf(3), CIOCardType().CreateByName(QStringLiteral("VX-A134")));
    });
    const Result same = Run({QStringLiteral("diff"), a, a});
    // A file compared with itself gives code 0 and prints nothing; differences give code 5.
    QCOMPARE(same.code, 0);
    QVERIFY(same.out.isEmpty());

    const Result differ = Run({QStringLiteral("diff"), a, b});
    QCOMPARE(differ.code, 5);
    QVERIFY2(differ.out.contains(QStringLiteral("Slot 03  Card")), qPrintable(differ.out));

    const Result json = Run({QStringLiteral("diff"), QStringLiteral("--json"), a, b});
    QCOMPARE(json.code, 5);
    const QJsonArray list = QJsonDocument::fromJson(json.out.toUtf8()).array();
    QCOMPARE(list.size(), 1);
    QCOMPARE(list[0][QStringLiteral("slot")].toInt(), 3);
    QCOMPARE(list[0][QStringLiteral("key")].toString(), QStringLiteral("type"));
    // An empty slot's type reads as "null", the same text that setRefused expects for slot 05.
    QCOMPARE(list[0][QStringLiteral("first")][QStringLiteral("value")].toString(), QStringLiteral("null"));
}

// Two changes are applied one after the other to the same file; the reload at the end proves that
// the second command kept the first change.
void TestCliProgram::setChangesOneParameter() {
    const QString file = WriteConfiguration(QStringLiteral("set.xml"));
    const Result table = Run({QStringLiteral("set"), file, QStringLiteral("63"), QStringLiteral("timeout"),
                              QStringLiteral("2.5")});
    QCOMPARE(table.code, 0);
    // The whole output is compared: a header and one row, with the value in the card's own format
    // and unit, "2.5 (s)".
    QCOMPARE(table.out,
             QStringLiteral("Slot  Card  Parameter       Value\nComm  L10   RTU / Time-out  2.5 (s)\n"));
    QVERIFY(table.err.isEmpty());

    const Result json = Run({QStringLiteral("set"), QStringLiteral("--json"), file, QStringLiteral("63"),
                             QStringLiteral("scan"), QStringLiteral("0-7")});
    QCOMPARE(json.code, 0);
    const QJsonObject row = QJsonDocument::fromJson(json.out.toUtf8()).object();
    QCOMPARE(row[QStringLiteral("slot")].toInt(), 63);
    QCOMPARE(row[QStringLiteral("key")].toString(), QStringLiteral("scan"));
    // The range "0-7" covers eight slots, so bits 0 to 7 are set: 2^8 - 1 = 255 = 0xFF, while
    // "text" gives the range back as it was typed.
    QCOMPARE(row[QStringLiteral("value")].toInt(), 0xFF);
    QCOMPARE(row[QStringLiteral("text")].toString(), QStringLiteral("0-7"));

    // Both changes are in the file.
    CCardSlot node;
    node.Load(Path(file));
    const CardRef com = node.GetCard(63);
    // Item 1 of the communication card holds the time-out and item 3 the scan map, which is read
    // back here as "0-7".
    QCOMPARE(com->GetValueText(1), QStringLiteral("2.5"));
    QCOMPARE(com->GetValueText(3), QStringLiteral("0-7"));
}

// Each row gives the arguments after the file name and the exact error message; all of them are
// expected to end with code 2.
void TestCliProgram::setRefused_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    // 0.1 lies below 0.2 and is not 0.0, so the card's limit refuses it.
    QTest::newRow("card's own limit") << QStringList{"63", "timeout", "0.1"}
                                      << "Time-out: the value must be 0.0 or lie between 0.2 and 3200.0.\n";
    QTest::newRow("not a number") << QStringList{"63", "timeout", "fast"} << "Not a number.\n";
    QTest::newRow("empty slot") << QStringList{"5", "gain", "1"}
                                << "Slot 05 (null) has no parameter \"gain\".\n";
    QTest::newRow("slot outside the scan map")
        << QStringList{"31", "mode", "1"} << "Slot 31 is outside the scan map.\n";
}

// Each row rewrites refused.xml, so the rows do not depend on each other. The file is then edited
// by hand, and after a refused command its bytes must be exactly as before.
void TestCliProgram::setRefused() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const QString file = WriteConfiguration(QStringLiteral("refused.xml"), [](CCardSlot& node) {
        node.SetCard(SlotOrder::IndexOf(31), CIOCardType().CreateByName(QStringLiteral("VX-B401")));
    });
    // A file edited by hand: slot 31 carries a card but lies outside the scan map (slots 0-30).
    QFile before(Path(file));
    QVERIFY(before.open(QIODevice::ReadWrite));
    QByteArray content = before.readAll();
    // Item 8 holds the scan map; -1 as a 32-bit integer has all bits set, so every slot is in the
    // map.
    const QByteArray scan = "<parameter item=\"8\">-1</parameter>";
    // Checked first, so that a change in how the file is saved fails here instead of leaving the
    // replace below with nothing to do.
    QVERIFY(content.contains(scan));
    // 2147483647 is 0x7FFFFFFF: bits 0 to 30 stay set and bit 31 is cleared, which puts slot 31
    // outside the map while its card remains in the file.
    content.replace(scan, "<parameter item=\"8\">2147483647</parameter>");
    // The file is cut to zero length and then written again, so it holds exactly the edited
    // content and nothing of the old bytes.
    before.resize(0);
    before.write(content);
    before.close();

    const Result result = Run(QStringList{QStringLiteral("set"), file} + arguments);
    QCOMPARE(result.code, 2);
    QCOMPARE(result.err, message);
    QVERIFY(result.out.isEmpty());
    QFile after(Path(file));
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), content);
}

// Cards sit in slots 2 and 5. The scan map "0-3" keeps slot 2 and leaves out slot 5, so only slot
// 5 may be named and emptied.
void TestCliProgram::newScanMapEmptiesSlotsAndSaysSo() {
    const QString file = WriteConfiguration(QStringLiteral("scan.xml"), [](CCardSlot& node) {
        node.SetCard(SlotOrder::IndexOf(2), CIOCardType().CreateByName(QStringLiteral("VX-B401")));
        node.SetCard(SlotOrder::IndexOf(5), CIOCardType().CreateByName(QStringLiteral("VX-B401")));
    });
    QFile original(Path(file));
    QVERIFY(original.open(QIODevice::ReadOnly));
    const QByteArray content = original.readAll();
    original.close();
    // A scan map that leaves out a configured card is refused and names the card; nothing changes.
    const Result refused = Run(
        {QStringLiteral("set"), file, QStringLiteral("63"), QStringLiteral("scan"), QStringLiteral("0-3")});
    QCOMPARE(refused.code, 2);
    QVERIFY2(refused.err.startsWith(QStringLiteral("Scan map ")), qPrintable(refused.err));
    QVERIFY(refused.err.contains(QStringLiteral("Slot 05 (VX-B401)")));
    // Slot 02 is inside "0-3", so naming it would mean the check reported a card that the new map
    // still covers.
    QVERIFY(!refused.err.contains(QStringLiteral("Slot 02")));
    QVERIFY(original.open(QIODevice::ReadOnly));
    QCOMPARE(original.readAll(), content);
    original.close();
    // Asked for, the card is dropped and the message says so.
    const Result result = Run({QStringLiteral("set"), file, QStringLiteral("63"), QStringLiteral("scan"),
                               QStringLiteral("0-3"), QStringLiteral("--drop-cards")});
    // With --drop-cards the command succeeds, but the notice still goes to standard error, so
    // standard output stays free for results.
    QCOMPARE(result.code, 0);
    QCOMPARE(result.err, QStringLiteral("Slot 05 was saved empty.\n"));
    CCardSlot node;
    node.Load(Path(file));
    QCOMPARE(node.GetCard(2)->GetModelName(), QStringLiteral("VX-B401"));
    // A slot saved empty reads back with the model name "null".
    QCOMPARE(node.GetCard(5)->GetModelName(), QStringLiteral("null"));
}

void TestCliProgram::reportInEachFormat() {
    const QString file = WriteConfiguration(QStringLiteral("report.xml"), [](CCardSlot& node) {
        // The card created from code 1 appears in the CSV report as VX-A102.
        node.SetCard(SlotOrder::IndexOf(3), CIOCardType().CreateByCode(1));
    });
    // The format from the extension, or named with --format whatever the extension.
    const Result pdf = Run({QStringLiteral("report"), file, QStringLiteral("-o"), QStringLiteral("r.pdf")});
    // The upper-case extension ".HTML" is still recognised as HTML.
    const Result html = Run({QStringLiteral("report"), file, QStringLiteral("-o"), QStringLiteral("r.HTML")});
    const Result csv = Run({QStringLiteral("report"), QStringLiteral("--format"), QStringLiteral("csv"), file,
                            QStringLiteral("-o"), QStringLiteral("r.txt")});
    // All three reports go to files, so a successful run prints nothing on standard output.
    for (const Result& result : {pdf, html, csv}) {
        QCOMPARE(result.code, 0);
        QVERIFY(result.out.isEmpty());
    }
    QFile page(Path(QStringLiteral("r.HTML")));
    QVERIFY(page.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(page.readAll());
    QVERIFY(text.contains(QStringLiteral("<h3>Slot 03: ")));
    QVERIFY(text.contains(QStringLiteral("PDO Input size: ")));
    QFile table(Path(QStringLiteral("r.txt")));
    QVERIFY(table.open(QIODevice::ReadOnly));
    // The CSV rows end in CR LF, so they are split on that pair; the last row belongs to slot 3,
    // the only card placed.
    const QStringList lines =
        QString::fromUtf8(table.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QVERIFY(lines.size() > 2);
    QVERIFY(lines.last().startsWith(QStringLiteral("3,VX-A102,")));
    QFile document(Path(QStringLiteral("r.pdf")));
    QVERIFY(document.open(QIODevice::ReadOnly));
    // A PDF file starts with the five bytes "%PDF-".
    QVERIFY(document.read(5) == "%PDF-");
}

// All five runs use one simulator started once. Only the time-out of the communication card in
// slot 63 is changed, so the compare with --slots 0-31 leaves it out and finds nothing.
void TestCliProgram::uploadAndCompareWithASimulatedNode() {
    QProcess simulator;
    const QString port = StartSimulator(simulator);
    // If the simulator gave no device path, its error output is shown in the failure message.
    QVERIFY2(!port.isEmpty(), qPrintable(QString::fromLocal8Bit(simulator.readAllStandardError())));
    const Result upload = Run({QStringLiteral("upload"), QStringLiteral("--port"), port, QStringLiteral("-o"),
                               QStringLiteral("demo.xml")});
    const Result compare =
        Run({QStringLiteral("compare"), QStringLiteral("--port"), port, QStringLiteral("demo.xml")});
    const Result changed = Run({QStringLiteral("set"), QStringLiteral("demo.xml"), QStringLiteral("63"),
                                QStringLiteral("timeout"), QStringLiteral("12.5")});
    const Result differs =
        Run({QStringLiteral("compare"), QStringLiteral("--port"), port, QStringLiteral("demo.xml")});
    // Compared without the communication card, the changed time-out is not looked at.
    const Result ioOnly =
        Run({QStringLiteral("compare"), QStringLiteral("--port"), port, QStringLiteral("--slots"),
             QStringLiteral("0-31"), QStringLiteral("demo.xml")});
    simulator.terminate();
    simulator.waitForFinished(5000);
    QCOMPARE(upload.code, 0);
    // No progress without a terminal: only the line that confirms the upload.
    QVERIFY2(upload.err.startsWith(QStringLiteral("Upload finished: ")), qPrintable(upload.err));
    // A single newline means standard error holds the confirmation line and nothing else.
    QCOMPARE(upload.err.count(u'\n'), 1);
    QCOMPARE(compare.code, 0);
    QVERIFY(compare.out.isEmpty());
    QCOMPARE(changed.code, 0);
    QCOMPARE(differs.code, 5);
    QCOMPARE(ioOnly.code, 0);
    QVERIFY(ioOnly.out.isEmpty());
    // The node's value is not checked: the row must start with the file's 12.5 (s) after the
    // parameter's name.
    QVERIFY2(differs.out.startsWith(QStringLiteral("Slot  Parameter       File      Node\n"
                                                   "Comm  RTU / Time-out  12.5 (s)  ")),
             qPrintable(differs.out));
}

// Live values move while the node is read, but they are not parameters: two uploads give the same
// file, and the node matches it.
void TestCliProgram::uploadsOfAMovingNodeAgree() {
    QProcess simulator;
    const QString port = StartSimulator(simulator, {}, true);
    QVERIFY2(!port.isEmpty(), qPrintable(QString::fromLocal8Bit(simulator.readAllStandardError())));
    const Result first = Run({QStringLiteral("upload"), QStringLiteral("--port"), port, QStringLiteral("-o"),
                              QStringLiteral("first.xml")});
    // The pause gives the simulator's live values time to change between the two uploads; the
    // files must still be equal byte for byte.
    QTest::qWait(1500);
    const Result second = Run({QStringLiteral("upload"), QStringLiteral("--port"), port, QStringLiteral("-o"),
                               QStringLiteral("second.xml")});
    const Result compare =
        Run({QStringLiteral("compare"), QStringLiteral("--port"), port, QStringLiteral("first.xml")});
    simulator.terminate();
    simulator.waitForFinished(5000);
    QCOMPARE(first.code, 0);
    QCOMPARE(second.code, 0);
    QFile a(Path(QStringLiteral("first.xml")));
    QFile b(Path(QStringLiteral("second.xml")));
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    QCOMPARE(a.readAll(), b.readAll());
    // On failure the compare's output and error are shown, so the differing values can be seen.
    QVERIFY2(compare.code == 0, qPrintable(compare.out + compare.err));
    QVERIFY(compare.out.isEmpty());
}

void TestCliProgram::ctrlCCancelsTheProgramCleanly() {
    QProcess simulator;
    // Slow answers, so that the upload is still running when Ctrl-C comes.
    const QString port = StartSimulator(simulator, {QStringLiteral("--answer-delay"), QStringLiteral("100")});
    QVERIFY(!port.isEmpty());
    QProcess cli;
    cli.setProcessEnvironment(Environment());
    cli.setWorkingDirectory(m_dir.path());
    cli.start(m_program, {QStringLiteral("upload"), QStringLiteral("--port"), port, QStringLiteral("-o"),
                          QStringLiteral("interrupted.xml")});
    QVERIFY(cli.waitForStarted(5000));
    // The 600 ms wait lets the upload start talking to the simulator before the signal is sent.
    QTest::qWait(600);
    // ::kill returns 0 when the signal was delivered; SIGINT is what Ctrl-C sends in a terminal.
    QCOMPARE(::kill(static_cast<pid_t>(cli.processId()), SIGINT), 0);
    QElapsedTimer clock;
    clock.start();
    const bool ended = cli.waitForFinished(10000);
    simulator.terminate();
    simulator.waitForFinished(5000);
    QVERIFY(ended);
    // The clock starts when the signal is sent: the program must react within 3 s, although
    // waitForFinished allows up to 10 s.
    QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
    // Under the default action of SIGINT the process would end by the signal and QProcess would
    // report a crash exit; a normal exit with code 6 shows that the program caught it and ended by
    // itself.
    QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
    QCOMPARE(cli.exitCode(), 6);
    QCOMPARE(QString::fromUtf8(cli.readAllStandardError()), QStringLiteral("Cancelled.\nFile unchanged.\n"));
    // The output file must not exist at all: an interrupted upload leaves no partial file behind.
    QVERIFY(!QFileInfo::exists(Path(QStringLiteral("interrupted.xml"))));
}

// Starts a simulator for this call only and stops it afterwards, so fault options never carry over
// to another test. --lang English goes first, so the messages do not depend on any language
// setting.
Result TestCliProgram::RunOnSimulator(const QStringList& simulatorOptions, QStringList arguments) {
    QProcess simulator;
    const QString port = StartSimulator(simulator, simulatorOptions);
    if (port.isEmpty()) {
        Result failed;
        failed.code = -2;
        return failed;
    }
    // The anchored pattern replaces only arguments that are exactly "PORT", leaving any other
    // argument that contains those letters unchanged.
    arguments.replaceInStrings(QRegularExpression(QStringLiteral("^PORT$")), port);
    const Result result = Run(QStringList{QStringLiteral("--lang"), QStringLiteral("English")} + arguments);
    simulator.terminate();
    simulator.waitForFinished(5000);
    return result;
}

// The simulator records each frame it received as "description<TAB>bytes". Each ">" line of the
// trace is rebuilt into that form and the two lists must be equal in content and in order.
void TestCliProgram::uploadTracesEveryRecordedFrame() {
    const Result upload =
        RunOnSimulator({"--record", Path(QStringLiteral("record.txt"))},
                       {"upload", "--port", "PORT", "-o", "demo.xml", "--trace", "trace.txt"});
    QCOMPARE(upload.code, 0);
    // Standard error holds only the line that confirms the upload.
    QVERIFY2(upload.err.startsWith(QStringLiteral("Upload finished: ")) && upload.err.count(u'\n') == 1,
             qPrintable(upload.err));

    // The record: "description<TAB>bytes" per frame the node received.
    const QStringList recorded = ReadLines(Path(QStringLiteral("record.txt")));
    // More than 20 frames ensures that the comparison covers a real upload and not just one or two
    // exchanges.
    QVERIFY(recorded.size() > 20);
    QStringList requests;
    int answers = 0;
    for (const QString& line : ReadLines(Path(QStringLiteral("trace.txt")))) {
        const QRegularExpressionMatch match = TraceLine.match(line);
        QVERIFY2(match.hasMatch(), qPrintable(line));
        if (match.captured(1) == QLatin1String(">")) {
            // Captured(2) holds the bytes with a leading space, for example " 01 02"; trim turns
            // it into "01 02" to match the record.
            requests << match.captured(3) + u'\t' + match.captured(2).trimmed();
        } else if (match.captured(1) == QLatin1String("<")) {
            ++answers;
        } else {
            QFAIL(qPrintable(QStringLiteral("failure in a clean upload: ") + line));
        }
    }
    // Both ends describe the same frames in the same words.
    QCOMPARE(requests, recorded);
    // One answer per request: the trace must show every reply as well.
    QCOMPARE(answers, requests.size());
}

// Each row gives the simulator's fault options, a pattern for the meaning on the last trace line,
// and how many bytes that line shows.
void TestCliProgram::failuresAppearWithTheirBytes_data() {
    QTest::addColumn<QStringList>("faults");
    QTest::addColumn<QString>("failure"); // the meaning of the last line, a regular expression
    QTest::addColumn<int>("bytes");       // bytes shown on it
    QTest::newRow("silence: time-out")
        << QStringList{"--silence", "1"} << "timeout after \\d+ ms, 0 bytes received" << 0;
    QTest::newRow("every byte damaged: no frame") << QStringList{"--flip", "1"} << "wrong start byte" << 2;
    QTest::newRow("adapter status") << QStringList{"--status", "5"} << "adapter status 0x05" << 0;
}

// Code 4 is a communication failure. The trace must begin with a request and end with a "!" line
// whose meaning matches the row's pattern in full and whose byte count matches the row's number.
void TestCliProgram::failuresAppearWithTheirBytes() {
    QFETCH(QStringList, faults);
    QFETCH(QString, failure);
    QFETCH(int, bytes);
    const Result upload =
        RunOnSimulator(faults, {"upload", "--port", "PORT", "-o", "failed.xml", "--trace", "failed.txt"});
    QCOMPARE(upload.code, 4);
    const QStringList lines = ReadLines(Path(QStringLiteral("failed.txt")));
    QVERIFY(lines.size() >= 2);
    QVERIFY2(TraceLine.match(lines.first()).captured(1) == QLatin1String(">"), qPrintable(lines.first()));
    const QRegularExpressionMatch last = TraceLine.match(lines.last());
    QVERIFY2(last.hasMatch() && last.captured(1) == QLatin1String("!"), qPrintable(lines.last()));
    // anchoredPattern makes the expression match the whole meaning, so extra text before or after
    // it fails the test.
    QVERIFY2(
        QRegularExpression(QRegularExpression::anchoredPattern(failure)).match(last.captured(3)).hasMatch(),
        qPrintable(lines.last()));
    // With no bytes, captured(2) is empty and splitting it with SkipEmptyParts gives 0 entries, as
    // the time-out and status rows expect.
    QCOMPARE(last.captured(2).split(u' ', Qt::SkipEmptyParts).size(), bytes);
}

// "--trace -" sends the trace to standard error. Standard output must keep only the monitor's
// results, so its first line must not look like a trace line, and every line of the error stream
// must.
void TestCliProgram::traceToTheErrorStream() {
    const Result monitor = RunOnSimulator({}, {"monitor", "--port", "PORT", "--count", "1", "--trace", "-"});
    QCOMPARE(monitor.code, 0);
    QVERIFY(!monitor.out.isEmpty());
    QVERIFY(!TraceLine.match(monitor.out.section(u'\n', 0, 0)).hasMatch());
    const QStringList lines = monitor.err.split(u'\n', Qt::SkipEmptyParts);
    // At least two lines are expected: a request and its answer.
    QVERIFY(lines.size() >= 2);
    for (const QString& line : lines) {
        QVERIFY2(TraceLine.match(line).hasMatch(), qPrintable(line));
    }
}

// The trace goes into a folder that does not exist, so it cannot be opened. The command must fail
// with code 3 before it sends anything or writes its output file.
void TestCliProgram::traceFileThatCannotBeWritten() {
    const QString target = Path(QStringLiteral("no-such-folder/trace.txt"));
    const Result upload = RunOnSimulator({"--record", Path(QStringLiteral("none.txt"))},
                                         {"upload", "--port", "PORT", "-o", "never.xml", "--trace", target});
    QCOMPARE(upload.code, 3);
    QVERIFY2(upload.err.startsWith(
                 QStringLiteral("The communication trace cannot be written to %1: ").arg(target)),
             qPrintable(upload.err));
    // Nothing went to the node.
    QVERIFY(ReadLines(Path(QStringLiteral("none.txt"))).isEmpty());
    QVERIFY(!QFile::exists(Path(QStringLiteral("never.xml"))));
}

// One command that only prints and one that writes a file; each must finish without any platform
// warning.
void TestCliProgram::noPlatformWarningsWithoutARuntimeFolder_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("file"); // a file the command writes, or empty
    QTest::newRow("ports") << QStringList{"ports"} << QString();
    // The report lays out its pages with the graphical part of Qt, off screen.
    QTest::newRow("report") << QStringList{"report", "cron.xml", "-o", "cron.pdf"} << "cron.pdf";
}

// Run is not used, because its environment always sets XDG_RUNTIME_DIR. TMPDIR points into the
// temporary folder, so anything the platform writes there is removed with it.
void TestCliProgram::noPlatformWarningsWithoutARuntimeFolder() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, file);
    // The report row needs cron.xml; writing it on every row is harmless for the ports row.
    WriteConfiguration(QStringLiteral("cron.xml"));
    // Under cron or a service XDG_RUNTIME_DIR is not set: standard error carries no warning of the
    // platform, only the program's own messages.
    QProcessEnvironment environment = Environment();
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    environment.insert(QStringLiteral("TMPDIR"), m_dir.path());
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(m_dir.path());
    process.start(m_program, arguments);
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 0);
    // Standard error must be completely empty: any platform warning fails the test.
    QCOMPARE(QString::fromUtf8(process.readAllStandardError()), QString());
    if (file.isEmpty()) {
        // The ports command must print its list on standard output, and the list must include
        // COM1.
        QVERIFY(process.readAllStandardOutput().contains("COM1"));
    } else {
        QVERIFY(QFileInfo(Path(file)).size() > 0);
    }
}

// Creates a QCoreApplication without a GUI for the test itself; the program under test runs in its
// own processes.
QTEST_GUILESS_MAIN(TestCliProgram)
#include "tst_cliprogram.moc"
