#pragma once

#include "cardmodel/CCardInterface.h"
#include "cardmodel/cards/AnalogTables.h"

#include <optional>

// Constant answers of an analog card model: the slot positions it occupies, whether the monitor may
// write output values, its share of the process data, and the DIP switch that selects software
// setting.
struct AnalogCardAnswers {
    int slotSpan = 1;
    int signedOutputCount = 0;
    int inputWordBits = 0;
    int outputWordBits = 0;
    const char* dipSwitchLabel = "SW4-8";
};

// Common base of the analog card models: their constant answers and access to the rows of a
// channel block.
class CAnalogCard : public CCardInterface {
public:
    CAnalogCard(int typeCode, std::span<const ParameterDescriptor> parameters,
                std::span<const MonitorRowDescriptor> monitorRows, const AnalogCardAnswers& answers);

    int GetSlotSpan() const override;
    int GetSignedOutputCount() const override;
    int GetInputWordBits() const override;
    int GetOutputWordBits() const override;
    QString GetDipSwitchLabel() const override;

protected:
    // Channel and offset of a parameter row that lies in a channel block.
    std::optional<AnalogTables::ChannelPosition> LocateChannelRow(int index) const;
    // Channel whose live values a monitor row shows; -1 when the row is not a channel row.
    int MonitorRowChannel(int row) const;
    // Word of a channel row read as a signed 16-bit number, and the 32-bit value of a channel row.
    std::int64_t ChannelWord(int channel, int offset) const;
    std::int64_t ChannelWord32(int channel, int offset) const;
    // "rangeerr" with the given limits, shown with the row's decimals, unless the value lies within.
    void CheckWithin(int index, std::int64_t value, std::int64_t minimum, std::int64_t maximum) const;
    // " (" unit ")" of a unit code of the common table, or an empty text.
    QString BracketedUnitText(int unitCode) const;

private:
    AnalogCardAnswers m_answers;
};
