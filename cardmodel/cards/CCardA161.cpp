/*
 * Defines a one-channel pulse/frequency card directly on CAnalogCard, with hand-written parameter
 * and monitor tables instead of a ChannelShape. Rows whose decimals or unit code hold the
 * RangeDecimals or RangeUnit marker are resolved at display time from the range word in register
 * 20. As a result zbase, fbase, cut and the first monitor column follow the selected range.
 * Changing the range through OnValueChanged resets both bases to 0 and 1000.
 */
#include "cardmodel/cards/CCardA161.h"

using namespace AnalogTables;
using namespace CardTables;

namespace {

constexpr AnalogCardAnswers Answers{.slotSpan = 1, .inputWordBits = 32};

const ParameterTable& Parameters() {
    // The table is built once on first call. It holds the range list at 20 (highest entry 6,
    // default 0), zbase and fbase at 21 and 23 carrying both markers, the scale rows, cut (also
    // marked), avg, gain, dlvl and dedge, then the common Tmout and Dipsw rows.
    static const ParameterTable table = {
        Group("ch01"),
        ListRow("ch", 20, 6, 0, "range", DipGoverned),
        Number("zbase", 21,
               {.minimum = 0,
                .maximum = 1000,
                .defaultValue = 0,
                .decimals = CCardA161::RangeDecimals,
                .unitCode = CCardA161::RangeUnit,
                .flags = DipGoverned}),
        Number("fbase", 23,
               {.minimum = 0,
                .maximum = 1000,
                .defaultValue = 1000,
                .decimals = CCardA161::RangeDecimals,
                .unitCode = CCardA161::RangeUnit,
                .flags = DipGoverned}),
        Number("zscale", 27, {.minimum = -32000, .maximum = 32000, .defaultValue = 0}),
        Number("fscale", 28, {.minimum = -32000, .maximum = 32000, .defaultValue = 10000}),
        Number("cut", 29,
               {.minimum = 1,
                .maximum = 500,
                .defaultValue = 1,
                .decimals = CCardA161::RangeDecimals,
                .isSigned = false,
                .unitCode = CCardA161::RangeUnit}),
        Number("avg", 30, {.minimum = 1, .maximum = 100, .defaultValue = 1}),
        ListRow("gain", 31, 1, 0, "gain", DipGoverned),
        Number("dlvl", 32,
               {.minimum = 150,
                .maximum = 1000,
                .defaultValue = 500,
                .decimals = 1,
                .unitCode = Units::Percent}),
        ListRow("dedge", 33, 1, 0, "dedge"),
        Group("common"),
        Tmout(),
        Dipsw(),
    };
    return table;
}

const MonitorTable& Monitor() {
    // There is a single Scaled16 row over addresses 21 and 23 and registers 10..12. Only column 0
    // carries the range markers; column 1 is percent with two decimals and column 2 has no unit.
    static const MonitorTable table = {
        ValueRow(MonitorRowKind::Scaled16, {21, 23}, {10, 11, 12}, {CCardA161::RangeDecimals, 2, 0},
                 {CCardA161::RangeUnit, Units::Percent, Units::None}),
    };
    return table;
}

} // namespace

CCardA161::CCardA161(int typeCode) : CAnalogCard(typeCode, Parameters(), Monitor(), Answers) {}

// Ranges 0..6 are 100, 10 and 1 kHz, 100, 10 and 1 Hz, and 100 mHz full scale, each over the
// bases 0..1000.
int CCardA161::FrequencyDecimals() const {
    // Ranges 0..6 map to 1, 2, 3, 1, 2, 3, 1 decimals. For example, in range 4 (10 Hz full scale)
    // base 1000 shows as 10.00. Range words outside the listed cases get 3.
    switch (GetRegister(RangeRegister)) {
    case 0:
    case 3:
    case 6:
        return 1;
    case 1:
    case 4:
        return 2;
    default:
        return 3;
    }
}

int CCardA161::FrequencyUnitCode() const {
    const int range = GetRegister(RangeRegister);
    // Words up to 2 are kHz and 6 is mHz; 3..5 and any word above 6 are Hz.
    if (range <= 2) {
        return Units::Kilohertz;
    }
    return range == 6 ? Units::Millihertz : Units::Hertz;
}

int CCardA161::GetDecimals(int index) const {
    // The marker is replaced here by the range's real decimals, so the value 100 never reaches the
    // base class as a count.
    if (IsValidIndex(index) && GetDescriptor(index).decimals == RangeDecimals) {
        return FrequencyDecimals();
    }
    return CAnalogCard::GetDecimals(index);
}

QString CCardA161::GetUnitText(int index) const {
    // The unit text is built from the range's frequency unit code in place of the marker.
    if (IsValidIndex(index) && GetDescriptor(index).unitCode == RangeUnit) {
        return CommonUnitText(FrequencyUnitCode(), index);
    }
    return CAnalogCard::GetUnitText(index);
}

void CCardA161::OnValueChanged(int index) {
    // Only the range row, a value row at register 20, resets the bases; changes to any other row
    // leave the registers alone.
    if (IsValidIndex(index) && GetDescriptor(index).IsValueRow() &&
        GetDescriptor(index).address == RangeRegister) {
        // A new range starts with the bases at its full extent.
        SetRegister(21, 0);
        // Register 21 is zbase and 23 is fbase; 0 and 1000 are the table limits of both.
        SetRegister(23, 1000);
    }
}

int CCardA161::GetMonitorDecimals(int row, int column) const {
    const auto table = GetMonitorTable();
    // Row and column are bounds-checked before indexing. Columns 0..2 match the three entries of
    // each row's valueDecimals and unitCodes arrays.
    if (row >= 0 && row < static_cast<int>(table.size()) && column >= 0 && column <= 2 &&
        table[static_cast<size_t>(row)].valueDecimals[column] == RangeDecimals) {
        return FrequencyDecimals();
    }
    return CAnalogCard::GetMonitorDecimals(row, column);
}

QString CCardA161::GetMonitorUnitText(int row, int column) const {
    const auto table = GetMonitorTable();
    if (row >= 0 && row < static_cast<int>(table.size()) && column >= 0 && column <= 2 &&
        table[static_cast<size_t>(row)].unitCodes[column] == RangeUnit) {
        // The monitor gets the bracketed form of the range's unit instead of the marker.
        return BracketedUnitText(FrequencyUnitCode());
    }
    return CAnalogCard::GetMonitorUnitText(row, column);
}
