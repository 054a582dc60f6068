#pragma once

#include "cardmodel/cards/CDiscreteCard.h"

// 32-point discrete input over two units, without settings.
class CCardB431 : public CDiscreteCard {
public:
    explicit CCardB431(int typeCode);
};
