#pragma once

#include "cardmodel/cards/CAnalogCard.h"

#include <optional>
#include <span>

// Limits of the zero and full base in one range and unit (register units, 2 decimals).
struct ScaledLimits {
    std::int64_t minimum = 0;
    std::int64_t maximum = 0;
};

// Limits of one range per unit column; cards without a unit parameter use the first column only.
struct ScaledRange {
    ScaledLimits byUnit[3];
};

// Inputs whose zero and full base may be left at 0 ("not set"): the input is then scaled over the
// whole range of the channel. A set base must keep a distance of Span from the other base, or from
// the range limit that stands in for an unset one. While neither base is set, the bias, gain and
// scaling rows have no effect and are locked, and the monitor shows only the range and the input.
class CScaledBaseInputCard : public CAnalogCard {
public:
    static constexpr std::int64_t Span = 100;

    // unscaledRange: a range in which the bases and the burn-out direction do not apply (-1: none).
    CScaledBaseInputCard(int typeCode, std::span<const ParameterDescriptor> parameters,
                         std::span<const MonitorRowDescriptor> monitorRows, const AnalogCardAnswers& answers,
                         std::span<const ScaledRange> ranges, int unscaledRange = -1);

    void CheckValue(int index, std::int64_t value) const override;
    void OnValueChanged(int index) override;
    bool IsLocked(int index) const override;
    void GetMonitorRow(int row, CMonitorUnit& unit) const override;

    // Limits of the channel's range in the unit in force, in the units and decimals of the base
    // rows: what the input spans while its bases are not set. Nothing when the range or unit is
    // not in the table.
    std::optional<ScaledLimits> RangeLimits(int channel) const;

protected:
    // Column of the limits table in force: 0 for cards without a unit parameter; -1 when the card's
    // unit is not one of the table.
    virtual int UnitColumn() const;
    // True while the zero or the full base of the channel is set.
    bool HasBases(int channel) const;
    void ClearBases(int channel);
    // Range word of a channel.
    int ChannelRangeWord(int channel) const;

private:
    std::span<const ScaledRange> m_ranges;
    int m_unscaledRange;
};
