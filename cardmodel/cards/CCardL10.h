#pragma once

#include "cardmodel/CCardInterface.h"

// Communication card with serial (RTU) host link: the host time-out and the map of scanned slots.
class CCardL10 : public CCardInterface {
public:
    explicit CCardL10(int typeCode);

    // The host time-out is 0 (no time-out) or 0.2 s and above ("rangeerr2").
    void CheckValue(int index, std::int64_t value) const override;

    // Items of the two settings.
    static constexpr int TimeoutItem = 10;
    static constexpr int ScanItem = 8;
};
