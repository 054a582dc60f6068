#pragma once

#include "cardmodel/CCardInterface.h"

// An empty slot: no parameters, no monitor rows.
class CCardNULL : public CCardInterface {
public:
    explicit CCardNULL(int typeCode) : CCardInterface(typeCode, {}, {}) {}
};
