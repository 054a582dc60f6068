#pragma once

#include "cardmodel/cards/CDiscreteCard.h"

// 16-point discrete output with three input points on register 11.
class CCardB515 : public CDiscreteCard {
public:
    explicit CCardB515(int typeCode);
};
