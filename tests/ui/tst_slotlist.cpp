/*
 * Checks the CSlotList table widget: each refill shows 33 rows, and a tick per row feeds a bit
 * mask. init builds a fresh environment, language, empty card slots and a shown, active list
 * before every test, and cleanup tears them down. The tests tick rows through SetAll, SetTicked or
 * the Space key, refill the list from m_slots and then read the transfer mask, captions, card
 * names and greying back. Data-driven tests use the Qt Test `_data` tables.
 */
#include "UiTestCards.h"
#include "UiTestEnvironment.h"
#include "ui/CSlotList.h"

#include <QTest>
#include <memory>

namespace {
// Bit n stands for row n, so the 33 rows need the low 33 bits set: (1 << 33) - 1 is 0x1FFFFFFFF.
// This value does not fit in 32 bits.
constexpr TransferMask AllRows = (TransferMask{1} << 33) - 1;
}

class TestSlotList : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void newRowsStartTicked();
    void allOnOffAndTransferMask_data();
    void allOnOffAndTransferMask();
    void refillKeepsTicks();
    void captionsAndCardNames();
    void unusedSlotsAreGreyed_data();
    void unusedSlotsAreGreyed();
    void spaceTicksTheCurrentRow();

private:
    std::unique_ptr<UiTestEnvironment> m_env;
    std::unique_ptr<CSlotList> m_list;
    CCardSlot m_slots;
};

// Prepare runs before the first Refill. The test then waits for the window to become active,
// because the key clicks and the viewport width checks need a shown, focused widget.
void TestSlotList::init() {
    m_env = std::make_unique<UiTestEnvironment>();
    UiTestEnvironment::LoadLanguage(QStringLiteral("UiTestEnglish.lng"));
    m_slots = CCardSlot();
    m_slots.Reset();
    m_list = std::make_unique<CSlotList>();
    m_list->resize(300, 600);
    m_list->Prepare();
    m_list->Refill(m_slots);
    m_list->show();
    QVERIFY(QTest::qWaitForWindowActive(m_list.get()));
}

// The list is released before the environment, which is the reverse of the order they were created
// in.
void TestSlotList::cleanup() {
    m_list.reset();
    m_env.reset();
}

void TestSlotList::newRowsStartTicked() {
    QCOMPARE(m_list->rowCount(), 33);
    QCOMPARE(m_list->GetTransferMask(), AllRows);
}

void TestSlotList::allOnOffAndTransferMask_data() {
    QTest::addColumn<bool>("on");
    QTest::addColumn<QList<int>>("toggled");
    QTest::addColumn<quint64>("mask");
    QTest::newRow("all off") << false << QList<int>{} << quint64(0);
    QTest::newRow("all on") << true << QList<int>{} << quint64(AllRows);
    QTest::newRow("communication card only") << false << QList<int>{0} << quint64(1);
    // With on=true and row 0 toggled off, the mask is 0x1FFFFFFFF & ~1 = 0x1FFFFFFFE.
    QTest::newRow("all but the communication card")
        << true << QList<int>{0} << quint64(AllRows & ~TransferMask{1});
    // Row 32 maps to bit 32, which only a 64-bit mask can hold.
    QTest::newRow("last slot") << false << QList<int>{32} << (quint64(1) << 32);
}

void TestSlotList::allOnOffAndTransferMask() {
    QFETCH(bool, on);
    QFETCH(QList<int>, toggled);
    QFETCH(quint64, mask);
    // Setting the opposite state first makes SetAll(on) an actual change rather than a repeat of
    // the current state.
    m_list->SetAll(!on);
    m_list->SetAll(on);
    for (int row : toggled) {
        m_list->SetTicked(row, !on);
    }
    QCOMPARE(quint64(m_list->GetTransferMask()), mask);
}

void TestSlotList::refillKeepsTicks() {
    m_list->SetTicked(0, false);
    m_list->SetTicked(5, false);
    m_slots.SetCard(5, std::make_shared<WideTestCard>());
    // Ticks cleared on rows 0 and 5 must survive a Refill, even though slot 5 has just received a
    // card.
    m_list->Refill(m_slots);
    QCOMPARE(m_list->rowCount(), 33);
    QCOMPARE(quint64(m_list->GetTransferMask()),
             quint64(AllRows & ~TransferMask{1} & ~(TransferMask{1} << 5)));
}

void TestSlotList::captionsAndCardNames() {
    m_slots.SetCard(0, std::make_shared<ComTestCard>());
    m_slots.SetCard(1, std::make_shared<WideTestCard>());
    m_list->Refill(m_slots);
    QCOMPARE(m_list->item(0, CSlotList::CaptionColumn)->text(), QStringLiteral("Comm"));
    // Captions are shifted by one against rows: row 0 is "Comm" and row n is slot n-1, so row 32
    // reads "Slot 31".
    QCOMPARE(m_list->item(1, CSlotList::CaptionColumn)->text(), QStringLiteral("Slot 00"));
    QCOMPARE(m_list->item(32, CSlotList::CaptionColumn)->text(), QStringLiteral("Slot 31"));
    QCOMPARE(m_list->item(0, CSlotList::CardColumn)->text(), QStringLiteral("TC"));
    QCOMPARE(m_list->item(1, CSlotList::CardColumn)->text(), QStringLiteral("TW"));
    QCOMPARE(m_list->item(5, CSlotList::CardColumn)->text(), QStringLiteral("-"));
    // The caption column takes 32% of the viewport width, truncated to an int.
    QCOMPARE(m_list->columnWidth(CSlotList::CaptionColumn), int(m_list->viewport()->width() * 0.32));
}

void TestSlotList::unusedSlotsAreGreyed_data() {
    QTest::addColumn<std::uint32_t>("scan");
    QTest::addColumn<int>("wideAt");
    QTest::addColumn<QList<int>>("greyedRows");
    QTest::newRow("nothing greyed") << 0xFFFFFFFFu << -1 << QList<int>{};
    // A wide card placed at row 5 greys the three rows after it, rows 6 to 8.
    QTest::newRow("the slots a wide card covers") << 0xFFFFFFFFu << 5 << QList<int>{6, 7, 8};
    // With only the low 16 scan bits set, the test expects rows 17 to 32 greyed and rows 0 to 16
    // left normal.
    QTest::newRow("slots outside the scan map") << 0x0000FFFFu << -1 << [] {
        QList<int> rows;
        for (int row = 17; row <= 32; ++row) {
            rows.append(row);
        }
        return rows;
    }();
}

void TestSlotList::unusedSlotsAreGreyed() {
    QFETCH(std::uint32_t, scan);
    QFETCH(int, wideAt);
    QFETCH(QList<int>, greyedRows);
    // The scan map is handed to the communication card in row 0, and greying is derived from that
    // card on Refill.
    m_slots.SetCard(0, std::make_shared<ComTestCard>(scan));
    if (wideAt >= 0) {
        m_slots.SetCard(wideAt, std::make_shared<WideTestCard>());
    }
    m_list->Refill(m_slots);
    const QColor face = m_list->palette().color(QPalette::Button);
    for (int row = 0; row < 33; ++row) {
        const bool greyed = greyedRows.contains(row);
        QCOMPARE(m_list->IsGreyed(row), greyed);
        if (greyed) {
            // The caption shows greyed, the card name not at all.
            QCOMPARE(m_list->item(row, CSlotList::CaptionColumn)->background().color(), face);
            QCOMPARE(m_list->item(row, CSlotList::CaptionColumn)->foreground().color(),
                     m_list->palette().color(QPalette::Disabled, QPalette::Text));
            QCOMPARE(m_list->item(row, CSlotList::CardColumn)->text(), QString());
        } else {
            // Rows that are not greyed must carry no background data at all, not merely a
            // background of some other colour.
            QVERIFY(!m_list->item(row, CSlotList::CaptionColumn)->data(Qt::BackgroundRole).isValid());
        }
    }
}

void TestSlotList::spaceTicksTheCurrentRow() {
    m_list->SelectRow(3);
    // Focus is needed for the Space key to reach the list. The row starts ticked, so the first
    // press unticks it and the second press ticks it again, and the selection stays on row 3.
    m_list->setFocus();
    QTest::keyClick(m_list.get(), Qt::Key_Space);
    QVERIFY(!m_list->IsTicked(3));
    QTest::keyClick(m_list.get(), Qt::Key_Space);
    QVERIFY(m_list->IsTicked(3));
    QCOMPARE(m_list->SelectedRow(), 3);
}

QTEST_MAIN(TestSlotList)
#include "tst_slotlist.moc"
