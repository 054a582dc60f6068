/*
 * Configures a four-channel milliampere input for CAnalogRangeCard. It uses two ranges, 16-bit
 * bases from -2000 to 2000, a two-slot span with 64 input bits, and parameter rows that add Mavg
 * between Tmout and Dipsw. The tables are built once, on first call, and every instance shares
 * them by reference.
 */
#include "cardmodel/cards/CCardA114.h"

using namespace AnalogTables;
using namespace CardTables;

namespace {

constexpr ChannelShape Shape{
    .channels = 4,
    .rangeMaximum = 1,
    .baseType = ParameterType::Number16,
    .baseMinimum = -2000,
    .baseMaximum = 2000,
    .zeroBaseDefault = -2000,
    .fullBaseDefault = 2000,
    .unitCode = Units::Milliampere,
    .headFlags = DipGoverned,
};

constexpr AnalogRange Ranges[] = {
    {.lowest = -2000, .highest = 2000, .unitCode = Units::Milliampere}, // range 0: -20.00 to 20.00 mA
    {.lowest = -100, .highest = 100, .unitCode = Units::Milliampere},   // range 1: -1.00 to 1.00 mA
};

constexpr AnalogCardAnswers Answers{.slotSpan = 2, .inputWordBits = 64};

const ParameterTable& Parameters() {
    static const ParameterTable table = BuildParameters(Shape, {Tmout(), Mavg(), Dipsw()});
    return table;
}

const MonitorTable& Monitor() {
    static const MonitorTable table = BuildMonitor(Shape);
    return table;
}

} // namespace

// This card passes AveragingSupport::FromFirmware200, which A102 leaves out.
CCardA114::CCardA114(int typeCode)
    : CAnalogRangeCard(typeCode, Parameters(), Monitor(), Answers, Ranges,
                       AveragingSupport::FromFirmware200) {}
