/*
 * Declares the card class, whose only member is the type-code constructor.
 */
#pragma once

#include "cardmodel/cards/CDiscreteCard.h"

// 16-point discrete input.
class CCardB412 : public CDiscreteCard {
public:
    explicit CCardB412(int typeCode);
};
