#include "cardmodel/cards/CCardA152.h"

using namespace AnalogTables;
using namespace CardTables;

namespace {

constexpr ChannelShape Shape{
    .channels = 2,
    .rangeMaximum = 13,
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

// Limits of the bases per range and unit (hundredths of a degree or kelvin). Range 13 takes no
// scaling: its bases and burn-out direction are locked.
constexpr ScaledRange Ranges[] = {
    //   degC                 degF                 K
    {{{-27200, 147200}, {-45760, 268160}, {115, 174515}}},   // range 0
    {{{-27200, 110000}, {-45760, 201200}, {115, 137315}}},   // range 1
    {{{-26000, 130000}, {-43600, 237200}, {1315, 157315}}},  // range 2
    {{{-27200, 50000}, {-45760, 93200}, {115, 77315}}},      // range 3
    {{{2400, 192000}, {7520, 348800}, {29715, 219315}}},     // range 4
    {{{-10000, 186000}, {-14800, 338000}, {17315, 213315}}}, // range 5
    {{{-10000, 186000}, {-14800, 338000}, {17315, 213315}}}, // range 6
    {{{-5200, 241600}, {-6160, 438080}, {22115, 268915}}},   // range 7
    {{{-27200, 140000}, {-45760, 255200}, {115, 167315}}},   // range 8
    {{{-25200, 70000}, {-42160, 129200}, {2115, 97315}}},    // range 9
    {{{-25200, 100000}, {-42160, 183200}, {2115, 127315}}},  // range 10
    {{{-5200, 149600}, {-6160, 272480}, {22115, 176915}}},   // range 11
    {{{-5200, 186000}, {-6160, 338000}, {22115, 213315}}},   // range 12
    {{{-27300, 300000}, {-45940, 543200}, {15, 327315}}},    // range 13
};
constexpr int UnscaledRange = 13;

constexpr AnalogCardAnswers Answers{.slotSpan = 1, .inputWordBits = 32};

const ParameterTable& Parameters() {
    static const ParameterTable table = BuildParameters(Shape, {Tmout(), UnitRow(), Cjc(), Limit(), Dipsw()});
    return table;
}

const MonitorTable& Monitor() {
    static const MonitorTable table = BuildMonitor(Shape);
    return table;
}

} // namespace

CCardA152::CCardA152(int typeCode)
    : CTemperatureInputCard(typeCode, Parameters(), Monitor(), Answers, Ranges, UnscaledRange) {}
