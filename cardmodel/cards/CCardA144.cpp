#include "cardmodel/cards/CCardA144.h"

using namespace AnalogTables;
using namespace CardTables;

namespace {

constexpr ChannelShape Shape{
    .channels = 4,
    .rangeMaximum = 4,
    .baseType = ParameterType::Number32,
    .baseMinimum = FullMinimum,
    .baseMaximum = FullMaximum,
    .zeroBaseDefault = 0,
    .fullBaseDefault = 0,
    .unitCode = Units::Celsius,
    .headFlags = DipGoverned,
    .role = ChannelRole::ScaledBase,
    .extras = ChannelExtras::BurnOut,
};

// Limits of the bases per range and unit (hundredths of a degree or kelvin). Range 4 takes no
// scaling: its bases and burn-out direction are locked and it has no limits.
constexpr ScaledRange Ranges[] = {
    //   degC                degF                 K
    {{{-24000, 90000}, {-40000, 165200}, {3315, 117315}}}, // range 0
    {{{-24000, 90000}, {-40000, 165200}, {3315, 117315}}}, // range 1
    {{{-23600, 56000}, {-39280, 104000}, {3715, 83315}}},  // range 2
    {{{-23600, 70000}, {-39280, 129200}, {3715, 97315}}},  // range 3
};
constexpr int UnscaledRange = 4;

constexpr AnalogCardAnswers Answers{.slotSpan = 2, .inputWordBits = 64};

const ParameterTable& Parameters() {
    static const ParameterTable table = BuildParameters(Shape, {Tmout(), UnitRow(), Limit(), Dipsw()});
    return table;
}

const MonitorTable& Monitor() {
    static const MonitorTable table = BuildMonitor(Shape);
    return table;
}

} // namespace

CCardA144::CCardA144(int typeCode)
    : CTemperatureInputCard(typeCode, Parameters(), Monitor(), Answers, Ranges, UnscaledRange) {}
