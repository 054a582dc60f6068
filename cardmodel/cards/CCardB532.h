#pragma once

#include "cardmodel/cards/CDiscreteCard.h"

// 32-point discrete output over two units, without settings.
class CCardB532 : public CDiscreteCard {
public:
    explicit CCardB532(int typeCode);
};
