/*
 * Declares the card type; its one member takes the type code.
 */
#pragma once

#include "cardmodel/cards/CDiscreteCard.h"

// 4-point discrete output.
class CCardB501 : public CDiscreteCard {
public:
    explicit CCardB501(int typeCode);
};
