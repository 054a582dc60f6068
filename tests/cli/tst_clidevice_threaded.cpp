// The device commands of vxset-cli in-process, against a simulated node on a real pseudo-terminal:
// upload, download with its check and its questions, compare, monitor, loop test, the port list,
// and Ctrl-C in the middle of a transfer.
#include "CliTestSupport.h"
#include "cli/CCliApplication.h"
#include "cli/CConsole.h"
#include "cli/CDeviceCommands.h"
#include "comm/PortList.h"
#include "transfer/TransferFixture.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// The outcome of one in-process run. code stays -1 when the pipe for standard input cannot be
// made. out and err hold what the console printed to standard output and standard error.
struct Result {
    int code = -1;
    QString out;
    QString err;
};

// The sample node with the communication card's time-out at 3.0 s.
CCardSlot Sample() {
    return transfertest::SampleConfiguration();
}

} // namespace

// Each test starts its own simulated node, usually serves it a configuration through
// transfertest::Serve, and drives the program through Run. All files live in m_dir.
class TestCliDevice : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void uploadThenCompareAndShow();
    void uploadOfSomeSlotsKeepsTheRestOfTheFile();
    void downloadWritesWhatSetChanged();
    void downloadChecksTheNodeFirst_data();
    void downloadChecksTheNodeFirst();
    void downloadQuestion_data();
    void downloadQuestion();
    void ctrlCCancelsUploadAndWritesNoFile();
    void ctrlCDuringDownloadLeavesSettingMode();
    void monitorPrintsScanCycles();
    void loopTest();
    void portFailures_data();
    void portFailures();
    void downloadOutcomeAsJson_data();
    void downloadOutcomeAsJson();
    void portInput_data();
    void portInput();
    void uploadToAFileThatCannotBeWrittenFailsAtOnce();

private:
    Result Run(const QStringList& arguments);
    QString Path(const QString& name) const { return m_dir.filePath(name); }
    QString Save(const QString& name, CCardSlot node);
    static QString Port(commtest::SimulatedNode& simulated) { return simulated.Settings().portName; }
    static QStringList Writes(commtest::SimulatedNode& simulated);

    // Holds the runtime folder, the settings, the language file and every file the tests write.
    // QTemporaryDir removes it when the test object is destroyed.
    QTemporaryDir m_dir;
};

// QTest runs this before every test function, so the changed XDG_RUNTIME_DIR and settings paths
// are in place before any simulator starts or any setting is read.
void TestCliDevice::initTestCase() {
    QVERIFY(m_dir.isValid());
    // A private runtime folder, so that simulators of other tests do not appear in the port list,
    // and private settings.
    const QString runtime = Path(QStringLiteral("runtime"));
    QVERIFY(QDir().mkpath(runtime));
    // The runtime folder is limited to its owner, as the XDG base directory rules require for a
    // runtime directory.
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, Path(QStringLiteral("settings")));
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope,
                       Path(QStringLiteral("settings/machine")));
    // Installs the test language file as English.lng. Run always selects English, so the expected
    // messages below come from that file.
    QVERIFY(LoadCliLanguage(m_dir.path()));
}

// Runs the command line in this process, as the program would run it, with --lang English put
// first. Standard input is the read end of a pipe whose write end is already closed, so every read
// sees end of file. A question therefore gets no answer, which downloadQuestion relies on.
Result TestCliDevice::Run(const QStringList& arguments) {
    Result result;
    int fds[2];
    if (::pipe(fds) != 0) {
        return result;
    }
    ::close(fds[1]);
    QTextStream out(&result.out);
    QTextStream err(&result.err);
    CConsole console(out, err, fds[0], false, false);
    CCliApplication application(console);
    result.code =
        application.Run(QStringList{QStringLiteral("--lang"), QStringLiteral("English")} + arguments);
    ::close(fds[0]);
    return result;
}

// Writes node to a file in the test folder and returns the full path, which the tests then pass to
// the program.
QString TestCliDevice::Save(const QString& name, CCardSlot node) {
    node.Save(Path(name));
    return Path(name);
}

// Keeps only the frames that write to the node, those described as WriteMultiple or Text, in the
// order the simulator logged them. All other frames are dropped, so an empty list means nothing
// was written.
QStringList TestCliDevice::Writes(commtest::SimulatedNode& simulated) {
    QStringList writes;
    for (const QString& frame : simulated->FrameDescriptions()) {
        if (frame.startsWith(QLatin1String("WriteMultiple")) || frame.startsWith(QLatin1String("Text"))) {
            writes << frame;
        }
    }
    return writes;
}

// Upload names the port by the simulator's label as the port list shows it, while compare uses its
// path. Both ways of naming a port are thus exercised; show then reads the uploaded file with no
// node.
void TestCliDevice::uploadThenCompareAndShow() {
    commtest::SimulatedNode simulated;
    QVERIFY(simulated.ok);
    transfertest::Serve(simulated, Sample());
    const QString file = Path(QStringLiteral("uploaded.xml"));

    // The port by the name the port list shows for the simulator.
    const Result ports = Run({QStringLiteral("ports"), QStringLiteral("--json")});
    QCOMPARE(ports.code, 0);
    bool listed = false;
    // An entry counts only if both its displayName and its path match the simulator.
    for (const QJsonValue& port : QJsonDocument::fromJson(ports.out.toUtf8()).array()) {
        listed = listed || (port[QStringLiteral("displayName")].toString() == simulated->Label() &&
                            port[QStringLiteral("path")].toString() == simulated->LinkPath());
    }
    QVERIFY2(listed, qPrintable(ports.out));

    const Result upload = Run(
        {QStringLiteral("upload"), QStringLiteral("--port"), simulated->Label(), QStringLiteral("-o"), file});
    QCOMPARE(upload.code, 0);
    QVERIFY(upload.out.isEmpty());
    // One line confirms the upload: the communication card and 8 I/O cards.
    QVERIFY2(upload.err.startsWith(QStringLiteral("Upload finished: 9 cards, ")), qPrintable(upload.err));
    // Exactly one newline: nothing else is printed to standard error during the upload.
    QCOMPARE(upload.err.count(u'\n'), 1);

    const Result compare = Run({QStringLiteral("compare"), QStringLiteral("--port"), Port(simulated), file});
    QCOMPARE(compare.code, 0);
    // A node that matches the file gives exit code 0 and prints no differences.
    QVERIFY(compare.out.isEmpty());

    const Result show = Run({QStringLiteral("show"), QStringLiteral("--json"), file});
    QCOMPARE(show.code, 0);
    const QJsonArray slotList = QJsonDocument::fromJson(show.out.toUtf8())[QStringLiteral("slots")].toArray();
    const CCardSlot expected = Sample();
    // The slots array has one entry per SlotOrder position, in position order. Each model matches
    // the sample's card at that position.
    QCOMPARE(slotList.size(), SlotOrder::Count);
    for (int position = 0; position < SlotOrder::Count; ++position) {
        QCOMPARE(slotList[position][QStringLiteral("model")].toString(),
                 expected.GetCardAt(position)->GetModelName());
    }
}

void TestCliDevice::uploadOfSomeSlotsKeepsTheRestOfTheFile() {
    commtest::SimulatedNode simulated;
    QVERIFY(simulated.ok);
    transfertest::Serve(simulated, Sample());
    // A reset configuration is saved first, so the slots left out of --slots can be recognised
    // afterwards.
    CCardSlot empty;
    empty.Reset();
    const QString file = Save(QStringLiteral("partial.xml"), empty);

    const Result upload =
        Run({QStringLiteral("upload"), QStringLiteral("--port"), Port(simulated), QStringLiteral("--slots"),
             QStringLiteral("0,63"), QStringLiteral("-o"), file});
    QCOMPARE(upload.code, 0);
    CCardSlot node;
    node.Load(file);
    // Slot 0 now holds the node's card, while slot 2, which was not selected, keeps the model of
    // the reset file.
    QCOMPARE(node.GetCard(0)->GetModelName(), QStringLiteral("VX-A134"));
    QCOMPARE(node.GetCard(2)->GetModelName(), QStringLiteral("null"));

    // Without a file, --json prints what would be written.
    const Result json = Run({QStringLiteral("upload"), QStringLiteral("--port"), Port(simulated),
                             QStringLiteral("--slots"), QStringLiteral("2"), QStringLiteral("--json")});
    QCOMPARE(json.code, 0);
    const QJsonArray slotList = QJsonDocument::fromJson(json.out.toUtf8())[QStringLiteral("slots")].toArray();
    // Slot 2 is at position 3 (slot n at n+1). Slot 0 at position 1 was not uploaded and there is
    // no file to fill it, so it reads null.
    QCOMPARE(slotList[3][QStringLiteral("model")].toString(), QStringLiteral("VX-B401"));
    QCOMPARE(slotList[1][QStringLiteral("model")].toString(), QStringLiteral("null"));
}

void TestCliDevice::downloadWritesWhatSetChanged() {
    commtest::SimulatedNode simulated;
    QVERIFY(simulated.ok);
    transfertest::Serve(simulated, Sample());
    const QString file = Save(QStringLiteral("download.xml"), Sample());
    // set changes only the file. The time-out goes from the sample's 3.0 s to 2.5 s, which compare
    // then reports as 25 against 30.
    QCOMPARE(Run({QStringLiteral("set"), file, QStringLiteral("63"), QStringLiteral("timeout"),
                  QStringLiteral("2.5")})
                 .code,
             0);

    const Result before = Run({QStringLiteral("compare"), QStringLiteral("--json"), QStringLiteral("--port"),
                               Port(simulated), file});
    // Exit code 5 means that the file and the node differ.
    QCOMPARE(before.code, 5);
    const QJsonArray differences = QJsonDocument::fromJson(before.out.toUtf8()).array();
    QCOMPARE(differences.size(), 1);
    QCOMPARE(differences[0][QStringLiteral("slot")].toInt(), 63);
    QCOMPARE(differences[0][QStringLiteral("key")].toString(), QStringLiteral("timeout"));
    QCOMPARE(differences[0][QStringLiteral("file")][QStringLiteral("value")].toInt(), 25);
    QCOMPARE(differences[0][QStringLiteral("node")][QStringLiteral("value")].toInt(), 30);

    const Result download = Run({QStringLiteral("download"), QStringLiteral("--port"), Port(simulated), file,
                                 QStringLiteral("--slots"), QStringLiteral("63")});
    QCOMPARE(download.code, 0);
    QVERIFY2(download.err.startsWith(QStringLiteral("Download finished: 1 cards, ")),
             qPrintable(download.err));
    // Only the communication card was selected: it alone entered and left setting mode.
    QStringList writes = Writes(simulated);
    // The communication card's Text frames open and close the transfer: D1 is the first write and
    // D0 the last.
    QCOMPARE(writes.first(), QStringLiteral("Text 63 D1"));
    QCOMPARE(writes.last(), QStringLiteral("Text 63 D0"));
    // No WriteMultiple frame at all, so no I/O card was touched.
    QVERIFY(!writes.join(u'\n').contains(QStringLiteral("WriteMultiple")));

    // After the download the node matches the file again.
    QCOMPARE(Run({QStringLiteral("compare"), QStringLiteral("--port"), Port(simulated), file}).code, 0);
}

// Each row makes the file differ from the served node in one way and expects code 5, with or
// without --dry-run. Only a matching file under --dry-run passes, with code 0.
void TestCliDevice::downloadChecksTheNodeFirst_data() {
    QTest::addColumn<QString>("mismatch"); // what the file holds other than the node: card, dip, com
    QTest::addColumn<bool>("dryRun");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");

    QTest::newRow("other card in slot 3")
        << "card" << false << 5 << "Download failed: Other card in slot 3.\n";
    QTest::newRow("other card, dry run") << "card" << true << 5 << "Download failed: Other card in slot 3.\n";
    QTest::newRow("other DIP switch setting in slot 3")
        << "dip" << false << 5 << "Download failed: Other DIP switch in slot 3 (SW4-8).\n";
    QTest::newRow("other communication card")
        << "com" << true << 5 << "Download failed: Other communication card.\n";
    QTest::newRow("dry run of a matching node") << "" << true << 0 << "Check passed, nothing written.\n";
}

void TestCliDevice::downloadChecksTheNodeFirst() {
    QFETCH(QString, mismatch);
    QFETCH(bool, dryRun);
    QFETCH(int, code);
    QFETCH(QString, message);
    commtest::SimulatedNode simulated;
    QVERIFY(simulated.ok);
    transfertest::Serve(simulated, Sample());
    CCardSlot configuration = Sample();
    if (mismatch == QLatin1String("card")) {
        // SetCard takes the index that SlotOrder::IndexOf gives for slot 3, while GetCard below
        // takes the slot number itself. Index 0 is the communication card.
        configuration.SetCard(SlotOrder::IndexOf(3), CIOCardType().CreateByCode(5));
    } else if (mismatch == QLatin1String("dip")) {
        configuration.GetCard(3)->SetRegister(0, 1);
    } else if (mismatch == QLatin1String("com")) {
        configuration.SetCard(0, CCOMCardType().CreateByCode(8));
    }
    const QString file = Save(QStringLiteral("check.xml"), configuration);
    QStringList arguments{QStringLiteral("download"), QStringLiteral("--port"), Port(simulated), file};
    if (dryRun) {
        arguments << QStringLiteral("--dry-run");
    }
    const Result result = Run(arguments);
    QCOMPARE(result.code, code);
    QVERIFY2(result.err.startsWith(message), qPrintable(result.err));
    // A refused download says that nothing was written; a check alone says no more.
    QCOMPARE(result.err.endsWith(QStringLiteral("Node unchanged.\n")), !mismatch.isEmpty() && !dryRun);
    // Nothing reaches the node: no setting mode, no parameter.
    QCOMPARE(Writes(simulated), QStringList());
}

// Without --yes the question meets end of file on standard input, is answered no, and the run ends
// with code 6. With --yes the download goes on to code 0.
void TestCliDevice::downloadQuestion_data() {
    QTest::addColumn<bool>("yes");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("answer");

    QTest::newRow("refused without a terminal") << false << 6 << "Answered no: no terminal.\n";
    QTest::newRow("answered yes with --yes") << true << 0 << "Answered yes.\n";
}

void TestCliDevice::downloadQuestion() {
    QFETCH(bool, yes);
    QFETCH(int, code);
    QFETCH(QString, answer);
    // An analog card that averages its inputs, in a node whose firmware cannot average yet.
    CCardSlot configuration = Sample();
    const CardRef card = CIOCardType().CreateByCode(10);
    card->SetRegister(61, 4);
    configuration.SetCard(SlotOrder::IndexOf(28), card);
    commtest::SimulatedNode simulated;
    QVERIFY(simulated.ok);
    transfertest::Serve(simulated, configuration);
    // Changed on the simulated node after Serve, so this value is on the node only, not in the
    // configuration saved below.
    simulated->WithNode([](SimNode& node) {
        node.SetRegister(28, 90, 150);
        return 0;
    });
    const QString file = Save(QStringLiteral("question.xml"), configuration);
    QStringList arguments{QStringLiteral("download"), QStringLiteral("--port"), Port(simulated), file};
    if (yes) {
        arguments << QStringLiteral("--yes");
    }
    const Result result = Run(arguments);
    QCOMPARE(result.code, code);
    // The answer is printed right after the question, on standard error.
    QVERIFY2(result.err.contains(QStringLiteral("not supported. Write anyway?\n") + answer),
             qPrintable(result.err));
    if (!yes) {
        QVERIFY2(result.err.contains(QStringLiteral("Download failed: Download aborted.\n")),
                 qPrintable(result.err));
        QVERIFY(result.err.endsWith(QStringLiteral("Node unchanged.\n")));
        // A refused question leaves the node without a single write.
        QCOMPARE(Writes(simulated), QStringList());
    } else {
        QVERIFY(!Writes(simulated).isEmpty());
    }
}

// The 100 ms answer delay keeps the upload running long enough for the SIGINT sent after 400 ms to
// arrive mid-transfer. The run must then end with code 6 and leave the output file uncreated.
void TestCliDevice::ctrlCCancelsUploadAndWritesNoFile() {
    SimOptions options;
    options.answerDelayMs = 100;
    commtest::SimulatedNode simulated(options);
    QVERIFY(simulated.ok);
    transfertest::Serve(simulated, Sample());
    const QString file = Path(QStringLiteral("cancelled.xml"));
    std::thread user([] {
        std::this_thread::sleep_for(400ms);
        ::kill(::getpid(), SIGINT);
    });
    QElapsedTimer clock;
    clock.start();
    const Result result = Run(
        {QStringLiteral("upload"), QStringLiteral("--port"), Port(simulated), QStringLiteral("-o"), file});
    user.join();
    QCOMPARE(result.code, 6);
    QCOMPARE(result.err, QStringLiteral("Cancelled.\nFile unchanged.\n"));
    QVERIFY(!QFileInfo::exists(file));
    // The time limit checks that the cancel takes effect promptly, not only after the rest of the
    // transfer.
    QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
}

void TestCliDevice::ctrlCDuringDownloadLeavesSettingMode() {
    SimOptions options;
    options.answerDelayMs = 20;
    commtest::SimulatedNode simulated(options);
    QVERIFY(simulated.ok);
    transfertest::Serve(simulated, Sample());
    const QString file = Save(QStringLiteral("interrupted.xml"), Sample());
    // Atomic because this thread writes it while the polling thread reads it. It stops the poller
    // if the download ends before slot 0 is ever seen in setting mode, so join cannot hang.
    std::atomic<bool> finished{false};
    // Ctrl-C as soon as the first I/O card is in setting mode.
    std::thread user([&] {
        while (!finished) {
            const bool writing = simulated->WithNode([](SimNode& node) { return node.IsSettingMode(0); });
            if (writing) {
                ::kill(::getpid(), SIGINT);
                return;
            }
            // Polls every 2 ms, often enough to catch slot 0 while its card is still being
            // written.
            std::this_thread::sleep_for(2ms);
        }
    });
    const Result result = Run({QStringLiteral("download"), QStringLiteral("--port"), Port(simulated), file});
    finished = true;
    user.join();
    QCOMPARE(result.code, 6);
    // The cancel names what the node holds now: the communication card written, slot 0 in part.
    QVERIFY2(result.err.startsWith(
                 QStringLiteral("Cancelled.\nWritten: Comm (VX-L10)\nPartly written: Slot 00 (")),
             qPrintable(result.err));
    QVERIFY(result.err.endsWith(QStringLiteral("Node mixed; download again.\n")));
    const QStringList writes = Writes(simulated);
    // Slot 0's write with 0001 is present, and the same request with 0000 is the very last write.
    // With the check below, the cancel left no slot in setting mode.
    QVERIFY(writes.contains(QStringLiteral("WriteMultiple 0 1 1 0001")));
    QCOMPARE(writes.last(), QStringLiteral("WriteMultiple 0 1 1 0000"));
    // Collects slots 0 to 31, and 63 for the communication card, that are still in setting mode.
    // An empty string means none.
    const QString inSettingMode = simulated->WithNode([](SimNode& node) {
        QStringList busy;
        for (int slot = 0; slot < 32; ++slot) {
            if (node.IsSettingMode(slot)) {
                busy << QString::number(slot);
            }
        }
        if (node.IsComSettingMode()) {
            busy << QStringLiteral("63");
        }
        return busy.join(u',');
    });
    QCOMPARE(inSettingMode, QString());
}

void TestCliDevice::monitorPrintsScanCycles() {
    commtest::SimulatedNode simulated;
    QVERIFY(simulated.ok);
    transfertest::Serve(simulated, Sample());
    // With --json each scan cycle is one line holding one JSON object, numbered from 1. --count 2
    // stops after the second cycle.
    const Result json = Run({QStringLiteral("monitor"), QStringLiteral("--port"), Port(simulated),
                             QStringLiteral("--count"), QStringLiteral("2"), QStringLiteral("--json")});
    QCOMPARE(json.code, 0);
    const QStringList lines = json.out.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    for (int cycle = 1; cycle <= 2; ++cycle) {
        const QJsonObject object = QJsonDocument::fromJson(lines[cycle - 1].toUtf8()).object();
        QCOMPARE(object[QStringLiteral("cycle")].toInt(), cycle);
        const QJsonArray slotList = object[QStringLiteral("slots")].toArray();
        // The communication card and the eight mounted cards.
        QCOMPARE(slotList.size(), 9);
        // Position 1 of the slots array is slot 0.
        QCOMPARE(slotList[1][QStringLiteral("model")].toString(), QStringLiteral("VX-A134"));
        QVERIFY(slotList[1][QStringLiteral("version")].toString().startsWith(QLatin1String("Ver.")));
        QVERIFY(!slotList[1][QStringLiteral("rows")].toArray().isEmpty());
    }
    const Result text = Run({QStringLiteral("monitor"), QStringLiteral("--port"), Port(simulated),
                             QStringLiteral("--count"), QStringLiteral("1")});
    QCOMPARE(text.code, 0);
    // The text form starts with a Slot heading and has a line for slot 24, found after a newline.
    QVERIFY2(text.out.startsWith(QStringLiteral("Slot")), qPrintable(text.out));
    QVERIFY2(text.out.contains(QStringLiteral("\nSlot 24")), qPrintable(text.out));
}

// Runs without Serve. The node's loop-test state is read back through WithNode after each command:
// plain text prints the new state, and --json reports it under loopTest.
void TestCliDevice::loopTest() {
    commtest::SimulatedNode simulated;
    QVERIFY(simulated.ok);
    const Result on =
        Run({QStringLiteral("loop-test"), QStringLiteral("--port"), Port(simulated), QStringLiteral("on")});
    QCOMPARE(on.code, 0);
    QCOMPARE(on.out, QStringLiteral("on\n"));
    QVERIFY(simulated->WithNode([](SimNode& node) { return node.IsLoopTestOn(); }));
    const Result off = Run({QStringLiteral("loop-test"), QStringLiteral("--json"), QStringLiteral("--port"),
                            Port(simulated), QStringLiteral("off")});
    QCOMPARE(off.code, 0);
    // toBool(true) makes a missing or non-boolean loopTest fail the check instead of passing as
    // false.
    QCOMPARE(QJsonDocument::fromJson(off.out.toUtf8())[QStringLiteral("loopTest")].toBool(true), false);
    QVERIFY(!simulated->WithNode([](SimNode& node) { return node.IsLoopTestOn(); }));
}

// Port problems end with code 4 and usage errors with code 2. The rows with bad arguments also
// name a missing port yet get the usage error, so arguments are checked before the port is looked
// up.
void TestCliDevice::portFailures_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");

    const QString missing = Path(QStringLiteral("no-such-port"));
    // A port path that is not there: the message names the path tried, then lists the ports.
    const QString tried = QStringLiteral("No port \"%1\" (tried %1). Ports:\n").arg(missing);
    QTest::newRow("port that does not exist")
        << QStringList{"upload", "--port", missing, "-o", "x.xml"} << 4 << tried;
    QTest::newRow("monitor on a port that does not exist")
        << QStringList{"monitor", "--port", missing} << 4 << tried;
    // A path that exists but is no serial port.
    const QString plain = Path(QStringLiteral("plain-file"));
    // Creates an empty regular file. The temporary QFile closes it at the end of the statement.
    QFile(plain).open(QIODevice::WriteOnly);
    QTest::newRow("port that cannot be opened") << QStringList{"loop-test", "--port", plain, "on"} << 4
                                                << QStringLiteral("Cannot open %1.\n").arg(plain);
    QTest::newRow("no port") << QStringList{"loop-test", "on"} << 2 << "The option --port is required.\n";
    QTest::newRow("no file to write")
        << QStringList{"upload", "--port", missing} << 2 << "Give -o FILE or --json.\n";
    QTest::newRow("bad slot list") << QStringList{"upload", "--port", missing, "--slots",
                                                  "0-40",   "-o",     "x.xml"}
                                   << 2 << "\"0-40\" is not a slot list.\n";
    QTest::newRow("bad count") << QStringList{"monitor", "--port", missing, "--count", "0"} << 2
                               << "\"0\" is not a count.\n";
    QTest::newRow("bad switch") << QStringList{"loop-test", "--port", missing, "maybe"} << 2
                                << "Give on or off, not \"maybe\".\n";
}

void TestCliDevice::portFailures() {
    QFETCH(QStringList, arguments);
    QFETCH(int, code);
    QFETCH(QString, message);
    const Result result = Run(arguments);
    QCOMPARE(result.code, code);
    // Compared by prefix, because the port-not-found message goes on to list the ports.
    QVERIFY2(result.err.startsWith(message), qPrintable(result.err));
    // Failures print nothing to standard output.
    QVERIFY(result.out.isEmpty());
}

// Slots are listed in write order: 63 first, then I/O slots ascending. A stop at slot 3 thus
// leaves 63, 0 and 2 written, 3 partial and 4 to 25 not written. Codes: 4 failed, 5 differs, 6
// cancelled.
void TestCliDevice::downloadOutcomeAsJson_data() {
    QTest::addColumn<int>("stopSlot"); // -1: no stop; -2: the node carries another card in slot 2
    QTest::addColumn<bool>("ctrlC");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QList<int>>("written");
    QTest::addColumn<int>("partial"); // -1: null
    QTest::addColumn<QList<int>>("notWritten");
    const QList<int> all{63, 0, 2, 3, 4, 8, 16, 24, 25};
    QTest::newRow("written completely") << -1 << false << 0 << "ok" << all << -1 << QList<int>{};
    QTest::newRow("node differs: nothing written")
        << -2 << false << 5 << "differs" << QList<int>{} << -1 << all;
    QTest::newRow("adapter failure in slot 3")
        << 3 << false << 4 << "failed" << QList<int>{63, 0, 2} << 3 << QList<int>{4, 8, 16, 24, 25};
    QTest::newRow("Ctrl-C in slot 8")
        << 8 << true << 6 << "cancelled" << QList<int>{63, 0, 2, 3, 4} << 8 << QList<int>{16, 24, 25};
}

void TestCliDevice::downloadOutcomeAsJson() {
    QFETCH(int, stopSlot);
    QFETCH(bool, ctrlC);
    QFETCH(int, code);
    QFETCH(QString, result);
    QFETCH(QList<int>, written);
    QFETCH(int, partial);
    QFETCH(QList<int>, notWritten);
    commtest::SimulatedNode simulated;
    QVERIFY(simulated.ok);
    CCardSlot served = Sample();
    // -2 serves a node with another card in slot 2, so the check refuses the download before
    // anything is written.
    if (stopSlot == -2) {
        served.SetCard(SlotOrder::IndexOf(2), CIOCardType().CreateByCode(6));
    }
    transfertest::Serve(simulated, served);
    // For a stop slot, the callback given to StopAtParameterWrite sends SIGINT only in the Ctrl-C
    // row.
    if (stopSlot >= 0) {
        transfertest::StopAtParameterWrite(simulated, stopSlot, ctrlC, [ctrlC] {
            if (ctrlC) {
                ::kill(::getpid(), SIGINT);
            }
        });
    }
    // The file always holds the unchanged sample; the rows differ only in the served node or the
    // stop.
    const QString file = Save(QStringLiteral("outcome.xml"), Sample());
    const Result run = Run({QStringLiteral("download"), QStringLiteral("--port"), Port(simulated), file,
                            QStringLiteral("--json")});
    QCOMPARE(run.code, code);
    QJsonParseError error{};
    const QJsonObject object = QJsonDocument::fromJson(run.out.toUtf8(), &error).object();
    // Standard output must be one valid JSON object even when the download fails or is cancelled.
    QCOMPARE(error.error, QJsonParseError::NoError);
    // -99 as the default makes a non-integer entry fail the comparison instead of reading as 0.
    auto slotList = [](const QJsonValue& value) {
        QList<int> list;
        for (const QJsonValue& slot : value.toArray()) {
            list << slot.toInt(-99);
        }
        return list;
    };
    QCOMPARE(object[QStringLiteral("result")].toString(), result);
    QCOMPARE(slotList(object[QStringLiteral("written")]), written);
    // partial is JSON null unless a slot was cut off in the middle of its writes.
    QCOMPARE(object[QStringLiteral("partial")].isNull(), partial < 0);
    if (partial >= 0) {
        QCOMPARE(object[QStringLiteral("partial")].toInt(), partial);
    }
    QCOMPARE(slotList(object[QStringLiteral("notWritten")]), notWritten);
    // The message is what standard error says, and a mixed node is named as such.
    QCOMPARE(object[QStringLiteral("message")].toString() + u'\n', run.err);
    QCOMPARE(run.err.contains(QStringLiteral("Node mixed; download again.")), partial >= 0);
}

// path is the file ResolvePort reports as opened. Relative ones are made absolute in portInput,
// since the test folder is the current folder during the call.
void TestCliDevice::portInput_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("path"); // the path opened; relative to the test's folder when not absolute
    QTest::addColumn<QString>("displayName");
    QTest::addColumn<bool>("found");
    QTest::newRow("display name of the list") << "COM3"
                                              << "/dev/ttyS2"
                                              << "COM3" << true;
    QTest::newRow("path of the list") << "/dev/ttyS0"
                                      << "/dev/ttyS0"
                                      << "COM1" << true;
    QTest::newRow("USB adapter by its name") << "USB Serial (ttyUSB0)"
                                             << "/dev/serial/by-id/usb-Adapter_A1-if00-port0"
                                             << "USB Serial (ttyUSB0)" << true;
    QTest::newRow("simulated node by its label") << "bench"
                                                 << "runtime/vxnode-sim/bench.1"
                                                 << "bench" << true;
    QTest::newRow("existing path relative to the current folder") << "mynode"
                                                                  << "mynode"
                                                                  << "mynode" << true;
    // A bare name that is neither in the list nor an existing file resolves within the current
    // folder, not below /dev, and is reported as not found.
    QTest::newRow("name that is no path here, never below /dev") << "ttyUSB7"
                                                                 << "ttyUSB7"
                                                                 << "ttyUSB7" << false;
    QTest::newRow("missing relative path") << "nodes/node1"
                                           << "nodes/node1"
                                           << "nodes/node1" << false;
}

void TestCliDevice::portInput() {
    QFETCH(QString, input);
    QFETCH(QString, path);
    QFETCH(QString, displayName);
    QFETCH(bool, found);
    // Creates mynode in the test folder, so the relative-path row finds an existing file.
    QFile(Path(QStringLiteral("mynode"))).open(QIODevice::WriteOnly);
    PortList::Sources sources;
    // The display name "USB Serial (ttyUSB0)" and the by-id path used by the rows come from this
    // one system port.
    sources.systemPorts = {{QStringLiteral("ttyUSB0"), QStringLiteral("/dev/ttyUSB0"),
                            QStringLiteral("USB Serial"),
                            QStringLiteral("/dev/serial/by-id/usb-Adapter_A1-if00-port0")}};
    PortList list;
    list.BuildPortList(sources);
    // Added after BuildPortList, so the simulator's label "bench" resolves to this path.
    list.AppendEntry(Path(QStringLiteral("runtime/vxnode-sim/bench.1")), QStringLiteral("bench"));
    const QString expected = QDir::isAbsolutePath(path) ? path : Path(path);

    const QString previous = QDir::currentPath();
    QDir::setCurrent(m_dir.path());
    QString opened;
    QString shown;
    const bool resolved = CDeviceCommands::ResolvePort(input, list, opened, shown);
    // The old folder is restored before any QCOMPARE. A failing check returns from the test at
    // once and would otherwise leave the current folder changed for the tests that follow.
    QDir::setCurrent(previous);
    QCOMPARE(resolved, found);
    QCOMPARE(opened, expected);
    QCOMPARE(shown, displayName);
    if (!found) {
        // The message names the path tried and lists the ports to choose from.
        const QString message = CDeviceCommands::PortNotFound(input, opened, list);
        QVERIFY2(
            message.startsWith(QStringLiteral("No port \"%1\" (tried %2). Ports:\n").arg(input, expected)),
            qPrintable(message));
        QVERIFY(message.contains(QStringLiteral("/dev/ttyS0")));
        QVERIFY(message.contains(QStringLiteral("USB Serial (ttyUSB0)")));
    }
}

// The output folder is checked before the port is used: the run ends with code 3 and no request
// reaches the node.
void TestCliDevice::uploadToAFileThatCannotBeWrittenFailsAtOnce() {
    commtest::SimulatedNode simulated;
    QVERIFY(simulated.ok);
    transfertest::Serve(simulated, Sample());
    const QString target = Path(QStringLiteral("no-such-folder/node.xml"));
    const Result result = Run(
        {QStringLiteral("upload"), QStringLiteral("--port"), Port(simulated), QStringLiteral("-o"), target});
    QCOMPARE(result.code, 3);
    QCOMPARE(result.err, QStringLiteral("The folder of %1 does not exist.\n").arg(target));
    // Nothing was asked of the node.
    QCOMPARE(simulated->RequestCount(), 0);
}

QTEST_GUILESS_MAIN(TestCliDevice)
#include "tst_clidevice_threaded.moc"
