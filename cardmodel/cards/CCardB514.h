#pragma once

#include "cardmodel/cards/CDiscreteCard.h"

// 16-point discrete output with one input point on register 11.
class CCardB514 : public CDiscreteCard {
public:
    explicit CCardB514(int typeCode);
};
