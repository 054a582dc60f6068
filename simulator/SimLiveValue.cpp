#include "simulator/SimLiveValue.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
// A well-mixed hash of a few numbers: which bits are on in which time slot.
std::uint64_t Mix(std::uint64_t value) {
    value ^= value >> 33;
    value *= 0xff51afd7ed558ccdULL;
    value ^= value >> 33;
    value *= 0xc4ceb9fe1a85ec53ULL;
    value ^= value >> 33;
    return value;
}

// How long a switched bit keeps its state, and how often it is on.
constexpr std::int64_t SwitchSlotMs = 3000;
constexpr std::uint64_t SwitchOnInFour = 1;
} // namespace

std::uint32_t SimLiveValue::ValueAt(std::int64_t nowMs) const {
    const std::int64_t lower = std::min(low, high);
    const std::int64_t upper = std::max(low, high);
    std::int64_t value = lower;
    if (motion == Motion::Count) {
        const std::int64_t step = std::max<std::int64_t>(countStepMs, 1);
        const std::int64_t steps = std::max<std::int64_t>(nowMs, 0) / step;
        value = lower + steps % (upper - lower + 1);
    } else if (motion == Motion::Wave) {
        // Periods of about 6 to 17 seconds; channels start at different points of their wave.
        const double period = 6000.0 + 1700.0 * (wave % 7);
        const double phase = 0.9 * wave;
        const double t = static_cast<double>(nowMs);
        const double fraction = 0.5 + 0.5 * std::sin(2.0 * std::numbers::pi * t / period + phase);
        value = lower + std::llround(fraction * static_cast<double>(upper - lower));
        value = std::clamp(value, lower, upper);
    }
    return static_cast<std::uint32_t>(value);
}

std::uint16_t SimLiveValue::BitsAt(std::int64_t nowMs, std::uint16_t present) const {
    std::uint16_t word = present & static_cast<std::uint16_t>(~mask);
    const auto slotBase = static_cast<std::uint64_t>(std::max<std::int64_t>(nowMs, 0));
    for (int bit = 0; bit < 16; ++bit) {
        if ((mask >> bit & 1) == 0) {
            continue;
        }
        // Each bit has its own slot boundaries, so that lamps do not all switch at once.
        const std::uint64_t key = static_cast<std::uint64_t>(unit) << 40 ^
                                  static_cast<std::uint64_t>(reg) << 24 ^
                                  static_cast<std::uint64_t>(bit) << 16;
        const std::uint64_t offset = Mix(key) % SwitchSlotMs;
        const std::uint64_t slot = (slotBase + offset) / SwitchSlotMs;
        if (Mix(key ^ slot) % 4 < SwitchOnInFour) {
            word = static_cast<std::uint16_t>(word | 1u << bit);
        }
    }
    return word;
}
