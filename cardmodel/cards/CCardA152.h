#pragma once

#include "cardmodel/cards/CTemperatureInputCard.h"

// Two-channel thermocouple temperature input.
class CCardA152 : public CTemperatureInputCard {
public:
    explicit CCardA152(int typeCode);
};
