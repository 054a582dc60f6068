/*
 * Builds descriptor rows shared by the card tables: channel group keys, common parameter rows with
 * a movable base, and monitor rows whose three-entry arrays are filled from brace lists.
 */
#include "cardmodel/CardTables.h"

#include <algorithm>

namespace CardTables {

const char* ChannelGroupKey(int channel) {
    static const char* const Keys[32] = {"ch01", "ch02", "ch03", "ch04", "ch05", "ch06", "ch07", "ch08",
                                         "ch09", "ch10", "ch11", "ch12", "ch13", "ch14", "ch15", "ch16",
                                         "ch17", "ch18", "ch19", "ch20", "ch21", "ch22", "ch23", "ch24",
                                         "ch25", "ch26", "ch27", "ch28", "ch29", "ch30", "ch31", "ch32"};
    // Channel 0 gives "ch01" and channel 31 gives "ch32"; any channel outside 0..31 gives an empty
    // key.
    return channel >= 0 && channel < 32 ? Keys[channel] : "";
}

// In each of these helpers, offset shifts the fixed base number by the same amount, e.g.
// Smpltm(10) passes 72 and Tmout(4) passes 64.
ParameterDescriptor Tmout(int offset) {
    return Number("tmout", 60 + offset,
                  {.minimum = 0, .maximum = 999, .defaultValue = 10, .decimals = 1, .unitCode = 6});
}
ParameterDescriptor Dipsw() {
    return ListRow("dipsw", 0, 1, 0, "dipsw");
}
ParameterDescriptor Errprc(int offset) {
    return ListRow("errprc", 61 + offset, 1, 0, "errprc", DipGoverned);
}
ParameterDescriptor Smpltm(int offset) {
    return ListRow("smpltm", 62 + offset, 7, 2, "smpltm");
}
ParameterDescriptor Mavg(int offset) {
    return ListRow("mavg", 61 + offset, 1, 0, "mavg");
}
ParameterDescriptor UnitRow(int offset) {
    return ListRow("unit", 63 + offset, 2, 0, "unit");
}
ParameterDescriptor Cjc(int offset) {
    return ListRow("cjc", 64 + offset, 1, 0, "cjc");
}
ParameterDescriptor Limit(int offset) {
    return ListRow("limit", 65 + offset, 1, 0, "limit");
}

namespace {
void Fill(std::int32_t (&target)[3], std::initializer_list<int> values) {
    // Copies at most three values: extra values are dropped, and unfilled entries keep their
    // existing contents.
    std::copy_n(values.begin(), std::min<size_t>(values.size(), 3), target);
}
} // namespace

// Bits rows reuse the value arrays: valueAddresses[1] holds the first bit and valueDecimals[0] the
// bit count, so readers of a Bits row have to take them from there.
MonitorRowDescriptor BitsRow(int address, int firstBit, int bitCount) {
    MonitorRowDescriptor row;
    row.kind = MonitorRowKind::Bits;
    row.valueAddresses[0] = address;
    row.valueAddresses[1] = firstBit;
    row.valueDecimals[0] = bitCount;
    return row;
}

MonitorRowDescriptor ValueRow(MonitorRowKind kind, std::initializer_list<int> labelAddresses,
                              std::initializer_list<int> valueAddresses, std::initializer_list<int> decimals,
                              std::initializer_list<int> unitCodes) {
    MonitorRowDescriptor row;
    row.kind = kind;
    Fill(row.labelAddresses, labelAddresses);
    Fill(row.valueAddresses, valueAddresses);
    Fill(row.valueDecimals, decimals);
    Fill(row.unitCodes, unitCodes);
    return row;
}

MonitorRowDescriptor LabelledValueRow(MonitorRowKind kind, const char* labelKey,
                                      std::initializer_list<int> valueAddresses,
                                      std::initializer_list<int> decimals,
                                      std::initializer_list<int> unitCodes) {
    // The empty label list leaves labelAddresses untouched, and the row is labelled through
    // labelKey instead.
    MonitorRowDescriptor row = ValueRow(kind, {}, valueAddresses, decimals, unitCodes);
    row.labelKey = labelKey;
    return row;
}

} // namespace CardTables
