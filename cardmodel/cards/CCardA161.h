#pragma once

#include "cardmodel/cards/CAnalogCard.h"

// One-channel pulse/frequency input. Its frequency rows and the measured frequency carry markers
// instead of fixed decimals and unit: both follow the range (0 to 100 kHz down to 0 to 100 mHz).
class CCardA161 : public CAnalogCard {
public:
    // Marker in a row's decimals: the decimals of the selected range.
    static constexpr int RangeDecimals = 100;
    // Marker in a row's unit code: the frequency unit of the selected range.
    static constexpr int RangeUnit = 101;
    static constexpr int RangeRegister = 20;

    explicit CCardA161(int typeCode);

    QString GetUnitText(int index) const override;
    int GetDecimals(int index) const override;
    void OnValueChanged(int index) override;
    int GetMonitorDecimals(int row, int column) const override;
    QString GetMonitorUnitText(int row, int column) const override;

private:
    int FrequencyDecimals() const;
    int FrequencyUnitCode() const;
};
