#pragma once

#include "cardmodel/cards/CScaledBaseInputCard.h"

// Temperature inputs: the card-wide "unit" parameter (register 63; degrees Celsius, degrees
// Fahrenheit or kelvin) selects the limits of the bases, the unit they are shown in, and the unit
// and resolution of the measured temperature.
class CTemperatureInputCard : public CScaledBaseInputCard {
public:
    static constexpr int UnitRegister = 63;

    using CScaledBaseInputCard::CScaledBaseInputCard;

    QString GetUnitText(int index) const override;
    void OnValueChanged(int index) override;
    int GetMonitorDecimals(int row, int column) const override;
    QString GetMonitorUnitText(int row, int column) const override;

protected:
    int UnitColumn() const override;

private:
    // Unit code of the temperature unit in force; none for an unknown unit word.
    int TemperatureUnitCode() const;
};
