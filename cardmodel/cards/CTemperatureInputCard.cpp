/*
 * Extends the scaled-base input so that the unit word in register 63 drives the base limits, the
 * unit text of the base rows, the monitor's decimals and unit, and the clearing of bases. Unit
 * words 0, 1 and 2 are known; any other word gives no unit column, no unit code and the base class
 * decimals.
 */
#include "cardmodel/cards/CTemperatureInputCard.h"

using namespace AnalogTables;

int CTemperatureInputCard::UnitColumn() const {
    const int unit = GetRegister(UnitRegister);
    // Unit words 0 to 2 pick the matching column of the limits table; any other word gives -1, so
    // RangeLimits yields nothing and the bases go unchecked.
    return unit <= 2 ? unit : -1;
}

int CTemperatureInputCard::TemperatureUnitCode() const {
    switch (GetRegister(UnitRegister)) {
    case 0:
        return Units::Celsius;
    case 1:
        return Units::Fahrenheit;
    case 2:
        return Units::Kelvin;
    default:
        return Units::None;
    }
}

QString CTemperatureInputCard::GetUnitText(int index) const {
    if (const auto position = LocateChannelRow(index)) {
        // The bases carry temperatures, so they show the unit in force instead of the row's own
        // unit.
        if (position->offset == ZeroBaseOffset || position->offset == FullBaseOffset) {
            return CommonUnitText(TemperatureUnitCode(), index);
        }
    }
    return CScaledBaseInputCard::GetUnitText(index);
}

void CTemperatureInputCard::OnValueChanged(int index) {
    // The base call comes first, so a range change still clears its own channel.
    CScaledBaseInputCard::OnValueChanged(index);
    if (!IsValidIndex(index) || !GetDescriptor(index).IsValueRow() ||
        GetDescriptor(index).address != UnitRegister) {
        return;
    }
    // Bases are temperatures in the old unit: every channel starts unscaled in the new one.
    for (int i = 0; i < GetDescriptorCount(); ++i) {
        // Each channel has one range row, so this clears the bases of each channel exactly once.
        const auto position = LocateChannelRow(i);
        if (position && position->offset == RangeOffset) {
            ClearBases(position->channel);
        }
    }
}

int CTemperatureInputCard::GetMonitorDecimals(int row, int column) const {
    if (column == 0) {
        // Tenths of a degree Celsius or kelvin; whole degrees Fahrenheit.
        switch (GetRegister(UnitRegister)) {
        case 0:
        case 2:
            return 1;
        case 1:
            return 0;
        default:
            break;
        }
    }
    return CScaledBaseInputCard::GetMonitorDecimals(row, column);
}

QString CTemperatureInputCard::GetMonitorUnitText(int row, int column) const {
    // Every valid row's first column shows the temperature unit; an unknown unit word gives the
    // text of Units::None.
    if (column == 0 && row >= 0 && row < GetMonitorRowCount()) {
        return BracketedUnitText(TemperatureUnitCode());
    }
    return CScaledBaseInputCard::GetMonitorUnitText(row, column);
}
