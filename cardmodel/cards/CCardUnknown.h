#pragma once

#include "cardmodel/CCardInterface.h"

// A card whose type code or model string the catalogue does not know (type code -1).
class CCardUnknown : public CCardInterface {
public:
    CCardUnknown() : CCardInterface(-1, {}, {}) {}
};
