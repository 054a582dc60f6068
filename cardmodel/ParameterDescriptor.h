#pragma once

#include "comm/AdpProtocol.h"

#include <cstdint>
#include <limits>

// Kind of a parameter row: how its value lies in the register image, how it is shown and typed.
enum class ParameterType : std::int32_t {
    Group = 0,            // heading row
    List = 1,             // one word, shown as a list text
    Number16 = 2,         // one word
    Number16Extended = 3, // one word; below -10000 read as word + 65536
    Item32 = 4,           // low word at address, high word at address + 100 (communication item)
    Item16 = 5,           // one word (communication item)
    IpAddress = 6,        // low word at address, high word at address + 100
    Number32 = 7,         // low word at address, high word at address + 1
    SlotSet = 8,          // low word at address, high word at address + 100; a set of slot numbers
    Bits4 = 9,
    Bits8 = 10,
    Bits16 = 11,
    Bits32 = 12, // low word at address, high word at address + 1
};

// Row flags.
enum DescriptorFlag : std::uint32_t {
    DipGoverned = 1, // locked and not written while the DIP switches are in force (image word 0 == 0)
    LiveAdjust = 2,  // spin control in the grid; written by every live write-back of the monitor
    LiveOnly = 4,    // not kept in configuration files; live write-back only when modified
};

inline constexpr std::int64_t FullMinimum = std::numeric_limits<std::int64_t>::min();
inline constexpr std::int64_t FullMaximum = std::numeric_limits<std::int64_t>::max();

// One row of a card model's parameter table. Keys are ASCII texts looked up in the card's section
// of the language file.
struct ParameterDescriptor {
    ParameterType type = ParameterType::Group;
    const char* key = "";
    std::int32_t address = 0;
    std::int64_t minimum = FullMinimum;
    std::int64_t maximum = FullMaximum;
    std::int32_t defaultValue = 0;
    std::int32_t radix = 0;
    std::int32_t decimals = 0;
    std::int32_t isSigned = 0;
    const char* listKey = nullptr;
    std::int32_t unitCode = -1;
    std::uint32_t flags = 0;
    std::int32_t editorMask = 0;

    bool HasFlag(DescriptorFlag flag) const { return (flags & flag) != 0; }
    bool IsValueRow() const { return static_cast<int>(type) >= 1 && static_cast<int>(type) <= 12; }
    // Offset of the high word of a 32-bit value: the link's high-word offset (100) for
    // communication items, 1 for registers, 0 for 16-bit types.
    int HighWordOffset() const;
    bool Is32Bit() const { return HighWordOffset() != 0; }
    // Points of a bit row (4, 8, 16 or 32); 0 for every other kind.
    int BitCount() const;
};

inline int ParameterDescriptor::BitCount() const {
    switch (type) {
    case ParameterType::Bits4:
        return 4;
    case ParameterType::Bits8:
        return 8;
    case ParameterType::Bits16:
        return 16;
    case ParameterType::Bits32:
        return 32;
    default:
        return 0;
    }
}

inline int ParameterDescriptor::HighWordOffset() const {
    switch (type) {
    case ParameterType::Item32:
    case ParameterType::IpAddress:
    case ParameterType::SlotSet:
        return Adp::HighWordOffset;
    case ParameterType::Number32:
    case ParameterType::Bits32:
        return 1;
    default:
        return 0;
    }
}
