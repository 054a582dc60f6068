/*
 * Exercises the simulated node's line engine through commtest::SimulatedNode over its
 * pseudo-terminal, talking to it with the application's own CADPCOMInterface and CSerialIO. Each
 * test starts a fresh node and sends requests. It then checks what came back on the line and what
 * the node kept: its record file, its list of frames and their descriptions. The timing test
 * switches on the node's answer delay and pacing, and the describe rows check
 * AdpFrameDecoder::DescribeRequest by itself.
 */
#include "comm/AdpFrameDecoder.h"
#include "comm/CADPCOMInterface.h"
#include "comm/CSerialIO.h"
#include "comm/CommFixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The line engine of the simulated node, in-process on its own thread with a real pseudo-terminal:
// framing, damaged and split frames, recording, live values.
class TestNodeSimulator : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void recordFileOfTheEngine();
    void damagedAndSplitFrames();
    void liveValuesMoveOnTheLine();
    void answerDelayAndPace();
    void describe_data();
    void describe();

private:
    QTemporaryDir m_dir;
};

void TestNodeSimulator::initTestCase() {
    QVERIFY(m_dir.isValid());
    QVERIFY(commtest::SetUpEnvironment(m_dir));
}

void TestNodeSimulator::recordFileOfTheEngine() {
    SimOptions options;
    options.recordFile = m_dir.filePath(QStringLiteral("engine-record.txt"));
    commtest::SimulatedNode node(options, QStringLiteral("recorder"));
    QVERIFY(node.ok);
    CADPCOMInterface link;
    link.SetSettings(node.Settings());
    link.Connect();
    // Three writes give three record lines. The middle one, the only one with two values, is
    // compared byte for byte.
    link.WriteMultiple(0, 1, {1});
    link.WriteMultiple(0, 20, {0x0102, 0xA0B0});
    link.WriteMultiple(0, 1, {0});
    QFile file(options.recordFile);
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The record holds one line per request, with empty lines skipped.
    QCOMPARE(lines.size(), 3);
    // A record line is the request's description, a tab, then the frame bytes in hex. The last two
    // bytes are taken from BuildFrame itself rather than written out.
    QCOMPARE(lines.at(1),
             QStringLiteral("WriteMultiple 0 20 2 0102 A0B0\t02 08 00 10 14 02 01 02 A0 B0 03 ") +
                 AdpFrameDecoder::Hex(CADPCOMInterface::BuildFrame(QByteArray::fromHex("0010140201"
                                                                                       "02A0B0"))
                                          .right(2)));
    QCOMPARE(node->FrameDescriptions(),
             (QStringList{"WriteMultiple 0 1 1 0001", "WriteMultiple 0 20 2 0102 A0B0",
                          "WriteMultiple 0 1 1 0000"}));
}

void TestNodeSimulator::damagedAndSplitFrames() {
    commtest::SimulatedNode node;
    QVERIFY(node.ok);
    CSerialIO serial;
    serial.Open(node.Settings());
    serial.SetReadTimeout(300);
    QByteArray bad = CADPCOMInterface::BuildFrame(CADPCOMInterface::ReadMultipleRequest(0, 2, 1));
    // Flipping one bit in the frame's last byte damages it, so the node must not answer it.
    bad[bad.size() - 1] = static_cast<char>(bad.at(bad.size() - 1) ^ 0x40);
    // Noise, a damaged frame (no answer), then two good frames in one write.
    const QByteArray good1 = CADPCOMInterface::BuildFrame(CADPCOMInterface::ReadMultipleRequest(0, 2, 1));
    const QByteArray good2 = CADPCOMInterface::BuildFrame(CADPCOMInterface::ReadItemRequest(64, 10));
    // The noise ahead of the damaged frame does not appear among the recorded frames, since
    // exactly three are expected.
    const QByteArray all = QByteArray("\xFF\x00noise", 7) + bad + good1 + good2;
    serial.Write(all.constData(), int(all.size()));
    const QByteArray answer1 = CADPCOMInterface::BuildFrame(QByteArray::fromHex("0000830201000001"));
    const QByteArray answer2 = CADPCOMInterface::BuildFrame(QByteArray::fromHex("4000") + "DLPON:0\r");
    QByteArray received(int(answer1.size() + answer2.size()), '\0');
    QCOMPARE(serial.Read(received.data(), int(received.size())), int(received.size()));
    QCOMPARE(received, answer1 + answer2);
    const std::vector<RecordedFrame> frames = node->Frames();
    // The damaged frame is kept with its raw bytes, so a test can see what arrived.
    QCOMPARE(frames.size(), std::size_t(3));
    QVERIFY(!frames[0].valid);
    QCOMPARE(frames[0].description, QStringLiteral("Invalid"));
    QCOMPARE(frames[0].raw, bad);
    QVERIFY(frames[1].valid);
    QCOMPARE(frames[2].description, QStringLiteral("ReadItem 64 10"));
    // A frame cut short is dropped after a pause, and the next one is served.
    node->ClearFrames();
    // Only the first four bytes of good1 go out. After the pause the node must drop them, or the
    // full frame that follows would be misread and go unanswered.
    serial.Write(good1.constData(), 4);
    QTest::qWait(700);
    serial.Write(good1.constData(), int(good1.size()));
    QByteArray again(int(answer1.size()), '\0');
    // A longer timeout, since this read waits for an answer to the frame sent after the pause.
    serial.SetReadTimeout(1000);
    QCOMPARE(serial.Read(again.data(), int(again.size())), int(again.size()));
    QCOMPARE(again, answer1);
    QCOMPARE(node->FrameDescriptions(), QStringList{"ReadMultiple 0 2 1"});
}

void TestNodeSimulator::liveValuesMoveOnTheLine() {
    commtest::SimulatedNode node;
    QVERIFY(node.ok);
    // Live motion is off until switched on here, through the node's own thread via WithNode.
    node->WithNode([](SimNode& n) {
        n.SetLiveMotion(true);
        return 0;
    });
    CADPCOMInterface link;
    link.SetSettings(node.Settings());
    link.Connect();
    // Registers 10 to 19 of unit 1 are read twice, 400 ms apart, and must differ. Registers 20 to
    // 29, read back to back, must match.
    const std::vector<std::uint16_t> first = link.ReadMultiple(1, 10, 10);
    QTest::qWait(400);
    const std::vector<std::uint16_t> second = link.ReadMultiple(1, 10, 10);
    QVERIFY(first != second);
    // Parameters stay still.
    QCOMPARE(link.ReadMultiple(1, 20, 10), link.ReadMultiple(1, 20, 10));
}

void TestNodeSimulator::answerDelayAndPace() {
    commtest::SimulatedNode node;
    QVERIFY(node.ok);
    CADPCOMInterface link;
    link.SetSettings(node.Settings());
    link.Connect();
    QElapsedTimer clock;
    clock.start();
    link.ReadMultiple(0, 2, 1);
    // Measured before any delay or pacing is switched on, as a baseline for the last check.
    const qint64 quick = clock.elapsed();
    node->SetAnswerDelay(300);
    clock.restart();
    link.ReadMultiple(0, 2, 1);
    QVERIFY2(clock.elapsed() >= 300, qPrintable(QString::number(clock.elapsed())));
    // The delay is removed first, so only pacing accounts for the time of the next read.
    node->SetAnswerDelay(0);
    node->SetPace(true);
    clock.restart();
    link.ReadMultiple(0, 0, 100); // 211 characters: about 220 ms at 9600 baud
    QVERIFY2(clock.elapsed() >= 215, qPrintable(QString::number(clock.elapsed())));
    // Checked last so that the slow cases fail with their own message first.
    QVERIFY(quick < 200);
}

void TestNodeSimulator::describe_data() {
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QString>("description");
    const std::uint16_t values[] = {0x0001, 0xBEEF};
    QTest::newRow("read") << CADPCOMInterface::ReadMultipleRequest(5, 2, 1) << "ReadMultiple 5 2 1";
    QTest::newRow("write") << CADPCOMInterface::WriteMultipleRequest(31, 199, 2, values)
                           << "WriteMultiple 31 199 2 0001 BEEF";
    QTest::newRow("item") << CADPCOMInterface::ReadItemRequest(63, 4) << "ReadItem 63 4";
    QTest::newRow("text") << CADPCOMInterface::TextCommandRequest(64, "D1F40") << "Text 64 D1F40";
    QTest::newRow("unknown") << QByteArray::fromHex("0507") << "Unknown 05 07";
    // An empty payload still yields the word Unknown followed by a trailing space. Unknown bytes
    // appear as space-separated hex pairs.
    QTest::newRow("empty") << QByteArray() << "Unknown ";
}

void TestNodeSimulator::describe() {
    QFETCH(QByteArray, payload);
    QFETCH(QString, description);
    QCOMPARE(AdpFrameDecoder::DescribeRequest(payload), description);
}

QTEST_GUILESS_MAIN(TestNodeSimulator)
#include "tst_nodesimulator.moc"
