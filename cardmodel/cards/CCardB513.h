/*
 * Declares the card class, whose only member is the type-code constructor.
 */
#pragma once

#include "cardmodel/cards/CDiscreteCard.h"

// 16-point discrete output.
class CCardB513 : public CDiscreteCard {
public:
    explicit CCardB513(int typeCode);
};
