/*
 * Tests the demo node built by BuildDemoNode by reading its registers directly through
 * SimNode::HandleRequest at chosen times on the node's clock, with no serial line in between. Read
 * builds the same multi-register request a monitor cycle sends and decodes the answer into one
 * signed or unsigned 16- or 32-bit value. Live registers are sampled every Cycle over one Minute.
 * Each must stay within its row's bounds and either move or stay fixed, as the row says. Status
 * registers must keep to their bit mask and switch only now and then. The parameter registers of
 * DemoConfiguration's cards must read back unchanged at several times.
 */
#include "cardmodel/CCardInterface.h"
#include "cardmodel/CCardSlot.h"
#include "comm/CADPCOMInterface.h"
#include "simulator/DemoNode.h"

#include <QTest>
#include <map>
#include <set>

// The demo node behaves like a node in operation: only what the cards measure or switch moves, each
// value within what its card can report for its configured range, and the parameters stay put.
class TestDemoNode : public QObject {
    Q_OBJECT
private slots:
    void liveValuesStayInRange_data();
    void liveValuesStayInRange();
    void lampsAndPointsSwitch_data();
    void lampsAndPointsSwitch();
    void parametersHoldStill();
};

namespace {
// Sampling from 0 to Minute inclusive in steps of Cycle gives 241 reads per register and 240 steps
// between them.
constexpr std::int64_t Minute = 60000;
constexpr std::int64_t Cycle = 250;

// Reads one value the way a monitor cycle does, at that time of the node's clock.
std::int64_t Read(SimNode& node, int unit, int reg, bool wide, bool isSigned, std::int64_t now) {
    const QByteArray answer =
        node.HandleRequest(CADPCOMInterface::ReadMultipleRequest(unit, reg, wide ? 2 : 1), now)
            .value_or(QByteArray());
    // A short answer or a nonzero byte at offset 5 counts as failed. The sentinel lies below every
    // low bound in the tables, so the range check reports it with its register and time.
    if (answer.size() < 6 + (wide ? 4 : 2) || answer.at(5) != 0) {
        return std::numeric_limits<std::int64_t>::min();
    }
    // Words are big-endian pairs starting at offset 6: bytes 0x01 0x02 give 258.
    auto word = [&](int k) {
        return std::uint32_t(static_cast<unsigned char>(answer.at(6 + 2 * k))) * 256u +
               static_cast<unsigned char>(answer.at(7 + 2 * k));
    };
    if (wide) {
        // A wide value takes its low word first. Words 0x0001 then 0x0002 give 1 + 65536 * 2 =
        // 131073, and the signed cast turns 0xFFFFFFFF into -1.
        const std::uint32_t value = word(0) + 65536u * word(1);
        return isSigned ? std::int64_t(std::int32_t(value)) : std::int64_t(value);
    }
    // Signed 16-bit reads go through int16_t, so 0xFFFF becomes -1 and not 65535.
    return isSigned ? std::int64_t(std::int16_t(word(0))) : std::int64_t(word(0));
}
} // namespace

void TestDemoNode::liveValuesStayInRange_data() {
    QTest::addColumn<int>("unit");
    QTest::addColumn<QList<int>>("registers");
    QTest::addColumn<bool>("wide");
    QTest::addColumn<bool>("isSigned");
    QTest::addColumn<qint64>("low");
    QTest::addColumn<qint64>("high");
    QTest::addColumn<bool>("moves");
    // Analog channels: input within the channel's bases, percent of span, scaled value.
    QTest::newRow("A102 -10.00..10.00 V")
        << 0 << QList<int>{10, 13} << false << true << -1000LL << 1000LL << true;
    QTest::newRow("A102 percent, scaled")
        << 0 << QList<int>{11, 12, 14, 15} << false << true << 0LL << 10000LL << true;
    QTest::newRow("A134 0..5.000 A") << 1 << QList<int>{10, 13} << false << false << 0LL << 5000LL << true;
    QTest::newRow("A134 second unit") << 2 << QList<int>{10, 13} << false << false << 0LL << 5000LL << true;
    QTest::newRow("A152 type K -272.0..1472.0 degC")
        << 3 << QList<int>{10, 13} << false << true << -2720LL << 14720LL << true;
    QTest::newRow("A161 0.0..100.0 kHz") << 4 << QList<int>{10} << false << true << 0LL << 1000LL << true;
    QTest::newRow("Q212 0.00..20.00 mA") << 5 << QList<int>{10, 13} << false << true << 0LL << 2000LL << true;
    QTest::newRow("Q204 -10.00..10.00 V")
        << 6 << QList<int>{10, 13} << false << true << -1000LL << 1000LL << true;
    QTest::newRow("Q204 second unit")
        << 7 << QList<int>{10, 13} << false << true << -1000LL << 1000LL << true;
    // Pulse output: pulses sent run up to the channel's target; pulse counter below its full count.
    QTest::newRow("P611 pulses, channel 1")
        << 10 << QList<int>{10} << false << false << 0LL << 1000LL << true;
    QTest::newRow("P611 targets") << 10 << QList<int>{11} << false << false << 1000LL << 1000LL << false;
    QTest::newRow("P601 counts") << 12 << QList<int>{10} << true << false << 0LL << 4294967294LL << true;
    QTest::newRow("P601 fourth channel")
        << 15 << QList<int>{10} << true << false << 0LL << 4294967294LL << true;
    // Temperature controller: PV within the input scale 0.0..100.0, SP as set, MV within 0..100 %.
    QTest::newRow("H702 PV") << 16 << QList<int>{61, 71} << false << true << 0LL << 1000LL << true;
    QTest::newRow("H702 SP 25.0") << 16 << QList<int>{62, 72} << false << true << 250LL << 250LL << false;
    QTest::newRow("H702 MV") << 16 << QList<int>{63, 64, 73, 74} << false << true << 0LL << 10000LL << true;
    // Power meter maps: voltage up to the VT's 110.00 V, frequency near 50.00 Hz, current up to the
    // CT's 5 A (in mA).
    QTest::newRow("E801 voltage") << 25 << QList<int>{60} << true << true << 0LL << 11000LL << true;
    QTest::newRow("E801 frequency") << 25 << QList<int>{62} << true << true << 4900LL << 5100LL << true;
    QTest::newRow("E801 current") << 25 << QList<int>{64} << true << true << 0LL << 5000LL << true;
    QTest::newRow("E801 unused maps") << 25 << QList<int>{66, 68, 90} << true << true << 0LL << 0LL << false;
}

void TestDemoNode::liveValuesStayInRange() {
    QFETCH(int, unit);
    QFETCH(QList<int>, registers);
    QFETCH(bool, wide);
    QFETCH(bool, isSigned);
    QFETCH(qint64, low);
    QFETCH(qint64, high);
    QFETCH(bool, moves);
    SimNode node;
    BuildDemoNode(node);
    for (const int reg : registers) {
        std::set<std::int64_t> seen;
        // Each register gets its own set, so moves is judged per register and not over the whole
        // row.
        for (std::int64_t now = 0; now <= Minute; now += Cycle) {
            const std::int64_t value = Read(node, unit, reg, wide, isSigned, now);
            QVERIFY2(value >= low && value <= high,
                     qPrintable(QStringLiteral("register %1 at %2 ms: %3").arg(reg).arg(now).arg(value)));
            seen.insert(value);
        }
        // A moving register needs more than 10 distinct values in its 241 reads. A still one must
        // show exactly one value, which for the still rows is the one low and high both name.
        QVERIFY2(moves ? seen.size() > 10 : seen.size() == 1,
                 qPrintable(QStringLiteral("register %1").arg(reg)));
    }
}

void TestDemoNode::lampsAndPointsSwitch_data() {
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("reg");
    QTest::addColumn<int>("mask");
    QTest::newRow("B401 four inputs") << 8 << 10 << 0x000F;
    QTest::newRow("B514 read-back point") << 9 << 11 << 0x0001;
    QTest::newRow("H702 loop 1 states and alarms") << 16 << 60 << 0x7F9F;
    QTest::newRow("E801 system status") << 25 << 93 << 0x0001;
}

void TestDemoNode::lampsAndPointsSwitch() {
    QFETCH(int, unit);
    QFETCH(int, reg);
    QFETCH(int, mask);
    SimNode node;
    BuildDemoNode(node);
    std::map<int, int> changesOfBit;
    // The loop's first read is also at time 0, so the first step compares two reads at the same
    // time.
    std::int64_t last = Read(node, unit, reg, false, false, 0);
    for (std::int64_t now = 0; now <= Minute; now += Cycle) {
        const std::int64_t value = Read(node, unit, reg, false, false, now);
        // Any bit outside the mask must always read 0.
        QCOMPARE(value & ~mask, 0);
        for (int bit = 0; bit < 16; ++bit) {
            // Counts, per bit, the steps where it differs from the previous read.
            changesOfBit[bit] += ((value ^ last) >> bit & 1) != 0 ? 1 : 0;
        }
        last = value;
    }
    // Now and then: each lamp or point switches, but holds its state for several cycles.
    int switching = 0;
    for (const auto& [bit, changes] : changesOfBit) {
        // With 240 steps, each bit must change fewer than 60 times, so it holds its state for
        // several cycles on average.
        QVERIFY2(changes < Minute / Cycle / 4,
                 qPrintable(QStringLiteral("bit %1: %2").arg(bit).arg(changes)));
        switching += changes > 0 ? 1 : 0;
    }
    QVERIFY(switching > 0);
}

void TestDemoNode::parametersHoldStill() {
    const CCardSlot configuration = DemoConfiguration();
    SimNode node;
    BuildDemoNode(node);
    const std::int64_t times[] = {0, 1300, 7000, 29000, Minute};
    for (const std::int64_t now : times) {
        for (int slot = 0; slot < SimNode::SlotCount; ++slot) {
            const CardRef card = configuration.GetCard(slot);
            // Empty slots and cards with no positive type code have no parameters to compare.
            if (!card || card->GetTypeCode() <= 0) {
                continue;
            }
            for (const ParameterDescriptor& row : card->GetDescriptors()) {
                // Only stored parameter rows are checked. Live-only rows and rows at address 0 are
                // skipped.
                if (!row.IsValueRow() || row.HasFlag(LiveOnly) || row.address == 0) {
                    continue;
                }
                // A 32-bit row takes two consecutive addresses, so both words are compared.
                for (int address = row.address; address <= row.address + (row.Is32Bit() ? 1 : 0); ++address) {
                    // An address maps to a unit offset from the slot and a register below 200.
                    // Address 205 in slot 3 reads register 5 of unit 4.
                    const int unit = slot + address / 200;
                    const int reg = address % 200;
                    QVERIFY2(Read(node, unit, reg, false, false, now) == card->GetRegister(address),
                             qPrintable(QStringLiteral("%1 %2 register %3 of unit %4 at %5 ms")
                                            .arg(card->GetModelName(), QLatin1String(row.key))
                                            .arg(reg)
                                            .arg(unit)
                                            .arg(now)));
                }
            }
        }
    }
}

QTEST_GUILESS_MAIN(TestDemoNode)
#include "tst_demonode.moc"
