/*
 * Runs the built vxnode-sim program as a child process and talks to it through the real
 * communication stack. StartProgram launches it and takes the first line of its standard output as
 * the device path it serves; StopProgram terminates it and kills it if it does not finish within
 * five seconds. initTestCase prepares the environment in a temporary directory shared by all tests
 * and checks that the program is executable. The tests check the port list entry and symbolic link
 * that appear under --name, the record file of received frames, how each fault option affects a
 * ReadMultiple, and exit code 2 for bad options.
 */
#include "comm/AdpFrameDecoder.h"
#include "comm/CADPCOMInterface.h"
#include "comm/CGICommandParser.h"
#include "comm/CommFixture.h"
#include "comm/PortList.h"
#include "comm/SimulatorLinks.h"
#include "foundation/CPrivateException.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The simulated node as a program (vxnode-sim): device path, port list entry, record file, options.
class TestVxNodeSim : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void programServesAndListsItself();
    void programOptions_data();
    void programOptions();
    void programRefusesBadOptions();

private:
    // One running program, with the device path read from its first output line.
    struct Program {
        QProcess process;
        QString devicePath;
    };
    bool StartProgram(Program& program, const QStringList& arguments);
    static void StopProgram(Program& program);
    // The path is fixed when the test is built, through VX_BINARY_DIR.
    QString Executable() const { return QStringLiteral(VX_BINARY_DIR "/bin/vxnode-sim"); }

    // Holds the record files, and is handed to SetUpEnvironment before any program starts.
    QTemporaryDir m_dir;
};

void TestVxNodeSim::initTestCase() {
    QVERIFY(m_dir.isValid());
    // The environment must be set up before any program is started or any port list is built.
    QVERIFY(commtest::SetUpEnvironment(m_dir));
    QVERIFY2(QFileInfo(Executable()).isExecutable(), qPrintable(Executable()));
}

bool TestVxNodeSim::StartProgram(Program& program, const QStringList& arguments) {
    program.process.setProgram(Executable());
    program.process.setArguments(arguments);
    // Makes canReadLine and readLine work on standard output, where the device path appears.
    program.process.setReadChannel(QProcess::StandardOutput);
    program.process.start();
    if (!program.process.waitForStarted(5000)) {
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    // Polls in 100 ms steps for up to five seconds, until a whole line is available.
    while (!program.process.canReadLine() && clock.elapsed() < 5000) {
        program.process.waitForReadyRead(100);
    }
    program.devicePath = QString::fromLocal8Bit(program.process.readLine()).trimmed();
    // A timeout leaves an empty line, so any output that is not a /dev/ path counts as a failed
    // start.
    return program.devicePath.startsWith(QLatin1String("/dev/"));
}

void TestVxNodeSim::StopProgram(Program& program) {
    // Terminate comes first so that the program can remove its link on exit; kill is only the
    // fallback.
    program.process.terminate();
    if (!program.process.waitForFinished(5000)) {
        program.process.kill();
        program.process.waitForFinished(5000);
    }
}

void TestVxNodeSim::programServesAndListsItself() {
    const QString record = m_dir.filePath(QStringLiteral("program-record.txt"));
    Program program;
    // --name is the display name looked up in the port list, and --record names the file that
    // collects each received frame.
    QVERIFY(StartProgram(program, {"--demo", "--static", "--name", "exe-node", "--record", record}));

    // The port list offers it under its name, through its link.
    PortList list;
    list.BuildPortList();
    const int row = list.FindDisplayName(QStringLiteral("exe-node"));
    QVERIFY(row >= 16);
    const QString linkPath = list.GetPortPath(row);
    // The list entry is a symbolic link in the simulator links folder, pointing at the device path
    // the program printed.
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
    // The demo node reports the same DUPMAP value as in tst_simnode.
    QCOMPARE(CGICommandParser(link.ReadItem(63, 9)).GetHexValue(), 0x0101177Bu);
    QCOMPARE(link.ReadMultiple(16, 2, 1), std::vector<std::uint16_t>{80});
    // WriteItem produces two frames, a ReadItem of item 1 and then the text command, as the record
    // shows.
    QCOMPARE(link.WriteItem(63, 1, QStringLiteral("D1")), QStringLiteral("DSET:1"));
    link.Disconnect();

    // Terminated, it removes its link and leaves the list.
    StopProgram(program);
    QCOMPARE(program.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.process.exitCode(), 0);
    // After a normal exit with code 0, the link is gone and the port list no longer finds the
    // name.
    QVERIFY(!QFileInfo(linkPath).isSymLink());
    list.BuildPortList();
    QCOMPARE(list.FindDisplayName(QStringLiteral("exe-node")), -1);

    // Every frame it saw, in order, with its bytes.
    QFile file(record);
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Each line holds the operation, a tab and the frame's bytes in hex. The first frame is given
    // literally; the others are built with BuildFrame.
    QCOMPARE(lines,
             (QStringList{"ReadItem 63 9\t02 05 3F 49 30 39 0D 03 D7 8F",
                          "ReadMultiple 16 2 1\t" + AdpFrameDecoder::Hex(CADPCOMInterface::BuildFrame(
                                                        CADPCOMInterface::ReadMultipleRequest(16, 2, 1))),
                          "ReadItem 63 1\t" + AdpFrameDecoder::Hex(CADPCOMInterface::BuildFrame(
                                                  CADPCOMInterface::ReadItemRequest(63, 1))),
                          "Text 63 D1\t" + AdpFrameDecoder::Hex(CADPCOMInterface::BuildFrame(
                                               CADPCOMInterface::TextCommandRequest(63, "D1")))}));
}

void TestVxNodeSim::programOptions_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("operation");
    // For rows that succeed this is the value read; for fault rows it is the exception message
    // that is expected.
    QTest::addColumn<QString>("result"); // the answer, or the expected failure text
    QTest::newRow("communication card") << QStringList{"--comm", "VX-L50"} << "item4"
                                        << "DMODEL:VX-L50";
    QTest::newRow("status code") << QStringList{"--status", "5"} << "rm"
                                 << commtest::ComFail("ReadMultiple", 0, 2, 1,
                                                      commtest::Text("adpcom.errcode", {5LL}));
    QTest::newRow("status 0x36") << QStringList{"--status", "0x36"} << "rm"
                                 << commtest::ComFail("ReadMultiple", 0, 2, 1,
                                                      commtest::Text("adpcom.redundantfail"));
    QTest::newRow("access status") << QStringList{"--access-status", "2"} << "rm"
                                   << commtest::ComFail("ReadMultiple", 0, 2, 1,
                                                        commtest::Text("adpcom.adpfail"));
    QTest::newRow("wrong echo") << QStringList{"--wrong-echo", "1", "--seed", "3"} << "rm"
                                << commtest::ComFail("ReadMultiple", 0, 2, 1,
                                                     commtest::Text("adpcom.invres"));
    QTest::newRow("silence") << QStringList{"--silence", "1"} << "rm"
                             << commtest::ComFail("ReadMultiple", 0, 2, 1, commtest::Text("adpcom.timeout"));
    QTest::newRow("dropped bytes") << QStringList{"--drop", "1"} << "rm"
                                   << commtest::ComFail("ReadMultiple", 0, 2, 1,
                                                        commtest::Text("adpcom.timeout"));
    QTest::newRow("flipped bytes") << QStringList{"--flip", "1"} << "rm"
                                   << commtest::ComFail("ReadMultiple", 0, 2, 1,
                                                        commtest::Text("adpcom.invres"));
    // A 20 ms delay stays within the time-out, so the read still returns type code 1 from unit 0.
    QTest::newRow("delayed bytes within the time-out")
        << QStringList{"--delay", "1", "--delay-ms", "20"} << "rm"
        << "1";
    QTest::newRow("paced") << QStringList{"--pace"} << "rm"
                           << "1";
    QTest::newRow("think time") << QStringList{"--answer-delay", "100"} << "rm"
                                << "1";
    // With --no-link no link is published, so the port name stays the raw device path.
    QTest::newRow("no link") << QStringList{"--no-link"} << "nolink"
                             << "";
}

void TestVxNodeSim::programOptions() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, operation);
    QFETCH(QString, result);
    Program program;
    const QString label =
        QStringLiteral("opt-%1").arg(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'));
    QVERIFY(StartProgram(program, arguments + QStringList{"--name", label}));
    const QList<SimulatorLinks::Entry> links = SimulatorLinks::Scan();
    PortSettings settings;
    settings.portName = program.devicePath;
    // Uses the link that points at this program's device path; without one, the device path itself
    // is used.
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
    // Fault rows expect a CPrivateException whose message equals result. The other rows compare
    // the value read.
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
    // Even with faults injected, the program must exit with code 0.
    QCOMPARE(program.process.exitCode(), 0);
}

void TestVxNodeSim::programRefusesBadOptions() {
    for (const QStringList& arguments :
         {QStringList{"--drop", "2"}, QStringList{"--status", "x"}, QStringList{"--seed", "-"}}) {
        QProcess process;
        process.start(Executable(), arguments);
        QVERIFY(process.waitForFinished(5000));
        QCOMPARE(process.exitCode(), 2);
        QVERIFY(process.readAllStandardOutput().isEmpty());
    }
}

QTEST_GUILESS_MAIN(TestVxNodeSim)
#include "tst_vxnodesim.moc"
