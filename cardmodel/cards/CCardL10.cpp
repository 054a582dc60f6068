#include "cardmodel/cards/CCardL10.h"

namespace {

constexpr ParameterDescriptor Parameters[] = {
    {.type = ParameterType::Group, .key = "rtu"},
    {.type = ParameterType::Item16,
     .key = "timeout",
     .address = CCardL10::TimeoutItem,
     .minimum = 0,
     .maximum = 32000,
     .defaultValue = 30,
     .radix = 10,
     .decimals = 1,
     .isSigned = 0,
     .listKey = "TIMEOUT",
     .unitCode = 6},
    {.type = ParameterType::Group, .key = "common"},
    // Bit s set: slot s is scanned. All 32 slots by default; any slot may be chosen in the editor.
    {.type = ParameterType::SlotSet,
     .key = "scan",
     .address = CCardL10::ScanItem,
     .defaultValue = -1,
     .radix = 16,
     .isSigned = 0,
     .listKey = "SCAN",
     .editorMask = -1},
};

// Shortest accepted time-out other than 0, in register units (0.2 s).
constexpr std::int64_t MinimumTimeout = 2;

} // namespace

CCardL10::CCardL10(int typeCode) : CCardInterface(typeCode, Parameters, {}) {}

void CCardL10::CheckValue(int index, std::int64_t value) const {
    if (!IsValidIndex(index) || GetDescriptor(index).address != TimeoutItem) {
        return;
    }
    CheckRangeOrSpecial(index, value, 0, MinimumTimeout, GetDescriptor(index).maximum);
}
