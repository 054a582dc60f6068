/*
 * Unit tests for the two-channel watt meter card with type code 209. Each test builds a fresh card
 * through NewCard, writes raw registers, and reads back what the monitor rows, parameter rows and
 * saved XML show. The monitor strings reveal the decimals and units that each channel's range
 * register, at address 20 or 21, selects. Language texts are loaded once in initTestCase before
 * any test reads a label or lamp text.
 */
#include "PowerTestSupport.h"

#include "cardmodel/cards/CCardE802.h"
#include "foundation/CPrivateException.h"
#include "foundation/CXmlReaderWriter.h"

#include <QTemporaryDir>
#include <QTest>
#include <memory>

using PowerTest::Row;

// The two-channel watt meter: decimals and units that follow each channel's range, the status
// lamps, the DIP-switch lock and the file fragment.
class TestPowerE802 : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void rangeDecidesDecimalsAndUnits_data();
    void rangeDecidesDecimalsAndUnits();
    void presetFollowsRange_data();
    void presetFollowsRange();
    void lamps_data();
    void lamps();
    void rangeIsLockedByDipSwitches();
    void fileFragmentLeavesLiveRowsOut();

private:
    QTemporaryDir m_dir;
};

namespace {

// Index 0 is channel 1's range register and index 1 is channel 2's. Tests index it by channel and
// loop over both entries to check the DIP-switch lock.
constexpr int RangeAddress[2] = {20, 21};

// Every test gets a new card, so no register state carries over from one data row to the next.
std::unique_ptr<CCardE802> NewCard() {
    auto card = std::make_unique<CCardE802>(209);
    card->SetModelName(QStringLiteral("VX-E802"));
    card->SetStatusValid(true);
    return card;
}

// Reads one monitor row and keeps only its formatted value text, e.g. "230.12 (V)" for row 0 when
// register 10 holds 23012.
QString MonitorValue(const CCardInterface& card, int row) {
    CMonitorUnit unit;
    card.GetMonitorRow(row, unit);
    return unit.valueText;
}

} // namespace

void TestPowerE802::initTestCase() {
    // QTemporaryDir reports invalid when it could not create its folder, and the language setup
    // needs that folder.
    QVERIFY(m_dir.isValid());
    QVERIFY(PowerTest::LoadLanguage(m_dir));
}

void TestPowerE802::rangeDecidesDecimalsAndUnits_data() {
    QTest::addColumn<int>("channel"); // 0 or 1
    QTest::addColumn<int>("range");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("power");
    QTest::addColumn<QString>("energy");

    // Every live value is 12345 (energy 123456).
    QTest::newRow("ch1 range 0") << 0 << 0 << "123.45 (A)"
                                 << "1234.5 (W)"
                                 << "1234.56 (kWh)";
    QTest::newRow("ch1 range 2") << 0 << 2 << "123.45 (A)"
                                 << "12345 (W)"
                                 << "1234.56 (kWh)";
    QTest::newRow("ch1 range 3") << 0 << 3 << "1234.5 (A)"
                                 << "12345 (W)"
                                 << "1234.56 (kWh)";
    QTest::newRow("ch1 range 4") << 0 << 4 << "1234.5 (A)"
                                 << "12345 (W)"
                                 << "1234.56 (kWh)";
    QTest::newRow("ch1 range 5") << 0 << 5 << "1234.5 (A)"
                                 << "123.45 (kW)"
                                 << "12345.6 (kWh)";
    QTest::newRow("ch2 range 0") << 1 << 0 << "123.45 (A)"
                                 << "1234.5 (W)"
                                 << "1234.56 (kWh)";
    QTest::newRow("ch2 range 6") << 1 << 6 << "1234.5 (A)"
                                 << "123.45 (kW)"
                                 << "12345.6 (kWh)";
    QTest::newRow("ch2 range 7") << 1 << 7 << "1234.5 (A)"
                                 << "123.45 (kW)"
                                 << "12345.6 (kWh)";
}

void TestPowerE802::rangeDecidesDecimalsAndUnits() {
    QFETCH(int, channel);
    QFETCH(int, range);
    auto card = NewCard();
    // The voltage register is set so that 23012 shows as "230.12 (V)" on row 0, whatever the
    // ranges are.
    card->SetRegister(10, 23012);
    // Registers 11 to 14 all get 12345, so any difference in the shown current or power comes from
    // the range alone. For example, range 0 shows 12345 as "123.45 (A)" and range 3 shows it as
    // "1234.5 (A)".
    for (const int live : {11, 12, 13, 14}) {
        card->SetRegister(live, 12345);
    }
    // The four energy counters are 32-bit and sit two words apart. 123456 shows as "1234.56 (kWh)"
    // on the low ranges and as "12345.6 (kWh)" on the highest ranges in the table.
    for (const int energy : {25, 27, 29, 31}) {
        card->SetRegister32(energy, 123456);
    }
    // The other channel stays on range 0.
    card->SetRegister(RangeAddress[channel], range);
    // Channel 1's monitor rows start at 4 and channel 2's at 12. Each block holds current, power
    // and two energy rows, in that order.
    const int first = channel == 0 ? 4 : 12;
    const int other = channel == 0 ? 12 : 4;

    QCOMPARE(MonitorValue(*card, 0), QStringLiteral("230.12 (V)"));
    QTEST(MonitorValue(*card, first), "current");
    QTEST(MonitorValue(*card, first + 1), "power");
    QTEST(MonitorValue(*card, first + 2), "energy");
    // Both energy rows of the chosen channel expect the same text because all four counters hold
    // the same value.
    QTEST(MonitorValue(*card, first + 3), "energy");
    // The other channel stays at range 0, so its rows must keep the two-decimal current and
    // one-decimal power format. This proves that one channel's range register does not change the
    // other channel.
    QCOMPARE(MonitorValue(*card, other), QStringLiteral("123.45 (A)"));
    QCOMPARE(MonitorValue(*card, other + 1), QStringLiteral("1234.5 (W)"));
    QCOMPARE(MonitorValue(*card, other + 2), QStringLiteral("1234.56 (kWh)"));
}

void TestPowerE802::presetFollowsRange_data() {
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("range");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("stored"); // -1: rejected
    QTest::addColumn<QString>("shown");

    // Texts are parsed with the decimals of the current range. On one decimal, "1234.56" stores
    // 12345, so the extra digit is dropped, not rounded.
    QTest::newRow("ch1 import, 2 decimals") << 25 << 4 << "1234.56" << 123456 << "1234.56 (kWh)";
    QTest::newRow("ch1 export, 1 decimal") << 27 << 5 << "1234.56" << 12345 << "1234.5 (kWh)";
    QTest::newRow("ch2 import, 1 decimal") << 29 << 6 << "99999.9" << 999999 << "99999.9 (kWh)";
    // On range 0, "10000" would need 1000000 with two decimals, and that is refused. The 999999 in
    // the row above is accepted.
    QTest::newRow("ch2 export above the limit") << 31 << 0 << "10000" << -1 << "0.00 (kWh)";
    QTest::newRow("text is no number") << 25 << 0 << "12a" << -1 << "0.00 (kWh)";
}

void TestPowerE802::presetFollowsRange() {
    QFETCH(int, address);
    QFETCH(int, range);
    QFETCH(QString, text);
    QFETCH(int, stored);
    auto card = NewCard();
    // Addresses 25 and 27 belong to channel 1 and 29 and 31 to channel 2, so the range goes to the
    // register of the counter's own channel.
    card->SetRegister(RangeAddress[address < 29 ? 0 : 1], range);
    const int row = Row(*card, address);
    bool rejected = false;
    // A refused text must throw CPrivateException and leave the counter at 0, which shows as "0.00
    // (kWh)" on range 0.
    try {
        card->SetValueText(row, text);
    } catch (const CPrivateException&) {
        rejected = true;
    }
    QCOMPARE(rejected, stored < 0);
    QCOMPARE(int(card->GetValue(row)), stored < 0 ? 0 : stored);
    QTEST(card->GetValueTextWithUnit(row), "shown");
}

void TestPowerE802::lamps_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("word");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<int>>("colours"); // lamp colour index; -1 window background

    // Row 3 reads the word at address 17. Bit 0 set lights the first lamp with "Hardware error" in
    // colour 2. 0xFFFE, which has every bit set except bit 0, shows "-" in colour 3, so the other
    // bits do not light this lamp.
    QTest::newRow("hardware error") << 3 << 17 << 1 << QStringList{"Hardware error", "", ""}
                                    << QList<int>{2, -1, -1};
    QTest::newRow("hardware fine") << 3 << 17 << 0xFFFE << QStringList{"-", "", ""} << QList<int>{3, -1, -1};
    // Row 8 shows channel 1's lamps from address 15, and row 16 shows channel 2's from address 16.
    // A value of 1 lights "Measuring" on the first lamp; a value of 2 lights "Overload" on the
    // second. The third lamp stays on the window background.
    QTest::newRow("ch1 measuring") << 8 << 15 << 1 << QStringList{"Measuring", "-", ""}
                                   << QList<int>{0, 3, -1};
    QTest::newRow("ch2 overload") << 16 << 16 << 2 << QStringList{"-", "Overload", ""}
                                  << QList<int>{3, 2, -1};
}

void TestPowerE802::lamps() {
    QFETCH(int, row);
    QFETCH(int, address);
    QFETCH(int, word);
    QFETCH(QStringList, texts);
    QFETCH(QList<int>, colours);
    auto card = NewCard();
    card->SetRegister(address, word);
    CMonitorUnit unit;
    card->GetMonitorRow(row, unit);
    QCOMPARE(unit.kind, int(CMonitorUnit::Lamps));
    // Every lamp row has three lamps. Unused lamps are checked only for the window background,
    // because a colour index does not apply to them.
    for (int lamp = 0; lamp < 3; ++lamp) {
        const MonitorLamp& shown = unit.lamps[static_cast<size_t>(lamp)];
        QCOMPARE(shown.text, texts[lamp]);
        if (colours[lamp] < 0) {
            QVERIFY(shown.background.windowBackground);
        } else {
            QCOMPARE(shown.background, CMonitorUnit::LampBackgroundColour(colours[lamp]));
            QCOMPARE(shown.textColour, CMonitorUnit::LampTextColour(colours[lamp]));
        }
    }
}

void TestPowerE802::rangeIsLockedByDipSwitches() {
    auto card = NewCard();
    // The DIP-switch parameter sits on register 0, and its key must be "dipsw".
    const int dipsw = Row(*card, 0);
    QCOMPARE(QString::fromLatin1(card->GetDescriptor(dipsw).key), QStringLiteral("dipsw"));
    // With the switch at its default, both range rows are locked while register 22 stays editable.
    // Setting the switch to 1 unlocks both ranges.
    for (const int address : RangeAddress) {
        QVERIFY(card->IsLocked(Row(*card, address)));
    }
    QVERIFY(!card->IsLocked(Row(*card, 22)));
    card->SetValue(dipsw, 1);
    for (const int address : RangeAddress) {
        QVERIFY(!card->IsLocked(Row(*card, address)));
    }
}

void TestPowerE802::fileFragmentLeavesLiveRowsOut() {
    auto card = NewCard();
    // These writes mix stored settings with rows that must not be saved. The text 4.5 for register
    // 23 is stored as 45, so that row has one decimal.
    card->SetValue(Row(*card, 0), 1);
    card->SetValue(Row(*card, 21), 6);
    card->SetValueText(Row(*card, 23), QStringLiteral("4.5"));
    card->SetValueText(Row(*card, 29), QStringLiteral("12.5"));
    card->SetValue(Row(*card, 24), 3);

    CXmlReaderWriter xml;
    xml.CreateDocument(QStringLiteral("root"));
    xml.AppendElement(QStringLiteral("/root"), QStringLiteral("slot"));
    card->SaveXml(xml, QStringLiteral("/root/slot"));
    // Register 24 and the four energy counters must have no parameter element in the saved XML.
    // GetText throws CPrivateException for a missing path, which marks the item as absent.
    for (const int liveOnly : {24, 25, 27, 29, 31}) {
        bool saved = true;
        try {
            xml.GetText(QStringLiteral("/root/slot/parameter[@item='%1']").arg(liveOnly));
        } catch (const CPrivateException&) {
            saved = false;
        }
        QVERIFY2(!saved, qPrintable(QString::number(liveOnly)));
    }

    // A second card loads the fragment, so only what was written to the XML can come back. The
    // settings return, but register 24 and counter 29 stay 0 even though they were set before the
    // save.
    auto loaded = std::make_unique<CCardE802>(209);
    loaded->SetModelName(QStringLiteral("VX-E802"));
    loaded->LoadXml(xml, QStringLiteral("/root/slot"), QStringLiteral("3.22"));
    QCOMPARE(loaded->GetRegister(0), 1);
    QCOMPARE(loaded->GetRegister(21), 6);
    QCOMPARE(loaded->GetRegister(23), 45);
    QCOMPARE(loaded->GetRegister32(29), 0u);
    QCOMPARE(loaded->GetRegister(24), 0);
}

QTEST_GUILESS_MAIN(TestPowerE802)
#include "tst_power_e802.moc"
