/*
 * Builds the pulse counter card's parameter and monitor tables once, on first use, from the
 * per-channel helpers in CardTables. Each channel gets a group with its maximum count, on and off
 * times and a live-only preset, and the common group with time-out and DIP switch rows follows.
 * CheckValue ties a preset to the channel's pmax register value at the time of the check.
 */
#include "cardmodel/cards/CCardP611.h"

#include "cardmodel/CardTables.h"
#include "foundation/CPrivateException.h"

using namespace CardTables;

namespace {

// The pmax item sits at this offset from each channel's base; CheckValue reads the register at the
// same place.
constexpr int PmaxOffset = 12;

const ParameterTable& Parameters() {
    static const ParameterTable table = [] {
        ParameterTable rows;
        for (int c = 0; c < CCardP611::ChannelCount; ++c) {
            const int base = ChannelBase(c);
            rows.push_back(Group(ChannelGroupKey(c)));
            rows.push_back(Number(
                "pmax", base + PmaxOffset,
                {.minimum = 1, .maximum = 65535, .defaultValue = 10000, .isSigned = false, .unitCode = 9}));
            rows.push_back(ListRow("ont", base + 13, 7, 0, "ont", DipGoverned));
            rows.push_back(ListRow("offt", base + 14, 7, 0, "ont", DipGoverned));
            // Loads the channel's counter; written by the monitor only, never kept in files.
            rows.push_back(Number("preset", ChannelLive(c),
                                  {.minimum = 0, .maximum = 65535, .isSigned = false, .flags = LiveOnly}));
        }
        rows.push_back(Group("common"));
        rows.push_back(Tmout());
        rows.push_back(Dipsw());
        return rows;
    }();
    return table;
}

const MonitorTable& MonitorRows() {
    static const MonitorTable table = [] {
        MonitorTable rows;
        // All target rows come first, one per channel, then all current rows, so row c and row
        // ChannelCount + c belong to the same channel.
        for (int c = 0; c < CCardP611::ChannelCount; ++c) {
            rows.push_back(LabelledValueRow(MonitorRowKind::Unsigned16, "target", {ChannelLive(c) + 1}));
        }
        for (int c = 0; c < CCardP611::ChannelCount; ++c) {
            rows.push_back(LabelledValueRow(MonitorRowKind::Unsigned16, "current", {ChannelLive(c)}));
        }
        return rows;
    }();
    return table;
}

} // namespace

CCardP611::CCardP611(int typeCode) : CCardInterface(typeCode, Parameters(), MonitorRows()) {}

// Only preset rows are checked here; any other row, or an invalid index, passes without a check.
void CCardP611::CheckValue(int index, std::int64_t value) const {
    if (!IsValidIndex(index)) {
        return;
    }
    const int address = GetDescriptor(index).address;
    for (int c = 0; c < ChannelCount; ++c) {
        if (address != ChannelLive(c)) {
            continue;
        }
        // Uses the current register value, not the default, so with pmax 10000 a preset of 10001
        // is refused with limits 0 and 10000 in the message.
        const std::int64_t pmax = GetRegister(ChannelBase(c) + PmaxOffset);
        if (value < 0 || value > pmax) {
            throw CPrivateException(
                FailureKind::ValueRefused,
                FormatMessageText(QStringLiteral("rangeerr"), {GetParameterName(index), FormatValue(index, 0),
                                                               FormatValue(index, pmax)}));
        }
        // Each channel's preset has its own address, so the first match ends the search.
        return;
    }
}

int CCardP611::GetSlotSpan() const {
    return 2;
}
int CCardP611::GetUnsignedOutputCount() const {
    return 4;
}
int CCardP611::GetOutputWordBits() const {
    return 64;
}
