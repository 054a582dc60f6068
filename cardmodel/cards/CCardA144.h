#pragma once

#include "cardmodel/cards/CTemperatureInputCard.h"

// Four-channel RTD temperature input.
class CCardA144 : public CTemperatureInputCard {
public:
    explicit CCardA144(int typeCode);
};
