/*
 * Models a two-channel meter card whose descriptor and monitor tables are built once, on the first
 * call, and handed to the base class by the constructor. Descriptors carry decimal codes 100..102
 * and 110..112 instead of plain decimals. RangeDecimals turns these into real decimals from the
 * channel's current range register, for both GetDecimals and GetMonitorDecimals. The power unit
 * code likewise becomes W or kW in GetMonitorUnitText. ReadStatus pulls the live measurement block
 * into the register image before the base status read.
 */
#include "cardmodel/cards/CCardE802.h"
#include "comm/CADPCOMInterface.h"

#include "cardmodel/CardTables.h"

#include <string_view>
#include <utility>

namespace {

using namespace CardTables;

// Range registers of the two channels.
constexpr int RangeAddress[2] = {20, 21};

// Decimal and unit codes that the channel's range resolves: channel 1 uses 100..102, channel 2
// 110..112; the last digit is 0 current, 1 power, 2 energy. Unit code 100 (110) is the power unit.
constexpr int ChannelCodeBase[2] = {100, 110};
// Offsets added to ChannelCodeBase; Preset uses Energy, giving code 102 for channel 1 and 112 for
// channel 2.
enum Quantity { Current = 0, Power = 1, Energy = 2 };
// Zero offset, so the power column's unit code equals the channel base (100 or 110), which
// GetMonitorUnitText intercepts.
constexpr int PowerUnitCode = 0;

constexpr int UnitA = 12;
constexpr int UnitV = 0;
constexpr int UnitPercent = 1;
constexpr int UnitKWh = 16;

// A 32-bit unsigned energy preset from 0 to 999999, whose decimals follow the channel's energy
// code and so change with its range.
ParameterDescriptor Preset(const char* key, int address, int channel) {
    return Number(key, address,
                  {.type = ParameterType::Number32,
                   .minimum = 0,
                   .maximum = 999999,
                   .defaultValue = 0,
                   .decimals = ChannelCodeBase[channel] + Energy,
                   .isSigned = false,
                   .unitCode = UnitKWh,
                   .flags = LiveOnly});
}

// Cut-out from 0 to 50 with one decimal, so 30 shows as 3.0 in percent; its decimals are a plain 1
// and pass through RangeDecimals unchanged.
ParameterDescriptor Cutout(int address) {
    return Number("cutout", address,
                  {.minimum = 0, .maximum = 50, .defaultValue = 30, .decimals = 1, .unitCode = UnitPercent});
}

// The register this row writes (20 or 21) is the one RangeDecimals and GetMonitorUnitText read
// back for that channel.
ParameterDescriptor Range(int channel) {
    return ListRow("ch", RangeAddress[channel], 7, 0, "range", DipGoverned);
}

const ParameterTable& Parameters() {
    // The row order here is the parameter index order; channel 2 lists its cut-out after the
    // presets, unlike channel 1.
    static const ParameterTable table = {
        Group("ch01"),
        Range(0),
        Cutout(22),
        Preset("ipreset", 25, 0),
        Preset("opreset", 27, 0),
        Group("ch02"),
        Range(1),
        Preset("ipreset", 29, 1),
        Preset("opreset", 31, 1),
        Cutout(23),
        Group("common"),
        Tmout(),
        Dipsw(),
        ListRow("clear", 24, 3, 0, "clearch", LiveOnly),
    };
    return table;
}

MonitorRowDescriptor Lamps(int address, std::initializer_list<std::pair<int, const char*>> lamps) {
    MonitorRowDescriptor row;
    row.kind = MonitorRowKind::Lamps;
    int lamp = 0;
    for (const auto& [mask, key] : lamps) {
        // All lamps of a row read the same status word and differ only in their bit mask.
        row.valueAddresses[lamp] = address;
        row.lampMasks[lamp] = mask;
        row.lampKeys[lamp][0] = key;
        row.lampKeys[lamp][1] = "Ind.NoSTR";
        // Errors light red, the measuring indication green; a clear lamp is grey.
        row.lampColours[lamp][0] = std::string_view(key) == "Ind.EST" ? 0 : 2;
        // Every lamp shares the clear text "Ind.NoSTR" and clear colour 3.
        row.lampColours[lamp][1] = 3;
        ++lamp;
    }
    return row;
}

// Rows of one channel: current, power, import and export energy, then its status lamps.
void AddChannelRows(MonitorTable& table, int channel, const char* const (&labels)[4], int live, int energy,
                    int status) {
    // For channel 2 the code is 110: current uses 110, power 111 with unit code 110, and both
    // energies 112.
    const int code = ChannelCodeBase[channel];
    table.push_back(LabelledValueRow(MonitorRowKind::Scaled16, labels[0], {live}, {code + Current}, {UnitA}));
    table.push_back(LabelledValueRow(MonitorRowKind::Scaled16, labels[1], {live + 1}, {code + Power},
                                     {code + PowerUnitCode}));
    // Energies are 32-bit, so import sits at energy and export two words later; channel 1 uses 25
    // and 27.
    table.push_back(
        LabelledValueRow(MonitorRowKind::Scaled32, labels[2], {energy}, {code + Energy}, {UnitKWh}));
    table.push_back(
        LabelledValueRow(MonitorRowKind::Scaled32, labels[3], {energy + 2}, {code + Energy}, {UnitKWh}));
    table.push_back(Lamps(status, {{1, "Ind.EST"}, {2, "Ind.OL"}}));
}

const MonitorTable& MonitorRows() {
    // Row 0 holds voltage and rows 1..2 are empty padding from resize. Row 3 holds the hardware
    // lamp, and channel 1 fills 4..8. Padding gives rows 9..11, channel 2 fills 12..16, and rows
    // 17..19 end the table at 20 rows.
    static const MonitorTable table = [] {
        static const char* const Channel1[4] = {"ch01a", "ch01w", "ch01whi", "ch01who"};
        static const char* const Channel2[4] = {"ch02a", "ch02w", "ch02whi", "ch02who"};
        MonitorTable t;
        // Decimal code 2 lies outside both channel ranges, so RangeDecimals returns -1 and the
        // voltage keeps two decimals.
        t.push_back(LabelledValueRow(MonitorRowKind::Scaled16, "Voltage", {10}, {2}, {UnitV}));
        t.resize(3);
        t.push_back(Lamps(17, {{1, "Ind.HWERR"}}));
        AddChannelRows(t, 0, Channel1, 11, 25, 15); // rows 4..8
        t.resize(12);
        AddChannelRows(t, 1, Channel2, 13, 29, 16); // rows 12..16
        t.resize(20);
        return t;
    }();
    return table;
}

} // namespace

CCardE802::CCardE802(int typeCode) : CCardInterface(typeCode, Parameters(), MonitorRows()) {}

int CCardE802::GetSlotSpan() const {
    return 8;
}
int CCardE802::GetInputWordBits() const {
    return 256;
}

// Finds the channel whose three codes contain the given code, then picks decimals from that
// channel's range register. Example: for code 111, channel 1 gives quantity 11 and is skipped,
// while channel 2 gives Power. With register 21 at 3, power shows 0 decimals; at 0 it shows 1, and
// at 5 or more it shows 2. Current gets 2 up to range 2, else 1; energy gets 2 up to range 4, else
// 1. Any other code returns -1.
int CCardE802::RangeDecimals(int code) const {
    for (int channel = 0; channel < 2; ++channel) {
        const int quantity = code - ChannelCodeBase[channel];
        if (quantity < Current || quantity > Energy) {
            continue;
        }
        const int range = GetRegister(RangeAddress[channel]);
        switch (quantity) {
        case Current:
            return range <= 2 ? 2 : 1;
        case Power:
            return range == 0 ? 1 : range <= 4 ? 0 : 2;
        default:
            return range <= 4 ? 2 : 1;
        }
    }
    return -1;
}

// The descriptor's decimals count as a code; only range codes are replaced, and any other value is
// returned as stored.
int CCardE802::GetDecimals(int index) const {
    const int decimals = CCardInterface::GetDecimals(index);
    const int resolved = RangeDecimals(decimals);
    return resolved >= 0 ? resolved : decimals;
}

// Same resolution as GetDecimals, applied to monitor cells.
int CCardE802::GetMonitorDecimals(int row, int column) const {
    const int decimals = CCardInterface::GetMonitorDecimals(row, column);
    const int resolved = RangeDecimals(decimals);
    return resolved >= 0 ? resolved : decimals;
}

// Only the power columns (unit code 100 or 110) are handled here: range 5 or more shows the
// kilowatt text, lower ranges watts. An empty message gives an empty string rather than " ()".
// Every other cell, and any row or column outside the table, falls to the base class.
QString CCardE802::GetMonitorUnitText(int row, int column) const {
    const auto table = GetMonitorTable();
    if (row >= 0 && row < static_cast<int>(table.size()) && column >= 0 && column < 3) {
        const int unitCode = table[static_cast<size_t>(row)].unitCodes[column];
        for (int channel = 0; channel < 2; ++channel) {
            if (unitCode == ChannelCodeBase[channel] + PowerUnitCode) {
                const bool kilo = GetRegister(RangeAddress[channel]) >= 5;
                const QString unit = GetResourceDatabase().GetMessageText(kilo ? QStringLiteral("unitkw")
                                                                               : QStringLiteral("unitw"));
                return unit.isEmpty() ? QString() : QStringLiteral(" (") + unit + u')';
            }
        }
    }
    return CCardInterface::GetMonitorUnitText(row, column);
}

// The measured values lie at 10..31 of the first unit.
void CCardE802::ReadStatus(int slot, CADPCOMInterface& link) {
    // Reads 20 registers from 10 and 2 from 30 into the same addresses of the image, covering the
    // live values before the base status read.
    ReadRegisters(link, slot, 10, 20, 10);
    ReadRegisters(link, slot, 30, 2, 30);
    CCardInterface::ReadStatus(slot, link);
}
