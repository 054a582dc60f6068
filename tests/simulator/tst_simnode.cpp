/*
 * Drives SimNode in-process with raw request payloads built by CADPCOMInterface and compares the
 * answers byte for byte, with no serial line involved. The helpers below build the expected
 * answers: Item for a selected item's text, Status for an address with a status byte. Most tests
 * start from BuildDemoNode, which fills all 32 slots and provides items at addresses 63 and 64;
 * others place cards by hand with AddCard or BuildNode. Text commands act on the item last
 * selected at the same address, so every Command here follows a Select. Where an answer must not
 * depend on the clock, live motion is switched off first.
 */
#include "cardmodel/CCOMCardType.h"
#include "cardmodel/CCardInterface.h"
#include "cardmodel/CCardSlot.h"
#include "cardmodel/CIOCardType.h"
#include "comm/CADPCOMInterface.h"
#include "simulator/DemoNode.h"
#include "simulator/SimNodeFromConfiguration.h"

#include <QTest>
#include <set>

// The node model of the simulator, driven directly with request payloads (no line).
class TestSimNode : public QObject {
    Q_OBJECT
private slots:
    void demoNodeHoldsEveryFamily();
    void demoCardsComeFromTheCatalogue();
    void ioCardFromTheCardModel();
    void comCardFromTheCardModel();
    void cardPlacement();
    void buildNodeSeam();
    void registerReadAnswer();
    void registerReadFailures_data();
    void registerReadFailures();
    void settingModeGovernsWrites();
    void readOnlyRegistersKeepTheirValues();
    void dipSwitchBit();
    void liveValuesMoveUnlessWritten();
    void comCardItems();
    void activeMapFollowsTheScanItem();
    void textCommandsNeedASelection();
    void adapterItems();
    void loopTestName();
    void itemValueParsing_data();
    void itemValueParsing();
    void malformedRequests_data();
    void malformedRequests();
    void missingComCard();
};

namespace {
// Turns a hex literal into bytes so expected frames can be written as hex; split literals in the
// callers are joined by the compiler first. For example, P("0501") gives the two bytes 0x05 and
// 0x01.
QByteArray P(const char* hex) {
    return QByteArray::fromHex(hex);
}

QByteArray Ask(SimNode& node, const QByteArray& payload, std::int64_t now = 0) {
    return node.HandleRequest(payload, now).value_or(QByteArray("<none>"));
}

QByteArray Item(int address, const char* text) {
    QByteArray answer;
    // An item answer is the address byte, a zero byte, the item's text and a carriage return. For
    // address 63 and "DSET:0" that gives 3F 00, the six text bytes, then 0D.
    answer.append(static_cast<char>(address)).append('\0').append(text).append('\r');
    return answer;
}

// A refused item or command answer is the address byte followed by the status byte, plus a
// carriage return when text is true. Every call in this file passes true.
QByteArray Status(int address, int status, bool text) {
    QByteArray answer;
    answer.append(static_cast<char>(address)).append(static_cast<char>(status));
    if (text) {
        answer.append('\r');
    }
    return answer;
}

QByteArray Select(int address, int item) {
    return CADPCOMInterface::ReadItemRequest(address, item);
}

QByteArray Command(int address, const char* text) {
    return CADPCOMInterface::TextCommandRequest(address, QString::fromLatin1(text));
}
} // namespace

void TestSimNode::demoNodeHoldsEveryFamily() {
    SimNode node;
    BuildDemoNode(node);
    // Each pair is a head slot and its type code. The spans of these twelve cards cover all 32
    // units, and register 2 of each head unit must read back the type code.
    const std::vector<std::pair<int, int>> expected{{0, 1}, {1, 56}, {3, 42},   {4, 217}, {5, 40},  {6, 14},
                                                    {8, 5}, {9, 21}, {10, 220}, {12, 43}, {16, 80}, {24, 88}};
    std::uint32_t map = 0;
    for (const auto& [slot, code] : expected) {
        QVERIFY(node.HasCard(slot));
        QCOMPARE(node.CardTypeCode(slot), code);
        QCOMPARE(int(node.GetRegister(slot, 2)), code);
        // Only head slots enter the map. The card at 16 sets bit 16 but none of the bits 17 to 23
        // that it covers.
        map |= 1u << slot;
    }
    QCOMPARE(node.CardSpan(16), 8);
    QCOMPARE(node.CardSpan(24), 8);
    QCOMPARE(node.CardSpan(12), 4);
    // HeadSlotOf maps a covered unit back to its card: unit 31 lies inside the 8-unit card whose
    // head is 24.
    QCOMPARE(node.HeadSlotOf(31), 24);
    QCOMPARE(node.HeadSlotOf(2), 1);
    QCOMPARE(node.ActiveMap(), map);
    QVERIFY(node.HasComCard());
    QCOMPARE(node.ComModel(), QStringLiteral("VX-L10"));
    // Every slot is taken.
    for (int unit = 0; unit < 32; ++unit) {
        // No unit may be left uncovered: a negative result from HeadSlotOf would mean an empty
        // slot.
        QVERIFY(node.HeadSlotOf(unit) >= 0);
    }
    SimNode other;
    // The second argument selects the communication card model. VX-L50 adds network items, such as
    // item 20.
    BuildDemoNode(other, QStringLiteral("VX-L50"));
    QCOMPARE(other.ComModel(), QStringLiteral("VX-L50"));
    QCOMPARE(other.ItemText(63, 20).value_or(QString()), QStringLiteral("IP_ADDR:192.168.0.250"));
}

void TestSimNode::demoCardsComeFromTheCatalogue() {
    const CIOCardType factory;
    const std::vector<SimCardSpec> cards = DemoCards();
    QCOMPARE(cards.size(), std::size_t(12));
    int used = 0;
    for (const SimCardSpec& entry : cards) {
        const CardRef card = factory.CreateByCode(entry.typeCode);
        QCOMPARE(card->GetTypeCode(), entry.typeCode); // a catalogue code
        QCOMPARE(entry.span, card->GetSlotSpan());
        // A card spec carries 200 registers for each unit it spans, so an 8-unit card carries
        // 1600.
        QCOMPARE(entry.registers.size(), std::size_t(entry.span * 200));
        // Register 60 must match the card model's default for that type code, which shows the demo
        // images start from the catalogue defaults.
        QCOMPARE(int(entry.registers[60]), int(card->GetRegister(60))); // the model's defaults
        // Register 90, which SimNode reads back as the version, is at least 100 in every demo
        // card.
        QVERIFY(entry.registers[90] >= 100);
        used += entry.span;
    }
    // The spans add up to exactly the 32 units of the node.
    QCOMPARE(used, 32);
    SimNode node;
    QVERIFY(BuildNode(node, cards, ComCardSpecOf(DemoConfiguration())));
    // One card of every family.
    QStringList families;
    for (const SimCardSpec& entry : cards) {
        families << CIOCardType::ModelOf(entry.typeCode);
    }
    // The list follows the order of DemoCards, so changing that order breaks this comparison even
    // if the set of families stays the same.
    QCOMPARE(families, (QStringList{"VX-A102", "VX-A134", "VX-A152", "VX-A161", "VX-Q212", "VX-Q204",
                                    "VX-B401", "VX-B514", "VX-P611", "VX-P601", "VX-H702", "VX-E801"}));
}

void TestSimNode::ioCardFromTheCardModel() {
    CCardSlot configuration;
    configuration.Reset();
    const CardRef card = CIOCardType().CreateByCode(56); // VX-A134, 2 slots
    card->SetRegister(0, 1);
    card->SetRegister(20, 3);
    card->SetRegister(240, 1234);
    // SetCard takes the index that SlotOrder gives for slot 7, not the slot number itself.
    configuration.SetCard(SlotOrder::IndexOf(7), card);
    SimNode node;
    QVERIFY(BuildNodeFromConfiguration(node, configuration));
    QCOMPARE(node.CardTypeCode(7), 56);
    QCOMPARE(node.CardSpan(7), 2);
    QCOMPARE(int(node.GetRegister(7, 20)), 3);
    // Register 240 of the card model lands in unit 8, register 40, because each unit owns 200
    // registers: 240 = 200 + 40.
    QCOMPARE(int(node.GetRegister(8, 40)), 1234);
    // Registers the test never set keep the card model's defaults.
    QCOMPARE(int(node.GetRegister(7, 26)), 10000); // "gain" default
    // Register 0 set to 1 shows up as bit 0x80 of register 6, the same rule that dipSwitchBit
    // checks.
    QCOMPARE(int(node.GetRegister(7, 6)) & 0x80, 0x80);
    QCOMPARE(node.ActiveMap(), 1u << 7);
}

void TestSimNode::comCardFromTheCardModel() {
    SimNode node;
    BuildDemoNode(node);
    // ItemText returns the item's name and value joined by a colon.
    QCOMPARE(node.ItemText(63, 8).value_or(QString()), QStringLiteral("SCAN:FFFFFFFF"));
    QCOMPARE(node.ItemText(63, 10).value_or(QString()), QStringLiteral("TIMEOUT:30"));
    QCOMPARE(node.ItemText(63, 4).value_or(QString()), QStringLiteral("DMODEL:VX-L10"));
    // Building again on the same node replaces the communication card, and with it its items.
    BuildDemoNode(node, QStringLiteral("VX-L50"));
    QCOMPARE(node.ItemText(63, 20).value_or(QString()), QStringLiteral("IP_ADDR:192.168.0.250"));
    QCOMPARE(node.ItemText(63, 21).value_or(QString()), QStringLiteral("SUBNET:255.255.255.0"));
    QCOMPARE(node.ItemText(63, 22).value_or(QString()), QStringLiteral("DEF_GW:192.168.0.1"));
    QCOMPARE(node.ItemText(63, 24).value_or(QString()), QStringLiteral("TIMEOUT:30"));
    QCOMPARE(node.ItemText(63, 27).value_or(QString()), QStringLiteral("DMAC1:00:80:4C:"));
    // Every model of the catalogue, and a model string it does not know.
    for (const CatalogueEntry& entry : CCOMCardType::Entries()) {
        // Catalogue entries with a negative type code are skipped and never built.
        if (entry.typeCode < 0) {
            continue;
        }
        BuildDemoNode(node, QString::fromLatin1(entry.model));
        QCOMPARE(node.ComModel(), QString::fromLatin1(entry.model));
        QCOMPARE(node.ItemText(63, 4).value_or(QString()), QStringLiteral("DMODEL:") + entry.model);
    }
    // A model that is not in the catalogue is still built and reported exactly as given. The I/O
    // cards stay in place, so slot 16 still holds type code 80.
    BuildDemoNode(node, QStringLiteral("VX-L99"));
    QCOMPARE(node.ComModel(), QStringLiteral("VX-L99"));
    QCOMPARE(node.ItemText(63, 4).value_or(QString()), QStringLiteral("DMODEL:VX-L99"));
    QCOMPARE(node.CardTypeCode(16), 80);
}

void TestSimNode::cardPlacement() {
    SimNode node;
    // The arguments are head slot, type code and span. This card covers units 29 and 30.
    QVERIFY(node.AddCard(29, 10, 2));
    QVERIFY(!node.AddCard(30, 1, 1)); // covered by the card in 29
    // Unit 31 plus a span of 2 would run past the last unit, 31.
    QVERIFY(!node.AddCard(31, 1, 2)); // does not fit
    QVERIFY(!node.AddCard(28, 1, 2)); // would cover 29
    QVERIFY(!node.AddCard(-1, 1, 1));
    QVERIFY(!node.AddCard(32, 1, 1));
    // A span of 0 is refused.
    QVERIFY(!node.AddCard(0, 1, 0));
    QVERIFY(node.AddCard(31, 1, 1));
    QCOMPARE(node.ActiveMap(), (1u << 29) | (1u << 31));
    QVERIFY(node.RemoveCard(29));
    // A second removal fails because slot 29 no longer holds a card head.
    QVERIFY(!node.RemoveCard(29));
    // Removing the card also frees unit 30, which it covered.
    QCOMPARE(node.HeadSlotOf(30), -1);
    QVERIFY(node.AddCard(30, 1, 1));
}

void TestSimNode::buildNodeSeam() {
    SimNode node;
    // The image holds 400 registers, that is 2 units of 200 each, to match the span of 2 given
    // below.
    std::vector<std::uint16_t> image(400, 0);
    image[0] = 1;    // software setting
    image[20] = 3;   // first channel range
    // Index 221 is unit 3, register 21, because the card's head is at unit 2.
    image[221] = 77; // second unit, register 21
    image[90] = 0;   // no version: the default
    // Each spec lists head slot, type code, span, register image and an empty last list. The third
    // spec collides with the second at slot 7.
    const std::vector<SimCardSpec> cards{{2, 56, 2, image, {}}, {7, 5, 1, {}, {}}, {7, 6, 1, {}, {}}};
    const std::vector<SimItem> items{{4, "DMODEL", SimItemKind::Text, 0, false, false, "VX-L31"},
                                     {8, "SCAN", SimItemKind::Hex32, 0, false, true, "000000FF"}};
    // BuildNode reports the failure but keeps the cards it placed before it, which the checks that
    // follow rely on.
    QVERIFY(!BuildNode(node, cards, SimComCardSpec{"VX-L31", items})); // the second card in 7 does not fit
    QCOMPARE(node.CardTypeCode(2), 56);
    QCOMPARE(node.CardTypeCode(7), 5);
    QCOMPARE(int(node.GetRegister(2, 20)), 3);
    QCOMPARE(int(node.GetRegister(3, 21)), 77);
    QCOMPARE(int(node.GetRegister(2, 6)) & 0x80, 0x80);
    QCOMPARE(int(node.GetRegister(2, 90)), SimNode::DefaultVersion);
    // Register 1, which switches setting mode, starts at 0 even though register 0 is 1.
    QCOMPARE(int(node.GetRegister(2, 1)), 0);
    QCOMPARE(node.ItemText(63, 4).value_or(QString()), QStringLiteral("DMODEL:VX-L31"));
    // Item 90 belongs to the standard item set, so its absence shows that the given list replaced
    // that set rather than extending it.
    QVERIFY(!node.ItemText(63, 90)); // the given items replace the standard ones
    QCOMPARE(node.ActiveMap(), (1u << 2) | (1u << 7));
    // Building again starts from an empty node.
    QVERIFY(BuildNode(node, {{0, 1, 1, {}, {}}}, SimComCardSpec{}));
    QVERIFY(!node.HasCard(2));
    QVERIFY(!node.HasComCard());
}

void TestSimNode::registerReadAnswer() {
    SimNode node;
    BuildDemoNode(node);
    node.SetLiveMotion(false);
    node.SetRegister(5, 20, 0xABCD);
    // The answer reads address 05, then 00 and 83, start register 02, count 01 and access status
    // 00. After that comes each register as a big-endian word: 0028 is 40, the type code of the
    // card in slot 5.
    QCOMPARE(Ask(node, CADPCOMInterface::ReadMultipleRequest(5, 2, 1)).toHex(' '),
             P("0500830201000028").toHex(' '));
    // Reading registers 19 to 21 returns the written 0xABCD in the middle word, with zeros on both
    // sides because live motion is off.
    QCOMPARE(Ask(node, CADPCOMInterface::ReadMultipleRequest(5, 19, 3)).toHex(' '), P("050083130300"
                                                                                      "0000"
                                                                                      "ABCD"
                                                                                      "0000")
                                                                                        .toHex(' '));
    // Register 90 (5A) reads as the word 0078.
    QCOMPARE(Ask(node, CADPCOMInterface::ReadMultipleRequest(5, 90, 1)).toHex(' '), P("05008"
                                                                                      "35A0100"
                                                                                      "0078")
                                                                                        .toHex(' '));
}

void TestSimNode::registerReadFailures_data() {
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("answer");
    // A unit with no card still gets a full answer with zero values, but its access status is 01.
    QTest::newRow("unit without card") << CADPCOMInterface::ReadMultipleRequest(2, 2, 2)
                                       << P("020083020201"
                                            "00000000");
    // Register 199 plus a count of 2 runs past the unit's 200 registers. That gives access status
    // 02, again with zero values.
    QTest::newRow("past register 199") << CADPCOMInterface::ReadMultipleRequest(0, 199, 2)
                                       << P("000083C70202"
                                            "00000000");
    // Addresses 40 and 63 get only two bytes back: the address and 01, with no register data.
    QTest::newRow("address 40") << CADPCOMInterface::ReadMultipleRequest(40, 2, 1) << P("2801");
    QTest::newRow("address 63") << CADPCOMInterface::ReadMultipleRequest(63, 2, 1) << P("3F01");
    // A count of 0 is answered with access status 00 and no register words.
    QTest::newRow("count 0") << CADPCOMInterface::ReadMultipleRequest(0, 2, 0) << P("000083020000");
}

void TestSimNode::registerReadFailures() {
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, answer);
    SimNode node;
    node.AddCard(0, 1, 1);
    node.SetLiveMotion(false);
    QCOMPARE(Ask(node, request).toHex(' '), answer.toHex(' '));
}

void TestSimNode::settingModeGovernsWrites() {
    SimNode node;
    node.AddCard(4, 14, 2);
    const std::uint16_t one = 1;
    const std::uint16_t zero = 0;
    const std::uint16_t value = 0x1234;
    auto write = [&](int address, int reg, const std::uint16_t* v) {
        // Each write answer is the address, 00 90, start register, count and an access status
        // byte.
        return Ask(node, CADPCOMInterface::WriteMultipleRequest(address, reg, 1, v));
    };
    // Outside setting mode: access status 3, nothing written.
    QCOMPARE(write(4, 60, &value).toHex(' '), P("0400903C0103").toHex(' '));
    QCOMPARE(int(node.GetRegister(4, 60)), 0);
    QCOMPARE(write(5, 20, &value).toHex(' '), P("050090140103").toHex(' '));
    // Setting mode is register 1 of the first unit; then both units take writes.
    QCOMPARE(write(4, 1, &one).toHex(' '), P("040090010100").toHex(' '));
    QVERIFY(node.IsSettingMode(4));
    QVERIFY(node.IsSettingMode(5));
    QCOMPARE(write(4, 60, &value).toHex(' '), P("0400903C0100").toHex(' '));
    QCOMPARE(write(5, 20, &value).toHex(' '), P("050090140100").toHex(' '));
    QCOMPARE(int(node.GetRegister(5, 20)), 0x1234);
    // Register 1 of a following unit does not switch the card's mode.
    QCOMPARE(write(4, 1, &zero).toHex(' '), P("040090010100").toHex(' '));
    QCOMPARE(write(5, 1, &one).toHex(' '), P("050090010103").toHex(' '));
    QVERIFY(!node.IsSettingMode(4));
    // Without strictness every write is taken.
    node.SetStrictSettingMode(false);
    QCOMPARE(write(4, 60, &one).toHex(' '), P("0400903C0100").toHex(' '));
    // Unit without card, registers past 199.
    QCOMPARE(write(9, 1, &one).toHex(' '), P("090090010101").toHex(' '));
    QCOMPARE(Ask(node, CADPCOMInterface::WriteMultipleRequest(4, 199, 1, &one)).toHex(' '),
             P("040090C70100").toHex(' '));
    const std::uint16_t two[] = {1, 2};
    // Register 199 with a count of 2 runs past the unit, giving access status 02.
    QCOMPARE(Ask(node, CADPCOMInterface::WriteMultipleRequest(4, 199, 2, two)).toHex(' '),
             P("040090C70202").toHex(' '));
    // An address outside the I/O range gets only its address byte and 01, as reads do.
    QCOMPARE(Ask(node, CADPCOMInterface::WriteMultipleRequest(40, 1, 1, two)).toHex(' '),
             P("2801").toHex(' '));
}

void TestSimNode::readOnlyRegistersKeepTheirValues() {
    SimNode node;
    node.AddCard(0, 5, 1);
    node.SetStrictSettingMode(false);
    const std::uint16_t values[] = {9, 9, 9, 9, 9, 9, 9};
    // One request writes 9 into registers 0 to 6 of the unit.
    Ask(node, CADPCOMInterface::WriteMultipleRequest(0, 0, 7, values));
    QCOMPARE(int(node.GetRegister(0, 0)), 9); // register 0 is taken as written
    // The write leaves the type code in register 2 and the value of register 6 unchanged.
    QCOMPARE(int(node.GetRegister(0, 2)), 5);
    QCOMPARE(int(node.GetRegister(0, 6)), 0);
    Ask(node, CADPCOMInterface::WriteMultipleRequest(0, 90, 1, values));
    // The version register ignores writes and keeps DefaultVersion.
    QCOMPARE(int(node.GetRegister(0, 90)), SimNode::DefaultVersion);
}

void TestSimNode::dipSwitchBit() {
    SimNode node;
    // The fourth argument is the register image, here with register 0 = 1, so register 6 starts
    // with bit 0x80 set.
    node.AddCard(3, 1, 1, {1});
    QCOMPARE(int(node.GetRegister(3, 6)), 0x80);
    node.SetDipSoftware(3, false);
    QCOMPARE(int(node.GetRegister(3, 6)), 0);
    node.SetDipSoftware(3, true);
    // mid(6) skips the six header bytes of the read answer, which leaves the single register word.
    QCOMPARE(Ask(node, CADPCOMInterface::ReadMultipleRequest(3, 6, 1)).mid(6).toHex(), QByteArray("0080"));
}

void TestSimNode::liveValuesMoveUnlessWritten() {
    SimNode node;
    using Motion = SimLiveValue::Motion;
    const std::vector<SimLiveValue> live{
        {.unit = 0, .reg = 10, .motion = Motion::Wave, .low = -100, .high = 100, .wave = 1},
        {.unit = 1, .reg = 10, .motion = Motion::Wave, .low = 0, .high = 50, .wave = 2},
        {.unit = 0,
         .reg = 12,
         .wide = true,
         .motion = Motion::Count,
         .low = 65530,
         .high = 65540,
         .countStepMs = 100},
        {.unit = 0, .reg = 14, .motion = Motion::Switch, .mask = 0x0003},
        {.unit = 2, .reg = 10, .motion = Motion::Wave, .low = 0, .high = 9}, // beyond the span: ignored
    };
    std::vector<std::uint16_t> image(400, 0);
    image[14] = 0x0100; // a bit outside the switched ones
    QVERIFY(node.AddCard(0, 56, 2, image, live));
    auto read = [&](int unit, int reg, int count, std::int64_t now) {
        // The read drops the six-byte answer header, so only the register words are compared.
        return Ask(node, CADPCOMInterface::ReadMultipleRequest(unit, reg, count), now).mid(6);
    };
    const QByteArray at0 = read(0, 10, 10, 0);
    const QByteArray at1500 = read(0, 10, 10, 1500);
    QVERIFY(at0 != at1500);
    // Reading again at the same time gives the same bytes, so the values depend only on now and
    // not on the number of reads.
    QCOMPARE(read(0, 10, 10, 1500), at1500); // a function of the time
    std::set<int> switched;
    // Live registers are updated when they are read, so each pass reads first and then inspects
    // GetRegister. The loop takes 241 samples, one every 250 over 0 to 60000.
    for (std::int64_t now = 0; now <= 60000; now += 250) {
        read(0, 10, 10, now);
        read(1, 10, 1, now);
        // The first wave has a negative low bound, so the register is read back as signed 16-bit.
        const auto wave = static_cast<std::int16_t>(node.GetRegister(0, 10));
        QVERIFY2(wave >= -100 && wave <= 100, qPrintable(QString::number(wave)));
        QVERIFY(node.GetRegister(1, 10) <= 50);
        // The range 65530 to 65540 crosses 65536, so the count must carry into the high word,
        // register 13.
        const std::uint32_t count = node.GetRegister(0, 12) + 65536u * node.GetRegister(0, 13);
        QVERIFY2(count >= 65530 && count <= 65540, qPrintable(QString::number(count)));
        QCOMPARE(node.GetRegister(0, 14) & ~0x0003, 0x0100);
        switched.insert(node.GetRegister(0, 14));
        // Nothing else moves.
        QCOMPARE(int(node.GetRegister(0, 11)), 0);
        QCOMPARE(int(node.GetRegister(1, 11)), 0);
    }
    // A mask of 0x0003 gives four possible values, and every one must appear among the samples.
    QCOMPARE(int(switched.size()), 4); // every combination of the two bits shows up in a minute
    // A written live register keeps its value.
    node.SetStrictSettingMode(false);
    const std::uint16_t preset = 4321;
    // Once written, a live register keeps the written value; a later read at 2700 does not move
    // it.
    Ask(node, CADPCOMInterface::WriteMultipleRequest(0, 10, 1, &preset));
    read(0, 10, 10, 2700);
    QCOMPARE(int(node.GetRegister(0, 10)), 4321);
    // Still values.
    node.SetLiveMotion(false);
    const QByteArray still = read(0, 10, 10, 5000);
    // With motion off, reads at 5000 and at 9000 return the same bytes.
    QCOMPARE(read(0, 10, 10, 9000), still);
}

void TestSimNode::comCardItems() {
    SimNode node;
    BuildDemoNode(node);
    QCOMPARE(Ask(node, Select(63, 4)), Item(63, "DMODEL:VX-L10"));
    QCOMPARE(Ask(node, Select(63, 90)), Item(63, "DVER:2.03"));
    QCOMPARE(Ask(node, Select(63, 10)), Item(63, "TIMEOUT:30"));
    QCOMPARE(Ask(node, Select(63, 8)), Item(63, "SCAN:FFFFFFFF"));
    QCOMPARE(Ask(node, Select(63, 1)), Item(63, "DSET:0"));
    QCOMPARE(Ask(node, Select(63, 9)), Item(63, "DUPMAP:0101177B"));
    // There is no item 55, so the answer is StatusNoItem.
    QCOMPARE(Ask(node, Select(63, 55)), Status(63, SimNode::StatusNoItem, true));
    // Writes need setting mode.
    QCOMPARE(Ask(node, Select(63, 10)), Item(63, "TIMEOUT:30"));
    // A command is D followed by the value. Outside the communication card's setting mode, the
    // write to TIMEOUT is refused.
    QCOMPARE(Ask(node, Command(63, "D5.5")), Status(63, SimNode::StatusRejected, true));
    QCOMPARE(Ask(node, Select(63, 1)), Item(63, "DSET:0"));
    // Writing 1 to DSET, item 1, turns setting mode on.
    QCOMPARE(Ask(node, Command(63, "D1")), Item(63, "DSET:1"));
    QVERIFY(node.IsComSettingMode());
    QCOMPARE(Ask(node, Select(63, 10)), Item(63, "TIMEOUT:30"));
    // TIMEOUT has one decimal place, so 5.5 is stored as 55.
    QCOMPARE(Ask(node, Command(63, "D5.5")), Item(63, "TIMEOUT:55"));
    // 0.05 has too many places, and 6553.6 would be 65536, past the 16-bit limit. Both are bad
    // values.
    QCOMPARE(Ask(node, Command(63, "D0.05")), Status(63, SimNode::StatusBadValue, true));
    QCOMPARE(Ask(node, Command(63, "D6553.6")), Status(63, SimNode::StatusBadValue, true));
    QCOMPARE(Ask(node, Select(63, 4)), Item(63, "DMODEL:VX-L10"));
    // DMODEL is refused even in setting mode, and so is DUPMAP below.
    QCOMPARE(Ask(node, Command(63, "DVX-L20")), Status(63, SimNode::StatusRejected, true));
    QCOMPARE(Ask(node, Select(63, 9)), Item(63, "DUPMAP:0101177B"));
    QCOMPARE(Ask(node, Command(63, "D0")), Status(63, SimNode::StatusRejected, true));
    QCOMPARE(Ask(node, Select(63, 1)), Item(63, "DSET:1"));
    // DSET takes only 0 or 1.
    QCOMPARE(Ask(node, Command(63, "D2")), Status(63, SimNode::StatusBadValue, true));
    // A command that does not begin with D is a bad request.
    QCOMPARE(Ask(node, Command(63, "X1")), Status(63, SimNode::StatusBadRequest, true));
    QCOMPARE(Ask(node, Command(63, "D0")), Item(63, "DSET:0"));
    // The stored value is the scaled integer text, not the text that was sent.
    QCOMPARE(node.GetItem(63, 10)->value, QStringLiteral("55"));
}

void TestSimNode::activeMapFollowsTheScanItem() {
    SimNode node;
    BuildDemoNode(node);
    Ask(node, Select(63, 1));
    Ask(node, Command(63, "D1"));
    Ask(node, Select(63, 8));
    // SCAN FF keeps only units 0 to 7. Of the demo's card heads there, slots 0, 1, 3, 4, 5 and 6
    // remain, so the map is 0x7B.
    QCOMPARE(Ask(node, Command(63, "DFF")), Item(63, "SCAN:000000FF"));
    QCOMPARE(node.ActiveMap(), 0x7Bu);
    // DUPMAP reports the active map, which is now reduced by SCAN.
    QCOMPARE(Ask(node, Select(63, 9)), Item(63, "DUPMAP:0000007B"));
    node.RemoveCard(0);
    // Removing the card in slot 0 clears bit 0, so 0x7B becomes 0x7A.
    QCOMPARE(node.ActiveMap(), 0x7Au);
}

void TestSimNode::textCommandsNeedASelection() {
    SimNode node;
    BuildDemoNode(node);
    // Without a prior selection, a command gets StatusNoItem at addresses 63 and 64 alike.
    QCOMPARE(Ask(node, Command(63, "D1")), Status(63, SimNode::StatusNoItem, true));
    QCOMPARE(Ask(node, Command(64, "D1")), Status(64, SimNode::StatusNoItem, true));
    // A failed selection forgets the earlier one.
    Ask(node, Select(63, 1));
    Ask(node, Select(63, 77));
    QCOMPARE(Ask(node, Command(63, "D1")), Status(63, SimNode::StatusNoItem, true));
    // Selections are per address.
    Ask(node, Select(63, 1));
    Ask(node, Select(64, 1));
    // Selecting at 64 does not replace the selection at 63. The command turns on only the
    // communication card's setting mode, not the adapter's.
    QCOMPARE(Ask(node, Command(63, "D1")), Item(63, "DSET:1"));
    QVERIFY(!node.IsAdapterSettingMode());
    // I/O units have no items.
    QCOMPARE(Ask(node, Select(5, 1)), Status(5, SimNode::StatusNoItem, true));
    QCOMPARE(Ask(node, Command(5, "D1")), Status(5, SimNode::StatusNoItem, true));
    // Address 70 matches no unit at all and gets StatusNoUnit.
    QCOMPARE(Ask(node, Select(70, 1)), Status(70, SimNode::StatusNoUnit, true));
}

void TestSimNode::adapterItems() {
    SimNode node;
    BuildDemoNode(node);
    node.SetLiveMotion(false);
    QCOMPARE(Ask(node, Select(64, 10)), Item(64, "DLPON:0"));
    QCOMPARE(Ask(node, Select(64, 90)), Item(64, "DVER:1.10"));
    // Loop test only in setting mode.
    Ask(node, Select(64, 10));
    // The loop test item refuses writes until the adapter is in setting mode.
    QCOMPARE(Ask(node, Command(64, "D1")), Status(64, SimNode::StatusRejected, true));
    Ask(node, Select(64, 1));
    QCOMPARE(Ask(node, Command(64, "D1")), Item(64, "DSET:1"));
    Ask(node, Select(64, 10));
    QCOMPARE(Ask(node, Command(64, "D1")), Item(64, "DLPON:1"));
    QVERIFY(node.IsLoopTestOn());
    // Output words: item 11 + slot, "D%X".
    QCOMPARE(Ask(node, Select(64, 11 + 6)), Item(64, "DOUT:0"));
    // The hex value is split into words: the low word FFFF goes to register 10 of unit 6 and the
    // high word 1F40 to register 11.
    QCOMPARE(Ask(node, Command(64, "D1F40FFFF")), Item(64, "DOUT:1F40FFFF"));
    QCOMPARE(int(node.GetRegister(6, 10)), 0xFFFF);
    QCOMPARE(int(node.GetRegister(6, 11)), 0x1F40);
    QCOMPARE(node.OutputValue(17).value_or(0), 0x1F40FFFFu);
    QCOMPARE(Ask(node, Command(64, "DXYZ")), Status(64, SimNode::StatusBadValue, true));
    // Nine hex digits do not fit in 32 bits.
    QCOMPARE(Ask(node, Command(64, "D123456789")), Status(64, SimNode::StatusBadValue, true));
    // Item 43 would be slot 32, which does not exist.
    QCOMPARE(Ask(node, Select(64, 43)), Status(64, SimNode::StatusNoItem, true));
    // Loop test off: outputs are refused.
    Ask(node, Select(64, 10));
    QCOMPARE(Ask(node, Command(64, "D0")), Item(64, "DLPON:0"));
    Ask(node, Select(64, 20));
    // With the loop test off, the output item of slot 9 (20 = 11 + 9) refuses writes.
    QCOMPARE(Ask(node, Command(64, "D1")), Status(64, SimNode::StatusRejected, true));
    Ask(node, Select(64, 1));
    QCOMPARE(Ask(node, Command(64, "D0")), Item(64, "DSET:0"));
    // The adapter's version is not writable.
    Ask(node, Select(64, 90));
    QCOMPARE(Ask(node, Command(64, "D9")), Status(64, SimNode::StatusRejected, true));
}

void TestSimNode::loopTestName() {
    SimNode node;
    // Only the name of item 10 changes. This works on a node with no cards, because the adapter
    // answers without them.
    node.SetLoopTestName(QStringLiteral("DLPX"));
    QCOMPARE(Ask(node, Select(64, 10)), Item(64, "DLPX:0"));
}

void TestSimNode::itemValueParsing_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("decimals"); // negative: no places, that many bits
    QTest::addColumn<bool>("isSigned");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kept"); // empty: refused
    const int dec = int(SimItemKind::Decimal);
    const int hex = int(SimItemKind::Hex32);
    const int ip = int(SimItemKind::IpAddress);
    const int txt = int(SimItemKind::Text);
    // The value is scaled by ten per decimal place, so with one place "3.0" and "3" both become
    // 30.
    QTest::newRow("decimal with its places") << dec << 1 << false << "3.0"
                                             << "30";
    QTest::newRow("decimal without places") << dec << 1 << false << "3"
                                            << "30";
    QTest::newRow("decimal too many places") << dec << 1 << false << "3.05"
                                             << "";
    // The largest value with one place is 6553.5, which gives 65535, the 16-bit unsigned maximum.
    QTest::newRow("decimal largest") << dec << 1 << false << "6553.5"
                                     << "65535";
    QTest::newRow("decimal too large") << dec << 0 << false << "65536"
                                       << "";
    QTest::newRow("decimal negative unsigned") << dec << 0 << false << "-1"
                                               << "";
    // A signed item allows a minus sign: -1.5 with two places gives -150.
    QTest::newRow("decimal negative signed") << dec << 2 << true << "-1.5"
                                             << "-150";
    QTest::newRow("decimal empty") << dec << 0 << false << ""
                                   << "";
    QTest::newRow("decimal letters") << dec << 0 << false << "1a"
                                     << "";
    QTest::newRow("decimal two points") << dec << 2 << false << "1.2.3"
                                        << "";
    // Thirty-two bits without places accept up to 4294967295 unsigned, or down to -2147483648
    // signed.
    QTest::newRow("decimal 32 bits") << dec << -32 << false << "4294967295"
                                     << "4294967295";
    QTest::newRow("decimal 32 bits too large") << dec << -32 << false << "4294967296"
                                               << "";
    QTest::newRow("decimal 32 bits signed") << dec << -32 << true << "-2147483648"
                                            << "-2147483648";
    QTest::newRow("hex eight digits") << hex << 0 << false << "FFFFFFFF"
                                      << "FFFFFFFF";
    // Hex values are padded to eight upper-case digits.
    QTest::newRow("hex short lower case") << hex << 0 << false << "1f"
                                          << "0000001F";
    QTest::newRow("hex nine digits") << hex << 0 << false << "123456789"
                                     << "";
    QTest::newRow("hex empty") << hex << 0 << false << ""
                               << "";
    QTest::newRow("ip") << ip << 0 << false << "192.168.0.250"
                        << "192.168.0.250";
    // Leading zeros are dropped from each IP field.
    QTest::newRow("ip leading zeros") << ip << 0 << false << "010.000.000.001"
                                      << "10.0.0.1";
    QTest::newRow("ip 256") << ip << 0 << false << "192.168.0.256"
                            << "";
    QTest::newRow("ip three fields") << ip << 0 << false << "192.168.0"
                                     << "";
    QTest::newRow("text") << txt << 0 << false << "any: text"
                          << "any: text";
}

void TestSimNode::itemValueParsing() {
    QFETCH(int, kind);
    QFETCH(int, decimals);
    QFETCH(bool, isSigned);
    QFETCH(QString, text);
    QFETCH(QString, kept);
    SimItem item;
    item.kind = static_cast<SimItemKind>(kind);
    item.decimals = decimals < 0 ? 0 : decimals;
    // Sixteen bits is the width unless the decimals column asks for more.
    item.bits = decimals < 0 ? -decimals : 16;
    item.isSigned = isSigned;
    const std::optional<QString> result = SimNode::ParseItemValue(item, text);
    // An empty kept value means the value must be refused. Text items are always compared, since
    // any text is kept.
    if (kept.isEmpty() && item.kind != SimItemKind::Text) {
        QVERIFY(!result.has_value());
    } else {
        QCOMPARE(result.value_or(QStringLiteral("<refused>")), kept);
    }
}

void TestSimNode::malformedRequests_data() {
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("answer");
    // Requests shorter than an address plus a function get no answer at all.
    QTest::newRow("empty: no answer") << QByteArray() << QByteArray("<none>");
    QTest::newRow("address only: no answer") << P("05") << QByteArray("<none>");
    // An unknown function, a read with an extra byte and a write with a missing byte all get the
    // address followed by 02.
    QTest::newRow("unknown function") << P("050702") << P("0502");
    QTest::newRow("read with an extra byte") << P("0503020100") << P("0502");
    QTest::newRow("write with a missing byte") << P("0510010100") << P("0502");
    // A read-item request whose item number is not all digits gets StatusBadRequest.
    QTest::newRow("item number with a letter") << P("3F49413"
                                                    "10D")
                                               << Status(63, SimNode::StatusBadRequest, true);
}

void TestSimNode::malformedRequests() {
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, answer);
    SimNode node;
    BuildDemoNode(node);
    QCOMPARE(Ask(node, request).toHex(' '), answer.toHex(' '));
}

void TestSimNode::missingComCard() {
    SimNode node;
    node.AddCard(0, 1, 1);
    QVERIFY(!node.HasComCard());
    // Without a communication card, address 63 answers StatusNoUnit to selects and commands alike.
    QCOMPARE(Ask(node, Select(63, 9)), Status(63, SimNode::StatusNoUnit, true));
    QCOMPARE(Ask(node, Command(63, "D1")), Status(63, SimNode::StatusNoUnit, true));
    // The active map still comes from the card heads alone.
    QCOMPARE(node.ActiveMap(), 1u);
    // The adapter still answers.
    QCOMPARE(Ask(node, Select(64, 10)), Item(64, "DLPON:0"));
}

QTEST_GUILESS_MAIN(TestSimNode)
#include "tst_simnode.moc"
