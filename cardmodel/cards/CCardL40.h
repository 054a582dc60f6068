#pragma once

#include "cardmodel/CCardInterface.h"

// Communication card without settings of its own; the parameter grid shows the process-data
// layout of the node (the report text) instead of a parameter list.
class CCardL40 : public CCardInterface {
public:
    explicit CCardL40(int typeCode);

    bool ShowsReport() const override;
};
