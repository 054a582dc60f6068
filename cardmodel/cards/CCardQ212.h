#pragma once

#include "cardmodel/cards/CAnalogRangeCard.h"

// Two-channel current output, 0 to 20 mA (also the model VX-Q213, code 41).
class CCardQ212 : public CAnalogRangeCard {
public:
    explicit CCardQ212(int typeCode);
};
