#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

// RGB colour of a monitor lamp, independent of any drawing toolkit.
struct LampColour {
    int red = 0;
    int green = 0;
    int blue = 0;
    // The window's own background: lamps without a register show no colour of their own.
    bool windowBackground = false;
    bool operator==(const LampColour&) const = default;
};

// One lamp of a monitor row: text, text colour, background colour, and whether its masked bits
// are set (the texts of a lamp may be the same on and off).
struct MonitorLamp {
    QString text;
    LampColour textColour;
    LampColour background;
    // The lamp's condition is present (its register bit is set).
    bool on = false;
};

// One number of a value row in language-independent form: the value as the register holds it
// (before the decimal point is placed), its decimals, and the unit code of the card's table
// (-1: no unit).
struct MonitorNumber {
    std::int64_t raw = 0;
    std::int32_t decimals = 0;
    std::int32_t unitCode = -1;
};

// The record of one monitor row as the monitor list draws it.
struct CMonitorUnit {
    enum Kind : std::int32_t { Nothing = 0, ValueText = 1, BitLamps = 2, Lamps = 3 };

    QString label;
    std::int32_t kind = Nothing;
    std::int32_t bitCount = 0;
    QString valueText;
    std::int32_t bits = 0;
    std::int32_t firstBit = 0;
    std::array<MonitorLamp, 3> lamps;
    // Value rows: the numbers behind valueText, in column order.
    std::vector<MonitorNumber> numbers;

    // Text and background colours of the lamp colour indexes 0..3.
    static LampColour LampTextColour(int index);
    static LampColour LampBackgroundColour(int index);
};
