#pragma once

#include "cardmodel/CCardInterface.h"

#include <optional>

// The two-loop temperature controller card: two measured inputs, two PID loops with set-point
// handling, auto-tuning and three alarms each, two control outputs assigned to the loops, and two
// heater-current (CT) inputs with heater-break, short-break and over-current alarms.
//
// The card spans eight units. Its live values lie in the first unit, the loop settings in the second
// (loop 1) and third (loop 2), the PID values, alarm limits, output settings and CT types in the
// fourth (loop 1, output 1, CT 1) and fifth (loop 2, output 2, CT 2). Many rows show their values with
// the decimals and units of the loop they belong to; the table marks them with codes that the card
// resolves from the loop's "Decimal", "TempUnit" and "Input Type" words and from the outputs'
// "OutputAssign" words.
class CCardH702 : public CCardInterface {
public:
    // Decimals markers of the tables.
    static constexpr int DecimalsOutput1 = 100; // decimals of the loop that output 1 retransmits
    static constexpr int DecimalsOutput2 = 101; // decimals of the loop that output 2 retransmits
    static constexpr int DecimalsLoop1 = 102;   // loop 1 "Decimal"
    static constexpr int DecimalsLoop2 = 103;   // loop 2 "Decimal"

    // Unit codes resolved by the card.
    static constexpr int UnitOutput1 = 100;      // temperature unit of the loop output 1 retransmits
    static constexpr int UnitTemperature1 = 101; // loop 1 "TempUnit"
    static constexpr int UnitInput1 = 102;       // unit of loop 1's "Input Type"
    static constexpr int UnitOutput2 = 110;      // temperature unit of the loop output 2 retransmits
    static constexpr int UnitTemperature2 = 111; // loop 2 "TempUnit"
    static constexpr int UnitInput2 = 112;       // unit of loop 2's "Input Type"

    explicit CCardH702(int typeCode);

    QString GetUnitText(int index) const override;
    int GetDecimals(int index) const override;
    void CheckValue(int index, std::int64_t value) const override;
    int GetSlotSpan() const override;
    int GetInputWordBits() const override;
    int GetOutputWordBits() const override;
    void Upload(int slot, CADPCOMInterface& link) override;
    void ReadStatus(int slot, CADPCOMInterface& link) override;
    int GetMonitorDecimals(int row, int column) const override;
    QString GetMonitorUnitText(int row, int column) const override;

    // The model's two constant tables.
    static std::span<const ParameterDescriptor> ParameterTable();
    static std::span<const MonitorRowDescriptor> MonitorTable();

private:
    // Decimals of a marker code; other values are the decimals themselves.
    int ResolveDecimals(int code) const;
    // Unit text of a code of this card; nothing for the codes of the common unit table.
    std::optional<QString> ResolveUnitText(int code) const;
    // Loop (0 or 1) whose value output 0 or 1 retransmits, or -1 when it carries no loop value.
    int RetransmittedLoop(int output) const;
    int LoopDecimals(int loop) const;
    QString LoopTemperatureUnit(int loop) const;
    QString LoopInputUnit(int loop) const;
};
