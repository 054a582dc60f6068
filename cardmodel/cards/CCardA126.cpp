/*
 * Configures a sixteen-channel current-or-voltage input on CAnalogRangeCard, spanning eight slots
 * with 256 input bits.
 */
#include "cardmodel/cards/CCardA126.h"

using namespace AnalogTables;
using namespace CardTables;

namespace {

// headFlags is 0 and the parameter list has no Dipsw row, so no row here is marked DipGoverned.
// Range 0 is mA and range 1 is V, the reverse of A124.
constexpr ChannelShape Shape{
    .channels = 16,
    .rangeMaximum = 1,
    .baseType = ParameterType::Number16,
    .baseMinimum = -2000,
    .baseMaximum = 2000,
    .zeroBaseDefault = -2000,
    .fullBaseDefault = 2000,
    .unitCode = Units::ChannelRange,
    .headFlags = 0,
};

constexpr AnalogRange Ranges[] = {
    {.lowest = -2000, .highest = 2000, .unitCode = Units::Milliampere}, // range 0: -20.00 to 20.00 mA
    {.lowest = -1000, .highest = 1000, .unitCode = Units::Volt},        // range 1: -10.00 to 10.00 V
};

constexpr AnalogCardAnswers Answers{.slotSpan = 8, .inputWordBits = 256};

const ParameterTable& Parameters() {
    static const ParameterTable table = BuildParameters(Shape, {Tmout(), Mavg()});
    return table;
}

const MonitorTable& Monitor() {
    static const MonitorTable table = BuildMonitor(Shape);
    return table;
}

} // namespace

CCardA126::CCardA126(int typeCode)
    : CAnalogRangeCard(typeCode, Parameters(), Monitor(), Answers, Ranges,
                       AveragingSupport::FromFirmware200) {}
