/*
 * Describes the four-channel 0 to 20 mA current output as constant data for the analog range base.
 * There is a single range, so rangeMaximum is 0, and the base limits 0 to 2000 match that range in
 * hundredths of a milliampere.
 */
#include "cardmodel/cards/CCardQ214.h"

using namespace AnalogTables;
using namespace CardTables;

namespace {

constexpr ChannelShape Shape{
    .channels = 4,
    .rangeMaximum = 0,
    .baseType = ParameterType::Number16,
    .baseMinimum = 0,
    .baseMaximum = 2000,
    .zeroBaseDefault = 0,
    .fullBaseDefault = 2000,
    .unitCode = Units::Milliampere,
    .headFlags = DipGoverned,
    .extras = ChannelExtras::OutputOnError,
};

constexpr AnalogRange Ranges[] = {
    {.lowest = 0, .highest = 2000, .unitCode = Units::Milliampere}, // range 0: 0.00 to 20.00 mA
};

// Differs from the two-channel voltage card in slot span, output word width and its DIP-switch
// label.
constexpr AnalogCardAnswers Answers{
    .slotSpan = 2, .signedOutputCount = 4, .outputWordBits = 64, .dipSwitchLabel = "SW2-8"};

const ParameterTable& Parameters() {
    static const ParameterTable table = BuildParameters(Shape, {Tmout(), Errprc(), Dipsw()});
    return table;
}

const MonitorTable& Monitor() {
    static const MonitorTable table = BuildMonitor(Shape);
    return table;
}

} // namespace

CCardQ214::CCardQ214(int typeCode) : CAnalogRangeCard(typeCode, Parameters(), Monitor(), Answers, Ranges) {}
