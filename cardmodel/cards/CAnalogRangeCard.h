#pragma once

#include "cardmodel/cards/CAnalogCard.h"

#include <span>

// One range of a voltage/current channel: the limits of its zero and full base (in register units,
// 2 decimals) and the unit they are shown in. Choosing the range sets the bases to these limits.
struct AnalogRange {
    std::int32_t lowest = 0;
    std::int32_t highest = 0;
    int unitCode = AnalogTables::Units::None;
};

// Whether the moving average ("mavg", register 61) depends on the card's firmware.
enum class AveragingSupport {
    Unconditional,
    // Read from configuration files of version 1.20 and later, written only to firmware 2.00 and
    // later; a download to older firmware with the average switched on asks first.
    FromFirmware200,
};

// Voltage and current inputs and outputs with fixed ranges: the zero base must stay below the full
// base and both within the limits of the channel's range.
class CAnalogRangeCard : public CAnalogCard {
public:
    CAnalogRangeCard(int typeCode, std::span<const ParameterDescriptor> parameters,
                     std::span<const MonitorRowDescriptor> monitorRows, const AnalogCardAnswers& answers,
                     std::span<const AnalogRange> ranges,
                     AveragingSupport averaging = AveragingSupport::Unconditional);

    QString GetUnitText(int index) const override;
    void CheckValue(int index, std::int64_t value) const override;
    void OnValueChanged(int index) override;
    QString GetMonitorUnitText(int row, int column) const override;
    bool ConfirmUnsupported(const QString& slotCaption, int firmwareVersion) override;
    bool IsInFileVersion(int index, const QString& fileVersion) const override;
    bool IsWritable(int index, int firmwareVersion) const override;

    static constexpr int AveragingRegister = 61;
    static constexpr int AveragingFirmware = 200;

private:
    // The range selected on a channel; nullptr when its range word has no entry.
    const AnalogRange* ChannelRange(int channel) const;
    // Resolves a channel-range unit code to the unit code of that channel's range.
    int ResolveUnitCode(int unitCode) const;
    bool IsAveragingRow(int index) const;

    std::span<const AnalogRange> m_ranges;
    AveragingSupport m_averaging;
};
