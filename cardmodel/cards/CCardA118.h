#pragma once

#include "cardmodel/cards/CAnalogRangeCard.h"

// Eight-channel current input with moving average.
class CCardA118 : public CAnalogRangeCard {
public:
    explicit CCardA118(int typeCode);
};
