// Display texts of parameter values: the number rule, every row type, units and list lookups.
#include "cardmodel/CardBaseTestCard.h"
#include "cardmodel/FormatNumber.h"
#include "cardmodel/TestCardLanguage.h"

#include <QTest>

// Lets NumberWidth serve as a QTest data column type.
Q_DECLARE_METATYPE(NumberWidth)

using namespace TestCardTable;

class TestCardBaseDisplay : public QObject {
    Q_OBJECT
private slots:
    // Loads the test card's texts once for all tests.
    void initTestCase() { QVERIFY(m_language.Load(QStringLiteral("TestCardBase.lng"))); }
    void formatNumber_data();
    void formatNumber();
    void freshImage();
    void valueText_data();
    void valueText();
    void listValue_data();
    void listValue();
    void parameterNames();

private:
    TestCardLanguage m_language;
};

void TestCardBaseDisplay::formatNumber_data() {
    QTest::addColumn<qint64>("value");
    QTest::addColumn<bool>("isSigned");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<int>("radix");
    QTest::addColumn<NumberWidth>("width");
    QTest::addColumn<QString>("expected");

    // -123 with two decimals splits into -1.23.
    QTest::newRow("negative, 2 decimals")
        << qint64(-123) << true << 2 << 10 << NumberWidth::Bits16 << "-1.23";
    // Fraction digits are zero-padded, so 5 with three decimals is 0.005.
    QTest::newRow("small fraction is zero-padded")
        << qint64(5) << false << 3 << 10 << NumberWidth::Bits16 << "0.005";
    QTest::newRow("negative below one") << qint64(-5) << true << 1 << 10 << NumberWidth::Bits16 << "-0.5";
    // Unsigned Bits16 keeps only the low 16 bits: -1 becomes 0xFFFF = 65535, and 0x10005 becomes 5
    // (next row).
    QTest::newRow("unsigned 16-bit uses the low word")
        << qint64(-1) << false << 0 << 10 << NumberWidth::Bits16 << "65535";
    QTest::newRow("unsigned 16-bit drops high bits")
        << qint64(0x10005) << false << 0 << 10 << NumberWidth::Bits16 << "5";
    // Decimals apply after the cut to 16 bits: 65535 shows as 655.35.
    QTest::newRow("unsigned 16-bit with decimals")
        << qint64(-1) << false << 2 << 10 << NumberWidth::Bits16 << "655.35";
    QTest::newRow("unsigned 32-bit") << qint64(-1) << false << 0 << 10 << NumberWidth::Bits32 << "4294967295";
    QTest::newRow("signed 16-bit keeps the sign")
        << qint64(-1) << true << 0 << 10 << NumberWidth::Bits16 << "-1";
    // The smallest 32-bit value, -2147483648, with two decimals.
    QTest::newRow("signed smallest 32-bit")
        << qint64(INT32_MIN) << true << 2 << 10 << NumberWidth::Bits32 << "-21474836.48";
    // 16-bit hex is padded to four digits.
    QTest::newRow("hex 16-bit, four digits")
        << qint64(0x1F) << false << 0 << 16 << NumberWidth::Bits16 << "001F";
    QTest::newRow("hex item32, eight digits")
        << qint64(0x1F) << false << 0 << 16 << NumberWidth::Item32 << "0000001F";
    QTest::newRow("hex item32 all ones")
        << qint64(-1) << false << 0 << 16 << NumberWidth::Item32 << "FFFFFFFF";
    // Only Item32 has eight digits: other 32-bit values (Number32) have four at least.
    QTest::newRow("hex number32, four digits")
        << qint64(0x1F) << false << 0 << 16 << NumberWidth::Bits32 << "001F";
    // Padding is a minimum only, so 0x12345 keeps all five digits.
    QTest::newRow("hex number32 beyond four digits")
        << qint64(0x12345) << false << 0 << 16 << NumberWidth::Bits32 << "12345";
    // With decimals the radix is ignored: 255 is shown in base ten as 25.5.
    QTest::newRow("decimals win over hex")
        << qint64(255) << false << 1 << 16 << NumberWidth::Bits16 << "25.5";
    // A radix other than 10 or 16 yields an empty string.
    QTest::newRow("other radix gives nothing") << qint64(42) << true << 0 << 8 << NumberWidth::Bits16 << "";
}

void TestCardBaseDisplay::formatNumber() {
    QFETCH(qint64, value);
    QFETCH(bool, isSigned);
    QFETCH(int, decimals);
    QFETCH(int, radix);
    QFETCH(NumberWidth, width);
    QFETCH(QString, expected);
    QCOMPARE(FormatNumber(value, isSigned, decimals, radix, width), expected);
}

void TestCardBaseDisplay::freshImage() {
    CTestCard card;
    // Number32 default 10000 at 21: low word 10000, high word 0.
    QCOMPARE(card.GetRegister(21), 10000);
    QCOMPARE(card.GetRegister(22), 0);
    // 32-bit communication values keep their high word 100 registers on.
    QCOMPARE(card.GetRegister(27), 0x0001);
    QCOMPARE(card.GetRegister(127), 0xC0A8);
    QCOMPARE(card.GetRegister(28), 0xFFFF);
    QCOMPARE(card.GetRegister(128), 0xFFFF);
    // Where rows share a register the later default wins.
    QCOMPARE(card.GetRegister(40), 2);
    // GetValue reads the shared register, so Dup1 shows the winning default 2.
    QCOMPARE(card.GetValue(Dup1), 2u);
    // For a shared address FindDescriptor returns the later row. For an address no row uses it
    // returns -1.
    QCOMPARE(card.FindDescriptor(40), int(Dup1));
    QCOMPARE(card.FindDescriptor(99), -1);
    // A fresh card flags no address as modified, so its defaults do not count as changes.
    for (int address = 0; address < RegisterImage::Size; ++address) {
        QVERIFY(!card.IsModified(address));
    }
    // No status has been read yet, so the version and report texts are empty.
    QVERIFY(!card.IsStatusValid());
    QVERIFY(card.GetVersionText().isEmpty());
    QVERIFY(card.GetReportText().isEmpty());
}

void TestCardBaseDisplay::valueText_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<quint32>("raw");
    QTest::addColumn<QString>("text");     // GetValueText
    QTest::addColumn<QString>("withUnit"); // GetValueTextWithUnit

    QTest::newRow("group") << int(Grp) << 0u << ""
                           << "";
    QTest::newRow("list item by value") << int(Lst) << 5u << "five"
                                        << "five";
    QTest::newRow("list item of value 0") << int(Lst) << 0u << "zero"
                                          << "zero";
    // A list value without text gives an empty GetValueText, but "?7" with unit.
    QTest::newRow("list without text") << int(Lst) << 7u << ""
                                       << "?7";
    // This list uses plain texts indexed by value, so 1 is "Software".
    QTest::newRow("list of plain texts") << int(Dipsw) << 1u << "Software"
                                         << "Software";
    QTest::newRow("number32 with decimals") << int(N32) << 10000u << "100.00"
                                            << "100.00 (A)";
    QTest::newRow("number32 negative") << int(N32) << quint32(-123) << "-1.23"
                                       << "-1.23 (A)";
    // N16 is signed: 0xFFFF is -1.
    QTest::newRow("number16 signed") << int(N16) << 0xFFFFu << "-1"
                                     << "-1 (mA)";
    // 0x9C40 is 40000, above 32767, yet it shows unsigned as 4000.0 with one decimal.
    QTest::newRow("extended above 32767") << int(N16X) << 0x9C40u << "4000.0"
                                          << "4000.0";
    // 0xD8F0 is -10000 as a signed word, shown as -1000.0. One step lower (0xD8EF, next row) is
    // read unsigned as 55535 and shows as 5553.5.
    QTest::newRow("extended at -10000") << int(N16X) << 0xD8F0u << "-1000.0"
                                        << "-1000.0";
    QTest::newRow("extended below -10000") << int(N16X) << 0xD8EFu << "5553.5"
                                           << "5553.5";
    // The hex unit repeats the raw value as lowercase 0x hex after the digits.
    QTest::newRow("item32 hex with hex unit") << int(I32) << 0x1234ABCDu << "1234ABCD"
                                              << "1234ABCD (0x1234abcd)";
    QTest::newRow("item16 with decimals") << int(I16) << 30u << "3.0"
                                          << "3.0 (s)";
    QTest::newRow("item16 unsigned") << int(I16) << 0xFFFFu << "6553.5"
                                     << "6553.5 (s)";
    // The four bytes, highest first, form the dotted address: 0xC0A800FA gives 192.168.0.250.
    QTest::newRow("ip address") << int(Ip) << 0xC0A800FAu << "192.168.0.250"
                                << "192.168.0.250";
    // Each set bit is a slot number, and consecutive bits collapse into a-b, so all 32 bits give
    // 0-31.
    QTest::newRow("slots all") << int(Slots) << 0xFFFFFFFFu << "0-31"
                               << "0-31";
    QTest::newRow("slots none") << int(Slots) << 0u << ""
                                << "";
    // 10 sets bits 1 and 3, which are not adjacent, so they stay separate.
    QTest::newRow("slots single bits") << int(Slots) << 10u << "1,3"
                                       << "1,3";
    // 0x27 sets bits 0 to 2 and 5.
    QTest::newRow("slots run and single") << int(Slots) << 0x27u << "0-2,5"
                                          << "0-2,5";
    // A run reaching bit 31 is closed at the end: 0xC0000001 gives 0,30-31.
    QTest::newRow("slots run closed at 31") << int(Slots) << 0xC0000001u << "0,30-31"
                                            << "0,30-31";
    // Bit rows list bits lowest first: 5 sets bits 0 and 2.
    QTest::newRow("bits4") << int(B4) << 5u << "on,off,on,off"
                           << "on,off,on,off";
    QTest::newRow("bits8") << int(B8) << 0x81u << "on,off,off,off,off,off,off,on"
                           << "on,off,off,off,off,off,off,on";
    QTest::newRow("bits16") << int(B16) << 0x8000u << QStringLiteral("off,").repeated(15) + "on"
                            << QStringLiteral("off,").repeated(15) + "on";
    // B32 spans both words: 0x80000001 sets bits 0 and 31.
    QTest::newRow("bits32 uses both words")
        << int(B32) << 0x80000001u << "on," + QStringLiteral("off,").repeated(30) + "on"
        << "on," + QStringLiteral("off,").repeated(30) + "on";
    // The 16-bit hex unit shows 10000 as 0x2710.
    QTest::newRow("unsigned with 16-bit hex unit") << int(Live) << 10000u << "10000"
                                                   << "10000 (0x2710)";
    QTest::newRow("one decimal with unit") << int(Cut) << 5u << "0.5"
                                           << "0.5 (%)";
    // The hex number row pads 0xAB to four digits, 00AB.
    QTest::newRow("hex number") << int(Hex) << 0xABu << "00AB"
                                << "00AB";
}

void TestCardBaseDisplay::valueText() {
    QFETCH(int, row);
    QFETCH(quint32, raw);
    QFETCH(QString, text);
    QFETCH(QString, withUnit);
    CTestCard card;
    // Each case starts from a fresh card with only this row's raw value put in.
    PutRaw(card, row, raw);
    QCOMPARE(card.GetValueText(row), text);
    QCOMPARE(card.GetValueTextWithUnit(row), withUnit);
}

void TestCardBaseDisplay::listValue_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("value");

    // GetListValue maps an item index to its value: item 1 carries value element 5.
    QTest::newRow("item with value element") << int(Lst) << 1 << 5;
    QTest::newRow("item in list order") << int(Lst) << 2 << 3;
    // An index past the last item gives -1.
    QTest::newRow("past the last item") << int(Lst) << 3 << -1;
    QTest::newRow("plain text list") << int(Dipsw) << 1 << 1;
    QTest::newRow("plain text list ends") << int(Dipsw) << 2 << -1;
    // A row that is not a list returns the item number itself.
    QTest::newRow("not a list: item itself") << int(N16) << 7 << 7;
}

void TestCardBaseDisplay::listValue() {
    QFETCH(int, row);
    QFETCH(int, item);
    QFETCH(int, value);
    CTestCard card;
    QCOMPARE(card.GetListValue(row, item), value);
}

void TestCardBaseDisplay::parameterNames() {
    CTestCard card;
    QCOMPARE(card.GetParameterName(Cut), QStringLiteral("Cut"));
    // RowCount is one past the last row, so it has no name. An index of -1 gives an empty value
    // text.
    QCOMPARE(card.GetParameterName(RowCount), QString());
    QCOMPARE(card.GetValueText(-1), QString());
    QCOMPARE(card.GetCardName().GetLongName(), QStringLiteral("VX-TEST - Test card"));
    QCOMPARE(card.GetCardName().GetShortName(), QStringLiteral("TEST"));
    QCOMPARE(card.GetDipSwitchLabel(), QStringLiteral("SW4-8"));
}

QTEST_GUILESS_MAIN(TestCardBaseDisplay)
#include "tst_cardbase_display.moc"
