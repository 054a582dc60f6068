#pragma once

#include <cstdint>

// One live value of a simulated card: a register (or a register pair) that the node changes over
// time the way the card's own measurement or state would change. The node moves nothing else, so
// that the parameters of a card stay what was written or configured.
//
// The value is a pure function of the time, so that two reads at the same time give the same
// answer and tests can step through minutes of cycles without waiting.
struct SimLiveValue {
    enum class Motion {
        // A slow wave between low and high (both inclusive). Values with the same wave number move
        // together, as the input, percent and scaled value of one channel do.
        Wave,
        // Counts up by one every countStepMs from low to high and starts again at low.
        Count,
        // The bits of mask switch on and off now and then (lamps, alarms, discrete points); the
        // other bits of the register keep their value.
        Switch,
    };

    int unit = 0; // unit of the card (0 = its first slot), later the node's unit address
    int reg = 10;
    bool wide = false; // 32 bits: low word at reg, high word at reg + 1
    Motion motion = Motion::Wave;
    std::int64_t low = 0;
    std::int64_t high = 0;
    std::uint16_t mask = 0;
    int wave = 0;
    std::int64_t countStepMs = 100;

    // Wave and Count: the value at that time (two's complement for negative values).
    std::uint32_t ValueAt(std::int64_t nowMs) const;
    // Switch: the register at that time, from its present word.
    std::uint16_t BitsAt(std::int64_t nowMs, std::uint16_t present) const;
};
