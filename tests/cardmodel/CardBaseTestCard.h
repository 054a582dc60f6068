#pragma once

#include "cardmodel/CCardInterface.h"

#include <array>
#include <cstring>

// A card model of the tests' own: one row of every parameter type, every row flag and every
// monitor row kind, with a model rule, a hook counter, a file-version rule and extra state.
// Its texts are in the section "VX-TEST" of TestCardBase.lng.
namespace TestCardTable {

enum Row {
    Grp,
    Lst,     // List 20, DIP-governed
    N32,     // Number32 21/22, default 10000, 2 decimals, unit A
    N16,     // Number16 23, -32000..32000, unit mA, spin control
    N16X,    // Number16Extended 24, 1 decimal
    I32,     // Item32 25/125, hexadecimal, unit "0x%08x"
    I16,     // Item16 26, 0..1000, 1 decimal, unit s
    Ip,      // IpAddress 27/127
    Slots,   // SlotSet 28/128, all slots by default
    B4,      // Bits4 29
    B8,      // Bits8 30
    B16,     // Bits16 31
    B32,     // Bits32 32/33
    Live,    // Number16 34, live only, unit "0x%04x"
    Cut,     // Number16 35, 0..50, 1 decimal, unit %
    Hex,     // Number16 36, hexadecimal, unsigned
    Newer,   // Number16 37, kept in files from version 1.20 on
    Special, // Number16 38, 0..100; the model allows only 0 or 20..90
    Common,
    Dipsw, // List 0
    Dup1,  // two rows on register 40: the later default wins
    Dup2,
    RowCount
};

inline constexpr std::int32_t Ip192_168_0_1 = static_cast<std::int32_t>(0xC0A80001u);

inline constexpr ParameterDescriptor Parameters[] = {
    {.type = ParameterType::Group, .key = "grp"},
    {.type = ParameterType::List,
     .key = "lst",
     .address = 20,
     .minimum = 0,
     .maximum = 5,
     .defaultValue = 3,
     .listKey = "lst",
     .flags = DipGoverned},
    {.type = ParameterType::Number32,
     .key = "n32",
     .address = 21,
     .minimum = -1000000,
     .maximum = 1000000,
     .defaultValue = 10000,
     .radix = 10,
     .decimals = 2,
     .isSigned = 1,
     .unitCode = 12},
    {.type = ParameterType::Number16,
     .key = "n16",
     .address = 23,
     .minimum = -32000,
     .maximum = 32000,
     .radix = 10,
     .isSigned = 1,
     .unitCode = 2,
     .flags = LiveAdjust},
    {.type = ParameterType::Number16Extended,
     .key = "n16x",
     .address = 24,
     .minimum = -10000,
     .maximum = 55535,
     .radix = 10,
     .decimals = 1,
     .isSigned = 1},
    {.type = ParameterType::Item32, .key = "i32", .address = 25, .radix = 16, .unitCode = 8},
    {.type = ParameterType::Item16,
     .key = "i16",
     .address = 26,
     .minimum = 0,
     .maximum = 1000,
     .defaultValue = 30,
     .radix = 10,
     .decimals = 1,
     .unitCode = 6},
    {.type = ParameterType::IpAddress,
     .key = "ip",
     .address = 27,
     .minimum = 0,
     .maximum = 0,
     .defaultValue = Ip192_168_0_1},
    {.type = ParameterType::SlotSet,
     .key = "slots",
     .address = 28,
     .defaultValue = -1,
     .radix = 16,
     .editorMask = -1},
    {.type = ParameterType::Bits4, .key = "b4", .address = 29, .minimum = 0, .maximum = 15, .radix = 16},
    {.type = ParameterType::Bits8, .key = "b8", .address = 30, .minimum = 0, .maximum = 255, .radix = 16},
    {.type = ParameterType::Bits16, .key = "b16", .address = 31, .minimum = 0, .maximum = 65535, .radix = 16},
    {.type = ParameterType::Bits32, .key = "b32", .address = 32, .radix = 16},
    {.type = ParameterType::Number16,
     .key = "live",
     .address = 34,
     .minimum = 0,
     .maximum = 65535,
     .radix = 10,
     .unitCode = 9,
     .flags = LiveOnly},
    {.type = ParameterType::Number16,
     .key = "cut",
     .address = 35,
     .minimum = 0,
     .maximum = 50,
     .defaultValue = 10,
     .radix = 10,
     .decimals = 1,
     .unitCode = 1},
    {.type = ParameterType::Number16,
     .key = "hex",
     .address = 36,
     .minimum = 0,
     .maximum = 0xFFFF,
     .radix = 16},
    {.type = ParameterType::Number16,
     .key = "newer",
     .address = 37,
     .minimum = 0,
     .maximum = 100,
     .defaultValue = 5,
     .radix = 10,
     .isSigned = 1},
    {.type = ParameterType::Number16,
     .key = "shape",
     .address = 38,
     .minimum = 0,
     .maximum = 100,
     .radix = 10,
     .isSigned = 1},
    {.type = ParameterType::Group, .key = "common"},
    {.type = ParameterType::List,
     .key = "dipsw",
     .address = 0,
     .minimum = 0,
     .maximum = 1,
     .listKey = "dipsw"},
    {.type = ParameterType::Number16,
     .key = "dup1",
     .address = 40,
     .defaultValue = 1,
     .radix = 10,
     .isSigned = 1},
    {.type = ParameterType::Number16,
     .key = "dup2",
     .address = 40,
     .defaultValue = 2,
     .radix = 10,
     .isSigned = 1},
};
static_assert(std::size(Parameters) == RowCount);

enum MonitorRow {
    MonScaled16,
    MonBits,
    MonUnsigned32,
    MonScaled16Alt,
    MonScaled32,
    MonLamps,
    MonUnsigned16,
    MonEmpty,
    MonHexUnits
};

inline constexpr MonitorRowDescriptor MonitorRows[] = {
    {.kind = MonitorRowKind::Scaled16,
     .labelAddresses = {20, 21, 0},
     .valueAddresses = {10, 11, 12},
     .valueDecimals = {1, 2, 0},
     .unitCodes = {2, 1, -1}},
    {.kind = MonitorRowKind::Bits, .valueAddresses = {13, 16, 0}, .valueDecimals = {16, 0, 0}},
    {.kind = MonitorRowKind::Unsigned32, .labelAddresses = {0, 0, 23}, .valueAddresses = {14, 16, 0}},
    {.kind = MonitorRowKind::Scaled16Alt,
     .labelKey = "mon4",
     .valueAddresses = {18, 0, 19},
     .valueDecimals = {3, 0, 0}},
    {.kind = MonitorRowKind::Scaled32,
     .valueAddresses = {50, 0, 0},
     .valueDecimals = {2, 0, 0},
     .unitCodes = {12, -1, -1}},
    {.kind = MonitorRowKind::Lamps,
     .valueAddresses = {52, 53, 0},
     .lampMasks = {0x1, 0x4, 0x1},
     .lampColours = {{0, 2}, {1, 3}, {0, 0}},
     .lampKeys = {{"lampon", "lampoff"}, {"alarm", "normal"}, {"lampon", "lampoff"}}},
    {.kind = MonitorRowKind::Unsigned16, .labelKey = "mon7", .valueAddresses = {54, 55, 56}},
    {.kind = MonitorRowKind::Empty, .valueAddresses = {57, 0, 0}},
    {.kind = MonitorRowKind::Scaled16, .valueAddresses = {58, 60, 0}, .unitCodes = {8, 9, -1}},
};

} // namespace TestCardTable

class CTestCard : public CCardInterface {
public:
    explicit CTestCard(int typeCode = 999)
        : CCardInterface(typeCode, TestCardTable::Parameters, TestCardTable::MonitorRows) {
        SetModelName(QStringLiteral("VX-TEST"));
    }

    // The "shape" row takes 0 or 20..90 only.
    void CheckValue(int index, std::int64_t value) const override {
        ++checkCalls;
        if (index == TestCardTable::Special) {
            CheckRangeOrSpecial(index, value, 0, 20, 90);
        }
    }
    void OnValueChanged(int index) override { changedRows.push_back(index); }
    // The Scaled32 row shows unsigned values.
    bool IsMonitorSigned(int row, int column) const override {
        return row != TestCardTable::MonScaled32 && CCardInterface::IsMonitorSigned(row, column);
    }
    // "newer" is kept in files from version 1.20 on.
    bool IsInFileVersion(int index, const QString& fileVersion) const override {
        return index != TestCardTable::Newer || VersionAtLeast(fileVersion, QStringLiteral("1.20"));
    }

    mutable int checkCalls = 0;
    std::vector<int> changedRows;
    QString extra;

protected:
    void CopyExtraFrom(const CCardInterface& other) override {
        if (const auto* card = dynamic_cast<const CTestCard*>(&other)) {
            extra = card->extra;
        }
    }
};

// Every word and mark of a card's register image, for checks that a rejected value changed nothing.
inline std::vector<std::uint32_t> ImageSnapshot(const CCardInterface& card) {
    std::vector<std::uint32_t> image(RegisterImage::Size);
    for (int address = 0; address < RegisterImage::Size; ++address) {
        image[static_cast<size_t>(address)] =
            card.GetRegister(address) | (card.IsModified(address) ? 0x10000u : 0u);
    }
    return image;
}

// Writes a raw value into a row's words, as the register image holds it.
inline void PutRaw(CCardInterface& card, int index, std::uint32_t value) {
    const ParameterDescriptor& row = card.GetDescriptor(index);
    card.SetRegister(row.address, value & 0xFFFF);
    if (row.HighWordOffset() != 0) {
        card.SetRegister(row.address + row.HighWordOffset(), value >> 16);
    }
}
