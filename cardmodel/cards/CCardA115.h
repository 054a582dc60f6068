/*
 * Declares the card class; its only member is the type-code constructor.
 */
#pragma once

#include "cardmodel/cards/CAnalogRangeCard.h"

// Four-channel current input.
class CCardA115 : public CAnalogRangeCard {
public:
    explicit CCardA115(int typeCode);
};
