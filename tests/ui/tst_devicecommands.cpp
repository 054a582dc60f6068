// The commands of the main window that talk to the node, against a simulated node on a real
// pseudo-terminal: the port box, upload, download with its check pass, the questions card code
// asks during a download, and the monitor command.
#include "DeviceTestEnvironment.h"
#include "cardmodel/CDownloadOutcome.h"
#include "cardmodel/CQuestionPrompter.h"
#include "support/ModalDriver.h"
#include "transfer/TransferFixture.h"
#include "ui/CMonitorDialog.h"
#include "ui/CParameterListCtrl.h"
#include "ui/CProgressDialog.h"
#include "ui/CSlotList.h"
#include "ui/CSystemPortListSource.h"
#include "ui/CUiQuestionPrompter.h"
#include "ui/SETDlg.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace transfertest;

namespace {

// Ports of a test: fixed display names and paths.
class FixedPorts : public CPortListSource {
public:
    // Holds the display names and paths as two parallel lists indexed by the same row, so a test
    // can offer ports whose paths need not exist.
    FixedPorts(QStringList names, QStringList paths) : m_names(std::move(names)), m_paths(std::move(paths)) {}
    int GetPortCount() const override { return static_cast<int>(m_names.size()); }
    // QStringList::value returns an empty QString for a row outside the list, so an out-of-range
    // row yields an empty name or path instead of failing.
    QString GetPortDisplayName(int row) const override { return m_names.value(row); }
    QString GetPortPath(int row) const override { return m_paths.value(row); }
    // An empty result here means this source reports no stored choice of its own.
    QString LoadSavedDisplayName() const override { return {}; }

private:
    QStringList m_names;
    QStringList m_paths;
};

// Scans the descriptors in order and returns the index of the first value row whose key equals the
// given key, or -1 if there is none. Rows that are not value rows are skipped even when their key
// matches. Every caller checks the result against 0 before using it.
int FindKey(const CCardInterface& card, const char* key) {
    for (int k = 0; k < card.GetDescriptorCount(); ++k) {
        if (card.GetDescriptor(k).IsValueRow() &&
            QLatin1String(card.GetDescriptor(k).key) == QLatin1String(key)) {
            return k;
        }
    }
    return -1;
}

// Frames that write to the node (register writes and text commands).
int WriteFrames(NodeSimulator& simulator) {
    // Counts only frames whose description begins with "WriteMultiple" or "Text"; every other
    // frame is not counted. A count of 0 together with a non-zero request count shows the node was
    // talked to but never written.
    int writes = 0;
    for (const QString& frame : simulator.FrameDescriptions()) {
        if (frame.startsWith(QLatin1String("WriteMultiple")) || frame.startsWith(QLatin1String("Text"))) {
            ++writes;
        }
    }
    return writes;
}

// Makes a new source on each call because SETDlg takes its port source by unique_ptr, so every
// dialog needs its own.
std::unique_ptr<CPortListSource> SimulatorPorts() {
    return std::make_unique<CSystemPortListSource>(DeviceTestEnvironment::SimulatorPorts());
}

} // namespace

class TestDeviceCommands : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(m_env.SetUp()); }
    void init() { m_env.Reset(); }
    // The prompter is uninstalled after TearDown, so the one installed by the question test does
    // not stay installed for the tests that follow.
    void cleanup() {
        m_env.TearDown();
        CQuestionPrompter::Install(nullptr);
    }
    void portBoxOffersTheRunningNode_data();
    void portBoxOffersTheRunningNode();
    void uploadTakesTheTickedSlots();
    void cancelledUploadChangesNothing();
    void downloadWritesTheNode();
    void mismatchIsRefusedAndNothingWritten();
    void downloadThatStopsTellsWhatWasWritten_data();
    void downloadThatStopsTellsWhatWasWritten();
    void downloadLeavesOutEmptySlots_data();
    void downloadLeavesOutEmptySlots();
    void questionOfACardIsAskedWhileTheWorkerWaits_data();
    void questionOfACardIsAskedWhileTheWorkerWaits();
    void portChoiceIsStoredAtTheStartOfEveryCommand_data();
    void portChoiceIsStoredAtTheStartOfEveryCommand();
    void monitorHidesTheMainWindowWhileItRuns();

private:
    DeviceTestEnvironment m_env;
};

// Each row gives the display name stored in the profile before the window is built (empty means
// none is stored) and the port text the box must show afterwards.
void TestDeviceCommands::portBoxOffersTheRunningNode_data() {
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QString>("selected");
    QTest::newRow("nothing chosen yet: the running node") << QString() << QStringLiteral("testnode");
    QTest::newRow("a stored choice wins") << QStringLiteral("COM3") << QStringLiteral("COM3");
    QTest::newRow("a stored choice that is gone: the first port")
        << QStringLiteral("COM42") << QStringLiteral("COM1");
}

// The simulator port list gives 17 entries, and the simulated node is the last one, at index 16.
// The three data rows check that the running node is chosen when nothing is stored, that a stored
// name present in the list is kept, and that a stored name no longer in the list falls back to the
// first entry.
void TestDeviceCommands::portBoxOffersTheRunningNode() {
    QFETCH(QString, saved);
    QFETCH(QString, selected);
    commtest::SimulatedNode simulated;
    QVERIFY(simulated.ok);
    // With an empty name nothing is written to the profile, which leaves the "nothing chosen yet"
    // case.
    if (!saved.isEmpty()) {
        DeviceTestEnvironment::SetProfileValue(QStringLiteral("ComSettings/COMPortDisplayName"), saved);
    }
    SETDlg dialog(SimulatorPorts());
    QCOMPARE(dialog.PortBox()->count(), 17);
    QCOMPARE(dialog.PortBox()->itemText(16), QStringLiteral("testnode"));
    QCOMPARE(dialog.Ports().GetPortPath(16), simulated->LinkPath());
    QCOMPARE(dialog.PortBox()->currentText(), selected);
}

void TestDeviceCommands::uploadTakesTheTickedSlots() {
    commtest::SimulatedNode simulated;
    QVERIFY(simulated.ok);
    CCardSlot node = SampleConfiguration();
    const CardRef served = node.GetCard(24);
    // The bias on the served card is set to 12.34, so the grid check below can tell the node's
    // value apart from the one held before the upload.
    const int bias = FindKey(*served, "bias");
    QVERIFY(bias >= 0);
    served->SetValueText(bias, QStringLiteral("12.34"));
    Serve(simulated, node);

    SETDlg dialog(SimulatorPorts());
    // Taken before the upload, so the comparison afterwards shows that the unticked slot's card
    // was left alone.
    const CardRef keptAt8 = dialog.Slots().GetCard(8);
    dialog.SlotList()->SetTicked(SlotOrder::IndexOf(8), false);
    dialog.OnUpload();
    QCOMPARE(m_env.messages.size(), 0);

    // The ticked slots hold the node's cards; the unticked one is as it was.
    QCOMPARE(dialog.Slots().GetCard(63)->GetModelName(), QStringLiteral("VX-L10"));
    QCOMPARE(dialog.Slots().GetCard(0)->GetTypeCode(), 56);
    QCOMPARE(dialog.Slots().GetCard(16)->GetTypeCode(), 88);
    QCOMPARE(dialog.Slots().GetCard(17)->GetTypeCode(), 0);
    QCOMPARE(dialog.Slots().GetCard(24)->GetTypeCode(), 1);
    QCOMPARE(dialog.Slots().GetCard(8), keptAt8);

    // The grid shows the uploaded card of the selected slot with the node's values.
    dialog.SlotList()->SelectRow(SlotOrder::IndexOf(24));
    CParameterListCtrl* grid = dialog.Grid();
    QCOMPARE(grid->GetCard(), dialog.Slots().GetCard(24));
    // The flag makes the test fail if no row shows the bias descriptor; without it the loop would
    // pass without checking anything.
    bool shown = false;
    for (int row = 0; row < grid->RowCount(); ++row) {
        if (grid->DescriptorOfRow(row) == bias) {
            QVERIFY(
                grid->RowItem(row)->text(CParameterListCtrl::ValueColumn).startsWith(QLatin1String("12.34")));
            shown = true;
        }
    }
    QVERIFY(shown);
}

void TestDeviceCommands::cancelledUploadChangesNothing() {
    commtest::SimulatedNode simulated;
    QVERIFY(simulated.ok);
    Serve(simulated, SampleConfiguration());
    // A slow node: the upload is still running when Cancel is pressed.
    simulated->SetAnswerDelay(150);

    SETDlg dialog(SimulatorPorts());
    // A snapshot of the whole slot map, compared at the end to show that a cancelled upload puts
    // nothing into the configuration.
    std::map<int, CardRef> before = dialog.Slots().Cards();
    int requestsAtCancel = -1;
    bool wasRunning = false;
    ModalDriver<CProgressDialog> driver([&](CProgressDialog* progress) {
        // The progress dialog is the timer's context object, so Qt drops the callback if the
        // dialog is destroyed before 700 ms. The request count is read just before the click,
        // which sets the limit checked after the upload returns.
        QTimer::singleShot(700, progress, [&, progress] {
            wasRunning = progress->isVisible();
            requestsAtCancel = simulated->RequestCount();
            QTest::mouseClick(progress->CancelButton(), Qt::LeftButton);
        });
    });
    dialog.OnUpload();
    QVERIFY(driver.Acted());
    QVERIFY(wasRunning);
    // The upload stops at once: at most the request already on its way when Cancel was pressed.
    QVERIFY2(simulated->RequestCount() <= requestsAtCancel + 1,
             qPrintable(QString::number(simulated->RequestCount() - requestsAtCancel)));
    // The cancel is confirmed with the note that the configuration is unchanged.
    QCOMPARE(m_env.messages.size(), 1);
    QCOMPARE(m_env.messages.first().kind, CMessageBox::Kind::Plain);
    QCOMPARE(m_env.messages.first().text, DeviceTestEnvironment::Text(QStringLiteral("ulcancelled")));
    QCOMPARE(dialog.Slots().Cards(), before);
}

void TestDeviceCommands::downloadWritesTheNode() {
    commtest::SimulatedNode simulated;
    QVERIFY(simulated.ok);
    CCardSlot configuration = SampleConfiguration();
    // Software setting on the card in slot 24, so that every row is the tool's to write.
    configuration.GetCard(24)->SetRegister(0, 1);
    Serve(simulated, configuration);

    SETDlg dialog(SimulatorPorts());
    dialog.Slots() = configuration;
    dialog.RefreshSlots();
    const CardRef card = dialog.Slots().GetCard(24);
    const int bias = FindKey(*card, "bias");
    // The text "-3.21" is expected to reach the node as the register value -321, which as a 16-bit
    // unsigned value is 65215.
    card->SetValueText(bias, QStringLiteral("-3.21"));
    const int address = card->GetDescriptor(bias).address;
    // This precondition makes sure the node does not already hold the value, so the equality after
    // the download proves that a write took place.
    QVERIFY(simulated->WithNode([&](SimNode& node) { return node.GetRegister(24, address); }) !=
            static_cast<std::uint16_t>(-321));

    dialog.OnDownload();
    QCOMPARE(m_env.messages.size(), 0);
    // Success is confirmed in the status line, not in a box: the communication card and 8 I/O cards.
    const QString finished = dialog.StatusLine()->text();
    // The count of 9 is the communication card plus the I/O cards in slots 0, 2, 3, 4, 8, 16, 24
    // and 25 of the sample configuration.
    QVERIFY2(finished.startsWith(QStringLiteral("Download finished: 9 cards written, ")),
             qPrintable(finished));
    QCOMPARE(simulated->WithNode([&](SimNode& node) { return node.GetRegister(24, address); }),
             static_cast<std::uint16_t>(-321));
    // Every card has left its setting mode again.
    QVERIFY(!simulated->WithNode([](SimNode& node) { return node.IsSettingMode(24); }));
    // The configuration itself is untouched.
    QCOMPARE(dialog.Slots().GetCard(24), card);
}

void TestDeviceCommands::mismatchIsRefusedAndNothingWritten() {
    commtest::SimulatedNode simulated;
    QVERIFY(simulated.ok);
    Serve(simulated, SampleConfiguration());
    // The configuration expects another card in slot 2 than the node carries.
    CCardSlot configuration = SampleConfiguration();
    // The card with code 6 in slot 2 differs from what the node reports, so the check pass must
    // refuse before anything is written.
    configuration.SetCard(SlotOrder::IndexOf(2), CIOCardType().CreateByCode(6));

    SETDlg dialog(SimulatorPorts());
    dialog.Slots() = configuration;
    dialog.RefreshSlots();
    // Frames are cleared first, so the count of write frames covers only this download.
    simulated->ClearFrames();
    dialog.OnDownload();

    const QString inner = DeviceTestEnvironment::Text(QStringLiteral("difcarderr"), {2LL});
    QCOMPARE(m_env.messages.size(), 1);
    QCOMPARE(m_env.messages.first().kind, CMessageBox::Kind::Error);
    // The inner slot message fills both placeholders of the download error text. The full message
    // is that text, a blank line, and at its end the note that the node is unchanged.
    const QString failure = DeviceTestEnvironment::Text(QStringLiteral("downloaderr"), {inner, inner});
    QVERIFY2(m_env.messages.first().text.startsWith(failure + QStringLiteral("\n\n")),
             qPrintable(m_env.messages.first().text));
    QVERIFY(m_env.messages.first().text.endsWith(DeviceTestEnvironment::Text(QStringLiteral("dlunchanged"))));
    QCOMPARE(WriteFrames(*simulated), 0);
    QVERIFY(simulated->RequestCount() > 0);
}

// Each row names the slot whose parameter write stops, whether the stop is a Cancel or a link
// failure, the slots expected as fully written, and the slots not reached. The stopping slot is in
// neither list because it is reported as partly written. For example, a stop at slot 3 gives
// written 63, 0 and 2, partial 3, and not written 4, 8, 16, 24 and 25.
void TestDeviceCommands::downloadThatStopsTellsWhatWasWritten_data() {
    QTest::addColumn<int>("stopSlot");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QList<int>>("written");
    QTest::addColumn<QList<int>>("notWritten");
    QTest::newRow("adapter failure while writing slot 3")
        << 3 << false << QList<int>{63, 0, 2} << QList<int>{4, 8, 16, 24, 25};
    QTest::newRow("cancel while writing slot 8")
        << 8 << true << QList<int>{63, 0, 2, 3, 4} << QList<int>{16, 24, 25};
    QTest::newRow("failure at the first I/O card")
        << 0 << false << QList<int>{63} << QList<int>{2, 3, 4, 8, 16, 24, 25};
}

void TestDeviceCommands::downloadThatStopsTellsWhatWasWritten() {
    QFETCH(int, stopSlot);
    QFETCH(bool, cancel);
    QFETCH(QList<int>, written);
    QFETCH(QList<int>, notWritten);
    commtest::SimulatedNode simulated;
    QVERIFY(simulated.ok);
    const CCardSlot configuration = SampleConfiguration();
    Serve(simulated, configuration);
    // The flag is atomic and held through a shared pointer, so the stop callback keeps its own
    // copy of the pointer while the GUI-thread timer below reads the same flag.
    auto stopped = std::make_shared<std::atomic<bool>>(false);
    StopAtParameterWrite(simulated, stopSlot, cancel, [stopped] { stopped->store(true); });

    SETDlg dialog(SimulatorPorts());
    dialog.Slots() = configuration;
    dialog.RefreshSlots();
    // Cancel is pressed while the node keeps silent on the stopping frame.
    QTimer pressCancel;
    if (cancel) {
        // The timer checks every 10 ms and clicks Cancel only when the progress dialog is the
        // active modal widget and the stop has been reached. It then stops itself, so Cancel is
        // clicked only once.
        QObject::connect(&pressCancel, &QTimer::timeout, [&] {
            auto* progress = qobject_cast<CProgressDialog*>(QApplication::activeModalWidget());
            if (progress != nullptr && stopped->load()) {
                pressCancel.stop();
                QTest::mouseClick(progress->CancelButton(), Qt::LeftButton);
            }
        });
        pressCancel.start(10);
    }
    dialog.OnDownload();

    // Joins the card places of the listed slots with the separator text, in the order the list
    // gives them.
    auto places = [&](const QList<int>& list) {
        QStringList texts;
        for (const int slot : list) {
            texts << CDownloadOutcome::CardPlace(configuration, slot);
        }
        return texts.join(DeviceTestEnvironment::Text(QStringLiteral("dllistseparator")));
    };
    const QString partial = CDownloadOutcome::CardPlace(configuration, stopSlot);
    // The expected report has four lines joined by newlines: written cards, the partly written
    // card, cards not written, and the note that the node is left mixed.
    const QString report =
        QStringList{DeviceTestEnvironment::Text(QStringLiteral("dlwritten"), {places(written)}),
                    DeviceTestEnvironment::Text(QStringLiteral("dlpartial"), {partial}),
                    DeviceTestEnvironment::Text(QStringLiteral("dlnotwritten"), {places(notWritten)}),
                    DeviceTestEnvironment::Text(QStringLiteral("dlmixed"))}
            .join(u'\n');
    QCOMPARE(m_env.messages.size(), 1);
    const QString text = m_env.messages.first().text;
    // A node left mixed is an error in both cases, and the report closes the message.
    QCOMPARE(m_env.messages.first().kind, CMessageBox::Kind::Error);
    QVERIFY2(text.endsWith(QStringLiteral("\n\n") + report), qPrintable(text));
    if (cancel) {
        QVERIFY(text.startsWith(DeviceTestEnvironment::Text(QStringLiteral("dlcancelled"))));
    } else {
        // The failure names the slot and the card before the link's own detail.
        QVERIFY2(text.contains(partial + QStringLiteral(": ")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("WriteMultiple")));
    }
    // An empty status line shows that no success text was set for a download that stopped.
    QCOMPARE(dialog.StatusLine()->text(), QString());
}

void TestDeviceCommands::downloadLeavesOutEmptySlots_data() {
    QTest::addColumn<QList<int>>("ticked");
    QTest::addColumn<TransferMask>("mask");
    // SampleConfiguration: cards in slots 0 (2 slots), 2, 3, 4 (4 slots), 8 (8), 16 (8), 24, 25.
    QTest::newRow("only empty I/O slots: the communication card alone")
        << QList<int>{0, SlotOrder::IndexOf(1), SlotOrder::IndexOf(31)} << TransferMask{1};
    QTest::newRow("nothing ticked") << QList<int>{} << TransferMask{0};
    QTest::newRow("cards and the slots a wide card covers")
        << QList<int>{SlotOrder::IndexOf(0), SlotOrder::IndexOf(1), SlotOrder::IndexOf(24)}
        << ((TransferMask{1} << SlotOrder::IndexOf(0)) | (TransferMask{1} << SlotOrder::IndexOf(24)));
}

void TestDeviceCommands::downloadLeavesOutEmptySlots() {
    QFETCH(QList<int>, ticked);
    QFETCH(TransferMask, mask);
    // No ports are needed, because only the mask is computed and nothing is sent.
    SETDlg dialog(std::make_unique<FixedPorts>(QStringList{}, QStringList{}));
    dialog.Slots() = SampleConfiguration();
    dialog.RefreshSlots();
    // All rows are unticked first, so the mask depends only on the rows listed for the case.
    dialog.SlotList()->SetAll(false);
    for (int row : ticked) {
        dialog.SlotList()->SetTicked(row, true);
    }
    QCOMPARE(dialog.DownloadMask(), mask);
}

void TestDeviceCommands::questionOfACardIsAskedWhileTheWorkerWaits_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("continue without the parameter") << true;
    QTest::newRow("stop the download") << false;
}

void TestDeviceCommands::questionOfACardIsAskedWhileTheWorkerWaits() {
    QFETCH(bool, yes);
    // The real question box, asked through the program's prompter.
    CMessageBox::SetQuestionHandler({});
    // The prompter installed here stays installed until cleanup removes it.
    CQuestionPrompter::Install(std::make_shared<CUiQuestionPrompter>(qApp));

    commtest::SimulatedNode simulated;
    QVERIFY(simulated.ok);
    CCardSlot configuration;
    configuration.Reset();
    // A card with averaging in use, which firmware before 2.00 (the simulated card has 1.20)
    // does not support.
    const CardRef card = CIOCardType().CreateByCode(10);
    // Register 0 set to 1 is the software setting, as in the plain download test.
    card->SetRegister(0, 1);
    configuration.SetCard(SlotOrder::IndexOf(0), card);
    configuration.SetCard(SlotOrder::IndexOf(1), CIOCardType().CreateByCode(0));
    Serve(simulated, configuration);
    // Register 61 set to 4 puts averaging in use; FindDescriptor(61) looks up the same parameter
    // further down for the expected question text.
    card->SetRegister(61, 4);
    const int bias = FindKey(*card, "bias");
    // The value 1.00 is expected on the node as 100, the value checked when the answer is yes.
    card->SetValueText(bias, QStringLiteral("1.00"));
    const int address = card->GetDescriptor(bias).address;

    SETDlg dialog(SimulatorPorts());
    dialog.Slots() = configuration;
    dialog.RefreshSlots();
    QString asked;
    bool fromProgressWindow = false;
    bool workerWaiting = false;
    // The driver records the question and checks whether the box's parent is a visible progress
    // dialog, which shows that the download was still open while the answer was awaited. It then
    // clicks Yes or No according to the case.
    ModalDriver<QMessageBox> driver([&](QMessageBox* box) {
        asked = box->text();
        auto* progress = qobject_cast<CProgressDialog*>(box->parentWidget());
        fromProgressWindow = progress != nullptr;
        workerWaiting = progress != nullptr && progress->isVisible();
        box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
    });
    dialog.OnDownload();
    QVERIFY(driver.Acted());
    const int averaging = card->FindDescriptor(61);
    QCOMPARE(asked, DeviceTestEnvironment::Text(
                        QStringLiteral("unsupportpar"),
                        {dialog.Slots().GetSlotCaption(1), card->GetCardName().GetShortName(),
                         card->GetParameterName(averaging), card->GetValueText(averaging)}));
    QVERIFY(fromProgressWindow);
    QVERIFY(workerWaiting);
    const std::uint16_t written =
        simulated->WithNode([&](SimNode& node) { return node.GetRegister(0, address); });
    // A yes writes the other parameters and leaves averaging register 61 at 0. A no ends the
    // download with zero write frames and the message that the node is unchanged.
    if (yes) {
        QCOMPARE(m_env.messages.size(), 0);
        QCOMPARE(written, std::uint16_t(100));
        // The parameter the firmware does not know is left out.
        QCOMPARE(simulated->WithNode([](SimNode& node) { return node.GetRegister(0, 61); }),
                 std::uint16_t(0));
    } else {
        const QString inner = DeviceTestEnvironment::Text(QStringLiteral("abortdownload"));
        QCOMPARE(m_env.messages.size(), 1);
        // The refusal, then that the node is unchanged.
        const QString text = m_env.messages.first().text;
        QVERIFY2(text.startsWith(DeviceTestEnvironment::Text(QStringLiteral("downloaderr"), {inner, inner}) +
                                 QStringLiteral("\n\n")),
                 qPrintable(text));
        QVERIFY(text.endsWith(DeviceTestEnvironment::Text(QStringLiteral("dlunchanged"))));
        QCOMPARE(WriteFrames(*simulated), 0);
    }
}

void TestDeviceCommands::portChoiceIsStoredAtTheStartOfEveryCommand_data() {
    QTest::addColumn<int>("command");
    QTest::newRow("upload") << int(SETDlg::UploadId);
    QTest::newRow("download") << int(SETDlg::DownloadId);
    QTest::newRow("monitor") << int(SETDlg::MonitorId);
}

void TestDeviceCommands::portChoiceIsStoredAtTheStartOfEveryCommand() {
    QFETCH(int, command);
    // This path does not exist, so opening the chosen port fails for every command.
    const QString missing = m_env.Path(QStringLiteral("no-such-port"));
    SETDlg dialog(
        std::make_unique<FixedPorts>(QStringList{QStringLiteral("COM1"), QStringLiteral("Adapter (COM7)")},
                                     QStringList{m_env.Path(QStringLiteral("other")), missing}));
    dialog.show();
    // Row 1 is chosen, so the stored values must be its display name and its missing path, not
    // those of row 0.
    dialog.PortBox()->setCurrentIndex(1);
    // Setting this key beforehand lets the test show that the command leaves it at "5".
    DeviceTestEnvironment::SetProfileValue(QStringLiteral("ComSettings/COMPort"), QStringLiteral("5"));
    bool monitorOpened = false;
    // If the monitor opened, this driver would record it and reject it at once. The flag it sets
    // is read only after the short wait below.
    ModalDriver<CMonitorDialog> driver(
        [&](CMonitorDialog* monitor) {
            monitorOpened = true;
            monitor->reject();
        },
        1500);
    dialog.Button(command)->click();

    // The port could not be opened: its message, once; the choice is stored all the same.
    QCOMPARE(m_env.messages.size(), 1);
    QCOMPARE(m_env.messages.first().kind, CMessageBox::Kind::Error);
    // The cause comes first (a download adds that nothing was written).
    const QString cause = DeviceTestEnvironment::Text(QStringLiteral("serio.notfound"),
                                                      {QStringLiteral("Adapter (COM7)"), missing});
    QVERIFY2(m_env.messages.first().text.startsWith(cause), qPrintable(m_env.messages.first().text));
    // The path and the display name are stored under separate keys, even though the open failed.
    QCOMPARE(DeviceTestEnvironment::ProfileValue(QStringLiteral("ComSettings/COMPortName")), missing);
    QCOMPARE(DeviceTestEnvironment::ProfileValue(QStringLiteral("ComSettings/COMPortDisplayName")),
             QStringLiteral("Adapter (COM7)"));
    QCOMPARE(DeviceTestEnvironment::ProfileValue(QStringLiteral("ComSettings/COMPort")), QStringLiteral("5"));
    // The monitor never opened and the main window stayed.
    QTest::qWait(50);
    QVERIFY(!monitorOpened);
    QVERIFY(dialog.isVisible());
}

void TestDeviceCommands::monitorHidesTheMainWindowWhileItRuns() {
    commtest::SimulatedNode simulated;
    QVERIFY(simulated.ok);
    SETDlg dialog(SimulatorPorts());
    bool mainHidden = false;
    bool running = false;
    bool scanned = false;
    bool mainBackAndRunning = false;
    ModalDriver<CMonitorDialog> driver([&](CMonitorDialog* monitor) {
        mainHidden = !dialog.isVisible();
        running = monitor->IsRunning();
        // Closing once the monitor has read the node.
        auto* poll = new QTimer(monitor);
        QObject::connect(poll, &QTimer::timeout, monitor, [&, monitor] {
            // The monitor is rejected after more than 5 requests. The scanned flag makes sure it
            // is rejected only once, even if the poll fires again before the monitor closes.
            if (simulated->RequestCount() > 5 && !scanned) {
                scanned = true;
                monitor->reject();
            }
        });
        poll->start(20);
    });
    // The monitor runs from the main window's own loop, as it does in the program.
    QTimer::singleShot(0, &dialog, [&] {
        dialog.OnMonitor();
        // Because this timer fires from exec's loop, its running at all shows the loop survived
        // the hide. It records that the window is visible again and then closes it.
        QTimer::singleShot(300, &dialog, [&] {
            mainBackAndRunning = dialog.isVisible();
            dialog.close();
        });
    });
    // The test expects exec to return 0 after that close.
    QCOMPARE(dialog.exec(), 0);
    QVERIFY(driver.Acted());
    QVERIFY(mainHidden);
    QVERIFY(running);
    QVERIFY(scanned);
    // Hiding the main window did not end its loop: it came back and was closed by the user.
    QVERIFY(mainBackAndRunning);
    QCOMPARE(m_env.messages.size(), 0);
}

QTEST_MAIN(TestDeviceCommands)
#include "tst_devicecommands.moc"
