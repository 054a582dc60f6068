#pragma once

#include "cardmodel/CCardInterface.h"

// Communication card without settings of its own.
class CCardL42 : public CCardInterface {
public:
    explicit CCardL42(int typeCode);
};
