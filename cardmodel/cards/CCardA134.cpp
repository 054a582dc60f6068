/*
 * Configures a four-channel ampere input on CScaledBaseInputCard, with six ranges of 32-bit bases
 * and a LowCut extra. It also overrides the decimals and sign used for display. The zero and full
 * base rows and monitor column 0 take their decimals from that channel's range word. All other
 * rows and columns defer to the base class.
 */
#include "cardmodel/cards/CCardA134.h"

using namespace AnalogTables;
using namespace CardTables;

namespace {

constexpr ChannelShape Shape{
    .channels = 4,
    .rangeMaximum = 5,
    .baseType = ParameterType::Number32,
    .baseMinimum = FullMinimum,
    .baseMaximum = FullMaximum,
    .zeroBaseDefault = 0,
    .fullBaseDefault = 0,
    .unitCode = Units::Ampere,
    .headFlags = DipGoverned,
    .role = ChannelRole::ScaledBase,
    .extras = ChannelExtras::LowCut,
};

// Limits of the bases per range, in amperes (three decimals in range 0, two in the others).
constexpr ScaledRange Ranges[] = {
    {{{0, 5000}}},  // range 0: 0 to 5.000 A
    {{{0, 5000}}},  // range 1: 0 to 50.00 A
    {{{0, 10000}}}, // range 2: 0 to 100.00 A
    {{{0, 20000}}}, // range 3: 0 to 200.00 A
    {{{0, 40000}}}, // range 4: 0 to 400.00 A
    {{{0, 60000}}}, // range 5: 0 to 600.00 A
};

constexpr AnalogCardAnswers Answers{.slotSpan = 2, .inputWordBits = 64};

const ParameterTable& Parameters() {
    static const ParameterTable table = BuildParameters(Shape, {Tmout(), Dipsw()});
    return table;
}

const MonitorTable& Monitor() {
    static const MonitorTable table = BuildMonitor(Shape);
    return table;
}

// Range word 0 gives 3 decimals and any other value gives 2. For example, base 5000 reads 5.000 A
// in range 0 and 50.00 A in range 1.
int CurrentDecimals(int rangeWord) {
    return rangeWord == 0 ? 3 : 2;
}

} // namespace

CCardA134::CCardA134(int typeCode)
    : CScaledBaseInputCard(typeCode, Parameters(), Monitor(), Answers, Ranges) {}

int CCardA134::GetDecimals(int index) const {
    // Rows outside any channel block yield no position and fall through to the base class, as do a
    // channel's other rows.
    if (const auto position = LocateChannelRow(index)) {
        if (position->offset == ZeroBaseOffset || position->offset == FullBaseOffset) {
            return CurrentDecimals(ChannelRangeWord(position->channel));
        }
    }
    return CScaledBaseInputCard::GetDecimals(index);
}

int CCardA134::GetMonitorDecimals(int row, int column) const {
    // Rows that belong to no channel give a negative channel and fall back to the base class.
    const int channel = MonitorRowChannel(row);
    if (column == 0 && channel >= 0) {
        return CurrentDecimals(ChannelRangeWord(channel));
    }
    return CScaledBaseInputCard::GetMonitorDecimals(row, column);
}

// Column 0, the measured current, is unsigned on every row; every other column is signed.
bool CCardA134::IsMonitorSigned(int, int column) const {
    return column != 0;
}
