// Scan cycles of the live monitor as "vxset-cli monitor" prints them.
#include "CliTestSupport.h"
#include "cardmodel/CCardSlot.h"
#include "cli/CMonitorView.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

// Checks the rows CMonitorView builds from a node's registers, as text lines and as JSON, for one
// communication card and one T1 card.
class TestCliMonitor : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void rowText_data();
    void rowText();
    void cycle();
    void cardNotReadYetShowsNoRows();

private:
    // Builds a node with a communication card at position 0 and a T1 card in slot 4, both with a
    // version and valid status.
    static CCardSlot Node();
    // Kept for the whole run, so the language loaded from it stays available.
    QTemporaryDir m_dir;
};

void TestCliMonitor::initTestCase() {
    QVERIFY(m_dir.isValid());
    QVERIFY(LoadCliLanguage(m_dir.path()));
}

CCardSlot TestCliMonitor::Node() {
    CCardSlot node;
    // Reset comes before the cards are placed.
    node.Reset();
    auto com = std::make_shared<CliTestComCard>();
    com->SetVersionText(QStringLiteral("Ver.2.03"));
    com->SetStatusValid(true);
    node.SetCard(0, com);
    auto card = std::make_shared<CliTestCard>();
    card->SetVersionText(QStringLiteral("Ver.1.20"));
    card->SetStatusValid(true);
    // Register 11 holds 4000, shown with three decimals as "4.000 (mA)" in the first row.
    card->SetRegister(11, 4000);
    // Registers 12, 13 and 14 feed the sixteen-bit row, the captioned three-bit row and the lamp
    // row, in that order.
    card->SetRegister(12, 0x8001);
    card->SetRegister(13, 0x5);
    card->SetRegister(14, 0x1);
    // SlotOrder::IndexOf maps slot number 4 to its position in the node.
    node.SetCard(SlotOrder::IndexOf(4), card);
    return node;
}

void TestCliMonitor::rowText_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("bits");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");

    QTest::newRow("sixteen bits of the upper half")
        << int(CMonitorUnit::BitLamps) << int(0xFFFF8001) << 16 << 16 << "17-32: 1000 0000 0000 0001";
    QTest::newRow("eight bits") << int(CMonitorUnit::BitLamps) << 0x81 << 0 << 8 << "1-8: 1000 0001";
    // 0x5 sets bits 0 and 2; the three bits are printed lowest first under the captions A, 1 and
    // 2, giving A=1 1=0 2=1.
    QTest::newRow("three bits as captioned") << int(CMonitorUnit::BitLamps) << 0x5 << 0 << 3 << "A=1 1=0 2=1";
    // A unit of kind Nothing gives an empty row.
    QTest::newRow("nothing filled") << int(CMonitorUnit::Nothing) << 0 << 0 << 0 << "";
}

void TestCliMonitor::rowText() {
    QFETCH(int, kind);
    QFETCH(int, bits);
    QFETCH(int, first);
    QFETCH(int, count);
    QFETCH(QString, text);
    CMonitorUnit unit;
    unit.kind = kind;
    unit.bits = bits;
    unit.firstBit = first;
    unit.bitCount = count;
    QCOMPARE(CMonitorView::RowText(unit), text);
}

void TestCliMonitor::cycle() {
    const CCardSlot node = Node();
    // Skipping empty parts drops the blank left by the trailing newline.
    const QStringList lines = CMonitorView::CycleText(node).split(u'\n', Qt::SkipEmptyParts);
    // Every row of a card repeats slot, card name and version; rows without a label leave that
    // column blank, and in the lamp row a lit lamp is marked with an asterisk.
    QCOMPARE(lines, (QStringList{"Slot     Card  Version   Label       Value", "Comm     TC    Ver.2.03",
                                 "Slot 04  T1    Ver.1.20  4 to 20 mA  4.000 (mA)",
                                 "Slot 04  T1    Ver.1.20              17-32: 1000 0000 0000 0001",
                                 "Slot 04  T1    Ver.1.20              A=1 1=0 2=1",
                                 "Slot 04  T1    Ver.1.20              *RUN | OK"}));

    // The cycle number passed in comes back unchanged in the JSON.
    const QJsonObject json = CMonitorView::CycleJson(node, 7);
    QCOMPARE(json[QStringLiteral("cycle")].toInt(), 7);
    QVERIFY(json[QStringLiteral("loopTest")].isNull());
    const QJsonArray slotList = json[QStringLiteral("slots")].toArray();
    // Only the two filled positions are listed, and the communication card appears as slot 63.
    QCOMPARE(slotList.size(), 2);
    QCOMPARE(slotList[0][QStringLiteral("slot")].toInt(), 63);
    const QJsonObject card = slotList[1].toObject();
    QCOMPARE(card[QStringLiteral("slot")].toInt(), 4);
    QCOMPARE(card[QStringLiteral("model")].toString(), QStringLiteral("VX-T1"));
    QCOMPARE(card[QStringLiteral("version")].toString(), QStringLiteral("Ver.1.20"));
    const QJsonArray rows = card[QStringLiteral("rows")].toArray();
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows[0][QStringLiteral("label")].toString(), QStringLiteral("4 to 20 mA"));
    QCOMPARE(rows[0][QStringLiteral("value")].toString(), QStringLiteral("4.000 (mA)"));
    // The JSON keeps the register value 0x8001 together with the first bit and count, so a script
    // can rebuild the row.
    QCOMPARE(rows[1][QStringLiteral("bits")].toInteger(), qint64(0x8001));
    QCOMPARE(rows[1][QStringLiteral("first")].toInt(), 16);
    QCOMPARE(rows[1][QStringLiteral("count")].toInt(), 16);
    // Beside the texts, the numbers a script can rely on in any language.
    QCOMPARE(rows[0][QStringLiteral("numbers")].toArray(),
             (QJsonArray{QJsonObject{{"raw", 4000}, {"decimals", 3}, {"unit", 2}}}));
    // The lamp list has three entries and the third name is empty, which the text row leaves out.
    QCOMPARE(rows[3][QStringLiteral("lamps")].toArray(), (QJsonArray{"RUN", "OK", ""}));
    // Register 14 holds 0x1: the first lamp's mask (1) is set, the second's (2) is not.
    QCOMPARE(rows[3][QStringLiteral("on")].toArray(), (QJsonArray{true, false, false}));
}

void TestCliMonitor::cardNotReadYetShowsNoRows() {
    // Replacing the T1 card with a fresh one leaves a card that has no version and no valid
    // status.
    CCardSlot node = Node();
    auto card = std::make_shared<CliTestCard>();
    node.SetCard(SlotOrder::IndexOf(4), card);
    const QJsonObject json = CMonitorView::CycleJson(node, 1);
    // slots[1] is the card in slot 4, which now has no rows.
    QCOMPARE(json[QStringLiteral("slots")][1][QStringLiteral("rows")].toArray().size(), 0);
    // The text line ends right after the card name: no version and no rows follow.
    QVERIFY(CMonitorView::CycleText(node).contains(QStringLiteral("\nSlot 04  T1\n")));
}

QTEST_GUILESS_MAIN(TestCliMonitor)
#include "tst_climonitor.moc"
