#pragma once

#include "cardmodel/CCardInterface.h"

// The two-channel watt/watt-hour meter VX-E802 (eight units). The decimals of current, power and
// energy and the unit of power follow the range selected for each channel.
class CCardE802 : public CCardInterface {
public:
    explicit CCardE802(int typeCode);

    int GetDecimals(int index) const override;
    int GetSlotSpan() const override;
    int GetInputWordBits() const override;
    void ReadStatus(int slot, CADPCOMInterface& link) override;
    int GetMonitorDecimals(int row, int column) const override;
    QString GetMonitorUnitText(int row, int column) const override;

private:
    // Decimals of a range-dependent code (100..102 channel 1, 110..112 channel 2), or -1.
    int RangeDecimals(int code) const;
};
