#pragma once

#include "cardmodel/CCardInterface.h"

// Communication card without settings of its own.
class CCardL20 : public CCardInterface {
public:
    explicit CCardL20(int typeCode);
};
