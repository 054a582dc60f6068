#pragma once

#include <QString>
#include <cstdint>

// Width kind of a formatted value: 16-bit, 32-bit, or a 32-bit communication item (Item32 and the
// scan map), which alone is written with all eight hexadecimal digits.
enum class NumberWidth { Bits16, Bits32, Item32 };

// The one rule for fixed-point numbers: value with sign, decimals and radix.
// Unsigned 16-bit values use only the low 16 bits; everything else the full 32-bit value.
// Radix 16 without decimals gives eight digits for Item32 and at least four otherwise.
QString FormatNumber(std::int64_t value, bool isSigned, int decimals, int radix, NumberWidth width);

// A slot bit set as runs of slot numbers: "0-3,7"; empty when no bit is set.
QString FormatSlotSet(std::uint32_t set);
