#pragma once

#include "cardmodel/CCardInterface.h"

// Communication card without settings of its own.
class CCardL41 : public CCardInterface {
public:
    explicit CCardL41(int typeCode);
};
