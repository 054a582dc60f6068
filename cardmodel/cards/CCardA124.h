#pragma once

#include "cardmodel/cards/CAnalogRangeCard.h"

// Four-channel input, voltage or current per channel.
class CCardA124 : public CAnalogRangeCard {
public:
    explicit CCardA124(int typeCode);
};
