#pragma once

#include "cardmodel/CCardInterface.h"

// Communication card without settings of its own.
class CCardL30 : public CCardInterface {
public:
    explicit CCardL30(int typeCode);
};
