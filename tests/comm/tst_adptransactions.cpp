/*
 * Runs ReadMultiple, WriteMultiple, ReadItem and WriteItem of CADPCOMInterface against a
 * SimulatedNode. Each test checks both the returned values and the requests the node logged, down
 * to raw frame bytes. Every test builds its own node, optionally with SimOptions for pacing or
 * fault injection, points a link at it with SetSettings(node.Settings()) and calls Connect before
 * any transaction. Other tests cover loading the port profile, the open error, setting mode on the
 * node, the cancel flag and clearing it, stale input, line timing, and the failures that faults or
 * a missing card produce.
 */
#include "comm/CADPCOMInterface.h"
#include "comm/CGICommandParser.h"
#include "comm/CommFixture.h"
#include "foundation/CPrivateException.h"

#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

// The four transactions end to end against the simulated node on a real pseudo-terminal, with the
// exact request sequence the node saw, and the failures its fault injection produces.
class TestAdpTransactions : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void constructionLoadsTheProfile();
    void connectFailureIsTheOpenError();
    void readMultiple();
    void writeMultipleInSettingMode();
    void writeOutsideSettingModeIsRefused();
    void readItem();
    void writeItemSelectsThenSends();
    void comCardSettingModeAndItems();
    void loopTestAndOutputs();
    void staleBytesAreDiscarded();
    void cancelledInterfaceSendsNothing();
    void clearedCancelAllowsTheClosingWrite();
    void pacedAnswers();
    void faults_data();
    void faults();
    void flippedBytesAreReproducible();
    void unreachableUnit();

private:
    // Given to SetUpEnvironment, and used for a port path that does not exist in
    // connectFailureIsTheOpenError.
    QTemporaryDir m_dir;
};

void TestAdpTransactions::initTestCase() {
    QVERIFY(m_dir.isValid());
    QVERIFY(commtest::SetUpEnvironment(m_dir));
}

void TestAdpTransactions::constructionLoadsTheProfile() {
    {
        QSettings profile(QSettings::UserScope, "NORVEL", "VXSET");
        profile.setValue("ComSettings/COMPort", 2);
        profile.setValue("ComSettings/COMPortName", "/dev/ttyS2");
        profile.setValue("ComSettings/COMPortDisplayName", "COM3");
    }
    CADPCOMInterface link;
    // portNumberIndex takes the stored COMPort value 2 as it is.
    QCOMPARE(link.GetSettings().portNumberIndex, 2);
    QCOMPARE(link.GetSettings().portName, QStringLiteral("/dev/ttyS2"));
    QCOMPARE(link.GetSettings().portDisplayName, QStringLiteral("COM3"));
    // No baud rate is written to the profile, yet the settings report 9600.
    QCOMPARE(link.GetSettings().GetBaudRate(), 9600);
    // A new link starts without a cancel request.
    QVERIFY(!link.IsCancelRequested());
    // Clears the profile so later tests that build a link do not inherit port 2.
    QSettings(QSettings::UserScope, "NORVEL", "VXSET").clear();
}

void TestAdpTransactions::connectFailureIsTheOpenError() {
    CADPCOMInterface link;
    PortSettings settings;
    // A path inside the temporary directory that nothing creates, so opening fails; the message
    // shows the display name and the path.
    settings.portName = m_dir.filePath(QStringLiteral("nothing-here"));
    settings.portDisplayName = QStringLiteral("COM7");
    link.SetSettings(settings);
    try {
        link.Connect();
        QFAIL("connected to nothing");
    } catch (const CPrivateException& e) {
        QCOMPARE(e.message(), QStringLiteral("No port COM7 at %1.").arg(settings.portName));
    }
    // Disconnect after a failed Connect, called twice, must complete without throwing.
    link.Disconnect();
    link.Disconnect();
}

void TestAdpTransactions::readMultiple() {
    commtest::SimulatedNode node;
    QVERIFY2(node.ok, qPrintable(node->ErrorText()));
    // WithNode hands the node to the lambda; the return value is not used here, so 0 is returned.
    node->WithNode([](SimNode& n) {
        n.SetRegister(1, 20, 0x1234);
        n.SetRegister(1, 21, 0xFFFF);
        return 0;
    });
    CADPCOMInterface link;
    link.SetSettings(node.Settings());
    link.Connect();
    // Connect sets a 1000 ms read constant on the port; the time-out failures elsewhere wait about
    // this long.
    QCOMPARE(link.GetSerial().GetTimeouts().readConstant, 1000u);
    std::uint16_t type = 0;
    // type ends up as 40, the value the vector form returns for the same address and register in
    // staleBytesAreDiscarded.
    link.ReadMultiple(5, 2, 1, &type);
    QCOMPARE(int(type), 40);                                              // VX-Q212
    QCOMPARE(link.ReadMultiple(1, 2, 1), std::vector<std::uint16_t>{56}); // VX-A134
    QCOMPARE(link.ReadMultiple(2, 2, 1), std::vector<std::uint16_t>{56}); // its second unit
    QCOMPARE(link.ReadMultiple(1, 20, 2), (std::vector<std::uint16_t>{0x1234, 0xFFFF}));
    QCOMPARE(link.ReadMultiple(16, 90, 1), std::vector<std::uint16_t>{203}); // VX-H702 version 2.03
    QCOMPARE(link.ReadMultiple(1, 6, 1), std::vector<std::uint16_t>{0});     // DIP switches in force
    const std::vector<std::uint16_t> many = link.ReadMultiple(0, 0, 124);
    QCOMPARE(many.size(), std::size_t(124));
    // The read starts at register 0, so index i of the result is register i.
    QCOMPARE(int(many[2]), 1);
    QCOMPARE(int(many[60]), 10);
    QCOMPARE(int(many[90]), 120);
    QCOMPARE(
        node->FrameDescriptions(),
        (QStringList{"ReadMultiple 5 2 1", "ReadMultiple 1 2 1", "ReadMultiple 2 2 1", "ReadMultiple 1 20 2",
                     "ReadMultiple 16 90 1", "ReadMultiple 1 6 1", "ReadMultiple 0 0 124"}));
    // The first request in full: start byte, length 4, payload 05 03 02 01 (address 5, request
    // code 03, register 2, count 1), end byte and two CRC bytes.
    QCOMPARE(node->Frames().at(0).raw.toHex(' '), QByteArray("02 04 05 03 02 01 03 15 51"));
    link.Disconnect();
    QVERIFY(!link.GetSerial().IsOpen());
}

void TestAdpTransactions::writeMultipleInSettingMode() {
    commtest::SimulatedNode node;
    QVERIFY(node.ok);
    CADPCOMInterface link;
    link.SetSettings(node.Settings());
    link.Connect();
    // Writing 1 to register 1 of address 12 puts the node in setting mode, as the WithNode check
    // confirms.
    link.WriteMultiple(12, 1, {1});
    QVERIFY(node->WithNode([](SimNode& n) { return n.IsSettingMode(12); }));
    // A 32-bit parameter in the second unit of the VX-P601, low word first.
    link.WriteMultiple(13, 23, {0x5678, 0x1234});
    // Writing 0 leaves setting mode; the read below shows the 32-bit value was kept.
    link.WriteMultiple(12, 1, {0});
    QCOMPARE(link.ReadMultiple(13, 23, 2), (std::vector<std::uint16_t>{0x5678, 0x1234}));
    QVERIFY(!node->WithNode([](SimNode& n) { return n.IsSettingMode(12); }));
    const QStringList frames = node->FrameDescriptions();
    QCOMPARE(frames, (QStringList{"WriteMultiple 12 1 1 0001", "WriteMultiple 13 23 2 5678 1234",
                                  "WriteMultiple 12 1 1 0000", "ReadMultiple 13 23 2"}));
    // Payload after the start and length bytes: address 13 = 0x0d, request code 0x10, register 23
    // = 0x17, count 2, then each word high byte first.
    QCOMPARE(node->Frames().at(1).raw.mid(2, 8).toHex(' '), QByteArray("0d 10 17 02 56 78 12 34"));
}

void TestAdpTransactions::writeOutsideSettingModeIsRefused() {
    commtest::SimulatedNode node;
    QVERIFY(node.ok);
    CADPCOMInterface link;
    link.SetSettings(node.Settings());
    link.Connect();
    try {
        // Address 0 was never put in setting mode, so the node refuses the write with access
        // status, reported as adpfail.
        link.WriteMultiple(0, 60, {20});
        QFAIL("written outside setting mode");
    } catch (const CPrivateException& e) {
        QCOMPARE(e.message(), commtest::ComFail("WriteMultiple", 0, 60, 1, commtest::Text("adpcom.adpfail")));
    }
    // The register still holds 10, so the refused write changed nothing.
    QCOMPARE(link.ReadMultiple(0, 60, 1), std::vector<std::uint16_t>{10});
}

void TestAdpTransactions::readItem() {
    commtest::SimulatedNode node;
    QVERIFY(node.ok);
    CADPCOMInterface link;
    link.SetSettings(node.Settings());
    link.Connect();
    // CGICommandParser splits the NAME:value answer; the hex value of DUPMAP is the active-card
    // map.
    const CGICommandParser map(link.ReadItem(63, 9));
    QCOMPARE(map.GetName(), QStringLiteral("DUPMAP"));
    QCOMPARE(map.GetHexValue(), 0x0101177Bu); // first slots 0 1 3 4 5 6 8 9 10 12 16 24
    QCOMPARE(CGICommandParser(link.ReadItem(63, 4)).GetValuePart(), QStringLiteral("VX-L10"));
    QCOMPARE(CGICommandParser(link.ReadItem(63, 90)).GetValuePart(), QStringLiteral("2.03"));
    QCOMPARE(link.ReadItem(63, 8), QStringLiteral("SCAN:FFFFFFFF"));
    QCOMPARE(link.ReadItem(63, 10), QStringLiteral("TIMEOUT:30"));
    QCOMPARE(link.ReadItem(64, 10), QStringLiteral("DLPON:0"));
    QCOMPARE(node->FrameDescriptions(), (QStringList{"ReadItem 63 9", "ReadItem 63 4", "ReadItem 63 90",
                                                     "ReadItem 63 8", "ReadItem 63 10", "ReadItem 64 10"}));
    // Payload 3f 49 30 39 0d: address 63 (0x3f), 'I', the digits '0' and '9', and a carriage
    // return, so item 9 goes out as text.
    QCOMPARE(node->Frames().at(0).raw.toHex(' '), QByteArray("02 05 3f 49 30 39 0d 03 d7 8f"));
    // Item 4 travels as the two digits 0 and 4.
    QCOMPARE(node->Frames().at(1).raw.mid(2, 5), QByteArray("\x3F"
                                                            "I04\r"));
    // The node answers item 55 with status 3, reported as adpcom.errcode with the insert 3.
    try {
        link.ReadItem(63, 55);
        QFAIL("read an item that does not exist");
    } catch (const CPrivateException& e) {
        QCOMPARE(e.message(), commtest::ComFail("Item", 63, 55, 1, commtest::Text("adpcom.errcode", {3LL})));
    }
}

void TestAdpTransactions::writeItemSelectsThenSends() {
    commtest::SimulatedNode node;
    QVERIFY(node.ok);
    CADPCOMInterface link;
    link.SetSettings(node.Settings());
    link.Connect();
    // Each WriteItem sends a ReadItem of the item as the selection, then the value as Text, and
    // returns the node's answer to the Text.
    QCOMPARE(link.WriteItem(63, 1, QStringLiteral("D1")), QStringLiteral("DSET:1"));
    QCOMPARE(link.WriteItem(63, 10, QStringLiteral("D3.0")), QStringLiteral("TIMEOUT:30"));
    QCOMPARE(link.WriteItem(63, 8, QStringLiteral("D0000FFFF")), QStringLiteral("SCAN:0000FFFF"));
    QCOMPARE(link.WriteItem(63, 1, QStringLiteral("D0")), QStringLiteral("DSET:0"));
    QCOMPARE(node->FrameDescriptions(),
             (QStringList{"ReadItem 63 1", "Text 63 D1", "ReadItem 63 10", "Text 63 D3.0", "ReadItem 63 8",
                          "Text 63 D0000FFFF", "ReadItem 63 1", "Text 63 D0"}));
    // The scan map now limits the active-card map to slots 0..15.
    QCOMPARE(CGICommandParser(link.ReadItem(63, 9)).GetHexValue(), 0x0000177Bu);
}

void TestAdpTransactions::comCardSettingModeAndItems() {
    commtest::SimulatedNode node;
    QVERIFY(node.ok);
    // Gives the node a com card, whose items 20, 21, 27 and 28 are used below.
    node->WithNode([](SimNode& n) {
        n.SetComCard(QStringLiteral("VX-L50"));
        return 0;
    });
    CADPCOMInterface link;
    link.SetSettings(node.Settings());
    link.Connect();
    // Written outside setting mode: refused with status 4.
    try {
        link.WriteItem(63, 20, QStringLiteral("D10.0.0.2"));
        QFAIL("written outside setting mode");
    } catch (const CPrivateException& e) {
        QCOMPARE(e.message(), commtest::ComFail("Item", 63, 20, 1, commtest::Text("adpcom.errcode", {4LL})));
    }
    // DSET:1 on item 1 opens setting mode, so the same write of item 20 is now accepted.
    link.WriteItem(63, 1, QStringLiteral("D1"));
    QCOMPARE(link.WriteItem(63, 20, QStringLiteral("D10.0.0.2")), QStringLiteral("IP_ADDR:10.0.0.2"));
    // A value that does not parse: status 5.
    try {
        link.WriteItem(63, 21, QStringLiteral("D255.255.0"));
        QFAIL("took a bad address");
    } catch (const CPrivateException& e) {
        QCOMPARE(e.message(), commtest::ComFail("Item", 63, 21, 1, commtest::Text("adpcom.errcode", {5LL})));
    }
    // Leaves setting mode before the reads.
    link.WriteItem(63, 1, QStringLiteral("D0"));
    // The MAC address is split over items 27 and 28; the two value parts are joined.
    const QString mac = CGICommandParser(link.ReadItem(63, 27)).GetValuePart() +
                        CGICommandParser(link.ReadItem(63, 28)).GetValuePart();
    QCOMPARE(mac, QStringLiteral("00:80:4C:12:34:56"));
    QCOMPARE(CGICommandParser(link.ReadItem(63, 4)).GetValuePart(), QStringLiteral("VX-L50"));
}

void TestAdpTransactions::loopTestAndOutputs() {
    commtest::SimulatedNode node;
    QVERIFY(node.ok);
    CADPCOMInterface link;
    link.SetSettings(node.Settings());
    link.Connect();
    // SetLoopTest order and an output write.
    link.WriteItem(64, 1, QStringLiteral("D1"));
    // The answer to the Text is the state read back: DLPON with value 1.
    const QString answer = link.WriteItem(64, 10, QStringLiteral("D1"));
    link.WriteItem(64, 1, QStringLiteral("D0"));
    const CGICommandParser state(answer);
    QCOMPARE(state.GetName(), QStringLiteral("DLPON"));
    QCOMPARE(state.GetDecimalValue(), 1u);
    QVERIFY(node->WithNode([](SimNode& n) { return n.IsLoopTestOn(); }));
    link.WriteItem(64, 1, QStringLiteral("D1"));
    // Item 20 of address 64. The register read and ReadItem(64, 20) below show that the value 5
    // took effect.
    link.WriteItem(64, 11 + 9, QStringLiteral("D5"));
    link.WriteItem(64, 1, QStringLiteral("D0"));
    // The write shows as register 10 of address 9, with register 11 still 0.
    QCOMPARE(link.ReadMultiple(9, 10, 2), (std::vector<std::uint16_t>{5, 0}));
    QCOMPARE(link.ReadItem(64, 20), QStringLiteral("DOUT:5"));
    // Only the first six frames are compared; they show the open, write, close pattern on item 1.
    QCOMPARE(node->FrameDescriptions().mid(0, 6),
             (QStringList{"ReadItem 64 1", "Text 64 D1", "ReadItem 64 10", "Text 64 D1", "ReadItem 64 1",
                          "Text 64 D0"}));
}

void TestAdpTransactions::staleBytesAreDiscarded() {
    commtest::SimulatedNode node;
    QVERIFY(node.ok);
    CADPCOMInterface link;
    link.SetSettings(node.Settings());
    link.Connect();
    // Late bytes of an earlier answer, even a whole frame, lie in the receive buffer.
    node->InjectRaw(CADPCOMInterface::BuildFrame(QByteArray::fromHex("0500830201000063")) + "junk");
    // Gives the injected bytes time to reach the link's receive buffer before the request goes
    // out.
    QTest::qWait(100);
    // 40 is the node's real value, so neither the stale frame nor the junk was taken as the
    // answer.
    QCOMPARE(link.ReadMultiple(5, 2, 1), std::vector<std::uint16_t>{40});
}

void TestAdpTransactions::cancelledInterfaceSendsNothing() {
    commtest::SimulatedNode node;
    QVERIFY(node.ok);
    CADPCOMInterface link;
    link.SetSettings(node.Settings());
    link.Connect();
    // The cancel is set before any transaction.
    link.RequestCancel();
    QVERIFY(link.IsCancelRequested());
    // The second round shows the flag stays set after the exceptions; throwing does not clear it.
    for (int round = 0; round < 2; ++round) {
        try {
            link.ReadMultiple(5, 2, 1);
            QFAIL("no cancel");
        } catch (const CPrivateException& e) {
            QVERIFY(e.isCancel());
            QCOMPARE(e.message(), QString());
        }
        QVERIFY_THROWS_EXCEPTION(CPrivateException, link.WriteMultiple(5, 1, {1}));
        try {
            link.WriteItem(63, 1, QStringLiteral("D1"));
            QFAIL("no cancel");
        } catch (const CPrivateException& e) {
            QVERIFY(e.isCancel());
        }
    }
    // Gives any bytes that might have been written time to reach the node before the count is
    // read.
    QTest::qWait(50);
    QCOMPARE(node->RequestCount(), 0);
}

void TestAdpTransactions::clearedCancelAllowsTheClosingWrite() {
    commtest::SimulatedNode node;
    QVERIFY(node.ok);
    CADPCOMInterface link;
    link.SetSettings(node.Settings());
    link.Connect();
    link.RequestCancel();
    // What a failing card download does: save, clear, closing write, cancel again.
    const bool saved = link.IsCancelRequested();
    link.ClearCancelRequest();
    // This write goes out because the flag is cleared at this point.
    link.WriteMultiple(3, 1, {0});
    if (saved) {
        link.RequestCancel();
    }
    QVERIFY(link.IsCancelRequested());
    // The restored flag blocks the next read, and the frame log holds only the write.
    QVERIFY_THROWS_EXCEPTION(CPrivateException, link.ReadMultiple(3, 2, 1));
    QCOMPARE(node->FrameDescriptions(), QStringList{"WriteMultiple 3 1 1 0000"});
}

void TestAdpTransactions::pacedAnswers() {
    SimOptions options;
    // With pace set, the node delivers its answer no faster than the line would carry it.
    options.pace = true;
    commtest::SimulatedNode node(options);
    QVERIFY(node.ok);
    CADPCOMInterface link;
    link.SetSettings(node.Settings());
    link.Connect();
    // 6 + 248 payload bytes and 5 frame bytes: 259 characters of 1.04 ms at 9600 baud.
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(link.ReadMultiple(0, 0, 124).size(), std::size_t(124));
    // The answer cannot arrive sooner than the line carries it (what the host adds on top is a figure
    // of bench_node_transfer).
    QVERIFY2(clock.elapsed() >= 260, qPrintable(QString::number(clock.elapsed())));
}

void TestAdpTransactions::faults_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("innerKey");
    // code is the insert for adpcom.errcode and 0 for every other key.
    QTest::addColumn<int>("code");
    QTest::newRow("silence: register read") << "silence"
                                            << "RM"
                                            << "adpcom.timeout" << 0;
    QTest::newRow("silence: item read") << "silence"
                                        << "RI"
                                        << "adpcom.timeout" << 0;
    QTest::newRow("every byte dropped") << "drop"
                                        << "RM"
                                        << "adpcom.timeout" << 0;
    QTest::newRow("status 0x36") << "status54"
                                 << "RM"
                                 << "adpcom.redundantfail" << 0;
    QTest::newRow("status 0x36 on an item") << "status54"
                                            << "RI"
                                            << "adpcom.redundantfail" << 0;
    QTest::newRow("status 5") << "status5"
                              << "WM"
                              << "adpcom.errcode" << 5;
    QTest::newRow("status 5 on an item") << "status5"
                                         << "RI"
                                         << "adpcom.errcode" << 5;
    QTest::newRow("wrong echo: register read") << "echo"
                                               << "RM"
                                               << "adpcom.invres" << 0;
    QTest::newRow("wrong echo: register write") << "echo"
                                                << "WM"
                                                << "adpcom.invres" << 0;
    QTest::newRow("wrong echo: item") << "echo"
                                      << "RI"
                                      << "adpcom.invres" << 0;
    QTest::newRow("access status") << "access"
                                   << "RM"
                                   << "adpcom.adpfail" << 0;
    QTest::newRow("every byte flipped") << "flipall"
                                        << "RM"
                                        << "adpcom.invres" << 0;
    QTest::newRow("byte inserted before the start") << "insert"
                                                    << "RM"
                                                    << "adpcom.invres" << 0;
}

void TestAdpTransactions::faults() {
    QFETCH(QString, fault);
    QFETCH(QString, operation);
    QFETCH(QString, innerKey);
    QFETCH(int, code);
    SimOptions options;
    // A fixed seed makes the rate-based faults repeat the same way on each run; the insert row
    // relies on it.
    options.seed = 7;
    SimFaults& f = options.faults;
    if (fault == "silence") {
        f.silenceRate = 1.0;
    } else if (fault == "drop") {
        f.dropRate = 1.0;
    } else if (fault == "status54") {
        f.statusCode = 0x36;
    } else if (fault == "status5") {
        f.statusCode = 5;
    } else if (fault == "echo") {
        f.wrongEchoRate = 1.0;
    } else if (fault == "access") {
        f.accessStatus = 1;
    } else if (fault == "flipall") {
        f.flipRate = 1.0;
    } else if (fault == "insert") {
        f.insertRate = 1.0; // a random byte before every byte (with this seed the first is not 0x02)
    }
    commtest::SimulatedNode node(options);
    QVERIFY(node.ok);
    // A write outside setting mode is refused with access status, as
    // writeOutsideSettingModeIsRefused shows. Turning strict mode off leaves the injected fault as
    // the cause of the WM rows' failure.
    node->WithNode([](SimNode& n) {
        n.SetStrictSettingMode(false);
        return 0;
    });
    CADPCOMInterface link;
    link.SetSettings(node.Settings());
    link.Connect();
    // A non-zero code selects the Text form with an insert, as for status 5.
    const QString inner =
        code != 0 ? commtest::Text(innerKey, {static_cast<long long>(code)}) : commtest::Text(innerKey);
    QString expected;
    QElapsedTimer clock;
    clock.start();
    try {
        // expected is set before the call so the catch can compare against it.
        if (operation == "RM") {
            expected = commtest::ComFail("ReadMultiple", 5, 2, 1, inner);
            link.ReadMultiple(5, 2, 1);
        } else if (operation == "WM") {
            expected = commtest::ComFail("WriteMultiple", 5, 1, 1, inner);
            link.WriteMultiple(5, 1, {1});
        } else {
            expected = commtest::ComFail("Item", 63, 9, 1, inner);
            link.ReadItem(63, 9);
        }
        // Reached only if the call returned, which every row rules out.
        QFAIL("no failure");
    } catch (const CPrivateException& e) {
        QCOMPARE(e.message(), expected);
    }
    if (innerKey == "adpcom.timeout") {
        // Silence and dropped bytes can end only at the 1000 ms read time-out; 950 allows for
        // timer granularity.
        QVERIFY(clock.elapsed() >= 950);
    }
    // The failing transaction sent exactly one request, with no retry.
    QCOMPARE(node->RequestCount(), 1);
}

void TestAdpTransactions::flippedBytesAreReproducible() {
    // Runs 30 reads against a node that flips bytes at rate 0.02 under the given seed, and records
    // each outcome.
    auto run = [](std::uint64_t seed) {
        SimOptions options;
        options.seed = seed;
        options.faults.flipRate = 0.02;
        commtest::SimulatedNode node(options);
        QStringList outcomes;
        // A node that failed to start gives an empty list, which the size check against 30 then
        // rejects.
        if (!node.ok) {
            return outcomes;
        }
        CADPCOMInterface link;
        link.SetSettings(node.Settings());
        link.Connect();
        for (int i = 0; i < 30; ++i) {
            try {
                link.ReadMultiple(0, 10, 20);
                outcomes << QStringLiteral("ok");
            } catch (const CPrivateException& e) {
                outcomes << e.message();
            }
        }
        return outcomes;
    };
    const QStringList first = run(42);
    QCOMPARE(first.size(), 30);
    // The same seed gives the same list, outcome by outcome.
    QCOMPARE(run(42), first);
    // Some exchanges fail, each with one of the answer checks.
    const QStringList allowed{commtest::ComFail("ReadMultiple", 0, 10, 20, commtest::Text("adpcom.crcerr")),
                              commtest::ComFail("ReadMultiple", 0, 10, 20, commtest::Text("adpcom.invres")),
                              commtest::ComFail("ReadMultiple", 0, 10, 20, commtest::Text("adpcom.timeout"))};
    int failures = 0;
    for (const QString& outcome : first) {
        if (outcome != QLatin1String("ok")) {
            ++failures;
            QVERIFY2(allowed.contains(outcome), qPrintable(outcome));
        }
    }
    // Between 1 and 29 failures: the fault rate produces some failures and still leaves some
    // successes.
    QVERIFY(failures > 0);
    QVERIFY(failures < 30);
}

void TestAdpTransactions::unreachableUnit() {
    commtest::SimulatedNode node;
    QVERIFY(node.ok);
    node->WithNode([](SimNode& n) {
        // Slot 3 loses its card, and a read of address 3 then fails with access status.
        n.RemoveCard(3);
        return 0;
    });
    CADPCOMInterface link;
    link.SetSettings(node.Settings());
    link.Connect();
    try {
        link.ReadMultiple(3, 2, 1);
        QFAIL("read a unit without a card");
    } catch (const CPrivateException& e) {
        QCOMPARE(e.message(), commtest::ComFail("ReadMultiple", 3, 2, 1, commtest::Text("adpcom.adpfail")));
    }
    try {
        // Address 40 gets status 1 instead, reported as adpcom.errcode with the insert 1.
        link.ReadMultiple(40, 2, 1);
        QFAIL("read address 40");
    } catch (const CPrivateException& e) {
        QCOMPARE(e.message(),
                 commtest::ComFail("ReadMultiple", 40, 2, 1, commtest::Text("adpcom.errcode", {1LL})));
    }
}

QTEST_GUILESS_MAIN(TestAdpTransactions)
#include "tst_adptransactions.moc"
