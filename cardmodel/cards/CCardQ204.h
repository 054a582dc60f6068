/*
 * Declares the four-channel voltage output on the analog range base.
 */
#pragma once

#include "cardmodel/cards/CAnalogRangeCard.h"

// Four-channel voltage output.
class CCardQ204 : public CAnalogRangeCard {
public:
    explicit CCardQ204(int typeCode);
};
