#pragma once

#include "cardmodel/CCardInterface.h"

// Base of the four-channel 32-bit pulse counters. Each channel lies in its own unit of 200
// registers: the live count at 10 (also the register that a preset writes), "ofpreset" at 21,
// the count range "fbase" at 23. The card spans four units and brings 128 bits of input words.
class CPulseCounterCard : public CCardInterface {
public:
    explicit CPulseCounterCard(int typeCode);

    int GetSlotSpan() const override;
    int GetInputWordBits() const override;

    static constexpr int ChannelCount = 4;
    // First register of channel c's unit.
    static constexpr int ChannelUnit(int channel) { return 200 * channel; }
};
