/*
 * Test cards for the window tests. GridTestCard gives the grid one table row of each kind it
 * edits, along with canned list values, formatted texts and a popup menu. WideTestCard reports a
 * slot span chosen at construction. ComTestCard takes a 32-bit slot map and splits it into two
 * register halves.
 */
#pragma once

// Small cards of the window tests: one row of every kind the grid edits, a four-slot card, and a
// communication card with a slot map.

#include "cardmodel/CCardInterface.h"
#include "cardmodel/CardTables.h"

class GridTestCard : public CCardInterface {
public:
    // Descriptor indexes of the rows.
    enum Row {
        // The enumerators follow the table below entry by entry, counting the two Group entries
        // (Common is 0, Second is 13, Count32 is 17), so any row added to the table needs an
        // enumerator at the same place.
        Common,
        Dipsw,
        Gain,
        Range,
        Cut,
        Out4,
        Out8,
        Out16,
        Out32,
        Scan,
        Ip,
        Live,
        Adjust,
        Second,
        Empty,
        Many,
        Meas,
        Count32,
    };
    static constexpr int ManyItems = 1500;

    GridTestCard() : CCardInterface(70, Table(), {}) { SetModelName(QStringLiteral("VX-TG")); }

    // On the Many row the item number is the value itself, so item 7 gives 7. Every other row is
    // left to the base class.
    int GetListValue(int index, int item) const override {
        return index == Many ? item : CCardInterface::GetListValue(index, item);
    }
    QString FormatValue(int index, std::int64_t value) const override {
        // Many formats value 7 as "item 7", and Meas formats value 40 as "code 40". This lets
        // tests check the shown text without any list texts.
        if (index == Many) {
            return QStringLiteral("item %1").arg(value);
        }
        if (index == Meas) {
            return QStringLiteral("code %1").arg(value);
        }
        return CCardInterface::FormatValue(index, value);
    }
    bool GetPopupMenu(int index, MenuNode& menu) const override {
        // Only the Meas row offers a popup menu. Returning false for the others tells the caller
        // there is none.
        if (index != Meas) {
            return false;
        }
        MenuNode circuit{QStringLiteral("Circuit A"), 0, false, {}};
        circuit.children.push_back({QStringLiteral("Current"), 53185, false, {}});
        // Commands travel in 16 bits: the high part is dropped.
        circuit.children.push_back({QStringLiteral("Wide"), 0x1ABCD, false, {}});
        // The menu holds a "Circuit A" sub-menu with two entries, then an entry with an empty
        // caption whose third field is true, then "Frequency" at the top level.
        menu.children.push_back(circuit);
        menu.children.push_back({QString(), 0, true, {}});
        menu.children.push_back({QStringLiteral("Frequency"), 40, false, {}});
        return true;
    }
    // The flag feeds ShowsReport, and the text, which is empty by default, goes to SetReportText.
    void SetReport(bool on, const QString& text = {}) {
        m_report = on;
        SetReportText(text);
    }
    bool ShowsReport() const override { return m_report; }

private:
    static std::span<const ParameterDescriptor> Table() {
        using namespace CardTables;
        // The table is a function-local static, so the span returned to the base class stays valid
        // for the whole run.
        static const ParameterTable table = {
            Group("common"),
            ListRow("dipsw", 0, 1, 1, "dipsw"),
            Number("gain", 20, {.minimum = -100, .maximum = 100, .flags = DipGoverned}),
            ListRow("range", 21, 10, 3, "range"),
            Number("cut", 22, {.minimum = 0, .maximum = 50, .decimals = 1, .unitCode = 2}),
            Number("out4", 23, {.type = ParameterType::Bits4, .isSigned = false}),
            Number("out8", 24, {.type = ParameterType::Bits8, .isSigned = false}),
            Number("out16", 25, {.type = ParameterType::Bits16, .isSigned = false}),
            Number("out32", 26, {.type = ParameterType::Bits32, .isSigned = false}),
            [] {
                // Built in a lambda so that editorMask can be set on the descriptor Number
                // returns, inside the single static initializer.
                ParameterDescriptor row =
                    Number("scan", 28, {.type = ParameterType::SlotSet, .isSigned = false});
                row.editorMask = -1;
                return row;
            }(),
            [] {
                ParameterDescriptor row =
                    Number("ip", 29, {.type = ParameterType::IpAddress, .isSigned = false});
                // minimum, maximum and radix are set to 0 after Number has built the row.
                row.minimum = 0;
                row.maximum = 0;
                row.radix = 0;
                return row;
            }(),
            Number("live", 30, {.minimum = 0, .maximum = 100, .flags = LiveOnly}),
            Number("adj", 31, {.minimum = 0, .maximum = 10, .defaultValue = 5, .flags = LiveAdjust}),
            Group("two"),
            ListRow("empty", 32, 10, 0, "nolist"),
            ListRow("many", 33, 5000, 0, "many"),
            ListRow("meas", 34, 65535, 40, "meas"),
            Number("count", 35, {.type = ParameterType::Number32, .minimum = 0, .maximum = 1000000}),
        };
        return table;
    }
    bool m_report = false;
};

// A card that spans several slots.
class WideTestCard : public CCardInterface {
public:
    // The span defaults to 4 and is returned unchanged by GetSlotSpan.
    explicit WideTestCard(int span = 4) : CCardInterface(71, {}, {}), m_span(span) {
        SetModelName(QStringLiteral("VX-TW"));
    }
    int GetSlotSpan() const override { return m_span; }

private:
    int m_span;
};

// A communication card whose slot map decides which I/O slots are used.
class ComTestCard : public CCardInterface {
public:
    explicit ComTestCard(std::uint32_t scan = 0xFFFFFFFFu) : CCardInterface(0, Table(), {}) {
        SetModelName(QStringLiteral("VX-TC"));
        // The low 16 bits go to register 8, the number the table's scan row names, and the high 16
        // bits go to register 108. For example, 0x00030001 puts 1 in register 8 and 3 in register
        // 108, and the default 0xFFFFFFFF puts 0xFFFF in both.
        SetRegister(8, scan & 0xFFFF);
        SetRegister(108, scan >> 16);
    }

private:
    static std::span<const ParameterDescriptor> Table() {
        using namespace CardTables;
        static const ParameterTable table = {
            [] {
                ParameterDescriptor row = Number(
                    "scan", 8, {.type = ParameterType::SlotSet, .defaultValue = -1, .isSigned = false});
                row.editorMask = -1;
                return row;
            }(),
        };
        return table;
    }
};
