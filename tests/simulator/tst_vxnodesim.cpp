#include "comm/CADPCOMInterface.h"
#include "comm/CGICommandParser.h"
#include "comm/CSerialIO.h"
#include "comm/CommFixture.h"
#include "comm/PortList.h"
#include "comm/SimulatorLinks.h"
#include "foundation/CPrivateException.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The simulated node as a program (vxnode-sim) and its line engine: framing, recording, link.
class TestVxNodeSim : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void programServesAndListsItself();
    void programOptions_data();
    void programOptions();
    void programRefusesBadOptions();
    void recordFileOfTheEngine();
    void damagedAndSplitFrames();
    void liveValuesMoveOnTheLine();
    void describe_data();
    void describe();

private:
    struct Program {
        QProcess process;
        QString devicePath;
    };
    bool StartProgram(Program& program, const QStringList& arguments);
    static void StopProgram(Program& program);
    QString Executable() const { return QStringLiteral(VX_BINARY_DIR "/bin/vxnode-sim"); }

    QTemporaryDir m_dir;
};

void TestVxNodeSim::initTestCase() {
    QVERIFY(m_dir.isValid());
    QVERIFY(commtest::SetUpEnvironment(m_dir));
    QVERIFY2(QFileInfo(Executable()).isExecutable(), qPrintable(Executable()));
}

bool TestVxNodeSim::StartProgram(Program& program, const QStringList& arguments) {
    program.process.setProgram(Executable());
    program.process.setArguments(arguments);
    program.process.setReadChannel(QProcess::StandardOutput);
    program.process.start();
    if (!program.process.waitForStarted(5000)) {
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    while (!program.process.canReadLine() && clock.elapsed() < 5000) {
        program.process.waitForReadyRead(100);
    }
    program.devicePath = QString::fromLocal8Bit(program.process.readLine()).trimmed();
    return program.devicePath.startsWith(QLatin1String("/dev/"));
}

void TestVxNodeSim::StopProgram(Program& program) {
    program.process.terminate();
    if (!program.process.waitForFinished(5000)) {
        program.process.kill();
        program.process.waitForFinished(5000);
    }
}

void TestVxNodeSim::programServesAndListsItself() {
    const QString record = m_dir.filePath(QStringLiteral("program-record.txt"));
    Program program;
    QVERIFY(StartProgram(program, {"--demo", "--static", "--name", "exe-node", "--record", record}));

    // The port list offers it under its name, through its link.
    PortList list;
    list.BuildPortList();
    const int row = list.FindDisplayName(QStringLiteral("exe-node"));
    QVERIFY(row >= 16);
    const QString linkPath = list.GetPortPath(row);
    QCOMPARE(QFileInfo(linkPath).symLinkTarget(), program.devicePath);
    QCOMPARE(QFileInfo(linkPath).absolutePath(), SimulatorLinks::Folder());

    // Transactions through the list entry, the way the dialog hands them to the link.
    CADPCOMInterface link;
    PortSettings settings;
    settings.portNumberIndex = row;
    settings.portName = linkPath;
    settings.portDisplayName = list.GetPortDisplayName(row);
    link.SetSettings(settings);
    link.Connect();
    QCOMPARE(CGICommandParser(link.ReadItem(63, 9)).GetHexValue(), 0x0101177Bu);
    QCOMPARE(link.ReadMultiple(16, 2, 1), std::vector<std::uint16_t>{80});
    QCOMPARE(link.WriteItem(63, 1, QStringLiteral("D1")), QStringLiteral("DSET:1"));
    link.Disconnect();

    // Terminated, it removes its link and leaves the list.
    StopProgram(program);
    QCOMPARE(program.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.process.exitCode(), 0);
    QVERIFY(!QFileInfo(linkPath).isSymLink());
    list.BuildPortList();
    QCOMPARE(list.FindDisplayName(QStringLiteral("exe-node")), -1);

    // Every frame it saw, in order, with its bytes.
    QFile file(record);
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines, (QStringList{"ReadItem 63 9\t02 05 3F 49 30 39 0D 03 D7 8F",
                                 "ReadMultiple 16 2 1\t" + NodeSimulator::Hex(CADPCOMInterface::BuildFrame(
                                                               CADPCOMInterface::ReadMultipleRequest(16, 2, 1))),
                                 "ReadItem 63 1\t" + NodeSimulator::Hex(CADPCOMInterface::BuildFrame(
                                                         CADPCOMInterface::ReadItemRequest(63, 1))),
                                 "Text 63 D1\t" + NodeSimulator::Hex(CADPCOMInterface::BuildFrame(
                                                      CADPCOMInterface::TextCommandRequest(63, "D1")))}));
}

void TestVxNodeSim::programOptions_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("result"); // the answer, or the expected failure text
    QTest::newRow("communication card") << QStringList{"--comm", "VX-L50"} << "item4" << "DMODEL:VX-L50";
    QTest::newRow("status code") << QStringList{"--status", "5"} << "rm"
                                 << commtest::ComFail("ReadMultiple", 0, 2, 1, commtest::Text("adpcom.errcode", {5LL}));
    QTest::newRow("status 0x36") << QStringList{"--status", "0x36"} << "rm"
                                 << commtest::ComFail("ReadMultiple", 0, 2, 1, commtest::Text("adpcom.redundantfail"));
    QTest::newRow("access status") << QStringList{"--access-status", "2"} << "rm"
                                   << commtest::ComFail("ReadMultiple", 0, 2, 1, commtest::Text("adpcom.adpfail"));
    QTest::newRow("wrong echo") << QStringList{"--wrong-echo", "1", "--seed", "3"} << "rm"
                                << commtest::ComFail("ReadMultiple", 0, 2, 1, commtest::Text("adpcom.invres"));
    QTest::newRow("silence") << QStringList{"--silence", "1"} << "rm"
                             << commtest::ComFail("ReadMultiple", 0, 2, 1, commtest::Text("adpcom.timeout"));
    QTest::newRow("dropped bytes") << QStringList{"--drop", "1"} << "rm"
                                   << commtest::ComFail("ReadMultiple", 0, 2, 1, commtest::Text("adpcom.timeout"));
    QTest::newRow("flipped bytes") << QStringList{"--flip", "1"} << "rm"
                                   << commtest::ComFail("ReadMultiple", 0, 2, 1, commtest::Text("adpcom.invres"));
    QTest::newRow("delayed bytes within the time-out") << QStringList{"--delay", "1", "--delay-ms", "20"} << "rm" << "1";
    QTest::newRow("paced") << QStringList{"--pace"} << "rm" << "1";
    QTest::newRow("think time") << QStringList{"--answer-delay", "100"} << "rm" << "1";
    QTest::newRow("no link") << QStringList{"--no-link"} << "nolink" << "";
}

void TestVxNodeSim::programOptions() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, operation);
    QFETCH(QString, result);
    Program program;
    const QString label = QStringLiteral("opt-%1").arg(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'));
    QVERIFY(StartProgram(program, arguments + QStringList{"--name", label}));
    const QList<SimulatorLinks::Entry> links = SimulatorLinks::Scan();
    PortSettings settings;
    settings.portName = program.devicePath;
    for (const SimulatorLinks::Entry& entry : links) {
        if (entry.target == program.devicePath) {
            settings.portName = entry.linkPath;
        }
    }
    if (operation == QLatin1String("nolink")) {
        QCOMPARE(settings.portName, program.devicePath);
    } else {
        QVERIFY(settings.portName != program.devicePath);
    }
    CADPCOMInterface link;
    link.SetSettings(settings);
    link.Connect();
    try {
        if (operation == QLatin1String("item4")) {
            QCOMPARE(link.ReadItem(63, 4), result);
        } else if (operation == QLatin1String("rm")) {
            const std::vector<std::uint16_t> type = link.ReadMultiple(0, 2, 1);
            QCOMPARE(QString::number(type.at(0)), result);
        } else {
            QCOMPARE(link.ReadMultiple(0, 2, 1), std::vector<std::uint16_t>{1});
        }
    } catch (const CPrivateException& e) {
        QCOMPARE(e.message(), result);
    }
    link.Disconnect();
    StopProgram(program);
    QCOMPARE(program.process.exitCode(), 0);
}

void TestVxNodeSim::programRefusesBadOptions() {
    for (const QStringList& arguments : {QStringList{"--drop", "2"}, QStringList{"--status", "x"},
                                         QStringList{"--seed", "-"}}) {
        QProcess process;
        process.start(Executable(), arguments);
        QVERIFY(process.waitForFinished(5000));
        QCOMPARE(process.exitCode(), 2);
        QVERIFY(process.readAllStandardOutput().isEmpty());
    }
}

void TestVxNodeSim::recordFileOfTheEngine() {
    SimOptions options;
    options.recordFile = m_dir.filePath(QStringLiteral("engine-record.txt"));
    commtest::SimulatedNode node(options, QStringLiteral("recorder"));
    QVERIFY(node.ok);
    CADPCOMInterface link;
    link.SetSettings(node.Settings());
    link.Connect();
    link.WriteMultiple(0, 1, {1});
    link.WriteMultiple(0, 20, {0x0102, 0xA0B0});
    link.WriteMultiple(0, 1, {0});
    QFile file(options.recordFile);
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.at(1), QStringLiteral("WriteMultiple 0 20 2 0102 A0B0\t02 08 00 10 14 02 01 02 A0 B0 03 ") +
                              NodeSimulator::Hex(CADPCOMInterface::BuildFrame(QByteArray::fromHex("0010140201" "02A0B0"))
                                                     .right(2)));
    QCOMPARE(node->FrameDescriptions(),
             (QStringList{"WriteMultiple 0 1 1 0001", "WriteMultiple 0 20 2 0102 A0B0", "WriteMultiple 0 1 1 0000"}));
}

void TestVxNodeSim::damagedAndSplitFrames() {
    commtest::SimulatedNode node;
    QVERIFY(node.ok);
    CSerialIO serial;
    serial.Open(node.Settings());
    serial.SetReadTimeout(300);
    QByteArray bad = CADPCOMInterface::BuildFrame(CADPCOMInterface::ReadMultipleRequest(0, 2, 1));
    bad[bad.size() - 1] = static_cast<char>(bad.at(bad.size() - 1) ^ 0x40);
    // Noise, a damaged frame (no answer), then two good frames in one write.
    const QByteArray good1 = CADPCOMInterface::BuildFrame(CADPCOMInterface::ReadMultipleRequest(0, 2, 1));
    const QByteArray good2 = CADPCOMInterface::BuildFrame(CADPCOMInterface::ReadItemRequest(64, 10));
    const QByteArray all = QByteArray("\xFF\x00noise", 7) + bad + good1 + good2;
    serial.Write(all.constData(), int(all.size()));
    const QByteArray answer1 = CADPCOMInterface::BuildFrame(QByteArray::fromHex("0000830201000001"));
    const QByteArray answer2 = CADPCOMInterface::BuildFrame(QByteArray::fromHex("4000") + "DLPON:0\r");
    QByteArray received(int(answer1.size() + answer2.size()), '\0');
    QCOMPARE(serial.Read(received.data(), int(received.size())), int(received.size()));
    QCOMPARE(received, answer1 + answer2);
    const std::vector<RecordedFrame> frames = node->Frames();
    QCOMPARE(frames.size(), std::size_t(3));
    QVERIFY(!frames[0].valid);
    QCOMPARE(frames[0].description, QStringLiteral("Invalid"));
    QCOMPARE(frames[0].raw, bad);
    QVERIFY(frames[1].valid);
    QCOMPARE(frames[2].description, QStringLiteral("ReadItem 64 10"));
    // A frame cut short is dropped after a pause, and the next one is served.
    node->ClearFrames();
    serial.Write(good1.constData(), 4);
    QTest::qWait(700);
    serial.Write(good1.constData(), int(good1.size()));
    QByteArray again(int(answer1.size()), '\0');
    serial.SetReadTimeout(1000);
    QCOMPARE(serial.Read(again.data(), int(again.size())), int(again.size()));
    QCOMPARE(again, answer1);
    QCOMPARE(node->FrameDescriptions(), QStringList{"ReadMultiple 0 2 1"});
}

void TestVxNodeSim::liveValuesMoveOnTheLine() {
    commtest::SimulatedNode node;
    QVERIFY(node.ok);
    node->WithNode([](SimNode& n) {
        n.SetLiveMotion(true);
        return 0;
    });
    CADPCOMInterface link;
    link.SetSettings(node.Settings());
    link.Connect();
    const std::vector<std::uint16_t> first = link.ReadMultiple(1, 10, 10);
    QTest::qWait(400);
    const std::vector<std::uint16_t> second = link.ReadMultiple(1, 10, 10);
    QVERIFY(first != second);
    // Parameters stay still.
    QCOMPARE(link.ReadMultiple(1, 20, 10), link.ReadMultiple(1, 20, 10));
}

void TestVxNodeSim::describe_data() {
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QString>("description");
    const std::uint16_t values[] = {0x0001, 0xBEEF};
    QTest::newRow("read") << CADPCOMInterface::ReadMultipleRequest(5, 2, 1) << "ReadMultiple 5 2 1";
    QTest::newRow("write") << CADPCOMInterface::WriteMultipleRequest(31, 199, 2, values) << "WriteMultiple 31 199 2 0001 BEEF";
    QTest::newRow("item") << CADPCOMInterface::ReadItemRequest(63, 4) << "ReadItem 63 4";
    QTest::newRow("text") << CADPCOMInterface::TextCommandRequest(64, "D1F40") << "Text 64 D1F40";
    QTest::newRow("unknown") << QByteArray::fromHex("0507") << "Unknown 05 07";
    QTest::newRow("empty") << QByteArray() << "Unknown ";
}

void TestVxNodeSim::describe() {
    QFETCH(QByteArray, payload);
    QFETCH(QString, description);
    QCOMPARE(NodeSimulator::Describe(payload), description);
}

QTEST_GUILESS_MAIN(TestVxNodeSim)
#include "tst_vxnodesim.moc"
