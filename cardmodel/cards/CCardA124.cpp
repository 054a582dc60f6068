/*
 * Configures a four-channel input whose unit depends on the range: range 0 is volts and range 1 is
 * milliamperes. It hands CAnalogRangeCard a two-slot span, 64 input bits and tables that are built
 * once.
 */
#include "cardmodel/cards/CCardA124.h"

using namespace AnalogTables;
using namespace CardTables;

namespace {

// The base limits of -2000..2000 cover range 1 in mA, while the defaults of -1000..1000 match
// range 0 in V. The shape's unit is Units::ChannelRange and each range entry carries its own unit.
constexpr ChannelShape Shape{
    .channels = 4,
    .rangeMaximum = 1,
    .baseType = ParameterType::Number16,
    .baseMinimum = -2000,
    .baseMaximum = 2000,
    .zeroBaseDefault = -1000,
    .fullBaseDefault = 1000,
    .unitCode = Units::ChannelRange,
    .headFlags = DipGoverned,
};

constexpr AnalogRange Ranges[] = {
    {.lowest = -1000, .highest = 1000, .unitCode = Units::Volt},        // range 0: -10.00 to 10.00 V
    {.lowest = -2000, .highest = 2000, .unitCode = Units::Milliampere}, // range 1: -20.00 to 20.00 mA
};

constexpr AnalogCardAnswers Answers{.slotSpan = 2, .inputWordBits = 64};

const ParameterTable& Parameters() {
    static const ParameterTable table = BuildParameters(Shape, {Tmout(), Dipsw()});
    return table;
}

const MonitorTable& Monitor() {
    static const MonitorTable table = BuildMonitor(Shape);
    return table;
}

} // namespace

CCardA124::CCardA124(int typeCode) : CAnalogRangeCard(typeCode, Parameters(), Monitor(), Answers, Ranges) {}
