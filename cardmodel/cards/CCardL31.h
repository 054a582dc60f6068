#pragma once

#include "cardmodel/CCardInterface.h"

// Communication card without settings of its own.
class CCardL31 : public CCardInterface {
public:
    explicit CCardL31(int typeCode);
};
