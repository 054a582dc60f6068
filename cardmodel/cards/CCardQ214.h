#pragma once

#include "cardmodel/cards/CAnalogRangeCard.h"

// Four-channel current output, 0 to 20 mA.
class CCardQ214 : public CAnalogRangeCard {
public:
    explicit CCardQ214(int typeCode);
};
