#pragma once

#include "cardmodel/cards/CAnalogRangeCard.h"

// Two-channel voltage input, -10 to 10 V.
class CCardA102 : public CAnalogRangeCard {
public:
    explicit CCardA102(int typeCode);
};
