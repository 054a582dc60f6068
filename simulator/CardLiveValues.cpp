/*
 * Derives, from a card model's descriptors, monitor table and current parameter values, the
 * simulated live values the card shows: values that swing between limits (waves), counters that
 * run up and start again, and switched bits. CardLiveValues runs a fresh LiveValueBuilder, which
 * first collects every register word held by a value row not flagged LiveOnly. It then walks the
 * monitor table row by row and picks a motion by row kind, then by the card's class, then by the
 * row's label. Add skips an address that is not positive, overlaps a collected word or already has
 * a value, so the first row to claim an address keeps it; only Switch widens an existing mask.
 * Limits come from the card's settings at the time of the call.
 */
#include "simulator/CardLiveValues.h"

#include "cardmodel/CCardInterface.h"
#include "cardmodel/RegisterImage.h"
#include "cardmodel/cards/AnalogTables.h"
#include "cardmodel/cards/CCardE801.h"
#include "cardmodel/cards/CCardH702.h"
#include "cardmodel/cards/CE801Catalogue.h"
#include "cardmodel/cards/CScaledBaseInputCard.h"

#include <QString>
#include <algorithm>
#include <limits>
#include <optional>
#include <set>

namespace {

constexpr int UnitSize = RegisterImage::UnitSize;

// Percent of span in the monitor's second analog column: 0.00 to 100.00 %.
constexpr std::int64_t FullPercent = 10000;

// Ranges of the temperature controller's CT inputs by "CTType": not used, 10, 20, 50, 100, 600 A.
constexpr std::int64_t CtFullAmperes[] = {0, 10, 20, 50, 100, 600};

// Power meter measurement units (unit codes of the measurement catalogue) that the demo moves.
constexpr int MeterMilliamperes = 1;
constexpr int MeterVolts = 2;
constexpr int MeterHertz = 7;
// Nominal frequency by the meter's "freq" word (automatic, 50, 60, 400 Hz), in hertz.
constexpr std::int64_t NominalHertz[] = {50, 50, 60, 400};

// 10 to the exponent by repeated multiplication; an exponent of 0 or less gives 1.
std::int64_t Power10(int exponent) {
    std::int64_t value = 1;
    for (int k = 0; k < exponent; ++k) {
        value *= 10;
    }
    return value;
}

// A value with `from` decimals expressed with `to` decimals; rounded towards `towards` so that a
// rescaled limit stays inside the original one.
std::int64_t Rescale(std::int64_t value, int from, int to, bool roundUp) {
    // Gaining decimals multiplies: 12 taken from 0 to 2 decimals gives 1200.
    if (to >= from) {
        return value * Power10(to - from);
    }
    const std::int64_t divisor = Power10(from - to);
    // C++ division truncates toward zero, so only the direction truncation does not already take
    // needs a correction. With roundUp, 1234 from 2 to 0 decimals gives 12 rest 34, raised to 13;
    // without it, -1234 gives -12, lowered to -13. A positive value without roundUp and a negative
    // one with it stay truncated.
    std::int64_t quotient = value / divisor;
    const std::int64_t rest = value % divisor;
    if (rest != 0 && roundUp && value > 0) {
        ++quotient;
    } else if (rest != 0 && !roundUp && value < 0) {
        --quotient;
    }
    return quotient;
}

class LiveValueBuilder {
public:
    // Collects the words owned by configuration: a 32-bit value row holds its address and the next
    // word. LiveOnly rows are left out, so their words can still get live values.
    explicit LiveValueBuilder(const CCardInterface& card) : m_card(card) {
        for (const ParameterDescriptor& row : card.GetDescriptors()) {
            if (!row.IsValueRow() || row.HasFlag(LiveOnly)) {
                continue;
            }
            m_parameterWords.insert(row.address);
            if (row.Is32Bit()) {
                m_parameterWords.insert(row.address + 1);
            }
        }
    }

    std::vector<SimLiveValue> Build() {
        const auto rows = m_card.GetMonitorTable();
        // Rows are handled in table order, which decides which row wins an address shared by
        // several rows and how waves and pulse channels are numbered.
        for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
            AddRow(row, rows[static_cast<std::size_t>(row)]);
        }
        return m_values;
    }

private:
    // ---- the card's rows ----------------------------------------------------------------------

    // Value of a parameter row as the card means it (signed rows sign-extended).
    std::int64_t RowValue(int index) const {
        const ParameterDescriptor& row = m_card.GetDescriptor(index);
        // Words are reinterpreted as signed only for signed rows; unsigned ones keep their full
        // range in the 64-bit result.
        if (row.Is32Bit()) {
            const std::uint32_t word = m_card.GetRegister32(row.address);
            return row.isSigned != 0 ? static_cast<std::int32_t>(word) : static_cast<std::int64_t>(word);
        }
        const std::uint16_t word = m_card.GetRegister(row.address);
        return row.isSigned != 0 ? static_cast<std::int16_t>(word) : static_cast<std::int64_t>(word);
    }

    // The n-th row (0-based, in table order) with that key, or -1.
    int FindNth(const char* key, int n) const {
        for (int index = 0; index < m_card.GetDescriptorCount(); ++index) {
            const ParameterDescriptor& row = m_card.GetDescriptor(index);
            // n counts down only on matching rows, so n = 1 returns the second row with the key.
            if (row.IsValueRow() && QLatin1String(row.key) == QLatin1String(key) && n-- == 0) {
                return index;
            }
        }
        return -1;
    }

    std::optional<std::int64_t> NthValue(const char* key, int n) const {
        const int index = FindNth(key, n);
        return index >= 0 ? std::optional<std::int64_t>(RowValue(index)) : std::nullopt;
    }

    // ---- adding live values ---------------------------------------------------------------------

    bool IsParameter(int address, bool wide) const {
        // A wide value covers address and address + 1, so either word being a parameter rules it
        // out.
        return m_parameterWords.count(address) != 0 || (wide && m_parameterWords.count(address + 1) != 0);
    }

    SimLiveValue* Find(int address) {
        const auto it = std::find_if(m_values.begin(), m_values.end(), [&](const SimLiveValue& value) {
            // The address is rebuilt from unit and register in the same way Add splits it.
            return value.unit * UnitSize + value.reg == address;
        });
        return it == m_values.end() ? nullptr : &*it;
    }

    bool Add(int address, bool wide, SimLiveValue value) {
        // Callers ignore the result, so a refused column simply gets no live value.
        if (address <= 0 || IsParameter(address, wide) || Find(address) != nullptr) {
            return false;
        }
        value.unit = address / UnitSize;
        value.reg = address % UnitSize;
        value.wide = wide;
        m_values.push_back(value);
        return true;
    }

    // A value that moves between low and high with the given wave; 16-bit values are limited to
    // what their register can hold.
    void Wave(int address, bool wide, bool isSigned, std::int64_t low, std::int64_t high, int wave) {
        // These are the register limits: 16-bit signed -32768..32767 or unsigned 0..65535, and the
        // 32-bit signed or unsigned range. The limits are ordered before clamping, so low 70000
        // and high -5 for an unsigned 16-bit value give 0..65535.
        const std::int64_t lowest =
            wide ? (isSigned ? std::numeric_limits<std::int32_t>::min() : 0) : (isSigned ? -32768 : 0);
        const std::int64_t highest = wide ? (isSigned ? std::numeric_limits<std::int32_t>::max()
                                                      : std::numeric_limits<std::uint32_t>::max())
                                          : (isSigned ? 32767 : 65535);
        SimLiveValue value;
        value.motion = SimLiveValue::Motion::Wave;
        value.low = std::clamp(std::min(low, high), lowest, highest);
        value.high = std::clamp(std::max(low, high), lowest, highest);
        value.wave = wave;
        Add(address, wide, value);
    }

    void Count(int address, bool wide, std::int64_t high, std::int64_t stepMs) {
        SimLiveValue value;
        value.motion = SimLiveValue::Motion::Count;
        value.low = 0;
        // A negative top is raised to 0; the count starts at 0.
        value.high = std::max<std::int64_t>(high, 0);
        value.countStepMs = stepMs;
        Add(address, wide, value);
    }

    void Switch(int address, std::uint16_t mask) {
        // A zero mask adds nothing. An address already taken by a switch gets the new bits ORed
        // in, and one taken by another motion keeps that motion.
        if (mask == 0) {
            return;
        }
        if (SimLiveValue* present = Find(address)) {
            if (present->motion == SimLiveValue::Motion::Switch) {
                present->mask |= mask;
            }
            return;
        }
        SimLiveValue value;
        value.motion = SimLiveValue::Motion::Switch;
        value.mask = mask;
        Add(address, false, value);
    }

    // Wave numbers start from the card's type code times 17 and rise by one per call, so type 5
    // gives 85, 86 and so on, in row order.
    int NextWave() { return m_card.GetTypeCode() * 17 + m_waves++; }

    // ---- rows -----------------------------------------------------------------------------------

    void AddRow(int row, const MonitorRowDescriptor& descriptor) {
        switch (descriptor.kind) {
        case MonitorRowKind::Empty:
            return;
        case MonitorRowKind::Bits: {
            // A bits row keeps its bit count in the first decimals entry, clamped to 0..16: 3
            // gives mask 0x0007, 16 gives 0xFFFF, and 0 gives no value.
            const int count = std::clamp(descriptor.valueDecimals[0], 0, 16);
            Switch(descriptor.valueAddresses[0], static_cast<std::uint16_t>((1u << count) - 1));
            return;
        }
        case MonitorRowKind::Lamps:
            // Each of the three lamps switches its own mask at its own address; lamps that share
            // an address are merged by Switch.
            for (int lamp = 0; lamp < 3; ++lamp) {
                Switch(descriptor.valueAddresses[lamp],
                       static_cast<std::uint16_t>(descriptor.lampMasks[lamp]));
            }
            return;
        default:
            break;
        }
        // Analog channel rows are recognised before the card class is checked, so they take this
        // path on any card.
        if (AnalogChannelRow(row, descriptor)) {
            return;
        }
        const QString label =
            descriptor.labelKey != nullptr ? QString::fromLatin1(descriptor.labelKey) : QString();
        // The card class is checked first, then the label, so a temperature controller or power
        // meter row never reaches the pulse or counter handling.
        if (dynamic_cast<const CCardH702*>(&m_card) != nullptr) {
            ControllerRow(label, descriptor);
        } else if (dynamic_cast<const CCardE801*>(&m_card) != nullptr) {
            MeterRow(label, descriptor);
        } else if (label == QLatin1String("target") || label == QLatin1String("current")) {
            PulseOutputRow(label, descriptor);
        } else if (descriptor.kind == MonitorRowKind::Unsigned32) {
            CounterRow(descriptor);
        }
    }

    // Analog channel: input (or output) between the bases, percent of span, scaled value.
    bool AnalogChannelRow(int row, const MonitorRowDescriptor& descriptor) {
        int zeroIndex = -1;
        // A channel row is known by a label address whose row is keyed "zbase"; when several are,
        // the last one counts.
        for (const int address : descriptor.labelAddresses) {
            const int index = address > 0 ? m_card.FindDescriptor(address) : -1;
            if (index >= 0 && QLatin1String(m_card.GetDescriptor(index).key) == QLatin1String("zbase")) {
                zeroIndex = index;
            }
        }
        if (zeroIndex < 0) {
            return false;
        }
        // The other base and scale rows are found at fixed offsets from the channel's base
        // register.
        const int channelBase = m_card.GetDescriptor(zeroIndex).address - AnalogTables::ZeroBaseOffset;
        const int fullIndex = m_card.FindDescriptor(channelBase + AnalogTables::FullBaseOffset);
        if (fullIndex < 0) {
            // Returning true still marks the row as handled, so it gets no other motion even
            // though no values are added.
            return true;
        }
        std::int64_t zero = RowValue(zeroIndex);
        std::int64_t full = RowValue(fullIndex);
        // The range limits are in the units and decimals of the base rows.
        const int decimals = m_card.GetDecimals(zeroIndex);
        // For example, a zero base of 400 and a full base of 2000 with 2 decimals, shown with 1
        // decimal, give an input wave of 40..200.
        if (zero == 0 && full == 0) {
            // Bases not set: the input spans the whole range of the channel.
            const auto* scaled = dynamic_cast<const CScaledBaseInputCard*>(&m_card);
            const auto position = AnalogTables::LocateChannelRegister(channelBase);
            const std::optional<ScaledLimits> limits =
                scaled != nullptr && position ? scaled->RangeLimits(position->channel) : std::nullopt;
            if (!limits) {
                return true;
            }
            zero = limits->minimum;
            full = limits->maximum;
        }
        // The three columns are 32-bit when the row kind is Scaled32 or Unsigned32.
        const bool wide =
            descriptor.kind == MonitorRowKind::Scaled32 || descriptor.kind == MonitorRowKind::Unsigned32;
        // One wave number serves all three columns of the channel.
        const int wave = NextWave();
        const int shown = m_card.GetMonitorDecimals(row, 0);
        // The lower limit is rounded up and the upper one down, so the wave stays within the bases
        // after it loses decimals.
        Wave(descriptor.valueAddresses[0], wide, m_card.IsMonitorSigned(row, 0),
             Rescale(std::min(zero, full), decimals, shown, true),
             Rescale(std::max(zero, full), decimals, shown, false), wave);
        Wave(descriptor.valueAddresses[1], wide, true, 0, FullPercent, wave);
        const int zeroScale = m_card.FindDescriptor(channelBase + AnalogTables::ZeroScaleOffset);
        const int fullScale = m_card.FindDescriptor(channelBase + AnalogTables::FullScaleOffset);
        if (zeroScale >= 0 && fullScale >= 0) {
            // The scaled column is added only when both scale rows exist, and it uses their raw
            // values.
            Wave(descriptor.valueAddresses[2], wide, true, RowValue(zeroScale), RowValue(fullScale), wave);
        }
        return true;
    }

    // Temperature controller: loops ("Loop1PV" ...) and heater currents ("CT1", "CT2").
    void ControllerRow(const QString& label, const MonitorRowDescriptor& descriptor) {
        const int address = descriptor.valueAddresses[0];
        if (label.startsWith(QLatin1String("CT"))) {
            // "CT1" selects the first CTType row (ct 0).
            const int ct = label.mid(2).toInt() - 1;
            const std::int64_t type = NthValue("CTType", ct).value_or(0);
            if (type > 0 && type < static_cast<std::int64_t>(std::size(CtFullAmperes))) {
                // The type indexes the ampere table; types 1..5 are used, and 0 or an out-of-range
                // type adds nothing. The top is the range times 10, then 60 % of that: 20 A gives
                // 120.
                Wave(address, false, true, 0, CtFullAmperes[type] * 10 * 6 / 10, NextWave());
            }
            return;
        }
        if (!label.startsWith(QLatin1String("Loop"))) {
            return;
        }
        // Only the single digit after "Loop" is read: "Loop1PV" gives loop 0 and part "PV".
        const int loop = label.mid(4, 1).toInt() - 1;
        const QString part = label.mid(5);
        const std::int64_t scaleMin = NthValue("InScaleMin", loop).value_or(0);
        const std::int64_t scaleMax = NthValue("InScaleMax", loop).value_or(0);
        const std::int64_t inputLow = std::min(scaleMin, scaleMax);
        const std::int64_t inputHigh = std::max(scaleMin, scaleMax);
        std::int64_t setPoint = NthValue("SP", loop).value_or(inputLow);
        // The upper set point limit is made at least the lower one, which std::clamp needs. The
        // set point is then held inside the input scale too.
        setPoint = std::clamp(setPoint, NthValue("SPLowLimit", loop).value_or(inputLow),
                              std::max(NthValue("SPLowLimit", loop).value_or(inputLow),
                                       NthValue("SPHighLimit", loop).value_or(inputHigh)));
        setPoint = std::clamp(setPoint, inputLow, inputHigh);
        if (part == QLatin1String("PV")) {
            // The process value swings a little around the set point, within the input scale.
            const std::int64_t swing = std::max<std::int64_t>((inputHigh - inputLow) / 50, 1);
            Wave(address, false, true, std::max(setPoint - swing, inputLow),
                 std::min(setPoint + swing, inputHigh), NextWave());
        } else if (part == QLatin1String("SP")) {
            Wave(address, false, true, setPoint, setPoint, NextWave());
        } else if (part == QLatin1String("MVH") || part == QLatin1String("MVC")) {
            // The output limits are kept at or above 0, and the high one at or above the low one.
            const std::int64_t low = std::max<std::int64_t>(NthValue("MvLowLimit", loop).value_or(0), 0);
            const std::int64_t high = std::max<std::int64_t>(NthValue("MvHighLimit", loop).value_or(0), low);
            Wave(address, false, true, low, high, NextWave());
        }
    }

    // Power meter: the mapped measurement of a map ("map_0" ...), the system status ("sysinfo").
    void MeterRow(const QString& label, const MonitorRowDescriptor& descriptor) {
        const int address = descriptor.valueAddresses[0];
        if (label == QLatin1String("sysinfo")) {
            // Only the lowest status bit is switched.
            Switch(address, 0x0001);
            return;
        }
        if (!label.startsWith(QLatin1String("map_"))) {
            return;
        }
        const int map = label.mid(4).toInt();
        // The number after "map_" picks the n-th "meas" row, whose value names the catalogue item;
        // an unknown item gets no value.
        const CE801Catalogue::Record* item = CE801Catalogue::FindItem(NthValue("meas", map).value_or(0));
        if (item == nullptr) {
            return;
        }
        std::int64_t low = 0;
        std::int64_t high = 0;
        if (item->unit == MeterVolts) {
            // Line voltage at 95 to 100 % of the transformer's primary voltage, 2 decimals.
            const std::int64_t volts = NthValue("vt1", 0).value_or(0);
            // For example, vt1 110 gives 10450..11000.
            low = volts * 95;
            high = volts * 100;
        } else if (item->unit == MeterHertz) {
            const std::int64_t word = NthValue("freq", 0).value_or(0);
            // The word is clamped into the table, so a word below it takes the first entry and one
            // above it the last. The limits are ±0.5 % of the nominal in hundredths: 50 Hz gives
            // 4975..5025.
            const std::int64_t nominal =
                NominalHertz[std::clamp<std::int64_t>(word, 0, std::size(NominalHertz) - 1)] * 100;
            low = nominal - nominal / 200;
            high = nominal + nominal / 200;
        } else if (item->unit == MeterMilliamperes) {
            // Circuit current up to 80 % of the CT's primary current of the item's circuit.
            const QString group = QString::fromLatin1(item->group);
            // The last letter of an "m_ckt_" group picks the CT: "m_ckt_b" gives channel 1,
            // clamped to 0..3, and other groups use the first CT. A CT of 5 gives a top of 4000,
            // with the low end at 0.
            const int channel = group.startsWith(QLatin1String("m_ckt_")) ? group.back().toLatin1() - 'a' : 0;
            high = NthValue("ct1", std::clamp(channel, 0, 3)).value_or(0) * 1000 * 8 / 10;
        } else {
            return;
        }
        // Each scale step takes one decimal off the value.
        const int scale =
            static_cast<int>(std::clamp<std::int64_t>(NthValue("scale", map).value_or(0), 0, 5));
        Wave(address, true, true, Rescale(low, scale, 0, true), Rescale(high, scale, 0, false), NextWave());
    }

    // Pulse output: the target holds still, the pulses sent count up to it and start again.
    void PulseOutputRow(const QString& label, const MonitorRowDescriptor& descriptor) {
        const int address = descriptor.valueAddresses[0];
        // Targets and currents are numbered separately, so the n-th "current" row counts up to the
        // n-th "target" value: 1000, 2000 and so on.
        const int channel = label == QLatin1String("target") ? m_targets++ : m_currents++;
        const std::int64_t target = 1000 * (channel + 1);
        if (label == QLatin1String("target")) {
            // A wave with equal limits holds the target still.
            Wave(address, false, false, target, target, NextWave());
        } else {
            Count(address, false, target, 20);
        }
    }

    // Pulse counter: the count of a channel runs below the channel's full count ("fbase").
    void CounterRow(const MonitorRowDescriptor& descriptor) {
        const int address = descriptor.valueAddresses[0];
        const int index = m_card.FindDescriptor(address);
        // Only monitor columns whose own row is flagged LiveOnly get a counter.
        if (index < 0 || !m_card.GetDescriptor(index).HasFlag(LiveOnly)) {
            return;
        }
        // The unit number of the address picks which "fbase" row applies; a missing or
        // non-positive full count adds nothing.
        const std::optional<std::int64_t> full = NthValue("fbase", address / UnitSize);
        if (full && *full > 0) {
            // Counts from 0 to one below the full count, as a 32-bit value.
            Count(address, true, *full - 1, 10);
        }
    }

    const CCardInterface& m_card;
    std::set<int> m_parameterWords;
    std::vector<SimLiveValue> m_values;
    // Counters behind NextWave and the pulse channel numbering; they start at 0 for each card.
    int m_waves = 0;
    int m_targets = 0;
    int m_currents = 0;
};

} // namespace

std::vector<SimLiveValue> CardLiveValues(const CCardInterface& card) {
    // A new builder is made per call, so wave numbers and pulse channels restart for every card.
    return LiveValueBuilder(card).Build();
}
