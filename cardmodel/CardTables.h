#pragma once

#include "cardmodel/MonitorRowDescriptor.h"
#include "cardmodel/ParameterDescriptor.h"

#include <initializer_list>
#include <vector>

// Builders for the constant tables of the card models. Rows that many models share (the common
// rows, channel blocks, monitor row shapes) are written once here and placed by the models.
namespace CardTables {

using ParameterTable = std::vector<ParameterDescriptor>;
using MonitorTable = std::vector<MonitorRowDescriptor>;

// Base register of channel c (0-based): two channels per 200-word unit, at 20 and 40.
constexpr int ChannelBase(int channel) {
    return 200 * (channel / 2) + 20 + 20 * (channel % 2);
}
// First live register of channel c: 10 or 13 in the channel's unit.
constexpr int ChannelLive(int channel) {
    return 200 * (channel / 2) + 10 + 3 * (channel % 2);
}
// Group key "ch01", "ch02", ... for channel c (0-based, up to 32 channels).
const char* ChannelGroupKey(int channel);

constexpr ParameterDescriptor Group(const char* key) {
    ParameterDescriptor row;
    row.type = ParameterType::Group;
    row.key = key;
    return row;
}

constexpr ParameterDescriptor ListRow(const char* key, int address, std::int64_t maximum, int defaultValue,
                                      const char* listKey, std::uint32_t flags = 0) {
    ParameterDescriptor row;
    row.type = ParameterType::List;
    row.key = key;
    row.address = address;
    row.minimum = 0;
    row.maximum = maximum;
    row.defaultValue = defaultValue;
    row.listKey = listKey;
    row.flags = flags;
    return row;
}

struct NumberSpec {
    ParameterType type = ParameterType::Number16;
    std::int64_t minimum = FullMinimum;
    std::int64_t maximum = FullMaximum;
    std::int32_t defaultValue = 0;
    std::int32_t decimals = 0;
    bool isSigned = true;
    std::int32_t unitCode = -1;
    std::uint32_t flags = 0;
    std::int32_t radix = 10;
};

constexpr ParameterDescriptor Number(const char* key, int address, const NumberSpec& shape) {
    ParameterDescriptor row;
    row.type = shape.type;
    row.key = key;
    row.address = address;
    row.minimum = shape.minimum;
    row.maximum = shape.maximum;
    row.defaultValue = shape.defaultValue;
    row.radix = shape.radix;
    row.decimals = shape.decimals;
    row.isSigned = shape.isSigned ? 1 : 0;
    row.unitCode = shape.unitCode;
    row.flags = shape.flags;
    return row;
}

// The common rows of the I/O cards; offset moves them into a later unit (e.g. 200).
ParameterDescriptor Tmout(int offset = 0);
ParameterDescriptor Dipsw();
ParameterDescriptor Errprc(int offset = 0);
ParameterDescriptor Smpltm(int offset = 0);
ParameterDescriptor Mavg(int offset = 0);
ParameterDescriptor UnitRow(int offset = 0);
ParameterDescriptor Cjc(int offset = 0);
ParameterDescriptor Limit(int offset = 0);

// Monitor rows.
MonitorRowDescriptor BitsRow(int address, int firstBit, int bitCount);
MonitorRowDescriptor ValueRow(MonitorRowKind kind, std::initializer_list<int> labelAddresses,
                              std::initializer_list<int> valueAddresses,
                              std::initializer_list<int> decimals = {},
                              std::initializer_list<int> unitCodes = {});
MonitorRowDescriptor LabelledValueRow(MonitorRowKind kind, const char* labelKey,
                                      std::initializer_list<int> valueAddresses,
                                      std::initializer_list<int> decimals = {},
                                      std::initializer_list<int> unitCodes = {});

} // namespace CardTables
