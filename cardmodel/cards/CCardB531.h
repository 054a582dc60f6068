#pragma once

#include "cardmodel/cards/CDiscreteCard.h"

// 32-point discrete output over two units.
class CCardB531 : public CDiscreteCard {
public:
    explicit CCardB531(int typeCode);
};
