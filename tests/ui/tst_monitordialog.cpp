// The monitor window against the demo node of the simulator on a real pseudo-terminal: the live
// picture, the write-back of the grid's card, the loop test with outputs set by hand, closing,
// the saved window size, and a node that does not answer.
#include "DeviceTestEnvironment.h"
#include "cardmodel/CCardInterface.h"
#include "cardmodel/CIOCardType.h"
#include "comm/CommFixture.h"
#include "foundation/CPrivateException.h"
#include "monitor/CMonitorThread.h"
#include "ui/CMonitorDialog.h"
#include "ui/CMonitorItemDelegate.h"
#include "ui/CMonitorListCtrl.h"
#include "ui/CParameterListCtrl.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QTest>

namespace {

// Upper limit in milliseconds for a whole scan cycle or one awaited result on the simulator;
// WaitForCycle, SwitchLoopTestOn and the QTRY timeouts use it.
constexpr int CycleTimeoutMs = 30000;

// Positions of cards of the demo node.
constexpr int AnalogInputSlot = 0;    // VX-A102
// These are slot numbers of the node; Row turns them into rows of the monitor list.
constexpr int AnalogOutputSlot = 5;   // VX-Q212, two signed outputs
constexpr int DiscreteOutputSlot = 9; // VX-B514, 16 discrete outputs
constexpr int PowerMeterSlot = 24;    // VX-E801, the last card

// Node slots and list rows need not be equal, so every list access goes through
// SlotOrder::IndexOf.
int Row(int slot) {
    return SlotOrder::IndexOf(slot);
}

// Linear search for the first value row whose key matches; -1 when none does, so callers check the
// result before using it.
int FindKey(const CCardInterface& card, const char* key) {
    for (int k = 0; k < card.GetDescriptorCount(); ++k) {
        if (card.GetDescriptor(k).IsValueRow() &&
            QLatin1String(card.GetDescriptor(k).key) == QLatin1String(key)) {
            return k;
        }
    }
    return -1;
}

// The value text the list draws for a monitor row of the card in a slot (rows 0..3).
QString ValueText(const CMonitorListCtrl& list, int slot, int monitorRow) {
    // at() throws when monitorRow is beyond the row's cells; an empty cell gives the empty string.
    const auto& cell = list.View(Row(slot)).cells.at(static_cast<size_t>(monitorRow));
    return cell ? cell->valueText : QString();
}

// A monitor window running on a link to the simulated node (destroyed before the link).
struct MonitorRun {
    // The link gets its settings before Start uses it, and the window is shown once monitoring
    // runs.
    explicit MonitorRun(const PortSettings& settings) {
        link.SetSettings(settings);
        dialog.Start(link);
        dialog.show();
    }
    // True once a whole cycle has read every card of the demo node.
    bool WaitForCycle() {
        // Polls every 20 ms; the power meter in slot 24 comes last in a cycle, so its type code 88
        // with a valid status means every card has been read.
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < CycleTimeoutMs) {
            const CardRef last = dialog.List()->Slots().GetCard(PowerMeterSlot);
            if (last && last->GetTypeCode() == 88 && last->IsStatusValid()) {
                return true;
            }
            QTest::qWait(20);
        }
        return false;
    }
    // The box stays disabled until monitoring has found out whether the loop test is supported;
    // after the wait the click is made anyway, and the checked state is the result.
    bool SwitchLoopTestOn() {
        QElapsedTimer timer;
        timer.start();
        while (!dialog.LoopTestBox()->isEnabled() && timer.elapsed() < CycleTimeoutMs) {
            QTest::qWait(20);
        }
        dialog.LoopTestBox()->click();
        return dialog.LoopTestBox()->isChecked();
    }

    // Members are destroyed in reverse order of declaration, so the dialog goes before the link it
    // uses.
    CADPCOMInterface link;
    CMonitorDialog dialog;
};

} // namespace

// The device environment is set up once; Reset before and TearDown after each test function.
class TestMonitorDialog : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(m_env.SetUp()); }
    void init() { m_env.Reset(); }
    void cleanup() { m_env.TearDown(); }
    void showsTheNodeWithMovingValues();
    void gridChangeIsWrittenBackLive();
    void readBackReachesTheGrid_data();
    void readBackReachesTheGrid();
    void gridFollowsTheSelectedSlot();
    void loopTestLampClickAndTypedOutput();
    void typedOutputValuesAreChecked_data();
    void typedOutputValuesAreChecked();
    void closingWithLoopTestOnAsksFirst_data();
    void closingWithLoopTestOnAsksFirst();
    void savedWindowSize_data();
    void savedWindowSize();
    void resizedWindowSizeIsStoredOnClose();
    void silentNodeIsPolledSlowlyAndQuietly();
    void wideCardsContinueOnTheirSlots_data();
    void wideCardsContinueOnTheirSlots();
    void lampCaptions_data();
    void lampCaptions();
    void outputValueTexts_data();
    void outputValueTexts();

private:
    DeviceTestEnvironment m_env;
};

void TestMonitorDialog::showsTheNodeWithMovingValues() {
    commtest::SimulatedNode simulated;
    QVERIFY(simulated.ok);
    // WithNode runs the lambda on the simulated node and returns its result, so the lambda returns
    // 0.
    simulated->WithNode([](SimNode& node) {
        node.SetLiveMotion(true);
        return 0;
    });
    MonitorRun run(simulated.Settings());
    QVERIFY(run.WaitForCycle());
    CMonitorListCtrl* list = run.dialog.List();
    // The list has one row per slot, filled or empty.
    QCOMPARE(list->rowCount(), SlotOrder::Count);
    QCOMPARE(list->Slots().GetCard(63)->GetModelName(), QStringLiteral("VX-L10"));
    QCOMPARE(list->Slots().GetCard(AnalogInputSlot)->GetTypeCode(), 1);
    QCOMPARE(list->Slots().GetCard(16)->GetTypeCode(), 80);
    QCOMPARE(list->Slots().GetCard(17)->GetTypeCode(), 0);
    QVERIFY(list->IsLoopTestSupported());
    QVERIFY(run.dialog.LoopTestBox()->isEnabled());
    QVERIFY(!run.dialog.LoopTestBox()->isChecked());
    // The list draws every kind of row without trouble.
    QVERIFY(!list->grab().isNull());

    // The live values move from cycle to cycle.
    const QString first = ValueText(*list, AnalogInputSlot, 0);
    QVERIFY(!first.isEmpty());
    // Waits for a later cycle to draw a value different from the first one seen.
    QTRY_VERIFY_WITH_TIMEOUT(ValueText(*list, AnalogInputSlot, 0) != first, CycleTimeoutMs);
    QCOMPARE(m_env.messages.size(), 0);
}

void TestMonitorDialog::gridChangeIsWrittenBackLive() {
    commtest::SimulatedNode simulated;
    QVERIFY(simulated.ok);
    simulated->WithNode([](SimNode& node) {
        node.SetDipSoftware(AnalogInputSlot, true);
        return 0;
    });
    MonitorRun run(simulated.Settings());
    // The window must be active, or the Return key would not reach the grid's editor.
    QVERIFY(QTest::qWaitForWindowActive(&run.dialog));
    QVERIFY(run.WaitForCycle());
    run.dialog.List()->selectRow(Row(AnalogInputSlot));
    CParameterListCtrl* grid = run.dialog.Grid();
    QVERIFY(grid->isVisible());
    // Selecting the list row put that slot's card into the grid.
    QCOMPARE(run.dialog.GetGridSlot(), AnalogInputSlot);
    // The grid edits a copy of its own, never the live picture.
    QVERIFY(run.dialog.GetGridCard() != run.dialog.List()->Slots().GetCard(AnalogInputSlot));

    const int bias = FindKey(*run.dialog.GetGridCard(), "bias");
    const int address = run.dialog.GetGridCard()->GetDescriptor(bias).address;
    int row = -1;
    // The loop does not stop at a match; if more than one grid row showed the descriptor, the last
    // would be used.
    for (int r = 0; r < grid->RowCount(); ++r) {
        if (grid->DescriptorOfRow(r) == bias) {
            row = r;
        }
    }
    QVERIFY(row >= 0);
    grid->SelectRow(row);
    grid->BeginEdit(row);
    QLineEdit* box = grid->EditHost().TextBox();
    QVERIFY(box->isVisible());
    // Typed 1.50 arrives in the node's register as 150, which the wait below checks.
    box->setText(QStringLiteral("1.50"));
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(m_env.messages.size(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(
        simulated->WithNode([&](SimNode& node) { return node.GetRegister(AnalogInputSlot, address); }),
        std::uint16_t(150), CycleTimeoutMs);
    // The card left its setting mode after the write-back.
    QTRY_VERIFY(!simulated->WithNode([](SimNode& node) { return node.IsSettingMode(AnalogInputSlot); }));
}

void TestMonitorDialog::readBackReachesTheGrid_data() {
    QTest::addColumn<bool>("changedMeanwhile"); // the user changes the word while it is written
    QTest::newRow("word read back reaches the grid") << false;
    QTest::newRow("word changed meanwhile stays") << true;
}

// The power meter's write-back reads its reset word back (the card clears it once it has reset):
// the grid's card shows what the card did, unless the user changed the word while it was written.
void TestMonitorDialog::readBackReachesTheGrid() {
    QFETCH(bool, changedMeanwhile);
    commtest::SimulatedNode simulated;
    QVERIFY(simulated.ok);
    // The card has reset: register 8 of its first unit reads 0 again.
    const QByteArray resetRead = CADPCOMInterface::ReadMultipleRequest(PowerMeterSlot, 8, 1);
    // Returning nullopt leaves every other request to the simulator's normal answer.
    simulated->SetAnswerOverride([resetRead](const QByteArray& request) -> std::optional<QByteArray> {
        if (request != resetRead) {
            return std::nullopt;
        }
        // The answer frame starts with the request's first byte, followed by a fixed body.
        return CADPCOMInterface::BuildFrame(resetRead.left(1) +
                                            QByteArray("\x00\x83\x08\x01\x00\x00\x00", 7));
    });
    MonitorRun run(simulated.Settings());
    QVERIFY(run.WaitForCycle());
    run.dialog.List()->selectRow(Row(PowerMeterSlot));
    QVERIFY(run.dialog.Grid()->isVisible());
    // The grid's own copy of the card; changes made to it start the write-back.
    const CardRef card = run.dialog.GetGridCard();
    const int reset = FindKey(*card, "reset");
    QVERIFY(reset >= 0);
    const int address = card->GetDescriptor(reset).address;
    // Frames seen so far are dropped, so the checks below only match traffic after the change.
    simulated->ClearFrames();
    card->SetValue(reset, 1);
    // SetValue marks the register at the descriptor's address as modified.
    QVERIFY(card->IsModified(address));

    // The write-back is under way once the word has reached the card.
    const QString written = QStringLiteral("WriteMultiple %1 %2 1 0001")
                                .arg(PowerMeterSlot + address / RegisterImage::UnitSize)
                                .arg(address % RegisterImage::UnitSize);
    QTRY_VERIFY_WITH_TIMEOUT(simulated->FrameDescriptions().contains(written), CycleTimeoutMs);
    // The second change falls after the write has been seen and before the read-back.
    if (changedMeanwhile) {
        card->SetValue(reset, 2);
    }
    const QString readBack = QStringLiteral("ReadMultiple %1 8 1").arg(PowerMeterSlot);
    QTRY_VERIFY_WITH_TIMEOUT(simulated->FrameDescriptions().contains(readBack), CycleTimeoutMs);
    // Settled with the next notification; a later scan step follows it.
    simulated->ClearFrames();
    QTRY_VERIFY_WITH_TIMEOUT(!simulated->FrameDescriptions().isEmpty(), CycleTimeoutMs);
    // Without a change meanwhile the read-back's 0 wins; otherwise the typed 2 stays and the
    // register stays marked modified.
    QTRY_COMPARE_WITH_TIMEOUT(card->GetRegister(address), std::uint16_t(changedMeanwhile ? 2 : 0),
                              CycleTimeoutMs);
    QCOMPARE(card->IsModified(address), changedMeanwhile);
    QCOMPARE(m_env.messages.size(), 0);
}

void TestMonitorDialog::gridFollowsTheSelectedSlot() {
    commtest::SimulatedNode simulated;
    QVERIFY(simulated.ok);
    MonitorRun run(simulated.Settings());
    QVERIFY(run.WaitForCycle());
    run.dialog.List()->selectRow(Row(AnalogInputSlot));
    QVERIFY(run.dialog.Grid()->isVisible());

    // The card is taken out of the node: the grid goes at the next step that finds the slot empty.
    simulated->WithNode([](SimNode& node) { return node.RemoveCard(AnalogInputSlot); });
    QTRY_VERIFY_WITH_TIMEOUT(run.dialog.Grid()->isHidden(), CycleTimeoutMs);
    // Mounted again: the grid comes back with a card of its own.
    simulated->WithNode([](SimNode& node) { return node.AddCard(AnalogInputSlot, 1, 1); });
    QTRY_VERIFY_WITH_TIMEOUT(!run.dialog.Grid()->isHidden(), CycleTimeoutMs);
    // The card back in the slot is a new one with type code 1, and the grid edits it again.
    QCOMPARE(run.dialog.GetGridCard()->GetTypeCode(), 1);
    QCOMPARE(m_env.messages.size(), 0);
}

void TestMonitorDialog::loopTestLampClickAndTypedOutput() {
    commtest::SimulatedNode simulated;
    QVERIFY(simulated.ok);
    MonitorRun run(simulated.Settings());
    QVERIFY(QTest::qWaitForWindowActive(&run.dialog));
    QVERIFY(run.WaitForCycle());
    CMonitorListCtrl* list = run.dialog.List();

    // Clicks on values do nothing while the loop test is off.
    list->ClickCell(Row(AnalogOutputSlot), CMonitorListCtrl::FirstValueColumn, QPoint());
    QVERIFY(list->EditHost().TextBox()->isHidden());

    QVERIFY(run.SwitchLoopTestOn());
    QVERIFY(simulated->WithNode([](SimNode& node) { return node.IsLoopTestOn(); }));
    // With the loop test on, the list writes outputs over the dialog's link.
    QCOMPARE(list->GetWriteLink(), &run.link);
    QCOMPARE(m_env.messages.size(), 0);

    // Lamp 3 of the discrete output card: bit 3 of its output word toggles.
    const int row = Row(DiscreteOutputSlot);
    CMonitorUnit unit;
    // Monitor row 0 of the discrete output card is a row of lamps whose bits hold the output word.
    list->Slots().GetCard(DiscreteOutputSlot)->GetMonitorRow(0, unit);
    QCOMPARE(unit.kind, int(CMonitorUnit::BitLamps));
    // XOR with 0x8 toggles bit 3, the bit of lamp 3, counting from 0.
    const std::uint32_t expected = static_cast<std::uint32_t>(unit.bits) ^ 0x8u;
    list->scrollTo(list->model()->index(row, CMonitorListCtrl::FirstValueColumn));
    const QRect area = list->ValueArea(row, CMonitorListCtrl::FirstValueColumn);
    // The click goes to the middle of lamp 3: with lamps 20 pixels wide it lands at area.left() +
    // 70.
    const int lamp = list->LampWidth(area.width(), unit.bitCount);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      QPoint(area.left() + 3 * lamp + lamp / 2, area.center().y()));
    QCOMPARE(m_env.messages.size(), 0);
    QCOMPARE(simulated->WithNode([row](SimNode& node) { return node.OutputValue(row + 10); }),
             std::optional<std::uint32_t>(expected));
    // The slot was read again at once: the list shows the new state.
    list->Slots().GetCard(DiscreteOutputSlot)->GetMonitorRow(0, unit);
    // Only the low 16 bits are compared, one for each of the card's 16 outputs.
    QCOMPARE(static_cast<std::uint32_t>(unit.bits) & 0xFFFFu, expected & 0xFFFFu);

    // A typed value for the second output (an odd row) is the high half of the word; the low half
    // keeps the first output's value.
    const int outputRow = Row(AnalogOutputSlot);
    // The first output's number, taken as the last part of row 0's text, must stay in the low half
    // of the written word.
    const QString partner = CMonitorListCtrl::LastValue(ValueText(*list, AnalogOutputSlot, 0));
    list->scrollTo(list->model()->index(outputRow, CMonitorListCtrl::FirstValueColumn + 1));
    list->ClickCell(outputRow, CMonitorListCtrl::FirstValueColumn + 1, QPoint());
    QLineEdit* box = list->EditHost().TextBox();
    QVERIFY(box->isVisible());
    // The editor opens with the current number of row 1, all of it selected, so typing replaces
    // it.
    QCOMPARE(box->text(), CMonitorListCtrl::LastValue(ValueText(*list, AnalogOutputSlot, 1)));
    QCOMPARE(box->selectedText(), box->text());
    box->setText(QStringLiteral("-1234"));
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(m_env.messages.size(), 0);
    // -1234 as a 16-bit word is 0xFB2E; with a partner of 100 (0x0064) the expected word is
    // 0xFB2E0064.
    const std::uint32_t word = (std::uint32_t{static_cast<std::uint16_t>(-1234)} << 16) |
                               static_cast<std::uint16_t>(partner.toInt());
    QCOMPARE(simulated->WithNode([&](SimNode& node) { return node.OutputValue(outputRow + 10); }),
             std::optional<std::uint32_t>(word));
    QVERIFY(box->isHidden());
}

void TestMonitorDialog::typedOutputValuesAreChecked_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    // Messages are built from the environment's texts, as the program builds them; values outside
    // -32768..32767 give the range message, and text that is not a whole number gives the integer
    // message.
    const QString what = DeviceTestEnvironment::Text(QStringLiteral("scalingval"));
    const QString range = DeviceTestEnvironment::Text(
        QStringLiteral("rangeerr"), {what, QStringLiteral("-32768"), QStringLiteral("32767")});
    const QString integer = DeviceTestEnvironment::Text(QStringLiteral("inpierr"));
    QTest::newRow("above the signed range") << QStringLiteral("40000") << range;
    QTest::newRow("below the signed range") << QStringLiteral("-32769") << range;
    QTest::newRow("characters after the number") << QStringLiteral("12a") << integer;
    QTest::newRow("decimal point") << QStringLiteral("1.5") << integer;
    QTest::newRow("overflow") << QStringLiteral("99999999999") << integer;
}

void TestMonitorDialog::typedOutputValuesAreChecked() {
    QFETCH(QString, typed);
    QFETCH(QString, message);
    commtest::SimulatedNode simulated;
    QVERIFY(simulated.ok);
    MonitorRun run(simulated.Settings());
    QVERIFY(QTest::qWaitForWindowActive(&run.dialog));
    QVERIFY(run.WaitForCycle());
    QVERIFY(run.SwitchLoopTestOn());
    const int outputRow = Row(AnalogOutputSlot);
    CMonitorListCtrl* list = run.dialog.List();
    list->ClickCell(outputRow, CMonitorListCtrl::FirstValueColumn, QPoint());
    QLineEdit* box = list->EditHost().TextBox();
    QVERIFY(box->isVisible());
    box->setText(typed);
    QTest::keyClick(box, Qt::Key_Return);
    // Each bad value gives exactly one error message, and focus returns to the list.
    QCOMPARE(m_env.messages.size(), 1);
    QCOMPARE(m_env.messages.first().kind, CMessageBox::Kind::Error);
    QCOMPARE(m_env.messages.first().text, message);
    // Nothing was written.
    QCOMPARE(simulated->WithNode([&](SimNode& node) { return node.OutputValue(outputRow + 10); }),
             std::optional<std::uint32_t>());
    QVERIFY(list->hasFocus());
}

void TestMonitorDialog::closingWithLoopTestOnAsksFirst_data() {
    // With -1 no choice is queued, so the question takes its default answer.
    QTest::addColumn<int>("answer"); // -1: the default answer (Enter)
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("loopTestAfter");
    QTest::newRow("default keeps the monitor open") << -1 << false << true;
    QTest::newRow("keep open") << int(CMonitorDialog::LoopTestKeepOpen) << false << true;
    QTest::newRow("switch off and close") << int(CMonitorDialog::LoopTestSwitchOffAndClose) << true << false;
    QTest::newRow("close and leave on") << int(CMonitorDialog::LoopTestLeaveOnAndClose) << true << true;
}

void TestMonitorDialog::closingWithLoopTestOnAsksFirst() {
    QFETCH(int, answer);
    QFETCH(bool, closes);
    QFETCH(bool, loopTestAfter);
    commtest::SimulatedNode simulated;
    QVERIFY(simulated.ok);
    MonitorRun run(simulated.Settings());
    QVERIFY(run.WaitForCycle());
    QVERIFY(run.SwitchLoopTestOn());

    if (answer >= 0) {
        m_env.choices = {answer};
    }
    // Escape must not start the closing question, so no question is recorded.
    QTest::keyClick(&run.dialog, Qt::Key_Escape); // Escape only closes editors
    QVERIFY(m_env.questions.isEmpty());
    // Closing with the loop test on asks exactly one warning question.
    run.dialog.close();
    QCOMPARE(m_env.questions.size(), 1);
    QCOMPARE(m_env.questions.first().icon, CMessageBox::Icon::Warning);
    QCOMPARE(m_env.questions.first().text, DeviceTestEnvironment::Text(QStringLiteral("looptestwarn")));
    // The safe answer is the default: the outputs are not left forced by pressing Enter.
    QCOMPARE(m_env.choiceDefaults.first(), int(CMonitorDialog::LoopTestKeepOpen));
    QCOMPARE(run.dialog.isVisible(), !closes);
    // A monitor that stays open keeps its thread running; one that closes stops it.
    QCOMPARE(run.dialog.IsRunning(), !closes);
    QCOMPARE(simulated->WithNode([](SimNode& node) { return node.IsLoopTestOn(); }), loopTestAfter);
    if (!closes) {
        // The monitor goes on.
        const int requests = simulated->RequestCount();
        // More than three further requests show that polling goes on after the answer.
        QTRY_VERIFY(simulated->RequestCount() > requests + 3);
        run.dialog.reject();
    }
}

void TestMonitorDialog::savedWindowSize_data() {
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<bool>("applied");
    QTest::newRow("usable size") << QStringLiteral("800") << QStringLiteral("600") << true;
    QTest::newRow("too narrow") << QStringLiteral("5") << QStringLiteral("600") << false;
    QTest::newRow("too large") << QStringLiteral("800") << QStringLiteral("40000") << false;
    QTest::newRow("height missing") << QStringLiteral("800") << QString() << false;
    QTest::newRow("not a number") << QStringLiteral("wide") << QStringLiteral("600") << false;
}

void TestMonitorDialog::savedWindowSize() {
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(bool, applied);
    // The profile values are stored before the dialog is built; in the row without a height none
    // is written.
    DeviceTestEnvironment::SetProfileValue(QStringLiteral("Settings/MonitorWidth"), width);
    if (!height.isEmpty()) {
        DeviceTestEnvironment::SetProfileValue(QStringLiteral("Settings/MonitorHeight"), height);
    }
    CADPCOMInterface link;
    link.SetSettings(PortSettings{});
    CMonitorDialog dialog;
    // The size before Start is the default; Start applies a stored size only when both values are
    // usable numbers.
    const QSize initial = dialog.size();
    dialog.Start(link);
    QCOMPARE(dialog.size(), applied ? QSize(width.toInt(), height.toInt()) : initial);
}

void TestMonitorDialog::resizedWindowSizeIsStoredOnClose() {
    CADPCOMInterface link;
    link.SetSettings(PortSettings{});
    {
        // Not resized: nothing is stored.
        CMonitorDialog dialog;
        dialog.Start(link);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.reject();
        // The dialog was closed without a resize, so no width was stored.
        QVERIFY(DeviceTestEnvironment::ProfileValue(QStringLiteral("Settings/MonitorWidth")).isEmpty());
    }
    CADPCOMInterface second;
    second.SetSettings(PortSettings{});
    CMonitorDialog dialog;
    dialog.Start(second);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Distances are taken before the resize so the layout after it can be compared with them.
    const QSize before = dialog.size();
    const QSize listMargin = before - dialog.List()->size();
    const int gridFromBottom = before.height() - dialog.Grid()->y();
    const int boxFromBottom = before.height() - dialog.LoopTestBox()->y();
    const QSize gridSize = dialog.Grid()->size();
    dialog.resize(900, 650);
    // QTRY because the window system may apply the new size after resize returns.
    QTRY_COMPARE(dialog.size(), QSize(900, 650));
    // The list keeps its margins; the grid and the box keep their size and their distance from
    // the bottom.
    QCOMPARE(dialog.size() - dialog.List()->size(), listMargin);
    QCOMPARE(dialog.height() - dialog.Grid()->y(), gridFromBottom);
    QCOMPARE(dialog.height() - dialog.LoopTestBox()->y(), boxFromBottom);
    QCOMPARE(dialog.Grid()->size(), gridSize);
    dialog.reject();
    // On close the new size is stored as text in the profile.
    QCOMPARE(DeviceTestEnvironment::ProfileValue(QStringLiteral("Settings/MonitorWidth")),
             QStringLiteral("900"));
    QCOMPARE(DeviceTestEnvironment::ProfileValue(QStringLiteral("Settings/MonitorHeight")),
             QStringLiteral("650"));
}

void TestMonitorDialog::silentNodeIsPolledSlowlyAndQuietly() {
    commtest::SimulatedNode simulated;
    QVERIFY(simulated.ok);
    // Every answer carries an adapter error: every step fails.
    SimFaults faults;
    faults.statusCode = 5;
    simulated->SetFaults(faults);
    MonitorRun run(simulated.Settings());
    // The first 300 ms are let pass before counting, so start-up requests are left out.
    QTest::qWait(300);
    int start = simulated->RequestCount();
    QTest::qWait(1000);
    const int polled = simulated->RequestCount() - start;
    // After each failed step the next one waits 100 ms: about ten a second.
    QVERIFY2(polled >= 3 && polled <= 15, qPrintable(QString::number(polled)));

    // Notifications of any other subject (a late one of a thread that is gone) are ignored: they
    // do not start further steps.
    CObservable stranger;
    // Fifty updates from an unknown subject must not start fifty extra requests; the count stays
    // within the same bound.
    for (int i = 0; i < 50; ++i) {
        run.dialog.Update(&stranger);
    }
    start = simulated->RequestCount();
    QTest::qWait(1000);
    const int afterStrangers = simulated->RequestCount() - start;
    QVERIFY2(afterStrangers <= 15, qPrintable(QString::number(afterStrangers)));
    // The thread reports its failure, yet no message reaches the user.
    QVERIFY(run.dialog.Thread()->HasFailed());
    QCOMPARE(m_env.messages.size(), 0);
}

void TestMonitorDialog::wideCardsContinueOnTheirSlots_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("owner");
    QTest::addColumn<int>("monitorRow");
    // A power meter (8 slots, 32 monitor rows) in slot 16, a single-slot card in slot 24.
    QTest::newRow("first row of the wide card") << Row(16) << 3 << Row(16) << 1;
    QTest::newRow("next slot: rows 4..7") << Row(17) << 2 << Row(16) << 4;
    QTest::newRow("last slot of the wide card") << Row(23) << 5 << Row(16) << 31;
    QTest::newRow("card of its own after it") << Row(24) << 2 << Row(24) << 0;
    // Column 5 would be monitor row 3 of the one-slot card in slot 24, which it does not have, so
    // -1.
    QTest::newRow("beyond the card's monitor rows") << Row(24) << 5 << Row(24) << -1;
    QTest::newRow("empty slot after a one-slot card") << Row(25) << 2 << Row(25) << -1;
    QTest::newRow("name column") << Row(16) << 1 << Row(16) << -1;
}

void TestMonitorDialog::wideCardsContinueOnTheirSlots() {
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, owner);
    QFETCH(int, monitorRow);
    const CIOCardType io;
    CCardSlot node;
    node.Reset();
    node.SetCard(Row(16), io.CreateByCode(88));
    // Slots 17 to 23 get type code 0 cards, so their rows continue the power meter's rows.
    for (int slot = 17; slot < 24; ++slot) {
        node.SetCard(Row(slot), io.CreateByCode(0));
    }
    node.SetCard(Row(24), io.CreateByCode(1));
    CMonitorListCtrl list;
    // Prepare gets no write link; the list only shows values here.
    list.Prepare(nullptr);
    list.Refresh(node);
    // The list keeps copies of its own.
    QVERIFY(list.Slots().GetCard(16) != node.GetCard(16));
    QCOMPARE(list.Slots().GetCard(16)->GetTypeCode(), 88);
    QCOMPARE(list.OwningRow(row), owner);
    QCOMPARE(list.MonitorRowOfCell(row, column), monitorRow);
}

void TestMonitorDialog::lampCaptions_data() {
    QTest::addColumn<int>("lamp");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("firstBit");
    QTest::addColumn<QString>("caption");
    // Three lamps: lamp 0 is captioned "A", lamp 2 "2"; eight lamps show point numbers counting
    // from 1 plus firstBit (16 gives 17); of sixteen lamps every fourth has a number and the
    // others are blank.
    QTest::newRow("three lamps: A") << 0 << 3 << 0 << QStringLiteral("A");
    QTest::newRow("three lamps: 2") << 2 << 3 << 0 << QStringLiteral("2");
    QTest::newRow("eight lamps: point number") << 2 << 8 << 0 << QStringLiteral("3");
    QTest::newRow("second word of points") << 0 << 8 << 16 << QStringLiteral("17");
    QTest::newRow("sixteen lamps: every fourth") << 3 << 16 << 0 << QStringLiteral("4");
    QTest::newRow("sixteen lamps: others blank") << 4 << 16 << 0 << QString();
}

void TestMonitorDialog::lampCaptions() {
    QFETCH(int, lamp);
    QFETCH(int, count);
    QFETCH(int, firstBit);
    QFETCH(QString, caption);
    QCOMPARE(CMonitorItemDelegate::LampCaption(lamp, count, firstBit), caption);
}

void TestMonitorDialog::outputValueTexts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("value");
    // Empty text reads as 0; leading blanks and a plus sign are allowed, but a line feed first,
    // characters left over, a sign alone or a value past 32 bits are refused.
    QTest::newRow("empty is 0") << QString() << true << 0;
    QTest::newRow("negative") << QStringLiteral("-1234") << true << -1234;
    QTest::newRow("plus sign and blanks") << QStringLiteral("  +7") << true << 7;
    QTest::newRow("line feed first") << QStringLiteral("\n5") << false << 0;
    QTest::newRow("characters left") << QStringLiteral("12a") << false << 0;
    QTest::newRow("sign alone") << QStringLiteral("-") << false << 0;
    QTest::newRow("32-bit overflow") << QStringLiteral("2147483648") << false << 0;
    QTest::newRow("32-bit minimum") << QStringLiteral("-2147483648") << true
                                    << std::numeric_limits<int>::min();
}

void TestMonitorDialog::outputValueTexts() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, value);
    // A valid text must parse to the value; an invalid one must throw CPrivateException carrying
    // the integer error text.
    try {
        QCOMPARE(CMonitorListCtrl::ParseOutputValue(text), value);
        QVERIFY(valid);
    } catch (const CPrivateException& error) {
        QVERIFY(!valid);
        QCOMPARE(error.message(), DeviceTestEnvironment::Text(QStringLiteral("inpierr")));
    }
    // OutputCommand writes "D" followed by the word as eight upper-case hex digits.
    QCOMPARE(CMonitorListCtrl::OutputCommand(0xFFFF8001u), QStringLiteral("DFFFF8001"));
    // LastValue keeps the text after the last ", " of a row's value text.
    QCOMPARE(CMonitorListCtrl::LastValue(QStringLiteral("12.34 mA, 61.70 %, 1234")), QStringLiteral("1234"));
}

QTEST_MAIN(TestMonitorDialog)
#include "tst_monitordialog.moc"
