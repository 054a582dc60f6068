/*
 * Describes the two-channel voltage output card as constant data and hands it to the analog range
 * base. The channel shape feeds both the parameter and the monitor table builders, and the range
 * table gives the limits of each selectable range in hundredths of a volt.
 */
#include "cardmodel/cards/CCardQ202.h"

using namespace AnalogTables;
using namespace CardTables;

namespace {

// rangeMaximum 1 lets the range word select either entry of Ranges, 0 or 1.
constexpr ChannelShape Shape{
    .channels = 2,
    .rangeMaximum = 1,
    .baseType = ParameterType::Number16,
    .baseMinimum = -1000,
    .baseMaximum = 1000,
    .zeroBaseDefault = -1000,
    .fullBaseDefault = 1000,
    .unitCode = Units::Volt,
    .headFlags = DipGoverned,
    .extras = ChannelExtras::OutputOnError,
};

constexpr AnalogRange Ranges[] = {
    {.lowest = -1000, .highest = 1000, .unitCode = Units::Volt}, // range 0: -10.00 to 10.00 V
    {.lowest = -100, .highest = 100, .unitCode = Units::Volt},   // range 1: -1.00 to 1.00 V
};

constexpr AnalogCardAnswers Answers{.slotSpan = 1, .signedOutputCount = 4, .outputWordBits = 32};

const ParameterTable& Parameters() {
    // Built on the first call only; every later card shares the same table.
    static const ParameterTable table = BuildParameters(Shape, {Tmout(), Errprc(), Dipsw()});
    return table;
}

const MonitorTable& Monitor() {
    static const MonitorTable table = BuildMonitor(Shape);
    return table;
}

} // namespace

CCardQ202::CCardQ202(int typeCode) : CAnalogRangeCard(typeCode, Parameters(), Monitor(), Answers, Ranges) {}
