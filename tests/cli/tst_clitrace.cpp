// --trace of vxset-cli: the real program against the real simulated node, each as a program of its
// own. The trace file carries one line per request, answer and failure in the documented layout,
// and its requests are exactly the frames the simulated node recorded.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// code stays -1 when Run gives up on a program that hung or crashed; out and err are then empty.
struct Result {
    int code = -1;
    QString out;
    QString err;
};

// "hh:mm:ss.zzz +DELTA D [BYTES] | MEANING"
const QRegularExpression
    TraceLine(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d{3} \\+\\d+ ([<>!])((?: [0-9A-F]{2})*) \\| (.+)$"));

// A missing or unreadable file gives an empty list, which traceFileThatCannotBeWritten relies on;
// SkipEmptyParts drops the empty piece after the final newline.
QStringList ReadLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return {};
    }
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

class TestCliTrace : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void uploadTracesEveryRecordedFrame();
    void failuresAppearWithTheirBytes_data();
    void failuresAppearWithTheirBytes();
    void traceToTheErrorStream();
    void traceFileThatCannotBeWritten();

private:
    // Every file a test names lives inside the temporary directory, so runs never collide or leave
    // files behind.
    QString Path(const QString& name) const { return m_dir.filePath(name); }
    QString StartSimulator(QProcess& simulator, const QStringList& options);
    Result Run(const QStringList& arguments);

    QTemporaryDir m_dir;
    QString m_program;
};

void TestCliTrace::initTestCase() {
    QVERIFY(m_dir.isValid());
    // The program beside the configuration tool's language files, as it is installed.
    QVERIFY(QDir().mkpath(Path(QStringLiteral("bin"))));
    // The program is copied into bin/ with English.lng beside it, as an installed program would
    // find its language file.
    m_program = Path(QStringLiteral("bin/vxset-cli"));
    QVERIFY(QFile::copy(QStringLiteral(VX_CLI_PROGRAM), m_program));
    // The owner gets execute permission on the copy so that QProcess can start it.
    QVERIFY(QFile::setPermissions(m_program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QVERIFY(
        QFile::copy(QStringLiteral(VX_SOURCE_DIR "/resources/VXSET/English.lng"), Path("bin/English.lng")));
    QVERIFY(QDir().mkpath(Path(QStringLiteral("home/.config"))));
    QVERIFY(QDir().mkpath(Path(QStringLiteral("runtime"))));
    // The runtime folder is limited to its owner, the access mode the XDG base directory rules
    // require of XDG_RUNTIME_DIR.
    QFile::setPermissions(Path(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Starts vxnode-sim with the same runtime folder as the program under test; waits up to 10 s,
// polling every 100 ms and stopping early if the simulator exits, for its first line. Only a path
// under /dev/ is returned; anything else gives an empty string, which each caller checks.
QString TestCliTrace::StartSimulator(QProcess& simulator, const QStringList& options) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), Path(QStringLiteral("runtime")));
    simulator.setProcessEnvironment(environment);
    simulator.start(QStringLiteral(VX_BINARY_DIR "/bin/vxnode-sim"),
                    QStringList{QStringLiteral("--no-link"), QStringLiteral("--static")} + options);
    QElapsedTimer clock;
    clock.start();
    while (!simulator.canReadLine() && clock.elapsed() < 10000 && simulator.state() != QProcess::NotRunning) {
        simulator.waitForReadyRead(100);
    }
    const QString path = QString::fromLocal8Bit(simulator.readLine()).trimmed();
    return path.startsWith(QLatin1String("/dev/")) ? path : QString();
}

// Runs the copied program with HOME, XDG_CONFIG_HOME and XDG_RUNTIME_DIR inside the temporary
// directory, and "--lang English" before the test's own arguments.
Result TestCliTrace::Run(const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), Path(QStringLiteral("home")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), Path(QStringLiteral("home/.config")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), Path(QStringLiteral("runtime")));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(m_dir.path());
    process.start(m_program, QStringList{QStringLiteral("--lang"), QStringLiteral("English")} + arguments);
    // Closing stdin means any question the program asks meets end of input at once.
    process.closeWriteChannel();
    Result result;
    // A run longer than 60 s, or one that ends abnormally, is killed and reported with code -1.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.code = process.exitCode();
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

void TestCliTrace::uploadTracesEveryRecordedFrame() {
    QProcess simulator;
    // The simulator writes one record line per frame it receives to record.txt.
    const QString port =
        StartSimulator(simulator, {QStringLiteral("--record"), Path(QStringLiteral("record.txt"))});
    QVERIFY2(!port.isEmpty(), qPrintable(QString::fromLocal8Bit(simulator.readAllStandardError())));
    const Result upload =
        Run({QStringLiteral("upload"), QStringLiteral("--port"), port, QStringLiteral("-o"),
             QStringLiteral("demo.xml"), QStringLiteral("--trace"), QStringLiteral("trace.txt")});
    // The simulator is stopped before record.txt is read.
    simulator.terminate();
    simulator.waitForFinished(5000);
    QCOMPARE(upload.code, 0);
    QVERIFY2(upload.err.isEmpty(), qPrintable(upload.err));

    // The record: "description<TAB>bytes" per frame the node received.
    const QStringList recorded = ReadLines(Path(QStringLiteral("record.txt")));
    // More than 20 frames ensures an upload that sent nothing cannot pass by comparing two empty
    // lists.
    QVERIFY(recorded.size() > 20);
    QStringList requests;
    int answers = 0;
    // Each '>' line is rebuilt into the record's layout: "12:00:00.000 +3 > 01 02 | read x"
    // becomes "read x\t01 02", with the space before the first byte trimmed away.
    for (const QString& line : ReadLines(Path(QStringLiteral("trace.txt")))) {
        const QRegularExpressionMatch match = TraceLine.match(line);
        QVERIFY2(match.hasMatch(), qPrintable(line));
        if (match.captured(1) == QLatin1String(">")) {
            requests << match.captured(3) + u'\t' + match.captured(2).trimmed();
        } else if (match.captured(1) == QLatin1String("<")) {
            ++answers;
        } else {
            // Any '!' line fails the test, because a clean upload should record no failure.
            QFAIL(qPrintable(QStringLiteral("failure in a clean upload: ") + line));
        }
    }
    // Both ends describe the same frames in the same words.
    QCOMPARE(requests, recorded);
    // Exactly one answer line per request.
    QCOMPARE(answers, requests.size());
}

void TestCliTrace::failuresAppearWithTheirBytes_data() {
    QTest::addColumn<QStringList>("faults");
    QTest::addColumn<QString>("failure"); // the meaning of the last line, a regular expression
    QTest::addColumn<int>("bytes");       // bytes shown on it
    QTest::newRow("silence: time-out")
        << QStringList{"--silence", "1"} << "timeout after \\d+ ms, 0 bytes received" << 0;
    QTest::newRow("every byte damaged: no frame") << QStringList{"--flip", "1"} << "wrong start byte" << 2;
    QTest::newRow("adapter status") << QStringList{"--status", "5"} << "adapter status 0x05" << 0;
}

// Each injected fault makes the upload end with exit code 4; the trace must still start with a
// request and end with a '!' line.
void TestCliTrace::failuresAppearWithTheirBytes() {
    QFETCH(QStringList, faults);
    QFETCH(QString, failure);
    QFETCH(int, bytes);
    QProcess simulator;
    const QString port = StartSimulator(simulator, faults);
    QVERIFY(!port.isEmpty());
    const Result upload =
        Run({QStringLiteral("upload"), QStringLiteral("--port"), port, QStringLiteral("-o"),
             QStringLiteral("failed.xml"), QStringLiteral("--trace"), QStringLiteral("failed.txt")});
    simulator.terminate();
    simulator.waitForFinished(5000);
    QCOMPARE(upload.code, 4);
    const QStringList lines = ReadLines(Path(QStringLiteral("failed.txt")));
    QVERIFY(lines.size() >= 2);
    QVERIFY2(TraceLine.match(lines.first()).captured(1) == QLatin1String(">"), qPrintable(lines.first()));
    const QRegularExpressionMatch last = TraceLine.match(lines.last());
    QVERIFY2(last.hasMatch() && last.captured(1) == QLatin1String("!"), qPrintable(lines.last()));
    // anchoredPattern makes the whole meaning match the row's expression, not just part of it.
    QVERIFY2(
        QRegularExpression(QRegularExpression::anchoredPattern(failure)).match(last.captured(3)).hasMatch(),
        qPrintable(lines.last()));
    // The bytes are counted by splitting the captured hex on spaces; " 12 34" gives 2, as the
    // "wrong start byte" row expects.
    QCOMPARE(last.captured(2).split(u' ', Qt::SkipEmptyParts).size(), bytes);
}

// "--trace -" sends the trace to the error stream, while the monitor's readings stay on standard
// output.
void TestCliTrace::traceToTheErrorStream() {
    QProcess simulator;
    const QString port = StartSimulator(simulator, {});
    QVERIFY(!port.isEmpty());
    const Result monitor =
        Run({QStringLiteral("monitor"), QStringLiteral("--port"), port, QStringLiteral("--count"),
             QStringLiteral("1"), QStringLiteral("--trace"), QStringLiteral("-")});
    simulator.terminate();
    simulator.waitForFinished(5000);
    QCOMPARE(monitor.code, 0);
    QVERIFY(!monitor.out.isEmpty());
    // The first output line must not look like a trace line, so no trace leaked into standard
    // output.
    QVERIFY(!TraceLine.match(monitor.out.section(u'\n', 0, 0)).hasMatch());
    const QStringList lines = monitor.err.split(u'\n', Qt::SkipEmptyParts);
    QVERIFY(lines.size() >= 2);
    // Every line on the error stream is a trace line; at least two means at least a request and
    // its answer.
    for (const QString& line : lines) {
        QVERIFY2(TraceLine.match(line).hasMatch(), qPrintable(line));
    }
}

// A trace path in a missing folder must stop the command with exit code 3 before any frame is
// sent.
void TestCliTrace::traceFileThatCannotBeWritten() {
    QProcess simulator;
    const QString port =
        StartSimulator(simulator, {QStringLiteral("--record"), Path(QStringLiteral("none.txt"))});
    QVERIFY(!port.isEmpty());
    const QString target = Path(QStringLiteral("no-such-folder/trace.txt"));
    const Result upload = Run({QStringLiteral("upload"), QStringLiteral("--port"), port, QStringLiteral("-o"),
                               QStringLiteral("never.xml"), QStringLiteral("--trace"), target});
    simulator.terminate();
    simulator.waitForFinished(5000);
    QCOMPARE(upload.code, 3);
    QVERIFY2(upload.err.startsWith(
                 QStringLiteral("The communication trace cannot be written to %1: ").arg(target)),
             qPrintable(upload.err));
    // Nothing went to the node.
    QVERIFY(ReadLines(Path(QStringLiteral("none.txt"))).isEmpty());
    // No output file is written either.
    QVERIFY(!QFile::exists(Path(QStringLiteral("never.xml"))));
}

QTEST_GUILESS_MAIN(TestCliTrace)
#include "tst_clitrace.moc"
