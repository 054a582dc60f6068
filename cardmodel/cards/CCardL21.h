#pragma once

#include "cardmodel/CCardInterface.h"

// Communication card without settings of its own.
class CCardL21 : public CCardInterface {
public:
    explicit CCardL21(int typeCode);
};
