/*
 * Implements inputs whose zero and full base may be left at 0. Range limits come from a table
 * indexed by the channel's range word and a unit column; these limits bound base checks and stand
 * in for any unset base. Changing a channel's range clears its bases, and the lock and monitor
 * rules then treat the channel as unscaled until a base is set again.
 */
#include "cardmodel/cards/CScaledBaseInputCard.h"

#include "cardmodel/FormatNumber.h"

#include <algorithm>

using namespace AnalogTables;

CScaledBaseInputCard::CScaledBaseInputCard(int typeCode, std::span<const ParameterDescriptor> parameters,
                                           std::span<const MonitorRowDescriptor> monitorRows,
                                           const AnalogCardAnswers& answers,
                                           std::span<const ScaledRange> ranges, int unscaledRange)
    : CAnalogCard(typeCode, parameters, monitorRows, answers), m_ranges(ranges),
      m_unscaledRange(unscaledRange) {}

// Cards without a unit parameter always use the first column; subclasses override this.
int CScaledBaseInputCard::UnitColumn() const {
    return 0;
}

int CScaledBaseInputCard::ChannelRangeWord(int channel) const {
    return GetRegister(CardTables::ChannelBase(channel) + RangeOffset);
}

// The bases are 32-bit values; either one being nonzero counts as set.
bool CScaledBaseInputCard::HasBases(int channel) const {
    return ChannelWord32(channel, ZeroBaseOffset) != 0 || ChannelWord32(channel, FullBaseOffset) != 0;
}

void CScaledBaseInputCard::ClearBases(int channel) {
    const int base = CardTables::ChannelBase(channel);
    SetRegister32(base + ZeroBaseOffset, 0);
    SetRegister32(base + FullBaseOffset, 0);
}

// A range word beyond the table, or a unit column outside 0 to 2, gives no limits; CheckValue then
// accepts any base.
std::optional<ScaledLimits> CScaledBaseInputCard::RangeLimits(int channel) const {
    const int range = ChannelRangeWord(channel);
    const int unit = UnitColumn();
    if (range >= static_cast<int>(m_ranges.size()) || unit < 0 || unit > 2) {
        return std::nullopt;
    }
    return m_ranges[static_cast<size_t>(range)].byUnit[unit];
}

// Only the zero and the full base rows are checked here; every other row passes unchecked.
void CScaledBaseInputCard::CheckValue(int index, std::int64_t value) const {
    const auto position = LocateChannelRow(index);
    if (!position || (position->offset != ZeroBaseOffset && position->offset != FullBaseOffset)) {
        return;
    }
    const std::optional<ScaledLimits> inRange = RangeLimits(position->channel);
    if (!inRange) {
        return;
    }
    const ScaledLimits& limits = *inRange;
    // The zero base must stay Span below the full base, or below the range maximum while the full
    // base is 0. With limits -1000 to 1000 and a full base of 500, the zero base may lie from
    // -1000 to 400, and 0 (not set) stays allowed as the special value.
    if (position->offset == ZeroBaseOffset) {
        const std::int64_t full = ChannelWord32(position->channel, FullBaseOffset);
        const std::int64_t upper = full != 0 ? full : limits.maximum;
        CheckRangeOrSpecial(index, value, 0, limits.minimum, upper - Span);
    } else {
        const std::int64_t zero = ChannelWord32(position->channel, ZeroBaseOffset);
        const std::int64_t lower = zero != 0 ? zero : limits.minimum;
        CheckRangeOrSpecial(index, value, 0, lower + Span, limits.maximum);
    }
}

void CScaledBaseInputCard::OnValueChanged(int index) {
    const auto position = LocateChannelRow(index);
    // Bases set for one range mean nothing in another: a new range starts unscaled.
    if (position && position->offset == RangeOffset) {
        ClearBases(position->channel);
    }
}

// Bias, gain and both scale rows lock while neither base is set; the bases and burn-out lock in
// the unscaled range. Any other row, or an unlocked one, falls back to the base class rule.
bool CScaledBaseInputCard::IsLocked(int index) const {
    if (const auto position = LocateChannelRow(index)) {
        switch (position->offset) {
        case BiasOffset:
        case GainOffset:
        case ZeroScaleOffset:
        case FullScaleOffset:
            if (!HasBases(position->channel)) {
                return true;
            }
            break;
        case ZeroBaseOffset:
        case FullBaseOffset:
        case BurnOutOffset:
            if (m_unscaledRange >= 0 && ChannelRangeWord(position->channel) == m_unscaledRange) {
                return true;
            }
            break;
        default:
            break;
        }
    }
    return CAnalogCard::IsLocked(index);
}

void CScaledBaseInputCard::GetMonitorRow(int row, CMonitorUnit& unit) const {
    // An invalid row or status leaves the caller's unit untouched.
    if (row < 0 || row >= GetMonitorRowCount() || !IsStatusValid()) {
        return;
    }
    CAnalogCard::GetMonitorRow(row, unit);
    const int channel = MonitorRowChannel(row);
    // Rows that belong to no channel, and channels with a base set, keep the base class text.
    if (channel < 0 || HasBases(channel)) {
        return;
    }
    // Unscaled: the range alone as label and the input value alone.
    const MonitorRowDescriptor& descriptor = GetMonitorTable()[static_cast<size_t>(row)];
    unit.label = GetValueTextWithUnit(FindDescriptor(CardTables::ChannelBase(channel) + RangeOffset));
    const std::uint16_t word = GetRegister(descriptor.valueAddresses[0]);
    const bool isSigned = IsMonitorSigned(row, 0);
    // The raw register is read as 16 bits: word 0xFFFF gives -1 when the row is signed and 65535
    // otherwise.
    const std::int64_t value = isSigned ? static_cast<std::int16_t>(word) : word;
    unit.valueText = FormatNumber(value, isSigned, GetMonitorDecimals(row, 0), 10, NumberWidth::Bits16) +
                     GetMonitorUnitText(row, 0);
    // The numbers behind the text: the input value alone.
    unit.numbers.resize(std::min<std::size_t>(unit.numbers.size(), 1));
}
