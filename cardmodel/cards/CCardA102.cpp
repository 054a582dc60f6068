#include "cardmodel/cards/CCardA102.h"

using namespace AnalogTables;
using namespace CardTables;

namespace {

constexpr ChannelShape Shape{
    .channels = 2,
    .rangeMaximum = 0,
    .baseType = ParameterType::Number16,
    .baseMinimum = -1000,
    .baseMaximum = 1000,
    .zeroBaseDefault = -1000,
    .fullBaseDefault = 1000,
    .unitCode = Units::Volt,
    .headFlags = DipGoverned,
};

// The range list offers range 0 only; a range word of 1 read from the device or a file is held to
// the second entry.
constexpr AnalogRange Ranges[] = {
    {.lowest = -1000, .highest = 1000, .unitCode = Units::Volt}, // range 0: -10.00 to 10.00 V
    {.lowest = -100, .highest = 100, .unitCode = Units::Volt},   // range 1: -1.00 to 1.00 V
};

constexpr AnalogCardAnswers Answers{.slotSpan = 1, .inputWordBits = 32};

const ParameterTable& Parameters() {
    static const ParameterTable table = BuildParameters(Shape, {Tmout(), Dipsw()});
    return table;
}

const MonitorTable& Monitor() {
    static const MonitorTable table = BuildMonitor(Shape);
    return table;
}

} // namespace

CCardA102::CCardA102(int typeCode) : CAnalogRangeCard(typeCode, Parameters(), Monitor(), Answers, Ranges) {}
