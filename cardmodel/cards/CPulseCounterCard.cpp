/*
 * Builds the shared parameter and monitor tables of the four-channel pulse counters, one channel
 * after another. Channel c's registers are offsets from ChannelUnit(c), so channel 2 has its unit
 * at 400, its preset and live count at 410, "ofpreset" at 421 and "fbase" at 423.
 */
#include "cardmodel/cards/CPulseCounterCard.h"

#include "cardmodel/CardTables.h"

using namespace CardTables;

namespace {

const ParameterTable& Parameters() {
    static const ParameterTable table = [] {
        ParameterTable rows;
        for (int c = 0; c < CPulseCounterCard::ChannelCount; ++c) {
            const int unit = CPulseCounterCard::ChannelUnit(c);
            // Each channel opens its own group, so its keys repeat once per channel.
            rows.push_back(Group(ChannelGroupKey(c)));
            rows.push_back(Number("fbase", unit + 23,
                                  {.type = ParameterType::Number32,
                                   .minimum = 1,
                                   .maximum = 4294967295LL,
                                   .defaultValue = -1,
                                   .isSigned = false,
                                   .unitCode = 8}));
            // A 0 or 1 flag, stored as an unsigned 32-bit value.
            rows.push_back(
                Number("ofpreset", unit + 21,
                       {.type = ParameterType::Number32, .minimum = 0, .maximum = 1, .isSigned = false}));
            // Written to the live counter by the monitor only; never kept in files.
            rows.push_back(Number("preset", unit + 10,
                                  {.type = ParameterType::Number32,
                                   .minimum = 0,
                                   .maximum = 4294967295LL,
                                   .isSigned = false,
                                   .flags = LiveOnly}));
        }
        // The card-wide timeout follows all four channel groups, in its own group.
        rows.push_back(Group("common"));
        rows.push_back(Tmout());
        return rows;
    }();
    return table;
}

const MonitorTable& MonitorRows() {
    static const MonitorTable table = [] {
        MonitorTable rows;
        for (int c = 0; c < CPulseCounterCard::ChannelCount; ++c) {
            // One row per channel, showing the same register that the "preset" row writes.
            rows.push_back(
                ValueRow(MonitorRowKind::Unsigned32, {}, {CPulseCounterCard::ChannelUnit(c) + 10}));
        }
        return rows;
    }();
    return table;
}

} // namespace

CPulseCounterCard::CPulseCounterCard(int typeCode) : CCardInterface(typeCode, Parameters(), MonitorRows()) {}

int CPulseCounterCard::GetSlotSpan() const {
    return 4;
}
int CPulseCounterCard::GetInputWordBits() const {
    return 128;
}
