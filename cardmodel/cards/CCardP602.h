#pragma once

#include "cardmodel/cards/CPulseCounterCard.h"

// Four-channel 32-bit pulse counter.
class CCardP602 : public CPulseCounterCard {
public:
    explicit CCardP602(int typeCode);
};
