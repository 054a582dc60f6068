#pragma once

#include "cardmodel/CCardInterface.h"

// Four-channel pulse output. Per channel: the count limit "pmax", the pulse on and off times
// "ont"/"offt" and the live "preset" of the counter; the monitor shows the targets written by
// the host and the current counts.
class CCardP611 : public CCardInterface {
public:
    explicit CCardP611(int typeCode);

    // A channel's "preset" must lie within 0 .. that channel's "pmax" ("rangeerr").
    void CheckValue(int index, std::int64_t value) const override;
    int GetSlotSpan() const override;
    int GetUnsignedOutputCount() const override;
    int GetOutputWordBits() const override;

    static constexpr int ChannelCount = 4;
};
