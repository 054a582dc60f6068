#pragma once

#include "cardmodel/cards/CScaledBaseInputCard.h"

// Four-channel current (CT) input. The smallest range (0 to 5 A) shows currents with three
// decimals, the others with two; the measured current is never negative.
class CCardA134 : public CScaledBaseInputCard {
public:
    explicit CCardA134(int typeCode);

    int GetDecimals(int index) const override;
    int GetMonitorDecimals(int row, int column) const override;
    bool IsMonitorSigned(int row, int column) const override;
};
