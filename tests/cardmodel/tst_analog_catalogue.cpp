// The analog card models in the I/O catalogue: the class and identity each code and model string
// creates, the size and shape of every model's tables, the constant answers, and the four-channel
// current input's tables row by row.

#include "AnalogTestSupport.h"

#include "cardmodel/CardTables.h"
#include "cardmodel/cards/CCardA102.h"
#include "cardmodel/cards/CCardA104.h"
#include "cardmodel/cards/CCardA108.h"
#include "cardmodel/cards/CCardA112.h"
#include "cardmodel/cards/CCardA114.h"
#include "cardmodel/cards/CCardA115.h"
#include "cardmodel/cards/CCardA118.h"
#include "cardmodel/cards/CCardA124.h"
#include "cardmodel/cards/CCardA126.h"
#include "cardmodel/cards/CCardA134.h"
#include "cardmodel/cards/CCardA144.h"
#include "cardmodel/cards/CCardA152.h"
#include "cardmodel/cards/CCardA161.h"
#include "cardmodel/cards/CCardQ202.h"
#include "cardmodel/cards/CCardQ204.h"
#include "cardmodel/cards/CCardQ205.h"
#include "cardmodel/cards/CCardQ212.h"
#include "cardmodel/cards/CCardQ214.h"

#include <QStringList>
#include <typeinfo>

// QFETCH needs each column type registered as a metatype. A std::type_info cannot be copied, so
// each row stores its address and models() compares the objects it points to.
Q_DECLARE_METATYPE(const std::type_info*)

using namespace AnalogTest;

// QtTest runs the private slots in declaration order. models() runs once for each row that
// models_data() adds.
class TestAnalogCatalogue : public QObject {
    Q_OBJECT
private slots:
    void models_data();
    void models();
    void nameLookupIsExact();
    void a134ParameterTable();
    void a134MonitorTable();
};

// Each row holds one model's expected identity and table shape. "rows" counts every descriptor,
// group rows included. For A102, two channels of seven keys give 14 rows, the common tmout and
// dipsw give 2 more, and the groups ch01, ch02 and common give 3, so 19. "keys" lists the
// non-group keys in the order they first appear. Input and output word bits are 32 per slot unit
// in every row, so span 4 gives 128.
void TestAnalogCatalogue::models_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("model");
    QTest::addColumn<const std::type_info*>("type");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("monitorRows");
    QTest::addColumn<int>("channelGroups");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("span");
    QTest::addColumn<int>("signedOutputs");
    QTest::addColumn<int>("inputWordBits");
    QTest::addColumn<int>("outputWordBits");
    QTest::addColumn<QString>("dipSwitchLabel");

    // The word order in these strings matters, because models() joins the keys in first-appearance
    // order and compares the text. Channel keys therefore come first, and mavg sits between tmout
    // and dipsw.
    const QString inputKeys = "ch zbase fbase bias gain zscale fscale tmout dipsw";
    const QString averagingKeys = "ch zbase fbase bias gain zscale fscale tmout mavg dipsw";
    // Output models add invdat, errdat and errprc to the input keys. They report no input word
    // bits and carry a signed output count instead.
    const QString outputKeys = "ch zbase fbase bias gain zscale fscale invdat errdat tmout errprc dipsw";
    // clang-format off
    QTest::newRow("A102") << 1 << "VX-A102" << &typeid(CCardA102) << 19 << 2 << 2 << inputKeys << 1 << 0 << 32 << 0 << "SW4-8";
    QTest::newRow("A112") << 2 << "VX-A112" << &typeid(CCardA112) << 19 << 2 << 2 << inputKeys << 1 << 0 << 32 << 0 << "SW4-8";
    QTest::newRow("A104") << 10 << "VX-A104" << &typeid(CCardA104) << 36 << 4 << 4 << averagingKeys << 2 << 0 << 64 << 0 << "SW4-8";
    QTest::newRow("A114") << 12 << "VX-A114" << &typeid(CCardA114) << 36 << 4 << 4 << averagingKeys << 2 << 0 << 64 << 0 << "SW4-8";
    QTest::newRow("A115") << 36 << "VX-A115" << &typeid(CCardA115) << 35 << 4 << 4 << inputKeys << 2 << 0 << 64 << 0 << "SW4-8";
    QTest::newRow("A108") << 240 << "VX-A108" << &typeid(CCardA108) << 68 << 8 << 8 << averagingKeys << 4 << 0 << 128 << 0 << "SW2-8";
    QTest::newRow("A118") << 201 << "VX-A118" << &typeid(CCardA118) << 68 << 8 << 8 << averagingKeys << 4 << 0 << 128 << 0 << "SW2-8";
    QTest::newRow("A124") << 3 << "VX-A124" << &typeid(CCardA124) << 35 << 4 << 4 << inputKeys << 2 << 0 << 64 << 0 << "SW4-8";
    // A126 has no dipsw row. Its 131 rows are 16 channels of seven rows, 17 group rows, and the
    // common tmout and mavg.
    QTest::newRow("A126") << 48 << "VX-A126" << &typeid(CCardA126) << 131 << 16 << 16
                          << "ch zbase fbase bias gain zscale fscale tmout mavg" << 8 << 0 << 256 << 0 << "SW4-8";
    QTest::newRow("A134") << 56 << "VX-A134" << &typeid(CCardA134) << 39 << 4 << 4
                          << "ch zbase fbase bias gain zscale fscale cut tmout dipsw" << 2 << 0 << 64 << 0 << "SW4-8";
    QTest::newRow("A144") << 38 << "VX-A144" << &typeid(CCardA144) << 41 << 4 << 4
                          << "ch zbase fbase bias gain zscale fscale bo tmout unit limit dipsw" << 2 << 0 << 64 << 0 << "SW4-8";
    QTest::newRow("A152") << 42 << "VX-A152" << &typeid(CCardA152) << 24 << 2 << 2
                          << "ch zbase fbase bias gain zscale fscale bo tmout unit cjc limit dipsw" << 1 << 0 << 32 << 0 << "SW4-8";
    // A161 has no bias row, and its channel keys come in an order of their own, so it gets its own
    // key string.
    QTest::newRow("A161") << 217 << "VX-A161" << &typeid(CCardA161) << 14 << 1 << 1
                          << "ch zbase fbase zscale fscale cut avg gain dlvl dedge tmout dipsw" << 1 << 0 << 32 << 0 << "SW4-8";
    QTest::newRow("Q202") << 224 << "VX-Q202" << &typeid(CCardQ202) << 24 << 2 << 2 << outputKeys << 1 << 4 << 0 << 32 << "SW4-8";
    QTest::newRow("Q212") << 40 << "VX-Q212" << &typeid(CCardQ212) << 24 << 2 << 2 << outputKeys << 1 << 2 << 0 << 32 << "SW2-8";
    // Q213 has its own code and model string but the same class as Q212. The class check alone
    // cannot tell the two apart; the identity checks in models() do.
    QTest::newRow("Q213") << 41 << "VX-Q213" << &typeid(CCardQ212) << 24 << 2 << 2 << outputKeys << 1 << 2 << 0 << 32 << "SW2-8";
    QTest::newRow("Q204") << 14 << "VX-Q204" << &typeid(CCardQ204) << 44 << 4 << 4 << outputKeys << 2 << 4 << 0 << 64 << "SW4-8";
    QTest::newRow("Q205") << 225 << "VX-Q205" << &typeid(CCardQ205) << 44 << 4 << 4 << outputKeys << 2 << 4 << 0 << 64 << "SW4-8";
    QTest::newRow("Q214") << 222 << "VX-Q214" << &typeid(CCardQ214) << 44 << 4 << 4 << outputKeys << 2 << 4 << 0 << 64 << "SW2-8";
    // clang-format on
}

// Both factory routes must give the same class and identity. After that, the table shape, output
// counts and register reach are checked on one card made by code.
void TestAnalogCatalogue::models() {
    QFETCH(int, code);
    QFETCH(QString, model);
    QFETCH(const std::type_info*, type);
    QFETCH(int, rows);
    QFETCH(int, monitorRows);
    QFETCH(int, channelGroups);
    QFETCH(QString, keys);
    QFETCH(int, span);
    QFETCH(int, signedOutputs);
    QFETCH(int, inputWordBits);
    QFETCH(int, outputWordBits);
    QFETCH(QString, dipSwitchLabel);

    const CIOCardType factory;
    // The first element of the list comes from the numeric code and the second from the model
    // string, so each pass checks one route.
    for (const CardRef& card : {factory.CreateByCode(code), factory.CreateByName(model)}) {
        QVERIFY(card);
        // typeid on the dereferenced card yields its dynamic class. A factory that returns a
        // related but different class fails here even when all the identity strings match.
        QVERIFY(typeid(*card) == *type);
        QCOMPARE(card->GetTypeCode(), code);
        QCOMPARE(card->GetModelName(), model);
        QCOMPARE(card->GetCardName().GetModel(), model);
    }
    const CardRef card = factory.CreateByCode(code);

    QCOMPARE(card->GetDescriptorCount(), rows);
    QCOMPARE(card->GetMonitorRowCount(), monitorRows);
    QStringList distinctKeys;
    QStringList groups;
    // Every channel repeats the same keys, so only the first occurrence of each non-group key is
    // kept. Every group row is collected, in table order.
    for (const ParameterDescriptor& row : card->GetDescriptors()) {
        const QString key = QString::fromLatin1(row.key);
        if (row.type == ParameterType::Group) {
            groups << key;
        } else if (!distinctKeys.contains(key)) {
            distinctKeys << key;
        }
    }
    QCOMPARE(distinctKeys.join(u' '), keys);
    // The channel groups in order, then the common group.
    QCOMPARE(groups.size(), channelGroups + 1);
    for (int channel = 0; channel < channelGroups; ++channel) {
        // ChannelGroupKey(0) names the first channel group, which the A134 table below shows as
        // "ch01".
        QCOMPARE(groups[channel], QString::fromLatin1(CardTables::ChannelGroupKey(channel)));
    }
    QCOMPARE(groups.last(), QStringLiteral("common"));

    QCOMPARE(card->GetSlotSpan(), span);
    QCOMPARE(card->GetSignedOutputCount(), signedOutputs);
    // Every row in models_data expects no discrete or unsigned outputs and no single input or
    // output bits, whatever the model.
    QCOMPARE(card->GetDiscreteOutputCount(), 0);
    QCOMPARE(card->GetUnsignedOutputCount(), 0);
    QCOMPARE(card->GetInputWordBits(), inputWordBits);
    QCOMPARE(card->GetOutputWordBits(), outputWordBits);
    QCOMPARE(card->GetInputBitCount(), 0);
    QCOMPARE(card->GetOutputBitCount(), 0);
    QCOMPARE(card->GetDipSwitchLabel(), dipSwitchLabel);

    // Every register a row or monitor row uses lies in the units the card occupies, so that the
    // transfers reach it.
    const int end = span * RegisterImage::UnitSize;
    // Adding HighWordOffset to the address gives the last register a row touches. A wide row whose
    // first word fits inside the card's units but whose later word does not still fails.
    for (const ParameterDescriptor& row : card->GetDescriptors()) {
        const int last = row.address + row.HighWordOffset();
        // The row key is the failure message, so a failure names the row that reaches past the
        // card.
        QVERIFY2(last < end, row.key);
    }
    for (const MonitorRowDescriptor& row : card->GetMonitorTable()) {
        for (const int address : row.valueAddresses) {
            QVERIFY(address < end);
        }
        for (const int address : row.labelAddresses) {
            // A label address of 0 is accepted without lookup. Any other must hold a parameter
            // row, because FindDescriptor returns a negative index when none sits there. In A134
            // the labels are the ch, zbase and fbase rows at base, base+1 and base+3.
            QVERIFY(address == 0 || card->FindDescriptor(address) >= 0);
        }
    }
}

// Lookup by model string is case-sensitive. An unknown string still yields a card, which is
// dereferenced unchecked here, with code -1 and model name "unknown".
void TestAnalogCatalogue::nameLookupIsExact() {
    const CIOCardType factory;
    QCOMPARE(factory.CreateByName(QStringLiteral("VX-A134"))->GetTypeCode(), 56);
    const CardRef lower = factory.CreateByName(QStringLiteral("vx-a134"));
    QCOMPARE(lower->GetTypeCode(), -1);
    QCOMPARE(lower->GetModelName(), QStringLiteral("unknown"));
}

namespace {

// One expected descriptor row. CompareRow checks every field except offset against the actual row;
// the address is checked separately.
struct ExpectedRow {
    ParameterType type;
    const char* key;
    int offset; // from the channel's base register; absolute for the common rows
    std::int64_t minimum;
    std::int64_t maximum;
    int defaultValue;
    int radix;
    int decimals;
    int isSigned;
    const char* listKey;
    int unitCode;
    std::uint32_t flags;
};

// A failing QCOMPARE returns only from this helper, so callers must check QTest::currentTestFailed
// to stop. The address is passed in because channel rows add their channel's base. A null listKey
// compares equal to an empty one, and editorMask must be 0 on every row.
void CompareRow(const ParameterDescriptor& actual, const ExpectedRow& expected, int address) {
    QCOMPARE(actual.type, expected.type);
    QCOMPARE(QString::fromLatin1(actual.key), QString::fromLatin1(expected.key));
    QCOMPARE(actual.address, address);
    QCOMPARE(actual.minimum, expected.minimum);
    QCOMPARE(actual.maximum, expected.maximum);
    QCOMPARE(actual.defaultValue, expected.defaultValue);
    QCOMPARE(actual.radix, expected.radix);
    QCOMPARE(actual.decimals, expected.decimals);
    QCOMPARE(actual.isSigned, expected.isSigned);
    QCOMPARE(QString::fromLatin1(actual.listKey ? actual.listKey : ""),
             QString::fromLatin1(expected.listKey ? expected.listKey : ""));
    QCOMPARE(actual.unitCode, expected.unitCode);
    QCOMPARE(actual.flags, expected.flags);
    QCOMPARE(actual.editorMask, 0);
}

} // namespace

// The A134 table is four channel blocks of 9 rows each (group, ch list, then seven numbers),
// followed by the common group and its two rows, 39 in all. For channel 1 at base 20, ch sits at
// 20, zbase at 21, fbase at 23, bias at 25 and cut at 29. The two 32-bit rows are two offsets
// apart.
void TestAnalogCatalogue::a134ParameterTable() {
    // The full limits apply to the two 32-bit rows and to every group row.
    constexpr std::int64_t Lo = FullMinimum;
    constexpr std::int64_t Hi = FullMaximum;
    using enum ParameterType;
    // clang-format off
    const ExpectedRow channel[] = {
        {Number32, "zbase",  1, Lo, Hi, 0, 10, 2, 1, nullptr, 12, 1},
        {Number32, "fbase",  3, Lo, Hi, 0, 10, 2, 1, nullptr, 12, 1},
        {Number16, "bias",   5, -32000, 32000, 0, 10, 2, 1, nullptr, 1, 3},
        {Number16, "gain",   6, -32000, 32000, 10000, 10, 4, 1, nullptr, -1, 3},
        {Number16, "zscale", 7, -32000, 32000, 0, 10, 0, 1, nullptr, -1, 1},
        {Number16, "fscale", 8, -32000, 32000, 10000, 10, 0, 1, nullptr, -1, 1},
        {Number16, "cut",    9, 0, 50, 10, 10, 1, 0, nullptr, 1, 0},
    };
    const ExpectedRow common[] = {
        {Number16, "tmout", 60, 0, 999, 10, 10, 1, 1, nullptr, 6, 0},
        {List,     "dipsw",  0, 0, 1, 0, 0, 0, 0, "dipsw", -1, 0},
    };
    // clang-format on
    const CardRef card = Make(QStringLiteral("VX-A134"));
    QCOMPARE(card->GetDescriptorCount(), 39);
    const char* const groups[] = {"ch01", "ch02", "ch03", "ch04"};
    // Channels 3 and 4 lie 200 registers above channels 1 and 2.
    const int bases[] = {20, 40, 220, 240};
    int index = 0;
    for (int c = 0; c < 4; ++c) {
        CompareRow(card->GetDescriptor(index++), {Group, groups[c], 0, Lo, Hi, 0, 0, 0, 0, nullptr, -1, 0},
                   0);
        // The ch row sits at the channel base itself. It is a list of range choices 0..5 drawn
        // from the "range" list.
        CompareRow(card->GetDescriptor(index++), {List, "ch", 0, 0, 5, 0, 0, 0, 0, "range", -1, 1}, bases[c]);
        for (const ExpectedRow& row : channel) {
            CompareRow(card->GetDescriptor(index++), row, bases[c] + row.offset);
        }
        // Stops at the first channel that differs and names it, instead of carrying on through the
        // remaining channels.
        if (QTest::currentTestFailed()) {
            QFAIL(qPrintable(QStringLiteral("channel %1 differs").arg(c + 1)));
        }
    }
    // Four blocks of 9 rows end at index 36, where the common group starts.
    QCOMPARE(index, 36);
    CompareRow(card->GetDescriptor(index++), {Group, "common", 0, Lo, Hi, 0, 0, 0, 0, nullptr, -1, 0}, 0);
    for (const ExpectedRow& row : common) {
        // Common rows carry absolute addresses: tmout at 60 and dipsw at 0.
        CompareRow(card->GetDescriptor(index++), row, row.offset);
    }
}

// There is one Scaled16 row per channel. Its labels read the channel's ch, zbase and fbase rows,
// and its values read three consecutive live registers.
void TestAnalogCatalogue::a134MonitorTable() {
    const CardRef card = Make(QStringLiteral("VX-A134"));
    const auto table = card->GetMonitorTable();
    QCOMPARE(table.size(), size_t{4});
    const int bases[] = {20, 40, 220, 240};
    // Each live block has three registers. Channel 2 follows channel 1 at 13, and channels 3 and 4
    // again sit 200 higher.
    const int lives[] = {10, 13, 210, 213};
    for (size_t row = 0; row < 4; ++row) {
        const MonitorRowDescriptor& d = table[row];
        QCOMPARE(d.kind, MonitorRowKind::Scaled16);
        QVERIFY(d.labelKey == nullptr);
        QCOMPARE(QList<int>(std::begin(d.labelAddresses), std::end(d.labelAddresses)),
                 QList<int>({bases[row], bases[row] + 1, bases[row] + 3}));
        QCOMPARE(QList<int>(std::begin(d.valueAddresses), std::end(d.valueAddresses)),
                 QList<int>({lives[row], lives[row] + 1, lives[row] + 2}));
        QCOMPARE(QList<int>(std::begin(d.valueDecimals), std::end(d.valueDecimals)), QList<int>({1, 2, 0}));
        // Unit 12 matches the zbase and fbase rows, and unit 1 matches the bias row in the
        // parameter table; -1 shows no unit.
        QCOMPARE(QList<int>(std::begin(d.unitCodes), std::end(d.unitCodes)), QList<int>({12, 1, -1}));
    }
}

QTEST_GUILESS_MAIN(TestAnalogCatalogue)
#include "tst_analog_catalogue.moc"
