#pragma once

#include "cardmodel/cards/CDiscreteCard.h"

// 8-point discrete output (16 bits of process data).
class CCardB522 : public CDiscreteCard {
public:
    explicit CCardB522(int typeCode);
};
