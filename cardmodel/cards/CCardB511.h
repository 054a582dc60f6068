#pragma once

#include "cardmodel/cards/CDiscreteCard.h"

// 16-point discrete output; the monitor does not switch its points.
class CCardB511 : public CDiscreteCard {
public:
    explicit CCardB511(int typeCode);
};
