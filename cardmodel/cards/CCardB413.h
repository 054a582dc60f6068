/*
 * Declares the card type; its one member takes the type code.
 */
#pragma once

#include "cardmodel/cards/CDiscreteCard.h"

// 16-point discrete input.
class CCardB413 : public CDiscreteCard {
public:
    explicit CCardB413(int typeCode);
};
