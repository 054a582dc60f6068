#pragma once

#include "cardmodel/cards/CAnalogRangeCard.h"

// Eight-channel voltage input, -10 to 10 V, with moving average.
class CCardA108 : public CAnalogRangeCard {
public:
    explicit CCardA108(int typeCode);
};
