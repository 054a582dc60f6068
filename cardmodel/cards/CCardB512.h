/*
 * Declares the card type; its one member takes the type code.
 */
#pragma once

#include "cardmodel/cards/CDiscreteCard.h"

// 16-point discrete output.
class CCardB512 : public CDiscreteCard {
public:
    explicit CCardB512(int typeCode);
};
