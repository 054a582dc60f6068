// Monitor rows of the card base: every row kind, labels, lamps, and nothing before the first status.
#include "cardmodel/CardBaseTestCard.h"
#include "cardmodel/TestCardLanguage.h"

#include <QTest>

using namespace TestCardTable;

class TestCardBaseMonitor : public QObject {
    Q_OBJECT
private slots:
    // Runs once for the whole class, so every test shares the loaded language; if loading fails,
    // none of the test functions run.
    void initTestCase() { QVERIFY(m_language.Load(QStringLiteral("TestCardBase.lng"))); }
    void nothingBeforeStatus();
    void valueRows_data();
    void valueRows();
    void bitRow();
    void lamps_data();
    void lamps();
    void monitorAnswers();

private:
    // A card whose live values have been read.
    static void MakeLive(CTestCard& card) { card.SetStatusValid(true); }
    TestCardLanguage m_language;
};

// Rows -1 and GetMonitorRowCount() lie just outside the table on both sides, so the loop covers
// every row plus one invalid index at each end. The "untouched" label shows that, before the
// status is valid, GetMonitorRow leaves the unit alone rather than clearing it.
void TestCardBaseMonitor::nothingBeforeStatus() {
    CTestCard card;
    card.SetRegister(10, 123);
    for (int row = -1; row <= card.GetMonitorRowCount(); ++row) {
        CMonitorUnit unit;
        unit.label = QStringLiteral("untouched");
        card.GetMonitorRow(row, unit);
        QCOMPARE(unit.label, QStringLiteral("untouched"));
        QCOMPARE(unit.kind, int(CMonitorUnit::Nothing));
        QVERIFY(unit.valueText.isEmpty());
    }
    // Rows outside the table stay untouched also once the status is valid.
    MakeLive(card);
    // A fresh unit is used here, so the empty label shows the row was left alone and not that it
    // was written as empty.
    CMonitorUnit unit;
    card.GetMonitorRow(card.GetMonitorRowCount(), unit);
    QCOMPARE(unit.kind, int(CMonitorUnit::Nothing));
    QVERIFY(unit.label.isEmpty());
}

// Each row sets register words and then reads one monitor row. In "scaled16", 0xFFFF at address 10
// reads as signed -1, which shows with one decimal as "-0.1 (mA)"; 1234 at address 11 shows with
// two decimals as "12.34 (%)"; and 7 at address 12 shows with none.
void TestCardBaseMonitor::valueRows_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QList<int>>("words"); // address, word, address, word, ...
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("value");

    // Label from the values of the rows at the label addresses (list text, number with unit).
    QTest::newRow("scaled16") << int(MonScaled16) << QList<int>{10, 0xFFFF, 11, 1234, 12, 7}
                              << "three, 100.00 (A)" << int(CMonitorUnit::ValueText)
                              << "-0.1 (mA), 12.34 (%), 7";
    // Two words make one 32-bit value, with the lower address as the low half. 0xFFFF and 0xFFFF
    // give 4294967295, read as unsigned. 1 at address 16 and 1 at address 17 give 0x00010001,
    // which is 65537.
    QTest::newRow("unsigned32, label from the third address")
        << int(MonUnsigned32) << QList<int>{14, 0xFFFF, 15, 0xFFFF, 16, 1, 17, 1} << "0 (mA)"
        << int(CMonitorUnit::ValueText) << "4294967295, 65537";
    // 0xFFFE is signed -2, shown with three decimals as -0.002. The 5 at address 19 is set but has
    // no column, so it never appears.
    QTest::newRow("kind 4 as scaled16, columns end at the first 0")
        << int(MonScaled16Alt) << QList<int>{18, 0xFFFE, 19, 5} << "Fixed label"
        << int(CMonitorUnit::ValueText) << "-0.002";
    // 0xFFFFFFFF stays positive: 4294967295 divided by 100 gives 42949672.95.
    QTest::newRow("scaled32 keeps all 32 bits") << int(MonScaled32) << QList<int>{50, 0xFFFF, 51, 0xFFFF}
                                                << "" << int(CMonitorUnit::ValueText) << "42949672.95 (A)";
    // Here 0xFFFF reads as 65535, not -1, because this row kind is unsigned.
    QTest::newRow("unsigned16") << int(MonUnsigned16) << QList<int>{54, 0xFFFF, 55, 0, 56, 12} << "Counters"
                                << int(CMonitorUnit::ValueText) << "65535, 0, 12";
    // Unit codes 8 and 9 show the column's own live value in hexadecimal: 32 bits from the column's
    // word and the next one, or the column's word.
    QTest::newRow("unit codes 8 and 9, value in hex")
        << int(MonHexUnits) << QList<int>{58, 1, 59, 0x8000, 60, 0xABCD} << "" << int(CMonitorUnit::ValueText)
        << "1 (0x80000001), -21555 (0xabcd)";
    // Even with a word written at the row's address and a valid status, this row stays Nothing.
    QTest::newRow("empty row shows nothing")
        << int(MonEmpty) << QList<int>{57, 9} << "" << int(CMonitorUnit::Nothing) << "";
}

void TestCardBaseMonitor::valueRows() {
    QFETCH(int, row);
    QFETCH(QList<int>, words);
    QFETCH(QString, label);
    QFETCH(int, kind);
    QFETCH(QString, value);

    CTestCard card;
    MakeLive(card);
    // Walks the list in address and value pairs; a trailing unpaired entry is ignored.
    for (qsizetype i = 0; i + 1 < words.size(); i += 2) {
        card.SetRegister(words[i], words[i + 1]);
    }
    CMonitorUnit unit;
    card.GetMonitorRow(row, unit);
    QCOMPARE(unit.label, label);
    QCOMPARE(unit.kind, kind);
    QCOMPARE(unit.valueText, value);
}

void TestCardBaseMonitor::bitRow() {
    CTestCard card;
    MakeLive(card);
    // Bit 15 is set, so the test expects the word to be widened with its sign. It should show as
    // bits 16 to 31 of an int32, 16 lamps starting at bit 16.
    card.SetRegister(13, 0x8001);
    CMonitorUnit unit;
    card.GetMonitorRow(MonBits, unit);
    QCOMPARE(unit.kind, int(CMonitorUnit::BitLamps));
    QCOMPARE(unit.bits, static_cast<std::int32_t>(0xFFFF8001)); // sign-extended word
    QCOMPARE(unit.firstBit, 16);
    QCOMPARE(unit.bitCount, 16);
}

// The "clear" row uses the complements of the "set" row (0xFFFE against 0x1, 0xFFFB against 0x4).
// Every other bit flips, so only the masked bits (bit 0 of word 52 and bit 2 of word 53) can
// decide the lamp text and colour index.
void TestCardBaseMonitor::lamps_data() {
    QTest::addColumn<int>("word52");
    QTest::addColumn<int>("word53");
    QTest::addColumn<QString>("text0");
    QTest::addColumn<int>("colour0");
    QTest::addColumn<QString>("text1");
    QTest::addColumn<int>("colour1");

    QTest::newRow("masked bits set") << 0x1 << 0x4 << "Running" << 0 << "Alarm" << 1;
    QTest::newRow("masked bits clear") << 0xFFFE << 0xFFFB << "Stopped" << 2 << "Normal" << 3;
}

void TestCardBaseMonitor::lamps() {
    QFETCH(int, word52);
    QFETCH(int, word53);
    QFETCH(QString, text0);
    QFETCH(int, colour0);
    QFETCH(QString, text1);
    QFETCH(int, colour1);

    CTestCard card;
    MakeLive(card);
    card.SetRegister(52, word52);
    card.SetRegister(53, word53);
    CMonitorUnit unit;
    card.GetMonitorRow(MonLamps, unit);
    QCOMPARE(unit.kind, int(CMonitorUnit::Lamps));
    QCOMPARE(unit.lamps[0].text, text0);
    // Each colour index is checked through the same static mapping the monitor uses, for both the
    // text colour and the background.
    QCOMPARE(unit.lamps[0].textColour, CMonitorUnit::LampTextColour(colour0));
    QCOMPARE(unit.lamps[0].background, CMonitorUnit::LampBackgroundColour(colour0));
    QCOMPARE(unit.lamps[1].text, text1);
    QCOMPARE(unit.lamps[1].textColour, CMonitorUnit::LampTextColour(colour1));
    QCOMPARE(unit.lamps[1].background, CMonitorUnit::LampBackgroundColour(colour1));
    // A lamp without a register shows nothing in the window's own colours, whatever its mask.
    QVERIFY(unit.lamps[2].text.isEmpty());
    QVERIFY(unit.lamps[2].textColour.windowBackground);
    QVERIFY(unit.lamps[2].background.windowBackground);
}

// Asks questions that need no live status. The decimals and unit of scaled16 column 1 match the
// "12.34 (%)" above. Column 3 is past the row's columns, and row -1 is invalid, so both give 0.
// The unit text keeps its leading space, and column 2 (the plain 7) has no unit.
void TestCardBaseMonitor::monitorAnswers() {
    CTestCard card;
    QCOMPARE(card.GetMonitorRowCount(), 9);
    QCOMPARE(card.GetMonitorDecimals(MonScaled16, 1), 2);
    QCOMPARE(card.GetMonitorDecimals(MonScaled16, 3), 0);
    QCOMPARE(card.GetMonitorDecimals(-1, 0), 0);
    QCOMPARE(card.GetMonitorUnitText(MonScaled16, 0), QStringLiteral(" (mA)"));
    QCOMPARE(card.GetMonitorUnitText(MonScaled16, 2), QString());
    QCOMPARE(card.GetMonitorUnitText(99, 0), QString());
    // The lamp colours of the monitor.
    QCOMPARE(CMonitorUnit::LampTextColour(0), (LampColour{50, 100, 50, false}));
    QCOMPARE(CMonitorUnit::LampBackgroundColour(2), (LampColour{255, 200, 200, false}));
    QCOMPARE(CMonitorUnit::LampBackgroundColour(3), (LampColour{242, 242, 242, false}));
}

QTEST_GUILESS_MAIN(TestCardBaseMonitor)
#include "tst_cardbase_monitor.moc"
