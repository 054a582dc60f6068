#pragma once

#include "cardmodel/CardTables.h"

#include <cstdint>
#include <initializer_list>
#include <optional>

// Builders for the tables of the analog cards. Every analog channel has the same block of rows at
// its base register; the models differ in channel count, ranges, limits of the zero and full base,
// units and a few extra rows. Each model describes its channel shape as data and the tables are
// generated from it.
namespace AnalogTables {

// Unit codes used by the analog cards.
namespace Units {
inline constexpr int None = -1;
inline constexpr int Volt = 0;        // "unitv"
inline constexpr int Percent = 1;     // "unitp"
inline constexpr int Milliampere = 2; // "unitma"
inline constexpr int Celsius = 3;     // "unitdegc"
inline constexpr int Fahrenheit = 4;  // "unitdegf"
inline constexpr int Kelvin = 5;      // "unitk"
inline constexpr int Ampere = 12;     // "unita"
inline constexpr int Kilohertz = 17;  // "unitkhz"
inline constexpr int Hertz = 18;      // "unithz"
inline constexpr int Millihertz = 19; // "unitmhz"
// Card-specific code: the unit of the range selected on channel c is code ChannelRange + c.
inline constexpr int ChannelRange = 101;
} // namespace Units

// Register offsets of the rows of an analog channel from the channel's base register.
enum ChannelOffset : int {
    RangeOffset = 0,     // "ch": the range list
    ZeroBaseOffset = 1,  // "zbase"
    FullBaseOffset = 3,  // "fbase"
    BiasOffset = 5,      // "bias"
    GainOffset = 6,      // "gain"
    ZeroScaleOffset = 7, // "zscale"
    FullScaleOffset = 8, // "fscale"
    LowCutOffset = 9,    // "cut" of the current input
    InvdatOffset = 9,    // "invdat" of the outputs
    ErrdatOffset = 10,   // "errdat" of the outputs
    BurnOutOffset = 11,  // "bo" of the temperature inputs
};

// How the adjustment and scaling rows of a channel behave.
enum class ChannelRole {
    // Voltage/current inputs and outputs: bias and gain are adjusted live, scaling is free.
    Standard,
    // Inputs whose zero and full base 0 mean "the whole range": scaling rows are DIP governed and
    // the monitor label starts with the range.
    ScaledBase,
};

// Rows that some models add behind the common channel rows.
enum class ChannelExtras {
    None,
    LowCut,        // "cut" (current input)
    OutputOnError, // "invdat", "errdat" (outputs)
    BurnOut,       // "bo" (temperature inputs)
};

// The channel block of one model.
struct ChannelShape {
    int channels = 0;
    std::int64_t rangeMaximum = 0;
    ParameterType baseType = ParameterType::Number16; // type of "zbase" and "fbase"
    std::int64_t baseMinimum = FullMinimum;
    std::int64_t baseMaximum = FullMaximum;
    std::int32_t zeroBaseDefault = 0;
    std::int32_t fullBaseDefault = 0;
    int unitCode = Units::None;  // unit of "zbase", "fbase" and the first monitor value
    std::uint32_t headFlags = 0; // flags of "ch", "zbase", "fbase"
    ChannelRole role = ChannelRole::Standard;
    ChannelExtras extras = ChannelExtras::None;
};

// The parameter table: the channel blocks ("ch01", "ch02", ...), then the group "common" with the
// given rows.
CardTables::ParameterTable BuildParameters(const ChannelShape& shape,
                                           std::initializer_list<ParameterDescriptor> common);
// The monitor table: one row per channel with the channel's three live values.
CardTables::MonitorTable BuildMonitor(const ChannelShape& shape);

// Unit code of channel c's base rows and first monitor value.
int ChannelUnitCode(const ChannelShape& shape, int channel);

// Channel and offset of a register that lies in a channel block (two channels per unit, at 20..39
// and 40..59); nothing for the other registers.
struct ChannelPosition {
    int channel = 0;
    int offset = 0;
};
std::optional<ChannelPosition> LocateChannelRegister(int address);

} // namespace AnalogTables
