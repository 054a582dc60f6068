/*
 * Declares the card class, whose only member is the type-code constructor.
 */
#pragma once

#include "cardmodel/cards/CDiscreteCard.h"

// 4-point discrete output.
class CCardB502 : public CDiscreteCard {
public:
    explicit CCardB502(int typeCode);
};
