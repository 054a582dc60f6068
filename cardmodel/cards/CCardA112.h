/*
 * Declares the card class; its one member takes the type code.
 */
#pragma once

#include "cardmodel/cards/CAnalogRangeCard.h"

// Two-channel current input.
class CCardA112 : public CAnalogRangeCard {
public:
    explicit CCardA112(int typeCode);
};
