/*
 * Declares the card type; its one member takes the type code.
 */
#pragma once

#include "cardmodel/cards/CDiscreteCard.h"

// 8-point discrete input.
class CCardB421 : public CDiscreteCard {
public:
    explicit CCardB421(int typeCode);
};
