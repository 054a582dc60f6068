// Discrete input and output cards and pulse cards: catalogue answers, tables, limits, locks,
// dependent limits, monitor rows and the file fragment.
#include "cardmodel/CCardInterface.h"
#include "cardmodel/CIOCardType.h"
#include "cardmodel/TestCardLanguage.h"
#include "cardmodel/cards/CCardB401.h"
#include "cardmodel/cards/CCardB411.h"
#include "cardmodel/cards/CCardB412.h"
#include "cardmodel/cards/CCardB413.h"
#include "cardmodel/cards/CCardB421.h"
#include "cardmodel/cards/CCardB422.h"
#include "cardmodel/cards/CCardB431.h"
#include "cardmodel/cards/CCardB501.h"
#include "cardmodel/cards/CCardB502.h"
#include "cardmodel/cards/CCardB503.h"
#include "cardmodel/cards/CCardB504.h"
#include "cardmodel/cards/CCardB511.h"
#include "cardmodel/cards/CCardB512.h"
#include "cardmodel/cards/CCardB513.h"
#include "cardmodel/cards/CCardB514.h"
#include "cardmodel/cards/CCardB515.h"
#include "cardmodel/cards/CCardB516.h"
#include "cardmodel/cards/CCardB521.h"
#include "cardmodel/cards/CCardB522.h"
#include "cardmodel/cards/CCardB531.h"
#include "cardmodel/cards/CCardB532.h"
#include "cardmodel/cards/CCardP601.h"
#include "cardmodel/cards/CCardP602.h"
#include "cardmodel/cards/CCardP611.h"
#include "foundation/CPrivateException.h"
#include "foundation/CXmlReaderWriter.h"

#include <QTest>
#include <typeinfo>

// Lets a data column hold a pointer to the expected dynamic type; typeid results live for the
// whole program, so the pointer stays valid.
Q_DECLARE_METATYPE(const std::type_info*)

namespace {

// Runs the edit and returns the message of a thrown CPrivateException, or an empty string when the
// edit is accepted; other exception types pass through. A refusal reads like
// "rangeerr|Time-out|0.0|99.9".
template <typename Edit> QString Failure(Edit edit) {
    try {
        edit();
    } catch (const CPrivateException& error) {
        return error.message();
    }
    return {};
}

// Each call builds the card from a fresh CIOCardType by model name.
CardRef Create(const QString& model) {
    return CIOCardType().CreateByName(model);
}

// Index of the n-th row (0-based) with that key.
int RowOf(const CCardInterface& card, const char* key, int occurrence = 0) {
    for (int index = 0; index < card.GetDescriptorCount(); ++index) {
        // Because of the short-circuit, occurrence counts down only on rows whose key matches;
        // occurrence 2 returns the third "fbase" row, and fewer matches than that give -1.
        if (qstrcmp(card.GetDescriptor(index).key, key) == 0 && occurrence-- == 0) {
            return index;
        }
    }
    return -1;
}

// Snapshot of every register with its modified flag in bit 16, so a modified 0x1234 reads 0x11234;
// comparing snapshots shows that a refused edit changed neither values nor flags.
std::vector<std::uint32_t> Image(const CCardInterface& card) {
    std::vector<std::uint32_t> image(RegisterImage::Size);
    for (int address = 0; address < RegisterImage::Size; ++address) {
        image[static_cast<size_t>(address)] =
            card.GetRegister(address) | (card.IsModified(address) ? 0x10000u : 0u);
    }
    return image;
}

} // namespace

// init runs before every test function and reloads the test language, so each test starts with the
// texts from TestDiscreteCards.lng.
class TestDiscreteCards : public QObject {
    Q_OBJECT
private slots:
    void init() { QVERIFY(m_language.Load(QStringLiteral("TestDiscreteCards.lng"))); }
    void catalogue_data();
    void catalogue();
    void invertMask_data();
    void invertMask();
    void commonRows();
    void monitorRows_data();
    void monitorRows();
    void pulseCounter_data();
    void pulseCounter();
    void pulseOutputPreset_data();
    void pulseOutputPreset();
    void pulseOutputRows();
    void fileRoundTrip_data();
    void fileRoundTrip();
    void productTexts_data();
    void productTexts();

private:
    TestCardLanguage m_language;
};

void TestDiscreteCards::catalogue_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("model");
    QTest::addColumn<const std::type_info*>("type");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("monitorRows");
    QTest::addColumn<QString>("keys"); // every row's key in table order, groups included
    // span, signed out, discrete out, unsigned out, input word bits, output word bits, input bits,
    // output bits
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QString>("dipLabel");

    // Shared key lists: input cards, output cards, the single-row quad cards, pulse counters and
    // the pulse output card each use one table layout.
    const QString in = QStringLiteral("common tmout smpltm");
    const QString out = QStringLiteral("do invdat tmout errprc dipsw");
    const QString none = QStringLiteral("common");
    const QString counter =
        QStringLiteral("ch01 fbase ofpreset preset ch02 fbase ofpreset preset "
                       "ch03 fbase ofpreset preset ch04 fbase ofpreset preset common tmout");
    const QString pulseOut =
        QStringLiteral("ch01 pmax ont offt preset ch02 pmax ont offt preset "
                       "ch03 pmax ont offt preset ch04 pmax ont offt preset common tmout dipsw");
    // Puts one data row per model; the address of the type_info is stored, matching the pointer
    // column declared above.
    auto row = [](const char* name, int code, const char* model, const std::type_info& type, int rows,
                  int mon, const QString& keys, QList<int> answers, const char* dip) {
        QTest::newRow(name) << code << QString::fromLatin1(model) << &type << rows << mon << keys << answers
                            << QString::fromLatin1(dip);
    };
    row("B401", 5, "VX-B401", typeid(CCardB401), 3, 1, in, {1, 0, 0, 0, 0, 0, 4, 0}, "SW4-8");
    row("B411", 27, "VX-B411", typeid(CCardB411), 3, 1, in, {1, 0, 0, 0, 0, 0, 16, 0}, "SW4-8");
    row("B412", 26, "VX-B412", typeid(CCardB412), 3, 1, in, {1, 0, 0, 0, 0, 0, 16, 0}, "SW4-8");
    row("B413", 28, "VX-B413", typeid(CCardB413), 3, 1, in, {1, 0, 0, 0, 0, 0, 16, 0}, "SW4-8");
    row("B421", 32, "VX-B421", typeid(CCardB421), 3, 1, in, {1, 0, 0, 0, 0, 0, 8, 0}, "SW4-8");
    row("B422", 33, "VX-B422", typeid(CCardB422), 3, 1, in, {1, 0, 0, 0, 0, 0, 8, 0}, "SW4-8");
    row("B431", 29, "VXQ-B431", typeid(CCardB431), 1, 2, none, {2, 0, 0, 0, 0, 0, 32, 0}, "SW4-8");
    row("B501", 6, "VX-B501", typeid(CCardB501), 5, 1, out, {1, 0, 4, 0, 0, 0, 0, 4}, "SW4-8");
    row("B502", 7, "VX-B502", typeid(CCardB502), 5, 1, out, {1, 0, 4, 0, 0, 0, 0, 4}, "SW4-8");
    row("B503", 8, "VX-B503", typeid(CCardB503), 5, 1, out, {1, 0, 4, 0, 0, 0, 0, 4}, "SW4-8");
    row("B504", 64, "VX-B504", typeid(CCardB504), 5, 1, out, {1, 0, 4, 0, 0, 0, 0, 4}, "SW2-8");
    row("B511", 16, "VX-B511", typeid(CCardB511), 5, 1, out, {1, 0, 0, 0, 0, 0, 0, 16}, "SW4-8");
    row("B512", 17, "VX-B512", typeid(CCardB512), 5, 1, out, {1, 0, 16, 0, 0, 0, 0, 16}, "SW4-8");
    row("B513", 20, "VX-B513", typeid(CCardB513), 5, 1, out, {1, 0, 16, 0, 0, 0, 0, 16}, "SW2-8");
    row("B514", 21, "VX-B514", typeid(CCardB514), 5, 2, out, {1, 0, 16, 0, 0, 0, 1, 16}, "SW2-8");
    row("B515", 22, "VX-B515", typeid(CCardB515), 5, 2, out, {1, 0, 16, 0, 0, 0, 3, 16}, "SW2-8");
    row("B516", 23, "VX-B516", typeid(CCardB516), 5, 2, out, {1, 0, 16, 0, 0, 0, 3, 16}, "SW2-8");
    row("B521", 76, "VX-B521", typeid(CCardB521), 5, 1, out, {1, 0, 8, 0, 0, 0, 0, 16}, "SW2-8");
    row("B522", 77, "VX-B522", typeid(CCardB522), 5, 1, out, {1, 0, 8, 0, 0, 0, 0, 16}, "SW2-8");
    row("B531", 18, "VX-B531", typeid(CCardB531), 5, 2, out, {2, 0, 32, 0, 0, 0, 0, 32}, "SW2-8");
    row("B532", 24, "VXQ-B532", typeid(CCardB532), 1, 2, none, {2, 0, 32, 0, 0, 0, 0, 32}, "SW2-8");
    // Pulse counters report 128 input word bits and pulse outputs 64 output word bits, where the
    // discrete cards report their points as bit counts instead.
    row("P601", 43, "VX-P601", typeid(CCardP601), 18, 4, counter, {4, 0, 0, 0, 128, 0, 0, 0}, "SW4-8");
    row("P602", 205, "VX-P602", typeid(CCardP602), 18, 4, counter, {4, 0, 0, 0, 128, 0, 0, 0}, "SW4-8");
    row("P611", 220, "VX-P611", typeid(CCardP611), 23, 8, pulseOut, {2, 0, 0, 4, 0, 64, 0, 0}, "SW4-8");
}

void TestDiscreteCards::catalogue() {
    QFETCH(int, code);
    QFETCH(QString, model);
    QFETCH(const std::type_info*, type);
    QFETCH(int, rows);
    QFETCH(int, monitorRows);
    QFETCH(QString, keys);
    QFETCH(QList<int>, answers);
    QFETCH(QString, dipLabel);

    // Creating by code and by name must give the same concrete class, type code and model name;
    // the dynamic type is compared through the type names.
    for (const CardRef& card : {CIOCardType().CreateByCode(code), CIOCardType().CreateByName(model)}) {
        QCOMPARE(QByteArray(typeid(*card).name()), QByteArray(type->name()));
        QCOMPARE(card->GetTypeCode(), code);
        QCOMPARE(card->GetModelName(), model);
    }
    // The table checks use a card built by code; both paths were shown equal above.
    const CardRef card = CIOCardType().CreateByCode(code);
    QCOMPARE(card->GetDescriptorCount(), rows);
    QCOMPARE(card->GetMonitorRowCount(), monitorRows);
    QStringList actualKeys;
    for (const ParameterDescriptor& row : card->GetDescriptors()) {
        actualKeys << QString::fromLatin1(row.key);
    }
    // The keys must match in number, order and spelling, group rows included.
    QCOMPARE(actualKeys.join(u' '), keys);
    const QList<int> actual{card->GetSlotSpan(),
                            card->GetSignedOutputCount(),
                            card->GetDiscreteOutputCount(),
                            card->GetUnsignedOutputCount(),
                            card->GetInputWordBits(),
                            card->GetOutputWordBits(),
                            card->GetInputBitCount(),
                            card->GetOutputBitCount()};
    QCOMPARE(actual, answers);
    QCOMPARE(card->GetDipSwitchLabel(), dipLabel);
    // No model in this table shows a report.
    QVERIFY(!card->ShowsReport());
}

void TestDiscreteCards::invertMask_data() {
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("type");
    QTest::addColumn<qint64>("highest");
    // Value 5 is binary 101, so points 1 and 3 show on and the rest off; highest sets every point,
    // 0xF for four points.
    QTest::addColumn<QString>("display"); // of the value 5

    QTest::newRow("B501: 4 points") << "VX-B501" << int(ParameterType::Bits4) << qint64(0xF)
                                    << "on,off,on,off";
    QTest::newRow("B504: 4 points") << "VX-B504" << int(ParameterType::Bits4) << qint64(0xF)
                                    << "on,off,on,off";
    QTest::newRow("B521: 8 points") << "VX-B521" << int(ParameterType::Bits8) << qint64(0xFF)
                                    << "on,off,on,off,off,off,off,off";
    QTest::newRow("B516: 16 points") << "VX-B516" << int(ParameterType::Bits16) << qint64(0xFFFF)
                                     << "on,off,on," + QStringLiteral("off,").repeated(12) + "off";
    QTest::newRow("B531: 32 points") << "VX-B531" << int(ParameterType::Bits32) << qint64(0xFFFFFFFF)
                                     << "on,off,on," + QStringLiteral("off,").repeated(28) + "off";
}

void TestDiscreteCards::invertMask() {
    QFETCH(QString, model);
    QFETCH(int, type);
    QFETCH(qint64, highest);
    QFETCH(QString, display);

    const CardRef card = Create(model);
    const int row = RowOf(*card, "invdat");
    const ParameterDescriptor& descriptor = card->GetDescriptor(row);
    QCOMPARE(int(descriptor.type), type);
    // Every one of these masks sits at address 29 as an unsigned hexadecimal row that starts at 0
    // and is never locked.
    QCOMPARE(descriptor.address, 29);
    QCOMPARE(descriptor.radix, 16);
    QCOMPARE(descriptor.isSigned, 0);
    QCOMPARE(card->GetValue(row), 0u);
    QVERIFY(!card->IsLocked(row));

    card->SetValue(row, 5);
    QCOMPARE(card->GetValueText(row), display);
    card->SetValue(row, highest);
    QCOMPARE(card->GetValue(row), quint32(highest));
    // For masks under 32 points, one past the highest (0x10 for four points) is refused with a
    // range message and leaves every register and flag as it was.
    if (type != int(ParameterType::Bits32)) {
        const auto before = Image(*card);
        QVERIFY(Failure([&] { card->SetValue(row, highest + 1); }).startsWith(QStringLiteral("rangeerr|")));
        QVERIFY(Image(*card) == before);
    } else {
        // All 32 points set must fill the second word as well.
        QCOMPARE(card->GetRegister(30), 0xFFFF); // the high word of a 32-point mask
    }
}

void TestDiscreteCards::commonRows() {
    // Inputs: time-out and sampling time with their defaults.
    const CardRef input = Create(QStringLiteral("VX-B401"));
    // Time-out is shown with one decimal and the unit in brackets, sampling time with its unit
    // after the value.
    QCOMPARE(input->GetValueTextWithUnit(RowOf(*input, "tmout")), QStringLiteral("1.0 (s)"));
    QCOMPARE(input->GetValueTextWithUnit(RowOf(*input, "smpltm")), QStringLiteral("2 ms"));
    QCOMPARE(Failure([&] { input->SetValueText(RowOf(*input, "tmout"), QStringLiteral("100.0")); }),
             QStringLiteral("rangeerr|Time-out|0.0|99.9"));
    // Only the message kind is checked for the sampling time, not its label or bounds.
    QCOMPARE(Failure([&] { input->SetValue(RowOf(*input, "smpltm"), 8); }).section(u'|', 0, 0),
             QStringLiteral("rangeerr"));
    input->SetValueText(RowOf(*input, "tmout"), QStringLiteral("99.9"));
    // 99.9 is stored as 999, so the time-out is kept in tenths of a second.
    QCOMPARE(input->GetRegister(60), 999);

    // Outputs: the error handling follows the DIP switches until software setting is chosen.
    const CardRef output = Create(QStringLiteral("VX-B501"));
    const int errprc = RowOf(*output, "errprc");
    const int dipsw = RowOf(*output, "dipsw");
    // Error handling starts locked while dipsw shows "DIP switch"; writing 1 to dipsw unlocks it,
    // and value 1 of errprc reads "Hold" and lands in register 61.
    QCOMPARE(output->GetValueText(dipsw), QStringLiteral("DIP switch"));
    QVERIFY(output->IsLocked(errprc));
    QVERIFY(!output->IsLocked(dipsw));
    output->SetValue(dipsw, 1);
    QVERIFY(!output->IsLocked(errprc));
    output->SetValue(errprc, 1);
    QCOMPARE(output->GetValueText(errprc), QStringLiteral("Hold"));
    QCOMPARE(output->GetRegister(61), 1);
}

void TestDiscreteCards::monitorRows_data() {
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("firstBit");
    QTest::addColumn<int>("bitCount");

    // Columns: monitor row index, register it reads, first bit number shown and bit count; cards
    // with two monitor rows read their second word from address 11.
    QTest::newRow("B401") << "VX-B401" << 0 << 10 << 0 << 4;
    QTest::newRow("B421") << "VX-B421" << 0 << 10 << 0 << 8;
    QTest::newRow("B413") << "VX-B413" << 0 << 10 << 0 << 16;
    QTest::newRow("B431 low half") << "VXQ-B431" << 0 << 10 << 0 << 16;
    QTest::newRow("B431 high half") << "VXQ-B431" << 1 << 11 << 16 << 16;
    QTest::newRow("B503") << "VX-B503" << 0 << 10 << 0 << 4;
    QTest::newRow("B522") << "VX-B522" << 0 << 10 << 0 << 8;
    QTest::newRow("B512") << "VX-B512" << 0 << 10 << 0 << 16;
    QTest::newRow("B514 outputs") << "VX-B514" << 0 << 10 << 0 << 16;
    QTest::newRow("B514 input") << "VX-B514" << 1 << 11 << 0 << 1;
    QTest::newRow("B515 inputs") << "VX-B515" << 1 << 11 << 0 << 3;
    QTest::newRow("B516 inputs") << "VX-B516" << 1 << 11 << 0 << 3;
    QTest::newRow("B531 high half") << "VX-B531" << 1 << 11 << 16 << 16;
    QTest::newRow("B532 low half") << "VXQ-B532" << 0 << 10 << 0 << 16;
    QTest::newRow("B532 high half") << "VXQ-B532" << 1 << 11 << 16 << 16;
}

void TestDiscreteCards::monitorRows() {
    QFETCH(QString, model);
    QFETCH(int, row);
    QFETCH(int, address);
    QFETCH(int, firstBit);
    QFETCH(int, bitCount);

    const CardRef card = Create(model);
    // Register 11 gets 0x8005, whose top bit is set, so the sign extension expected below can be
    // seen.
    card->SetRegister(10, 0x1234);
    card->SetRegister(11, 0x8005);
    CMonitorUnit unit;
    card->GetMonitorRow(row, unit);
    QCOMPARE(unit.kind, int(CMonitorUnit::Nothing)); // nothing before the first status read

    // Once status is valid the same row turns into bit lamps.
    card->SetStatusValid(true);
    card->GetMonitorRow(row, unit);
    QCOMPARE(unit.kind, int(CMonitorUnit::BitLamps));
    // The expected bits are the register read as a signed 16-bit word and widened, so 0x8005 gives
    // -32763 and 0x1234 gives 4660.
    QCOMPARE(unit.bits, static_cast<std::int32_t>(static_cast<std::int16_t>(card->GetRegister(address))));
    QCOMPARE(unit.firstBit, firstBit);
    QCOMPARE(unit.bitCount, bitCount);
    QVERIFY(unit.label.isEmpty());
}

void TestDiscreteCards::pulseCounter_data() {
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("channel");
    QTest::addRow("P601 channel 1") << "VX-P601" << 0;
    QTest::addRow("P601 channel 4") << "VX-P601" << 3;
    QTest::addRow("P602 channel 2") << "VX-P602" << 1;
}

void TestDiscreteCards::pulseCounter() {
    QFETCH(QString, model);
    QFETCH(int, channel);

    const CardRef card = Create(model);
    // Each channel's registers sit 200 above the previous channel's, so channel index 3 finds
    // fbase at 623, ofpreset at 621 and preset at 610.
    const int unit = 200 * channel;
    const int fbase = RowOf(*card, "fbase", channel);
    const int ofpreset = RowOf(*card, "ofpreset", channel);
    const int preset = RowOf(*card, "preset", channel);
    QCOMPARE(card->GetDescriptor(fbase).address, unit + 23);
    QCOMPARE(card->GetDescriptor(ofpreset).address, unit + 21);
    QCOMPARE(card->GetDescriptor(preset).address, unit + 10);
    // Preset is flagged LiveOnly, so it is not written to files.
    QVERIFY(card->GetDescriptor(preset).HasFlag(LiveOnly));

    // The count range is all ones at first and shown with its hexadecimal form.
    QCOMPARE(card->GetRegister(unit + 23), 0xFFFF);
    QCOMPARE(card->GetRegister(unit + 24), 0xFFFF);
    // Words 23 and 24 both hold 0xFFFF, read together as 4294967295, shown with eight hexadecimal
    // digits.
    QCOMPARE(card->GetValueTextWithUnit(fbase), QStringLiteral("4294967295 (0xffffffff)"));
    const auto before = Image(*card);
    // Three refusals: 0 is under the minimum of 1, 2 is over the overflow preset's maximum of 1,
    // and 2 to the 32nd does not fit 32 bits, which gives the input error instead of a range
    // message.
    QCOMPARE(Failure([&] { card->SetValueText(fbase, QStringLiteral("0")); }),
             QStringLiteral("rangeerr|Count range|1|4294967295"));
    QCOMPARE(Failure([&] { card->SetValueText(ofpreset, QStringLiteral("2")); }),
             QStringLiteral("rangeerr|Preset on overflow|0|1"));
    QCOMPARE(Failure([&] { card->SetValueText(fbase, QStringLiteral("4294967296")); }),
             QStringLiteral("inpierr"));
    // None of the refused texts may touch a register or a modified flag.
    QVERIFY(Image(*card) == before);

    card->SetValueText(fbase, QStringLiteral("100000"));
    QCOMPARE(card->GetRegister32(unit + 23), 100000u);
    // 100000 is 0x186a0, padded to eight digits because the row spans two words.
    QCOMPARE(card->GetValueTextWithUnit(fbase), QStringLiteral("100000 (0x000186a0)"));
    card->SetValueText(preset, QStringLiteral("4294967295"));
    QCOMPARE(card->GetRegister32(unit + 10), 0xFFFFFFFFu);
    // The full 32-bit preset is accepted and marks its register modified.
    QVERIFY(card->IsModified(unit + 10));

    // The monitor shows each channel's 32-bit count without label.
    card->SetStatusValid(true);
    CMonitorUnit row;
    // The monitor row index equals the channel index; the row reads the registers the preset was
    // just written to, so it shows 4294967295.
    card->GetMonitorRow(channel, row);
    QCOMPARE(row.kind, int(CMonitorUnit::ValueText));
    QCOMPARE(row.valueText, QStringLiteral("4294967295"));
    QVERIFY(row.label.isEmpty());
}

void TestDiscreteCards::pulseOutputPreset_data() {
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("pmax");
    QTest::addColumn<QString>("preset");
    QTest::addColumn<QString>("error");

    QTest::newRow("at the count limit") << 0 << "500"
                                        << "500"
                                        << "";
    QTest::newRow("above the count limit") << 0 << "500"
                                           << "501"
                                           << "rangeerr|Preset|0|500";
    // An empty pmax keeps the default count limit of 10000, which then bounds the preset.
    QTest::newRow("default limit") << 1 << ""
                                   << "10000"
                                   << "";
    QTest::newRow("above the default limit") << 1 << ""
                                             << "10001"
                                             << "rangeerr|Preset|0|10000";
    QTest::newRow("channel 4 own limit") << 3 << "65535"
                                         << "65535"
                                         << "";
    QTest::newRow("zero") << 2 << "1"
                          << "0"
                          << "";
    // Text that is not a number gives the input error, not a range message.
    QTest::newRow("not a number") << 2 << "1"
                                  << "x"
                                  << "inpierr";
}

void TestDiscreteCards::pulseOutputPreset() {
    QFETCH(int, channel);
    QFETCH(QString, pmax);
    QFETCH(QString, preset);
    QFETCH(QString, error);

    const CardRef card = Create(QStringLiteral("VX-P611"));
    if (!pmax.isEmpty()) {
        // The count limit is written first because the preset's upper bound follows it.
        card->SetValueText(RowOf(*card, "pmax", channel), pmax);
    }
    const int row = RowOf(*card, "preset", channel);
    const auto before = Image(*card);
    QCOMPARE(Failure([&] { card->SetValueText(row, preset); }), error);
    // An accepted preset reads back as the same text and marks its register modified; a refused
    // one leaves the snapshot unchanged.
    if (error.isEmpty()) {
        QCOMPARE(QString::number(card->GetValue(row)), preset);
        QVERIFY(card->IsModified(card->GetDescriptor(row).address));
    } else {
        QVERIFY(Image(*card) == before);
    }
}

void TestDiscreteCards::pulseOutputRows() {
    const CardRef card = Create(QStringLiteral("VX-P611"));
    // Channel placement: two channels per unit, the preset on the channel's first live register.
    const int addresses[4][4] = {
        {32, 33, 34, 10}, {52, 53, 54, 13}, {232, 233, 234, 210}, {252, 253, 254, 213}};
    // Channels 1 and 2 lie in the first unit and channels 3 and 4 at the same offsets plus 200;
    // each offt row names "ont" as its listKey.
    for (int c = 0; c < 4; ++c) {
        QCOMPARE(card->GetDescriptor(RowOf(*card, "pmax", c)).address, addresses[c][0]);
        QCOMPARE(card->GetDescriptor(RowOf(*card, "ont", c)).address, addresses[c][1]);
        QCOMPARE(card->GetDescriptor(RowOf(*card, "offt", c)).address, addresses[c][2]);
        QCOMPARE(card->GetDescriptor(RowOf(*card, "preset", c)).address, addresses[c][3]);
        QCOMPARE(card->GetDescriptor(RowOf(*card, "offt", c)).listKey, "ont");
    }
    const int pmax = RowOf(*card, "pmax");
    // The default 10000 is 0x2710, shown with four hexadecimal digits for this one-word row.
    QCOMPARE(card->GetValueTextWithUnit(pmax), QStringLiteral("10000 (0x2710)"));
    QCOMPARE(Failure([&] { card->SetValueText(pmax, QStringLiteral("0")); }),
             QStringLiteral("rangeerr|Count limit|1|65535"));

    // Pulse times follow the DIP switches until software setting is chosen.
    const int ont = RowOf(*card, "ont");
    // Locks are checked on the first ont and on the fourth channel's offt; pmax stays unlocked,
    // and writing 1 to dipsw unlocks ont.
    QVERIFY(card->IsLocked(ont));
    QVERIFY(card->IsLocked(RowOf(*card, "offt", 3)));
    QVERIFY(!card->IsLocked(pmax));
    card->SetValue(RowOf(*card, "dipsw"), 1);
    QVERIFY(!card->IsLocked(ont));
    card->SetValue(ont, 1);
    // Value 1 of ont is shown as "2 ms".
    QCOMPARE(card->GetValueText(ont), QStringLiteral("2 ms"));

    // Monitor: the four targets, then the four current counts.
    card->SetStatusValid(true);
    // Monitor row 0 shows the target from register 11, and row 7 shows the current count from
    // register 213, the fourth channel's preset address.
    card->SetRegister(11, 300);
    card->SetRegister(213, 65535);
    CMonitorUnit target;
    card->GetMonitorRow(0, target);
    QCOMPARE(target.label, QStringLiteral("Target"));
    QCOMPARE(target.valueText, QStringLiteral("300"));
    CMonitorUnit current;
    card->GetMonitorRow(7, current);
    QCOMPARE(current.label, QStringLiteral("Current"));
    QCOMPARE(current.valueText, QStringLiteral("65535"));
}

void TestDiscreteCards::fileRoundTrip_data() {
    QTest::addColumn<QString>("model");
    QTest::newRow("B401") << "VX-B401";
    QTest::newRow("B531") << "VX-B531";
    QTest::newRow("B532") << "VXQ-B532";
    QTest::newRow("P602") << "VX-P602";
    QTest::newRow("P611") << "VX-P611";
}

void TestDiscreteCards::fileRoundTrip() {
    QFETCH(QString, model);
    const CardRef source = Create(model);
    // Give every row a value of its own that its limits accept.
    source->SetRegister(0, 1);
    for (int index = 0; index < source->GetDescriptorCount(); ++index) {
        const ParameterDescriptor& row = source->GetDescriptor(index);
        if (!row.IsValueRow() || row.address == 0) {
            continue;
        }
        // Rows with a maximum above 1000000 get 100000 plus the index; others get the maximum
        // minus the index, clamped into range, so a row with maximum 65535 at index 1 gets 65534
        // and a small maximum falls back to the minimum.
        const std::int64_t value =
            row.maximum > 1000000 ? 100000 + index
                                  : std::clamp<std::int64_t>(row.maximum - index, row.minimum, row.maximum);
        source->SetValue(index, value);
    }
    // The card writes its fragment under /root/slot of a new document, as it would inside a node
    // file.
    CXmlReaderWriter xml;
    xml.CreateDocument(QStringLiteral("root"));
    xml.AppendElement(QStringLiteral("/root"), QStringLiteral("slot"));
    source->SaveXml(xml, QStringLiteral("/root/slot"));

    // The target is built from the type text that the save wrote, so that text must name the same
    // model.
    const CardRef target = Create(xml.GetText(QStringLiteral("/root/slot/type")));
    QCOMPARE(target->GetModelName(), model);
    // Read back as a version 3.22 file; rows flagged LiveOnly must come back as 0 and every other
    // row equal to the source.
    target->LoadXml(xml, QStringLiteral("/root/slot"), QStringLiteral("3.22"));
    for (int index = 0; index < source->GetDescriptorCount(); ++index) {
        const ParameterDescriptor& row = source->GetDescriptor(index);
        if (row.HasFlag(LiveOnly)) {
            QCOMPARE(target->GetValue(index), 0u); // presets are not kept in files
        } else {
            QCOMPARE(target->GetValue(index), source->GetValue(index));
        }
    }
}

void TestDiscreteCards::productTexts_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("model");
    for (const char* language : {"English", "Japanese"}) {
        for (const char* model :
             {"VX-B401", "VX-B411", "VX-B412", "VX-B413", "VX-B421",  "VX-B422", "VXQ-B431", "VX-B501",
              "VX-B502", "VX-B503", "VX-B504", "VX-B511", "VX-B512",  "VX-B513", "VX-B514",  "VX-B515",
              "VX-B516", "VX-B521", "VX-B522", "VX-B531", "VXQ-B532", "VX-P601", "VX-P602",  "VX-P611"}) {
            // Each model is checked in each language, with rows named like "English VX-B401".
            QTest::addRow("%s %s", language, model)
                << QString::fromLatin1(language) << QString::fromLatin1(model);
        }
    }
}

void TestDiscreteCards::productTexts() {
    // Every text the product shows for these models is there, in both languages.
    QFETCH(QString, language);
    QFETCH(QString, model);
    // Product texts for the discrete cards are loaded in the row's language; MissingTexts lists
    // the keys the card uses that have no text there, and the test fails naming them all.
    QVERIFY(m_language.LoadProductTexts(QStringLiteral("discrete"), language));
    const CardRef card = CIOCardType().CreateByName(model);
    QStringList missing = TestCardLanguage::MissingTexts(*card);
    QVERIFY2(missing.isEmpty(),
             qPrintable(QStringLiteral("missing texts: ") + missing.join(QStringLiteral(", "))));
}

QTEST_GUILESS_MAIN(TestDiscreteCards)
#include "tst_discrete_cards.moc"
