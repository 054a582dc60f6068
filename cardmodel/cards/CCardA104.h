#pragma once

#include "cardmodel/cards/CAnalogRangeCard.h"

// Four-channel voltage input, -10 to 10 V, with moving average.
class CCardA104 : public CAnalogRangeCard {
public:
    explicit CCardA104(int typeCode);
};
