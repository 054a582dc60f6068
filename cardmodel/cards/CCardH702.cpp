/*
 * Models a two-loop controller card with two control outputs and two heater-current (CT) inputs.
 * Address helpers place every register, and builder functions turn them into one parameter table
 * and one monitor table, each built once. Decimals and units in those tables may be symbolic
 * CCardH702 codes. ResolveDecimals and ResolveUnitText replace these at display time from the live
 * Decimal, TempUnit, Input Type and OutputAssign words, and all four display getters go through
 * them before falling back to the base class. CheckValue adds a special-value check for the filter
 * words. ReadStatus and Upload read extra register blocks before delegating to the base.
 */
#include "cardmodel/cards/CCardH702.h"
#include "comm/CADPCOMInterface.h"

#include "cardmodel/CardTables.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>

using namespace CardTables;

namespace {

// ---- register layout ----------------------------------------------------------------------------
// Loop l (0 or 1): input and set-point settings in unit 1 + l, PID values and alarm limits in unit
// 3 + l, alarm settings behind the set-point settings. Output o and CT input c lie in unit 3 + o / 3 + c
// beside the PID values; the CT alarm settings lie in the loop's settings unit.

constexpr int LoopSettings(int loop) {
    // Loop 1 settings start at 210 and loop 2 at 410; the set-point rows use offsets 20..38 of
    // this block.
    return 210 + 200 * loop;
}
constexpr int LoopPid(int loop) {
    // PID block: 610 for loop 1 and 810 for loop 2; offsets 20..25 hold the alarm limit pairs and
    // 26..29 the tuning rows.
    return 610 + 200 * loop;
}
constexpr int LoopAlarms(int loop) {
    // Alarm settings: 270 and 470, holding three alarms of eight registers each.
    return 270 + 200 * loop;
}
// Live values of a loop in the first unit: status bits, PV, SP, MV heating, MV cooling.
constexpr int LoopStatus(int loop) {
    // Loop 1 uses 60..64 and loop 2 70..74, all inside the 60..79 block that ReadStatus reads.
    return 60 + 10 * loop;
}
constexpr int LoopCommand(int loop) {
    // Commands at 81 and 82, inside the 80..89 block of ReadStatus.
    return 81 + loop;
}
constexpr int OutputBase(int output) {
    // Output 1 at 680 and output 2 at 880; the first word is the assignment that RetransmittedLoop
    // reads.
    return 680 + 200 * output;
}
constexpr int CtType(int ct) {
    // CT type at 660 or 860, with its assignment one word later.
    return 660 + 200 * ct;
}
constexpr int CtAlarms(int ct) {
    // CT alarms at 250..267 for CT 1, just below the loop alarms at 270.
    return 250 + 200 * ct;
}
// Live heater current of CT input c.
constexpr int CtCurrent(int ct) {
    // Heater currents at 40 and 45, shown with one decimal in amperes.
    return 40 + 5 * ct;
}

// Words the decimals and units of other rows follow.
constexpr int InputTypeWord(int loop) {
    return LoopSettings(loop);
}
constexpr int TempUnitWord(int loop) {
    return LoopSettings(loop) + 4;
}
// CheckValue tests a row's address against this word to apply the filter rule.
constexpr int FilterWord(int loop) {
    return LoopSettings(loop) + 11;
}
// LoopDecimals reads this word and caps it at MaximumDecimals.
constexpr int DecimalWord(int loop) {
    return LoopSettings(loop) + 12;
}
constexpr int OutputAssignWord(int output) {
    return OutputBase(output);
}

// Codes of the common unit table used here.
constexpr int NoUnit = -1;
constexpr int UnitPercent = 1;
constexpr int UnitSeconds = 6;
constexpr int UnitAmperes = 12;
constexpr int UnitOutputRange = 13;

// Lamp colour indexes.
constexpr int Green = 0;
constexpr int Yellow = 1;
constexpr int Red = 2;

// The "Filter" of an input is off (0) or a time constant of 0.5 to 60.0 s.
constexpr int FilterOff = 0;
// The Filter row has one decimal, so 5 shows as 0.5 s and 600 as 60.0 s.
constexpr int FilterMinimum = 5;
constexpr int FilterMaximum = 600;

// A "Decimal" word beyond what any row can show is limited to the most decimals a row may have.
constexpr int MaximumDecimals = 9;

// Text keys of one loop: its four group names and the labels of its four monitor values.
struct LoopKeys {
    const char* inputGroup;
    const char* setGroup;
    const char* pidGroup;
    const char* alarmGroup;
    const char* pv;
    const char* sp;
    const char* mvHeat;
    const char* mvCool;
};
// Indexed by loop, so loop 2 gets its own group names and labels over the same layout.
constexpr LoopKeys LoopTexts[2] = {
    {"Loop1Input", "Loop1Set", "Loop1Pid", "Loop1Alarm", "Loop1PV", "Loop1SP", "Loop1MVH", "Loop1MVC"},
    {"Loop2Input", "Loop2Set", "Loop2Pid", "Loop2Alarm", "Loop2PV", "Loop2SP", "Loop2MVH", "Loop2MVC"},
};

struct AlarmKeys {
    const char* type;
    const char* low;
    const char* high;
    const char* hysteresis;
    const char* latch;
    const char* onDelay;
    const char* offDelay;
    const char* rampSp;
    const char* output;
};
constexpr AlarmKeys AlarmTexts[3] = {
    {"AlarmType1", "AlarmLow1", "AlarmHigh1", "AlarmHys1", "AlarmLatch1", "AlarmOnDly1", "AlarmOffDly1",
     "AlarmLampSP1", "AlarmOut1"},
    {"AlarmType2", "AlarmLow2", "AlarmHigh2", "AlarmHys2", "AlarmLatch2", "AlarmOnDly2", "AlarmOffDly2",
     "AlarmLampSP2", "AlarmOut2"},
    {"AlarmType3", "AlarmLow3", "AlarmHigh3", "AlarmHys3", "AlarmLatch3", "AlarmOnDly3", "AlarmOffDly3",
     "AlarmLampSP3", "AlarmOut3"},
};

// Heater-break, short-break and over-current alarm of a CT input, six registers apart.
struct CtAlarmKeys {
    const char* enable;
    const char* threshold;
    const char* hysteresis;
    const char* latch;
    const char* output;
};
constexpr CtAlarmKeys CtAlarmTexts[3] = {
    {"HBAlarm", "HBAlarmTH", "HBAlarmHys", "HBAlarmLatch", "HBAlarmOut"},
    {"SBAlarm", "SBAlarmTH", "SBAlarmHys", "SBAlarmLatch", "SBAlarmOut"},
    {"OCAlarm", "OCAlarmTH", "OCAlarmHys", "OCAlarmLatch", "OCAlarmOut"},
};

// Keys of the heating set (index 0) and the cooling set (index 1).
constexpr const char* PidKeys[2][3] = {{"P1", "I1", "D1"}, {"P2", "I2", "D2"}};

// ---- row builders ---------------------------------------------------------------------------------

ParameterDescriptor Signed(const char* key, int address, int minimum, int maximum, int defaultValue,
                           int decimals, int unitCode, std::uint32_t flags = 0) {
    return Number(key, address,
                  {.minimum = minimum,
                   .maximum = maximum,
                   .defaultValue = defaultValue,
                   .decimals = decimals,
                   .unitCode = unitCode,
                   .flags = flags});
}

ParameterDescriptor Unsigned(const char* key, int address, int minimum, int maximum, int defaultValue,
                             int decimals, int unitCode) {
    return Number(key, address,
                  {.minimum = minimum,
                   .maximum = maximum,
                   .defaultValue = defaultValue,
                   .decimals = decimals,
                   .isSigned = false,
                   .unitCode = unitCode});
}

// One word spanning -10000 .. 55535 (input range limits of up to 4000.0).
ParameterDescriptor Extended(const char* key, int address, int minimum, int maximum, int defaultValue,
                             int decimals, int unitCode) {
    // The range covers 65536 values in one word; with one decimal, InputMin and InputMax span
    // -1000.0 to 4000.0.
    return Number(key, address,
                  {.type = ParameterType::Number16Extended,
                   .minimum = minimum,
                   .maximum = maximum,
                   .defaultValue = defaultValue,
                   .decimals = decimals,
                   .unitCode = unitCode});
}

// The four groups of one control loop. Loop 2 repeats loop 1 200 registers higher, without the
// remote set point, with its own command and MV words, and with its own decimals and units.
void AppendLoop(ParameterTable& table, int loop) {
    const LoopKeys& keys = LoopTexts[loop];
    const int s = LoopSettings(loop);
    const int p = LoopPid(loop);
    const int a = LoopAlarms(loop);
    // The decimal and unit codes chosen here are resolved at display time from this loop's own
    // Decimal, TempUnit and Input Type words.
    const int dec = loop == 0 ? CCardH702::DecimalsLoop1 : CCardH702::DecimalsLoop2;
    const int temp = loop == 0 ? CCardH702::UnitTemperature1 : CCardH702::UnitTemperature2;
    const int input = loop == 0 ? CCardH702::UnitInput1 : CCardH702::UnitInput2;
    const int status = LoopStatus(loop);

    // Input rows use offsets 0..12 of the settings block, and the control rows start at offset 20.
    const ParameterDescriptor inputAndControl[] = {
        Group(keys.inputGroup),
        ListRow("Input Type", s, 36, 10, "Input Type"),
        ListRow("Input Wire", s + 1, 1, 1, "Input Wire"),
        ListRow("Burnout", s + 2, 1, 1, "OnOff"),
        ListRow("CJCFunction", s + 3, 1, 1, "OnOff"),
        ListRow("TempUnit", s + 4, 1, 0, "TempUnit"),
        Signed("AdjustZero", s + 5, -30000, 30000, 0, 2, NoUnit),
        Signed("AdjustSpan", s + 6, 8500, 11500, 10000, 4, NoUnit),
        Extended("InputMin", s + 7, -10000, 40000, 40, 1, input),
        Extended("InputMax", s + 8, -10000, 40000, 200, 1, input),
        Signed("InScaleMin", s + 9, -32000, 32000, 0, dec, temp),
        Signed("InScaleMax", s + 10, -32000, 32000, 1000, dec, temp),
        Signed("Filter", s + 11, 0, 600, 0, 1, UnitSeconds),
        ListRow("Decimal", s + 12, 3, 1, "Decimal"),

        Group(keys.setGroup),
        ListRow("Run", s + 20, 1, 0, "Run"),
        ListRow("Auto", s + 21, 1, 0, "Auto"),
        ListRow("Mode", s + 22, 2, 0, "Mode"),
        ListRow("Direction", s + 23, 1, 0, "Direction"),
    };
    table.insert(table.end(), std::begin(inputAndControl), std::end(inputAndControl));
    // Only loop 1 gets the remote set-point rows at s+24 and s+25, so loop 2's table has two rows
    // fewer and later indexes shift.
    if (loop == 0) {
        const ParameterDescriptor remoteSetPoint[] = {
            ListRow("RemoteSP", s + 24, 1, 0, "OnOff"),
            ListRow("SPTracking", s + 25, 1, 0, "OnOff"),
        };
        table.insert(table.end(), std::begin(remoteSetPoint), std::end(remoteSetPoint));
    }
    // MVH and MVC write the same words (status+3, status+4) that the monitor shows as MV heating
    // and cooling.
    const ParameterDescriptor controlAndSetPoint[] = {
        Signed("SPLowLimit", s + 26, -32000, 32000, -32000, dec, temp),
        Signed("SPHighLimit", s + 27, -32000, 32000, 32000, dec, temp),
        Signed("ManualMv", s + 28, -10500, 10500, 0, 2, UnitPercent),
        Signed("StopMv", s + 29, -10500, 10500, 0, 2, UnitPercent),
        Signed("ErrMv", s + 30, -10500, 10500, 0, 2, UnitPercent),
        Signed("MvLowLimit", s + 31, -10000, 10000, -10000, 2, UnitPercent),
        Signed("MvHighLimit", s + 32, -10000, 10000, 10000, 2, UnitPercent),
        ListRow("ErrorProc", s + 33, 2, 1, "ErrorProc"),
        ListRow("CTErrorProc", s + 34, 2, 1, "ErrorProc"),
        ListRow("ATMode", s + 35, 3, 0, "ATMode"),
        Signed("ATHys", s + 36, 0, 9999, 8, dec, temp),
        Signed("ATMv1", s + 37, -10000, 10000, 10000, 2, UnitPercent),
        Signed("ATMv2", s + 38, -10000, 10000, -10000, 2, UnitPercent),
        // Loop commands and manual MVs go to the card only from the monitor.
        ListRow("Command", LoopCommand(loop), 24, 0, "Command", LiveOnly),
        Signed("MVH", status + 3, -10500, 10500, 0, 2, UnitPercent, LiveOnly),
        Signed("MVC", status + 4, -10500, 10500, 0, 2, UnitPercent, LiveOnly),

        Group(keys.pidGroup),
        Signed("SP", p, -32000, 32000, 250, dec, temp),
        Signed("SPLampDown", p + 1, 0, 32000, 0, dec, temp),
        Signed("SPLampUp", p + 2, 0, 32000, 0, dec, temp),
    };
    table.insert(table.end(), std::begin(controlAndSetPoint), std::end(controlAndSetPoint));
    // Two PID sets (heating side and cooling side), three registers each.
    for (int set = 0; set < 2; ++set) {
        // For loop 1 the heating set sits at 613..615 and the cooling set at 616..618.
        const int base = p + 3 + 3 * set;
        const ParameterDescriptor pid[] = {
            Signed(PidKeys[set][0], base, 1, 32000, 80, dec, temp),
            Unsigned(PidKeys[set][1], base + 1, 0, 3999, 200, 0, UnitSeconds),
            Unsigned(PidKeys[set][2], base + 2, 0, 9999, 400, 1, UnitSeconds),
        };
        table.insert(table.end(), std::begin(pid), std::end(pid));
    }
    const ParameterDescriptor tuning[] = {
        Signed("HysHeat", p + 26, 0, 9999, 0, dec, temp),
        Signed("HysCold", p + 27, 0, 9999, 0, dec, temp),
        Signed("DeadBand", p + 28, -9999, 9999, 0, dec, temp),
        Signed("ManualReset", p + 29, 0, 10000, 0, 2, UnitPercent),

        Group(keys.alarmGroup),
    };
    table.insert(table.end(), std::begin(tuning), std::end(tuning));
    // Three alarms: settings eight registers apart, limits in pairs beside the PID values.
    for (int n = 0; n < 3; ++n) {
        const AlarmKeys& alarm = AlarmTexts[n];
        // For loop 1, alarm 3 keeps its settings at 286..292 and its low/high limits at 634 and
        // 635.
        const int base = a + 8 * n;
        const int limits = p + 20 + 2 * n;
        const ParameterDescriptor alarmRows[] = {
            ListRow(alarm.type, base, 13, 0, "AlarmType"),
            Signed(alarm.low, limits, -32000, 32000, 0, dec, temp),
            Signed(alarm.high, limits + 1, -32000, 32000, 0, dec, temp),
            Signed(alarm.hysteresis, base + 1, 0, 9999, 0, dec, temp),
            ListRow(alarm.latch, base + 2, 1, 0, "OnOff"),
            Signed(alarm.onDelay, base + 3, 0, 999, 0, 0, UnitSeconds),
            Signed(alarm.offDelay, base + 4, 0, 999, 0, 0, UnitSeconds),
            ListRow(alarm.rampSp, base + 5, 1, 0, "AlarmLampSP"),
            ListRow(alarm.output, base + 6, 2, 0, "AlarmOut"),
        };
        table.insert(table.end(), std::begin(alarmRows), std::end(alarmRows));
    }
}

// A control output; by default output 1 carries loop 1 and output 2 loop 2.
void AppendOutput(ParameterTable& table, int output) {
    // Defaults are assignment 16 for output 1 and 32 for output 2. Both fall outside the ranges
    // RetransmittedLoop recognises, so by default the scale rows show 0 decimals and no unit.
    const int b = OutputBase(output);
    const int dec = output == 0 ? CCardH702::DecimalsOutput1 : CCardH702::DecimalsOutput2;
    const int unit = output == 0 ? CCardH702::UnitOutput1 : CCardH702::UnitOutput2;
    const ParameterDescriptor outputRows[] = {
        Group(output == 0 ? "Output1" : "Output2"),
        ListRow("OutputAssign", b, 63, output == 0 ? 16 : 32, "OutputAssign"),
        Signed("OutputPeriod", b + 1, 10, 999, 20, 1, UnitSeconds),
        Signed("MinimumWidth", b + 2, 0, 500, 0, 1, UnitPercent),
        Signed("OutScaleMin", b + 3, -32000, 32000, 0, dec, unit),
        Signed("OutScaleMax", b + 4, -32000, 32000, 10000, dec, unit),
        Signed("OutputMin", b + 5, 0, 1000, 0, 1, UnitOutputRange),
        Signed("OutputMax", b + 6, 0, 1000, 1000, 1, UnitOutputRange),
        ListRow("OutputDir", b + 7, 1, 0, "OutputDir"),
    };
    table.insert(table.end(), std::begin(outputRows), std::end(outputRows));
}

// A heater-current input with its three current alarms.
void AppendCt(ParameterTable& table, int ct) {
    const ParameterDescriptor ctRows[] = {
        Group(ct == 0 ? "CT1" : "CT2"),
        ListRow("CTType", CtType(ct), 5, 0, "CTType"),
        ListRow("CTAssign", CtType(ct) + 1, 1, 0, "CTAssign"),
    };
    table.insert(table.end(), std::begin(ctRows), std::end(ctRows));
    for (int kind = 0; kind < 3; ++kind) {
        const CtAlarmKeys& alarm = CtAlarmTexts[kind];
        // Each CT alarm takes six registers, so for CT 1 the short-break alarm uses 256..260.
        const int base = CtAlarms(ct) + 6 * kind;
        const ParameterDescriptor ctAlarmRows[] = {
            ListRow(alarm.enable, base, 1, 0, "OnOff"),
            Signed(alarm.threshold, base + 1, 0, 6000, 0, 1, UnitAmperes),
            Signed(alarm.hysteresis, base + 2, 0, 999, 0, 1, UnitAmperes),
            ListRow(alarm.latch, base + 3, 1, 0, "OnOff"),
            ListRow(alarm.output, base + 4, 2, 0, "AlarmOut"),
        };
        table.insert(table.end(), std::begin(ctAlarmRows), std::end(ctAlarmRows));
    }
}

// Loops, then outputs, then CT inputs, then the common group; this order fixes the parameter
// indexes.
ParameterTable BuildParameters() {
    ParameterTable table;
    AppendLoop(table, 0);
    AppendLoop(table, 1);
    AppendOutput(table, 0);
    AppendOutput(table, 1);
    AppendCt(table, 0);
    AppendCt(table, 1);
    // The card keeps its communication time-out at register 30 of the first unit.
    ParameterDescriptor tmout = Tmout();
    tmout.address = 30;
    table.insert(table.end(), {Group("common"), tmout});
    return table;
}

// ---- monitor rows ---------------------------------------------------------------------------------

struct Lamp {
    int address;
    int mask;
    const char* setKey;
    int setColour;
    const char* clearKey;
    int clearColour;
};

// A row of up to three lamps; the lamps not given stay empty.
MonitorRowDescriptor LampRow(std::initializer_list<Lamp> lamps) {
    MonitorRowDescriptor row;
    row.kind = MonitorRowKind::Lamps;
    int slot = 0;
    for (const Lamp& lamp : lamps) {
        row.valueAddresses[slot] = lamp.address;
        row.lampMasks[slot] = lamp.mask;
        row.lampKeys[slot][0] = lamp.setKey;
        row.lampKeys[slot][1] = lamp.clearKey;
        row.lampColours[slot][0] = lamp.setColour;
        row.lampColours[slot][1] = lamp.clearColour;
        ++slot;
    }
    return row;
}

// Three alarm lamps of one status word: red while the alarm is on.
MonitorRowDescriptor AlarmLampRow(int address, int firstMask, const char* const (&keys)[3]) {
    // Each lamp shifts the mask one bit further. BitAlarm1 (4096) gives 4096, 8192 and 16384, and
    // BitHeaterBreak (512) gives 512, 1024 and 2048. Set and clear use the same key and differ
    // only in colour.
    return LampRow({{address, firstMask, keys[0], Red, keys[0], Green},
                    {address, firstMask << 1, keys[1], Red, keys[1], Green},
                    {address, firstMask << 2, keys[2], Red, keys[2], Green}});
}

constexpr const char* LoopAlarmLamps[3] = {"Ind.ALM1", "Ind.ALM2", "Ind.ALM3"};
constexpr const char* CtAlarmLamps[3] = {"Ind.HB", "Ind.SB", "Ind.OC"};

// Status word bits of a loop.
constexpr int BitRun = 1;
constexpr int BitAuto = 2;
constexpr int BitRemoteSp = 4;
constexpr int BitSpRamp = 8;
constexpr int BitAutoTuning = 16;
constexpr int BitBurnout = 128;
constexpr int BitRemoteBurnout = 256;
constexpr int BitHeaterBreak = 512;
constexpr int BitAlarm1 = 4096;

// PV, SP, the two MVs and the four lamp rows of a loop. Loop 2 has no remote set point, so its
// rows show no remote lamps.
void AppendLoopMonitor(MonitorTable& table, int loop) {
    // Each loop adds eight rows: four values and four lamp rows. Loop 1 fills rows 0..7 and loop 2
    // rows 8..15.
    const LoopKeys& keys = LoopTexts[loop];
    const int status = LoopStatus(loop);
    const int dec = loop == 0 ? CCardH702::DecimalsLoop1 : CCardH702::DecimalsLoop2;
    const int temp = loop == 0 ? CCardH702::UnitTemperature1 : CCardH702::UnitTemperature2;
    const Lamp burnout{status, BitBurnout, "Ind.BO", Red, "Ind.InOK", Green};
    const Lamp ramp{status, BitSpRamp, "Ind.LMPSP", Yellow, "Ind.SPOK", Green};
    table.insert(
        table.end(),
        {
            LabelledValueRow(MonitorRowKind::Scaled16, keys.pv, {status + 1}, {dec}, {temp}),
            LabelledValueRow(MonitorRowKind::Scaled16, keys.sp, {status + 2}, {dec}, {temp}),
            LabelledValueRow(MonitorRowKind::Scaled16, keys.mvHeat, {status + 3}, {2}, {UnitPercent}),
            LabelledValueRow(MonitorRowKind::Scaled16, keys.mvCool, {status + 4}, {2}, {UnitPercent}),
        });
    // Loop 1 pairs a remote lamp with each of the first two lamps; loop 2 shows a single lamp in
    // those rows.
    if (loop == 0) {
        table.push_back(LampRow({burnout, {status, BitRemoteBurnout, "Ind.RSPBO", Red, "Ind.RemOK", Green}}));
        table.push_back(LampRow({ramp, {status, BitRemoteSp, "Ind.RSP", Yellow, "Ind.LSP", Green}}));
    } else {
        table.push_back(LampRow({burnout}));
        table.push_back(LampRow({ramp}));
    }
    // Run and Auto light green when set and yellow when clear; auto-tuning is the reverse, yellow
    // while active.
    table.push_back(LampRow({{status, BitRun, "Ind.Run", Green, "Ind.Stop", Yellow},
                             {status, BitAuto, "Ind.Auto", Green, "Ind.Man", Yellow},
                             {status, BitAutoTuning, "Ind.AT", Yellow, "Ind.NoAT", Green}}));
    table.push_back(AlarmLampRow(status, BitAlarm1, LoopAlarmLamps));
}

MonitorTable BuildMonitor() {
    MonitorTable table;
    AppendLoopMonitor(table, 0);
    AppendLoopMonitor(table, 1);
    // Rows 16 and 17 show the CT currents and rows 18..19 are empty. Rows 20 and 21 show the CT
    // alarm lamps, which read the loop status words at 60 and 70 rather than CT registers.
    const MonitorRowDescriptor ctMonitor[] = {
        LabelledValueRow(MonitorRowKind::Scaled16, "CT1", {CtCurrent(0)}, {1}, {UnitAmperes}),
        LabelledValueRow(MonitorRowKind::Scaled16, "CT2", {CtCurrent(1)}, {1}, {UnitAmperes}),
        MonitorRowDescriptor{},
        MonitorRowDescriptor{},
        AlarmLampRow(LoopStatus(0), BitHeaterBreak, CtAlarmLamps),
        AlarmLampRow(LoopStatus(1), BitHeaterBreak, CtAlarmLamps),
    };
    table.insert(table.end(), std::begin(ctMonitor), std::end(ctMonitor));
    return table;
}

// Unit keys of the "Input Type" values: current, millivolt, volt, six percent ranges, resistance;
// everything from 10 on counts as current.
const char* InputUnitKey(unsigned inputType) {
    // Input type 0 also falls through to the current unit, like every value from 10 up.
    if (inputType == 1) {
        return "unitmv";
    }
    if (inputType == 2) {
        return "unitv";
    }
    if (inputType >= 3 && inputType <= 8) {
        return "unitp";
    }
    if (inputType == 9) {
        return "unitohm";
    }
    return "unitma";
}

} // namespace

// The table is built on the first call and lives until program exit, so the returned span stays
// valid for every card.
std::span<const ParameterDescriptor> CCardH702::ParameterTable() {
    static const CardTables::ParameterTable table = BuildParameters();
    return table;
}

std::span<const MonitorRowDescriptor> CCardH702::MonitorTable() {
    static const CardTables::MonitorTable table = BuildMonitor();
    return table;
}

CCardH702::CCardH702(int typeCode) : CCardInterface(typeCode, ParameterTable(), MonitorTable()) {}

int CCardH702::GetSlotSpan() const {
    return 8;
}
int CCardH702::GetInputWordBits() const {
    return 256;
}
int CCardH702::GetOutputWordBits() const {
    return 256;
}

// ---- decimals and units -----------------------------------------------------------------------------

int CCardH702::LoopDecimals(int loop) const {
    // A Decimal word of 12 would show as 9 decimals.
    return std::min<int>(GetRegister(DecimalWord(loop)), MaximumDecimals);
}

QString CCardH702::LoopTemperatureUnit(int loop) const {
    // Only 0 selects Celsius; any other value of the TempUnit word selects Fahrenheit.
    const char* key = GetRegister(TempUnitWord(loop)) == 0 ? "unitdegc" : "unitdegf";
    return GetResourceDatabase().GetMessageText(QString::fromLatin1(key));
}

QString CCardH702::LoopInputUnit(int loop) const {
    return GetResourceDatabase().GetMessageText(
        QString::fromLatin1(InputUnitKey(GetRegister(InputTypeWord(loop)))));
}

// Assignments 18..21 retransmit loop 1 and 34..36 loop 2; any other value, including the defaults
// 16 and 32, gives -1.
int CCardH702::RetransmittedLoop(int output) const {
    const int assign = GetRegister(OutputAssignWord(output));
    if (assign >= 18 && assign <= 21) {
        return 0;
    }
    if (assign >= 34 && assign <= 36) {
        return 1;
    }
    return -1;
}

// Codes other than the four symbolic ones are plain decimals and come back unchanged. An output
// that retransmits no loop gets 0 decimals.
int CCardH702::ResolveDecimals(int code) const {
    switch (code) {
    case DecimalsLoop1:
        return LoopDecimals(0);
    case DecimalsLoop2:
        return LoopDecimals(1);
    case DecimalsOutput1:
    case DecimalsOutput2: {
        const int loop = RetransmittedLoop(code == DecimalsOutput1 ? 0 : 1);
        return loop < 0 ? 0 : LoopDecimals(loop);
    }
    default:
        return code;
    }
}

// Returns no value for codes that are not card-specific, so callers fall back to the base unit
// table. An empty string means a known code without a unit, as for an output that retransmits no
// loop.
std::optional<QString> CCardH702::ResolveUnitText(int code) const {
    switch (code) {
    case UnitTemperature1:
        return LoopTemperatureUnit(0);
    case UnitTemperature2:
        return LoopTemperatureUnit(1);
    case UnitInput1:
        return LoopInputUnit(0);
    case UnitInput2:
        return LoopInputUnit(1);
    case UnitOutput1:
    case UnitOutput2: {
        const int loop = RetransmittedLoop(code == UnitOutput1 ? 0 : 1);
        return loop < 0 ? QString() : LoopTemperatureUnit(loop);
    }
    default:
        return std::nullopt;
    }
}

int CCardH702::GetDecimals(int index) const {
    // An invalid index gives 0 decimals instead of reaching GetDescriptor.
    if (!IsValidIndex(index)) {
        return 0;
    }
    return ResolveDecimals(GetDescriptor(index).decimals);
}

QString CCardH702::GetUnitText(int index) const {
    if (!IsValidIndex(index)) {
        return {};
    }
    if (std::optional<QString> unit = ResolveUnitText(GetDescriptor(index).unitCode)) {
        return *unit;
    }
    return CCardInterface::GetUnitText(index);
}

int CCardH702::GetMonitorDecimals(int row, int column) const {
    const std::span<const MonitorRowDescriptor> rows = GetMonitorTable();
    // A row or column outside the table is left to the base class rather than resolved here.
    if (row < 0 || row >= static_cast<int>(rows.size()) || column < 0 || column >= 3) {
        return CCardInterface::GetMonitorDecimals(row, column);
    }
    return ResolveDecimals(rows[static_cast<size_t>(row)].valueDecimals[column]);
}

QString CCardH702::GetMonitorUnitText(int row, int column) const {
    const std::span<const MonitorRowDescriptor> rows = GetMonitorTable();
    if (row < 0 || row >= static_cast<int>(rows.size()) || column < 0 || column >= 3) {
        return CCardInterface::GetMonitorUnitText(row, column);
    }
    const std::optional<QString> unit = ResolveUnitText(rows[static_cast<size_t>(row)].unitCodes[column]);
    if (!unit) {
        return CCardInterface::GetMonitorUnitText(row, column);
    }
    // Wraps the unit as " (unit)"; an empty unit gives an empty string rather than " ()".
    return unit->isEmpty() ? QString() : QStringLiteral(" (") + *unit + u')';
}

// ---- validation ---------------------------------------------------------------------------------------

void CCardH702::CheckValue(int index, std::int64_t value) const {
    if (!IsValidIndex(index)) {
        return;
    }
    const int address = GetDescriptor(index).address;
    // Matching by address covers both loops, although loop 2's filter row has a different index
    // because of the missing remote set-point rows.
    if (address == FilterWord(0) || address == FilterWord(1)) {
        CheckRangeOrSpecial(index, value, FilterOff, FilterMinimum, FilterMaximum);
    }
}

// The loops keep their live values at 60..89 of the first unit as well.
void CCardH702::ReadStatus(int slot, CADPCOMInterface& link) {
    // Reads 60..79 and 80..89 of the first unit, which cover both loops' status values and
    // commands.
    ReadRegisters(link, slot, 60, 20, 60);
    ReadRegisters(link, slot, 80, 10, 80);
    CCardInterface::ReadStatus(slot, link);
}

// The further units hold live values and settings at 10..19 and 60..99.
void CCardH702::Upload(int slot, CADPCOMInterface& link) {
    // Stops at the card's span or before slot 32, whichever comes first. For example, at slot 28
    // only units 1..3 (slots 29..31) are read. Each unit's registers land at its own offset of
    // UnitSize times the unit number in the image.
    for (int unit = 1; unit < GetSlotSpan() && slot + unit < 32; ++unit) {
        const int base = RegisterImage::UnitSize * unit;
        ReadRegisters(link, slot + unit, 10, 10, base + 10);
        ReadRegisters(link, slot + unit, 60, 20, base + 60);
        ReadRegisters(link, slot + unit, 80, 20, base + 80);
    }
    CCardInterface::Upload(slot, link);
}
