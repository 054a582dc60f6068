#pragma once

#include "cardmodel/cards/CAnalogRangeCard.h"

// Sixteen-channel input, current or voltage per channel, with moving average.
class CCardA126 : public CAnalogRangeCard {
public:
    explicit CCardA126(int typeCode);
};
