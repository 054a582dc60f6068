/*
 * Keeps each voltage/current channel's zero and full base within the limits of the channel's
 * selected range, and resolves range-dependent unit codes. The range word at a channel's base
 * indexes the model's ranges. CheckValue tests a new base against the range and against the other
 * base, and OnValueChanged resets both bases after the range changes.
 */
#include "cardmodel/cards/CAnalogRangeCard.h"

using namespace AnalogTables;

CAnalogRangeCard::CAnalogRangeCard(int typeCode, std::span<const ParameterDescriptor> parameters,
                                   std::span<const MonitorRowDescriptor> monitorRows,
                                   const AnalogCardAnswers& answers, std::span<const AnalogRange> ranges,
                                   AveragingSupport averaging)
    : CAnalogCard(typeCode, parameters, monitorRows, answers), m_ranges(ranges), m_averaging(averaging) {}

const AnalogRange* CAnalogRangeCard::ChannelRange(int channel) const {
    const int range = GetRegister(CardTables::ChannelBase(channel) + RangeOffset);
    // A range word at or past the number of ranges gives nullptr, so the checks and the reset are
    // skipped for it.
    return range < static_cast<int>(m_ranges.size()) ? &m_ranges[static_cast<size_t>(range)] : nullptr;
}

int CAnalogRangeCard::ResolveUnitCode(int unitCode) const {
    if (unitCode < Units::ChannelRange) {
        return unitCode;
    }
    // Codes from 101 take the unit of a channel's range: 102 with channel 1 on a Volt range gives
    // 0. A range word without an entry gives no unit.
    const AnalogRange* range = ChannelRange(unitCode - Units::ChannelRange);
    return range ? range->unitCode : Units::None;
}

QString CAnalogRangeCard::GetUnitText(int index) const {
    if (!IsValidIndex(index)) {
        return {};
    }
    return CommonUnitText(ResolveUnitCode(GetDescriptor(index).unitCode), index);
}

QString CAnalogRangeCard::GetMonitorUnitText(int row, int column) const {
    const auto table = GetMonitorTable();
    if (row < 0 || row >= static_cast<int>(table.size()) || column < 0 || column > 2) {
        return {};
    }
    return BracketedUnitText(ResolveUnitCode(table[static_cast<size_t>(row)].unitCodes[column]));
}

void CAnalogRangeCard::CheckValue(int index, std::int64_t value) const {
    const auto position = LocateChannelRow(index);
    if (!position) {
        return;
    }
    const AnalogRange* range = ChannelRange(position->channel);
    if (range == nullptr) {
        return;
    }
    // The zero base stays at least one step below the full base.
    if (position->offset == ZeroBaseOffset) {
        // Example: with range lowest -1000 and the full base at 500, a zero base of 499 passes and
        // 500 is refused.
        CheckWithin(index, value, range->lowest, ChannelWord(position->channel, FullBaseOffset) - 1);
    } else if (position->offset == FullBaseOffset) {
        CheckWithin(index, value, ChannelWord(position->channel, ZeroBaseOffset) + 1, range->highest);
    }
}

void CAnalogRangeCard::OnValueChanged(int index) {
    const auto position = LocateChannelRow(index);
    if (!position || position->offset != RangeOffset) {
        return;
    }
    // A new range starts with the bases at its full extent.
    if (const AnalogRange* range = ChannelRange(position->channel)) {
        const int base = CardTables::ChannelBase(position->channel);
        // Writing both bases means values set for the old range do not stay outside the new one.
        SetRegister(base + ZeroBaseOffset, range->lowest);
        SetRegister(base + FullBaseOffset, range->highest);
    }
}

bool CAnalogRangeCard::IsAveragingRow(int index) const {
    return m_averaging == AveragingSupport::FromFirmware200 && IsValidIndex(index) &&
           GetDescriptor(index).IsValueRow() && GetDescriptor(index).address == AveragingRegister;
}

bool CAnalogRangeCard::ConfirmUnsupported(const QString& slotCaption, int firmwareVersion) {
    // Asks only when the model gates averaging, the firmware is below 200 and the average is
    // switched on. Otherwise it returns false without asking.
    if (m_averaging != AveragingSupport::FromFirmware200 || firmwareVersion >= AveragingFirmware ||
        GetRegister(AveragingRegister) == 0) {
        return false;
    }
    return ConfirmUnsupportedParameter(slotCaption, FindDescriptor(AveragingRegister));
}

bool CAnalogRangeCard::IsInFileVersion(int index, const QString& fileVersion) const {
    // Only the averaging row depends on the file version; it is read from files of version 1.20 or
    // later.
    return !IsAveragingRow(index) || VersionAtLeast(fileVersion, QStringLiteral("1.20"));
}

bool CAnalogRangeCard::IsWritable(int index, int firmwareVersion) const {
    // For Unconditional models IsAveragingRow is false, so every row is writable.
    return !IsAveragingRow(index) || firmwareVersion >= AveragingFirmware;
}
