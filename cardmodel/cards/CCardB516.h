#pragma once

#include "cardmodel/cards/CDiscreteCard.h"

// 16-point discrete output with three input points on register 11.
class CCardB516 : public CDiscreteCard {
public:
    explicit CCardB516(int typeCode);
};
