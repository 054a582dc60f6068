/*
 * Declares the card class, whose only member is the type-code constructor.
 */
#pragma once

#include "cardmodel/cards/CDiscreteCard.h"

// 8-point discrete input.
class CCardB422 : public CDiscreteCard {
public:
    explicit CCardB422(int typeCode);
};
