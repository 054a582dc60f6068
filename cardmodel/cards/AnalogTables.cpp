/*
 * Generates an analog card's parameter and monitor tables from its ChannelShape, and maps register
 * addresses back to channels. BuildParameters appends one block of rows per channel at
 * ChannelBase, then the group "common" with the caller's rows. BuildMonitor adds one row per
 * channel that reads the three live registers at ChannelLive. LocateChannelRegister inverts the
 * block layout, so range checks can tell which channel and row a register belongs to.
 */
#include "cardmodel/cards/AnalogTables.h"

#include "cardmodel/RegisterImage.h"

namespace AnalogTables {

using CardTables::ChannelBase;
using CardTables::ChannelLive;
using CardTables::Number;

// A shape unit of Units::ChannelRange becomes a per-channel code: channel 2 gives 103, which a
// card resolves to the unit of that channel's selected range. Any other code is used as it is.
int ChannelUnitCode(const ChannelShape& shape, int channel) {
    return shape.unitCode == Units::ChannelRange ? Units::ChannelRange + channel : shape.unitCode;
}

namespace {

void AppendChannel(CardTables::ParameterTable& table, const ChannelShape& shape, int channel) {
    const int base = ChannelBase(channel);
    const bool scaledBase = shape.role == ChannelRole::ScaledBase;
    // ScaledBase channels lock bias, gain and both scale rows while the DIP switches are in force.
    // Standard channels leave the scale rows free and only mark bias and gain for live adjustment.
    const std::uint32_t adjustFlags =
        scaledBase ? std::uint32_t{DipGoverned | LiveAdjust} : std::uint32_t{LiveAdjust};
    const std::uint32_t scaleFlags = scaledBase ? std::uint32_t{DipGoverned} : 0U;
    const int unit = ChannelUnitCode(shape, channel);

    // Rows follow the block's register order. Channel 1 has base 40, so "ch" is at 40, "zbase" at
    // 41, "fbase" at 43 and "bias" at 45. The bases lie two words apart, so a 32-bit baseType,
    // whose high word is at address + 1, does not overlap.
    table.push_back(CardTables::Group(CardTables::ChannelGroupKey(channel)));
    table.push_back(
        CardTables::ListRow("ch", base + RangeOffset, shape.rangeMaximum, 0, "range", shape.headFlags));
    table.push_back(Number("zbase", base + ZeroBaseOffset,
                           {.type = shape.baseType,
                            .minimum = shape.baseMinimum,
                            .maximum = shape.baseMaximum,
                            .defaultValue = shape.zeroBaseDefault,
                            .decimals = 2,
                            .unitCode = unit,
                            .flags = shape.headFlags}));
    table.push_back(Number("fbase", base + FullBaseOffset,
                           {.type = shape.baseType,
                            .minimum = shape.baseMinimum,
                            .maximum = shape.baseMaximum,
                            .defaultValue = shape.fullBaseDefault,
                            .decimals = 2,
                            .unitCode = unit,
                            .flags = shape.headFlags}));
    table.push_back(Number("bias", base + BiasOffset,
                           {.minimum = -32000,
                            .maximum = 32000,
                            .defaultValue = 0,
                            .decimals = 2,
                            .unitCode = Units::Percent,
                            .flags = adjustFlags}));
    // Gain is shown with 4 decimals, so its default 10000 reads as 1.0000.
    table.push_back(Number(
        "gain", base + GainOffset,
        {.minimum = -32000, .maximum = 32000, .defaultValue = 10000, .decimals = 4, .flags = adjustFlags}));
    table.push_back(Number("zscale", base + ZeroScaleOffset,
                           {.minimum = -32000, .maximum = 32000, .defaultValue = 0, .flags = scaleFlags}));
    table.push_back(
        Number("fscale", base + FullScaleOffset,
               {.minimum = -32000, .maximum = 32000, .defaultValue = 10000, .flags = scaleFlags}));

    // The extras take offsets 9 to 11. LowCut and OutputOnError both use offset 9, and a shape
    // names only one extras kind.
    switch (shape.extras) {
    case ChannelExtras::None:
        break;
    case ChannelExtras::LowCut:
        table.push_back(Number("cut", base + LowCutOffset,
                               {.minimum = 0,
                                .maximum = 50,
                                .defaultValue = 10,
                                .decimals = 1,
                                .isSigned = false,
                                .unitCode = Units::Percent}));
        break;
    case ChannelExtras::OutputOnError:
        table.push_back(Number("invdat", base + InvdatOffset, {.minimum = -32000, .maximum = 32000}));
        table.push_back(
            Number("errdat", base + ErrdatOffset,
                   {.minimum = -32000, .maximum = 32000, .defaultValue = -500, .flags = DipGoverned}));
        break;
    case ChannelExtras::BurnOut:
        table.push_back(CardTables::ListRow("bo", base + BurnOutOffset, 1, 0, "bo", DipGoverned));
        break;
    }
}

} // namespace

CardTables::ParameterTable BuildParameters(const ChannelShape& shape,
                                           std::initializer_list<ParameterDescriptor> common) {
    CardTables::ParameterTable table;
    for (int channel = 0; channel < shape.channels; ++channel) {
        AppendChannel(table, shape, channel);
    }
    table.push_back(CardTables::Group("common"));
    // The channel blocks come first, so where the common rows start depends on the channel count.
    table.insert(table.end(), common.begin(), common.end());
    return table;
}

CardTables::MonitorTable BuildMonitor(const ChannelShape& shape) {
    CardTables::MonitorTable table;
    for (int channel = 0; channel < shape.channels; ++channel) {
        const int base = ChannelBase(channel);
        const int live = ChannelLive(channel);
        const int unit = ChannelUnitCode(shape, channel);
        // For ScaledBase the label begins with the range register and the first live value has 1
        // decimal. Standard rows label with the two bases and show that value with 2 decimals.
        if (shape.role == ChannelRole::ScaledBase) {
            table.push_back(CardTables::ValueRow(
                MonitorRowKind::Scaled16, {base + RangeOffset, base + ZeroBaseOffset, base + FullBaseOffset},
                {live, live + 1, live + 2}, {1, 2, 0}, {unit, Units::Percent, Units::None}));
        } else {
            table.push_back(CardTables::ValueRow(
                MonitorRowKind::Scaled16, {base + ZeroBaseOffset, base + FullBaseOffset},
                {live, live + 1, live + 2}, {2, 2, 0}, {unit, Units::Percent, Units::None}));
        }
    }
    return table;
}

// Example: address 441 is unit 2, register 41, giving channel 5 at offset 1 ("zbase"). Address 210
// is a live register and gives nothing, as does any address outside the image.
std::optional<ChannelPosition> LocateChannelRegister(int address) {
    if (address < 0 || address >= RegisterImage::Size) {
        return std::nullopt;
    }
    const int unit = address / RegisterImage::UnitSize;
    const int reg = address % RegisterImage::UnitSize;
    if (reg >= 20 && reg < 40) {
        return ChannelPosition{2 * unit, reg - 20};
    }
    if (reg >= 40 && reg < 60) {
        return ChannelPosition{2 * unit + 1, reg - 40};
    }
    return std::nullopt;
}

} // namespace AnalogTables
