/*
 * Exercises CSerialIO against a pseudo-terminal whose far end is served by a simulated node from
 * CommFixture. Open takes the path from PortSettings::portName and reports failures as
 * CPrivateException with a FailureKind and a message built from display name and path. Read
 * returns how many bytes arrived before the read time-out, which SetReadTimeout stores as
 * readConstant; CancelIo makes waits end at once until a Purge with the abort flags, and PurgeAll
 * both discards buffered bytes and lifts a cancel. Several tests use a second thread to inject
 * bytes, cancel or remove the far end while a Read blocks.
 */
#include "comm/CSerialIO.h"
#include "comm/CommFixture.h"
#include "foundation/CPrivateException.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <thread>

// CSerialIO against a real pseudo-terminal with the simulated node on the other end.
class TestSerialIO : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void constructionState();
    void writeAndReadAFrame();
    void readReturnsShortCountOnTimeout();
    void readWaitsForLateBytes();
    void purgeDiscardsStaleBytes();
    void cancelEndsAWaitAndPurgeEndsTheCancel();
    void openFailureNamesTheCause();
    void portHeldByAnotherUserCannotBeOpened();
    void portLostWhileReading();
    void reopenAndCloseTwice();
    void operationsOnAClosedPort();
    void refusedLineSettings();

private:
    // Temporary directory given to SetUpEnvironment, and home of the missing-path and plain-file
    // cases.
    QTemporaryDir m_dir;
};

void TestSerialIO::initTestCase() {
    QVERIFY(m_dir.isValid());
    QVERIFY(commtest::SetUpEnvironment(m_dir));
}

void TestSerialIO::constructionState() {
    CSerialIO serial;
    QVERIFY(!serial.IsOpen());
    // Before any Open the time-outs already hold a 3000 ms read constant and zeros elsewhere.
    QCOMPARE(serial.GetTimeouts().readConstant, 3000u);
    QCOMPARE(serial.GetTimeouts().readInterval, 0u);
    QCOMPARE(serial.GetTimeouts().readMultiplier, 0u);
    QCOMPARE(serial.GetTimeouts().writeMultiplier, 0u);
    QCOMPARE(serial.GetTimeouts().writeConstant, 0u);
}

void TestSerialIO::writeAndReadAFrame() {
    commtest::SimulatedNode node;
    QVERIFY2(node.ok, qPrintable(node->ErrorText()));
    CSerialIO serial;
    serial.Open(node.Settings());
    QVERIFY(serial.IsOpen());
    QCOMPARE(serial.GetPath(), node->LinkPath());
    serial.SetReadTimeout(1000);
    QCOMPARE(serial.GetTimeouts().readConstant, 1000u);
    // The frame for ReadMultipleRequest(5, 2, 1), the same vector the CRC tests check.
    const QByteArray request = commtest::Bytes("020405030201031551"); // ReadMultiple 5 2 1
    serial.Write(request.constData(), int(request.size()));
    char answer[13] = {};
    // 13 bytes is the reply frame for an 8-byte payload: STX, length, 8 bytes, ETX and two CRC
    // bytes.
    QCOMPARE(serial.Read(answer, 13), 13);
    // Slot 5 of the demo node holds a VX-Q212 (type code 40).
    const QByteArray expected = CADPCOMInterface::BuildFrame(commtest::Bytes("0500830201000028"));
    QCOMPARE(QByteArray(answer, 13).toHex(' '), expected.toHex(' '));
    // The node records what it received, both decoded and raw, so the request is checked at the
    // far end too.
    QCOMPARE(node->FrameDescriptions(), QStringList{"ReadMultiple 5 2 1"});
    QCOMPARE(node->Frames().at(0).raw, request);
}

void TestSerialIO::readReturnsShortCountOnTimeout() {
    SimOptions options;
    // silenceRate 1.0 makes the node answer nothing, so only injected bytes arrive.
    options.faults.silenceRate = 1.0;
    commtest::SimulatedNode node(options);
    QVERIFY(node.ok);
    CSerialIO serial;
    serial.Open(node.Settings());
    serial.SetReadTimeout(300);
    char buffer[4];
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(serial.Read(buffer, 4), 0);
    // A read with nothing arriving runs the whole time-out; 290 leaves 10 ms of timer slack.
    QVERIFY2(clock.elapsed() >= 290, qPrintable(QString::number(clock.elapsed())));
    // Two bytes arrive, four are asked for.
    node->InjectRaw("AB");
    clock.restart();
    QCOMPARE(serial.Read(buffer, 4), 2);
    // Two bytes do not end the wait early: the read still runs to the time-out and then returns
    // the short count of 2.
    QVERIFY(clock.elapsed() >= 290);
    QCOMPARE(QByteArray(buffer, 2), QByteArray("AB"));
}

void TestSerialIO::readWaitsForLateBytes() {
    commtest::SimulatedNode node;
    QVERIFY(node.ok);
    CSerialIO serial;
    serial.Open(node.Settings());
    // A time-out far longer than the bytes take: the read ends when the count is complete.
    serial.SetReadTimeout(60000);
    // Bytes arrive in two bursts 100 ms apart; the read must gather both before returning.
    std::thread late([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        node->InjectRaw("12");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        node->InjectRaw("345");
    });
    char buffer[5];
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(serial.Read(buffer, 5), 5);
    late.join();
    // 30000 is half the time-out, so passing shows the read ended on the count, not on the clock.
    QVERIFY2(clock.elapsed() < 30000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(QByteArray(buffer, 5), QByteArray("12345"));
}

void TestSerialIO::purgeDiscardsStaleBytes() {
    commtest::SimulatedNode node;
    QVERIFY(node.ok);
    CSerialIO serial;
    serial.Open(node.Settings());
    node->InjectRaw("stale bytes");
    // The pause lets the injected bytes reach the port's input before the purge; otherwise the
    // purge could run first and the check would prove nothing.
    QTest::qWait(100);
    serial.Purge(CSerialIO::PurgeAll);
    serial.SetReadTimeout(100);
    char buffer[4];
    QCOMPARE(serial.Read(buffer, 4), 0);
}

void TestSerialIO::cancelEndsAWaitAndPurgeEndsTheCancel() {
    SimOptions options;
    options.faults.silenceRate = 1.0;
    commtest::SimulatedNode node(options);
    QVERIFY(node.ok);
    CSerialIO serial;
    serial.Open(node.Settings());
    // Waits far longer than the test runs: only the cancel can end them.
    serial.SetReadTimeout(60000);
    // CancelIo is called from another thread while the main thread is blocked in Read.
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        serial.CancelIo();
    });
    char buffer[4];
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(serial.Read(buffer, 4), 0);
    canceller.join();
    QVERIFY2(clock.elapsed() < 30000, qPrintable(QString::number(clock.elapsed())));
    // The cancel stays in force for reads and writes until a purge with the abort flags.
    clock.restart();
    QCOMPARE(serial.Read(buffer, 4), 0);
    // Clearing the buffers alone does not lift the cancel; the next read still returns 0 at once.
    serial.Purge(CSerialIO::PurgeRxClear | CSerialIO::PurgeTxClear);
    QCOMPARE(serial.Read(buffer, 4), 0);
    QVERIFY2(clock.elapsed() < 30000, qPrintable(QString::number(clock.elapsed())));
    // PurgeAll carries the abort flags, so after it a read waits and receives bytes again.
    serial.Purge(CSerialIO::PurgeAll);
    node->InjectRaw("xy");
    serial.SetReadTimeout(500);
    QCOMPARE(serial.Read(buffer, 2), 2);
}

void TestSerialIO::openFailureNamesTheCause() {
    CSerialIO serial;
    PortSettings settings;
    settings.portName = m_dir.filePath(QStringLiteral("no-such-port"));
    settings.portDisplayName = QStringLiteral("Missing port (COM9)");
    try {
        serial.Open(settings);
        QFAIL("opened a missing port");
    } catch (const CPrivateException& e) {
        // The message names display name and path; the port stays closed, yet GetSettings keeps
        // the settings handed to Open.
        QCOMPARE(e.message(), QStringLiteral("No port Missing port (COM9) at %1.").arg(settings.portName));
        QCOMPARE(e.kind(), FailureKind::PortOpen);
    }
    QVERIFY(!serial.IsOpen());
    QCOMPARE(serial.GetSettings().portDisplayName, settings.portDisplayName);
    settings.portName.clear();
    settings.portDisplayName = QStringLiteral("COM1");
    // An empty path fails as well.
    QVERIFY_THROWS_EXCEPTION(CPrivateException, serial.Open(settings));
    // A file that is no serial device exists but does not open as a port: the general text.
    settings.portName = m_dir.filePath(QStringLiteral("plain-file"));
    // Creates an empty regular file; the temporary QFile closes it at the end of the statement.
    QFile(settings.portName).open(QIODevice::WriteOnly);
    try {
        serial.Open(settings);
        QFAIL("opened a plain file");
    } catch (const CPrivateException& e) {
        QCOMPARE(e.kind(), FailureKind::PortOpen);
        QVERIFY2(!e.message().isEmpty(), "a failure, not a cancel");
    }
}

void TestSerialIO::portHeldByAnotherUserCannotBeOpened() {
    commtest::SimulatedNode node;
    QVERIFY(node.ok);
    CSerialIO first;
    first.Open(node.Settings());
    CSerialIO second;
    PortSettings settings = node.Settings();
    settings.portDisplayName = QStringLiteral("Busy node");
    try {
        // A second handle on a path that is already open is refused as busy; once the first
        // closes, the same settings open.
        second.Open(settings);
        QFAIL("opened a port that is held");
    } catch (const CPrivateException& e) {
        QCOMPARE(e.message(), QStringLiteral("Port Busy node at %1 is busy.").arg(settings.portName));
        QCOMPARE(e.kind(), FailureKind::PortOpen);
    }
    first.Close();
    second.Open(settings);
    QVERIFY(second.IsOpen());
}

void TestSerialIO::portLostWhileReading() {
    SimOptions options;
    options.label = QStringLiteral("unplugged");
    auto simulator = std::make_unique<NodeSimulator>(options);
    QVERIFY(simulator->Open());
    simulator->Start();
    PortSettings settings;
    // Falls back to the device path when the simulator has no link path.
    settings.portName = simulator->LinkPath().isEmpty() ? simulator->DevicePath() : simulator->LinkPath();
    settings.portDisplayName = QStringLiteral("USB adapter");
    CSerialIO serial;
    serial.Open(settings);
    serial.SetReadTimeout(2000);
    // The adapter is unplugged: the far end of the line goes away while a read waits.
    std::thread unplug([&simulator] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        simulator.reset();
    });
    char buffer[2];
    try {
        serial.Read(buffer, 2);
        // The thread is joined on both branches, because a std::thread still joinable when
        // destroyed ends the program.
        unplug.join();
        QFAIL("a lost port read like a time-out");
    } catch (const CPrivateException& e) {
        unplug.join();
        QCOMPARE(e.kind(), FailureKind::PortLost);
        QCOMPARE(e.message(), QStringLiteral("Port USB adapter at %1 went away.").arg(settings.portName));
    }
    // A lost port leaves the object closed.
    QVERIFY(!serial.IsOpen());
}

void TestSerialIO::reopenAndCloseTwice() {
    commtest::SimulatedNode node;
    QVERIFY(node.ok);
    CSerialIO serial;
    serial.Open(node.Settings());
    serial.Open(node.Settings()); // closes the handle still open first
    QVERIFY(serial.IsOpen());
    serial.Close();
    QVERIFY(!serial.IsOpen());
    // A second Close on a closed port does nothing.
    serial.Close();
    QVERIFY(!serial.IsOpen());
}

void TestSerialIO::operationsOnAClosedPort() {
    CSerialIO serial;
    const QString seterr = QStringLiteral("The port refused its settings.");
    try {
        // On a closed port SetReadTimeout and Write throw with the settings message, while Read
        // returns 0 and Purge and CancelIo return quietly.
        serial.SetReadTimeout(1000);
        QFAIL("no failure");
    } catch (const CPrivateException& e) {
        QCOMPARE(e.message(), seterr);
    }
    try {
        serial.Write("x", 1);
        QFAIL("no failure");
    } catch (const CPrivateException& e) {
        QCOMPARE(e.message(), seterr);
    }
    char buffer[2];
    QCOMPARE(serial.Read(buffer, 2), 0);
    serial.Purge(CSerialIO::PurgeAll);
    serial.CancelIo();
}

void TestSerialIO::refusedLineSettings() {
    commtest::SimulatedNode node;
    QVERIFY(node.ok);
    CSerialIO serial;
    PortSettings settings = node.Settings();
    // Open applies the line settings, so a parity code the platform rejects makes Open throw;
    // Close afterwards is still allowed.
    settings.parity = 9; // no such platform parity code
    try {
        serial.Open(settings);
        QFAIL("no failure");
    } catch (const CPrivateException& e) {
        QCOMPARE(e.message(), QStringLiteral("The port refused its settings."));
    }
    serial.Close();
}

QTEST_GUILESS_MAIN(TestSerialIO)
#include "tst_serialio.moc"
