/*
 * Declares the two-channel voltage output on the analog range base.
 */
#pragma once

#include "cardmodel/cards/CAnalogRangeCard.h"

// Two-channel voltage output.
class CCardQ202 : public CAnalogRangeCard {
public:
    explicit CCardQ202(int typeCode);
};
