#pragma once

#include <cstdint>

// Kind of a monitor row.
enum class MonitorRowKind : std::int32_t {
    Empty = 0,
    Scaled16 = 1,    // up to three 16-bit values with decimals, sign and unit
    Bits = 2,        // one register as a row of bit lamps
    Unsigned32 = 3,  // up to three 32-bit unsigned values
    Scaled16Alt = 4, // shown exactly like Scaled16
    Scaled32 = 5,    // as Scaled16 with 32-bit values
    Lamps = 6,       // three lamps chosen by masked bit tests
    Unsigned16 = 7,  // up to three 16-bit unsigned values
};

// One row of a card model's monitor table.
struct MonitorRowDescriptor {
    MonitorRowKind kind = MonitorRowKind::Empty;
    std::int32_t labelAddresses[3] = {0, 0, 0};
    const char* labelKey = nullptr;
    // Bits rows: [0] register of the bits, [1] number of the first bit shown.
    std::int32_t valueAddresses[3] = {0, 0, 0};
    // Bits rows: [0] number of bits shown.
    std::int32_t valueDecimals[3] = {0, 0, 0};
    std::int32_t unitCodes[3] = {-1, -1, -1};
    std::int32_t lampMasks[3] = {0, 0, 0};
    // Colour index when the masked bits are set, when clear.
    std::int32_t lampColours[3][2] = {{3, 3}, {3, 3}, {3, 3}};
    const char* lampKeys[3][2] = {{nullptr, nullptr}, {nullptr, nullptr}, {nullptr, nullptr}};
};
