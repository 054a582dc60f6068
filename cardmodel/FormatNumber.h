#pragma once

#include <QString>
#include <cstdint>

enum class NumberWidth { Bits16, Bits32 };

// The one rule for fixed-point numbers: value with sign, decimals and radix.
// Unsigned 16-bit values use only the low 16 bits; everything else the full 32-bit value.
QString FormatNumber(std::int64_t value, bool isSigned, int decimals, int radix, NumberWidth width);

// A slot bit set as runs of slot numbers: "0-3,7"; empty when no bit is set.
QString FormatSlotSet(std::uint32_t set);
