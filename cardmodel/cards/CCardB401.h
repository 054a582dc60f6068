/*
 * Declares the card type; its one member takes the type code.
 */
#pragma once

#include "cardmodel/cards/CDiscreteCard.h"

// 4-point discrete input.
class CCardB401 : public CDiscreteCard {
public:
    explicit CCardB401(int typeCode);
};
