#pragma once

#include "cardmodel/cards/CPulseCounterCard.h"

// Four-channel 32-bit pulse counter.
class CCardP601 : public CPulseCounterCard {
public:
    explicit CCardP601(int typeCode);
};
