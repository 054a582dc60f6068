#pragma once

#include "cardmodel/cards/CAnalogRangeCard.h"

// Four-channel current input with moving average.
class CCardA114 : public CAnalogRangeCard {
public:
    explicit CCardA114(int typeCode);
};
