// Node transfers through the real serial port and adapter protocol against the simulated node.
#include "TransferFixture.h"
#include "cardmodel/CQuestionPrompter.h"
#include "foundation/CPrivateException.h"
#include "transfer/CProgressCounter.h"

#include <QElapsedTimer>
#include <thread>
#include <tuple>

using namespace transfertest;

// Each test builds its own simulated node, link and configuration, so only m_dir and the loaded
// language texts carry over between tests.
class TestNodeTransfers : public QObject {
    Q_OBJECT
private slots:
    // SetUp fails unless the "downloaderr" text was loaded, and the exact failure messages
    // compared below come from that language file.
    void initTestCase() { QVERIFY(SetUp(m_dir)); }
    void uploadReadsTheNode();
    void downloadWritesAndLeavesSettingMode();
    void downloadRequestSequence();
    void checkPassRefusesMismatch_data();
    void checkPassRefusesMismatch();
    void failedUploadKeepsConfiguration();
    void cancelEndsUploadPromptly();
    void liveWriteBackWritesOnlyAdjustableRows();
    void scanCycleAndLoopTest();

private:
    QTemporaryDir m_dir;
};

// Every non-live row of every position must come back from the node with the value the source
// configuration gave it.
void TestNodeTransfers::uploadReadsTheNode() {
    commtest::SimulatedNode simulated;
    QVERIFY(simulated.ok);
    CCardSlot source = SampleConfiguration();
    // Values that differ from the defaults, so the upload has something to find.
    source.GetCard(0)->SetValueText(source.GetCard(0)->FindDescriptor(25), QStringLiteral("1.5"));
    source.GetCard(3)->SetValue(source.GetCard(3)->FindDescriptor(29), 9);
    // Serve runs after the changed values are set, so the simulated node is built with them.
    Serve(simulated, source);

    CADPCOMInterface link;
    link.SetSettings(simulated.Settings());
    link.Connect();
    CCardSlot uploaded;
    // The upload starts from an empty layout, so matching model names show that the upload itself
    // placed each card.
    uploaded.Reset();
    CProgressCounter counter;
    uploaded.UploadNode(link, counter, AllPositions());
    link.Disconnect();

    QCOMPARE(counter.GetTotal(), 9); // eight I/O cards and the communication card
    for (int index = 0; index < SlotOrder::Count; ++index) {
        const CardRef expected = source.GetCardAt(index);
        const CardRef got = uploaded.GetCardAt(index);
        QCOMPARE(got->GetModelName(), expected->GetModelName());
        for (int row = 0; row < got->GetDescriptorCount(); ++row) {
            // Rows flagged LiveOnly are left out; only the other rows have to match.
            if (got->GetDescriptor(row).HasFlag(LiveOnly)) {
                continue;
            }
            // The failure text names the position, row and register address of the first mismatch.
            QVERIFY2(got->GetValue(row) == expected->GetValue(row),
                     qPrintable(QStringLiteral("slot index %1 row %2 address %3")
                                    .arg(index)
                                    .arg(row)
                                    .arg(got->GetDescriptor(row).address)));
        }
    }
}

void TestNodeTransfers::downloadWritesAndLeavesSettingMode() {
    commtest::SimulatedNode simulated;
    QVERIFY(simulated.ok);
    CCardSlot configuration = SampleConfiguration();
    Serve(simulated, configuration);

    const CardRef a134 = configuration.GetCard(0);
    a134->SetRegister(0, 1); // software setting on the card, as the node reports it
    // The simulator's DIP switch for slot 0 is set to software, matching register 0 set on the
    // model just above.
    simulated->WithNode([](SimNode& node) {
        node.SetDipSoftware(0, true);
        return 0;
    });
    // The text "1.2345" must reach the node as the raw register value 12345, checked below.
    a134->SetValueText(a134->FindDescriptor(26), QStringLiteral("1.2345"));
    // Position 63 holds the communication card; its "2.5" must arrive as the item text "25".
    const CardRef l10 = configuration.GetCard(63);
    l10->SetValueText(l10->FindDescriptor(10), QStringLiteral("2.5"));

    CADPCOMInterface link;
    link.SetSettings(simulated.Settings());
    link.Connect();
    CProgressCounter counter;
    configuration.DownloadNode(link, counter, AllPositions());
    link.Disconnect();

    // WithNode returns whatever the lambda returns, so the register, the item text and the
    // setting-mode flag arrive as one tuple.
    const auto [gain, timeout, anySettingMode] = simulated->WithNode([](SimNode& node) {
        bool settingMode = node.IsComSettingMode();
        // Setting mode must be off on the communication card and on all 32 slots once the download
        // ends.
        for (int slot = 0; slot < 32; ++slot) {
            settingMode = settingMode || node.IsSettingMode(slot);
        }
        return std::make_tuple(node.GetRegister(0, 26), node.GetItem(63, 10)->value, settingMode);
    });
    QCOMPARE(gain, std::uint16_t(12345));
    QCOMPARE(timeout, QStringLiteral("25"));
    QVERIFY(!anySettingMode);
    // A successful download clears the modified mark of the row it wrote.
    QVERIFY(!a134->IsModified(26));
}

void TestNodeTransfers::downloadRequestSequence() {
    commtest::SimulatedNode simulated;
    QVERIFY(simulated.ok);
    const CIOCardType io;
    CCardSlot configuration;
    configuration.Reset();
    configuration.SetCard(SlotOrder::IndexOf(3), io.CreateByCode(6)); // VX-B501
    Serve(simulated, configuration);
    // The frames recorded while the node was built are cleared, so only the download's requests
    // are compared.
    simulated->ClearFrames();

    CADPCOMInterface link;
    link.SetSettings(simulated.Settings());
    link.Connect();
    CProgressCounter counter;
    // The mask has only the bit for slot 3, so the communication card and the empty positions are
    // not written.
    configuration.DownloadNode(link, counter, TransferMask{1} << SlotOrder::IndexOf(3));
    link.Disconnect();

    // Check pass (type, status, version), then setting mode, the firmware version once (at the
    // first row taken), the rows the DIP switches leave to the tool ("invdat", "tmout"), and
    // setting mode off.
    const QStringList expected = {
        QStringLiteral("ReadItem 63 9"),
        QStringLiteral("ReadMultiple 3 2 1"),
        QStringLiteral("ReadMultiple 3 6 1"),
        QStringLiteral("ReadMultiple 3 90 1"),
        QStringLiteral("WriteMultiple 3 1 1 0001"),
        QStringLiteral("ReadMultiple 3 90 1"),
        QStringLiteral("WriteMultiple 3 29 1 0000"),
        QStringLiteral("WriteMultiple 3 60 1 000A"),
        QStringLiteral("WriteMultiple 3 1 1 0000"),
    };
    // The comparison is exact, so any extra, missing or reordered request fails the test.
    QCOMPARE(simulated->FrameDescriptions(), expected);
}

// The three rows differ in how the configuration disagrees with the node, but all expect the same
// message and failure kind.
void TestNodeTransfers::checkPassRefusesMismatch_data() {
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("configuredCode");
    QTest::addColumn<QString>("message");
    QTest::newRow("other card in slot 3") << 3 << 7 << "Download failed: Slot 3 carries another card.";
    QTest::newRow("card configured where none is mounted")
        << 30 << 5 << "Download failed: Slot 30 carries another card.";
    QTest::newRow("mounted card configured empty")
        << 2 << 0 << "Download failed: Slot 2 carries another card.";
}

void TestNodeTransfers::checkPassRefusesMismatch() {
    QFETCH(int, slot);
    QFETCH(int, configuredCode);
    QFETCH(QString, message);
    commtest::SimulatedNode simulated;
    QVERIFY(simulated.ok);
    CCardSlot configuration = SampleConfiguration();
    Serve(simulated, configuration);
    // The node is served before the slot is changed, so the simulator keeps the sample card while
    // the configuration differs at that one slot.
    configuration.SetCard(SlotOrder::IndexOf(slot), CIOCardType().CreateByCode(configuredCode));
    // Clearing the frames leaves only the download's requests for the check after the catch.
    simulated->ClearFrames();

    CADPCOMInterface link;
    link.SetSettings(simulated.Settings());
    link.Connect();
    CProgressCounter counter;
    try {
        configuration.DownloadNode(link, counter, AllPositions());
        // QFAIL is reached only when DownloadNode returns without throwing.
        QFAIL("the download must be refused");
    } catch (const CPrivateException& error) {
        QCOMPARE(error.message(), message);
        // Callers tell a differing node from a failed exchange by the kind, not by the text.
        QCOMPARE(error.kind(), FailureKind::NodeDiffers);
    }
    link.Disconnect();
    // Nothing was written, not even the communication card.
    for (const QString& frame : simulated->FrameDescriptions()) {
        // Frames starting with "Text" are checked along with register writes, so writes to the
        // communication card are caught as well.
        QVERIFY2(!frame.startsWith(QLatin1String("WriteMultiple")) &&
                     !frame.startsWith(QLatin1String("Text")),
                 qPrintable(frame));
    }
}

void TestNodeTransfers::failedUploadKeepsConfiguration() {
    commtest::SimulatedNode simulated;
    QVERIFY(simulated.ok);
    // The simulator gets its own copy of the sample, and the configuration below is a separate
    // copy that the failed upload must leave alone.
    Serve(simulated, SampleConfiguration());
    SimFaults faults;
    // A silence rate of 1.0 leaves every request unanswered, so the first exchange times out.
    faults.silenceRate = 1.0;
    simulated->SetFaults(faults);
    CCardSlot configuration = SampleConfiguration();
    const CardRef before = configuration.GetCard(0);

    CADPCOMInterface link;
    link.SetSettings(simulated.Settings());
    link.Connect();
    CProgressCounter counter;
    try {
        configuration.UploadNode(link, counter, AllPositions());
        QFAIL("a silent node must fail the upload");
    } catch (const CPrivateException& error) {
        // "uploaderr" around "adpcom.comfail" around the time-out keeps the time-out's kind.
        QCOMPARE(error.kind(), FailureKind::Timeout);
    }
    // Position 0 must still hold the card taken before the upload.
    QCOMPARE(configuration.GetCard(0), before);
}

void TestNodeTransfers::cancelEndsUploadPromptly() {
    commtest::SimulatedNode simulated;
    QVERIFY(simulated.ok);
    Serve(simulated, SampleConfiguration());
    // A slow node: every answer takes 50 ms, so the upload lasts several seconds.
    simulated->SetAnswerDelay(50);

    // The port is opened, used and closed on the worker's thread, as the upload worker does; only
    // the cancel comes from this thread.
    CADPCOMInterface link;
    // Connect is not called here, because the port belongs to the worker thread.
    link.SetSettings(simulated.Settings());
    CCardSlot uploaded;
    uploaded.Reset();
    const CardRef before = uploaded.GetCard(0);
    CProgressCounter counter;
    // "none" tells a run that threw nothing apart from a failure with an empty message.
    QString failure = QStringLiteral("none");
    std::thread worker([&] {
        try {
            link.Connect();
            uploaded.UploadNode(link, counter, AllPositions());
        } catch (const CPrivateException& error) {
            failure = error.message();
        }
        // Disconnect runs both after success and after a caught CPrivateException, on the same
        // thread that connected.
        link.Disconnect();
    });
    // Cancel once the upload is under way (the active-card map has been read).
    QElapsedTimer started;
    started.start();
    // Once the counter reaches 1 the upload is past the active-card map; the 10-second limit keeps
    // a broken upload from hanging the test, and qWait keeps events flowing.
    while (counter.GetCurrent() < 1 && started.elapsed() < 10000) {
        QTest::qWait(5);
    }
    // The request count is taken just before the cancel, so requests made after it can be counted.
    const int requestsBefore = simulated->RequestCount();
    link.RequestCancel();
    // The worker is joined before failure is read, so its write to failure is complete.
    worker.join();
    // The upload stops at once: at most the request already on its way when the cancel came.
    QVERIFY2(
        simulated->RequestCount() <= requestsBefore + 1,
        qPrintable(
            QStringLiteral("%1 requests after the cancel").arg(simulated->RequestCount() - requestsBefore)));
    // The cancel travels as the empty text inside the upload's message; the model is unchanged.
    QCOMPARE(failure, QStringLiteral("Upload failed: "));
    QCOMPARE(uploaded.GetCard(0), before);
}

void TestNodeTransfers::liveWriteBackWritesOnlyAdjustableRows() {
    commtest::SimulatedNode simulated;
    QVERIFY(simulated.ok);
    CCardSlot configuration = SampleConfiguration();
    Serve(simulated, configuration);
    simulated->WithNode([](SimNode& node) {
        node.SetDipSoftware(0, true);
        return 0;
    });
    const CardRef a134 = configuration.GetCard(0);
    a134->SetRegister(0, 1);
    simulated->ClearFrames();

    CADPCOMInterface link;
    link.SetSettings(simulated.Settings());
    link.Connect();
    QElapsedTimer timer;
    timer.start();
    a134->Download(0, link, true);
    // The write-back must take at least 500 ms.
    QVERIFY(timer.elapsed() >= 500);
    QStringList writes;
    for (const QString& frame : simulated->FrameDescriptions()) {
        if (frame.startsWith(QLatin1String("WriteMultiple"))) {
            // Only the unit and register fields are kept; for example "WriteMultiple 0 25 1 0000"
            // becomes "0 25".
            writes << frame.section(u' ', 1, 2);
        }
    }
    // Setting mode on, "bias" and "gain" of the four channels, setting mode off.
    QCOMPARE(writes,
             QStringList({"0 1", "0 25", "0 26", "0 45", "0 46", "1 25", "1 26", "1 45", "1 46", "0 1"}));
}

void TestNodeTransfers::scanCycleAndLoopTest() {
    commtest::SimulatedNode simulated;
    QVERIFY(simulated.ok);
    CCardSlot configuration = SampleConfiguration();
    Serve(simulated, configuration);

    CADPCOMInterface link;
    link.SetSettings(simulated.Settings());
    link.Connect();
    CCardSlot live;
    live.Reset();
    // The first step, with 0, reads the active map, which must equal the map the simulated node
    // reports.
    live.ScanStep(link, 0);
    QCOMPARE(live.GetActiveMap(), simulated->WithNode([](SimNode& node) { return node.ActiveMap(); }));
    // The loop is bounded by the number of positions and stops as soon as the scan index wraps
    // back to 0.
    for (int step = 1; step < SlotOrder::Count && live.GetScanIndex() != 0; ++step) {
        live.ScanStep(link);
    }
    // An index of 0 shows a full cycle ended within that bound rather than the loop running out.
    QCOMPARE(live.GetScanIndex(), 0);
    QCOMPARE(live.GetCard(16)->GetModelName(), QStringLiteral("VX-E801"));
    QVERIFY(live.GetCard(16)->IsStatusValid());
    QCOMPARE(live.GetCard(0)->GetVersionText(), QStringLiteral("Ver.1.20"));
    QVERIFY(live.IsLoopTestSupported());
    QVERIFY(!live.IsLoopTestOn());

    // Switching the loop test changes both the model's flag and the simulated node's state, and
    // switching it off clears the model's flag again.
    live.SetLoopTest(link, true);
    QVERIFY(live.IsLoopTestOn());
    QVERIFY(simulated->WithNode([](SimNode& node) { return node.IsLoopTestOn(); }));
    live.SetLoopTest(link, false);
    QVERIFY(!live.IsLoopTestOn());
}

QTEST_GUILESS_MAIN(TestNodeTransfers)
#include "tst_nodetransfers.moc"
