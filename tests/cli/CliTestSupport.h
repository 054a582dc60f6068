#pragma once

#include "cardmodel/CCardInterface.h"
#include "cardmodel/CardTables.h"
#include "foundation/CResourceManager.h"
#include "foundation/ProgramIdentity.h"

#include <QFile>
#include <QString>

// An I/O card with rows of every kind the command line handles: a DIP-switch row, two channel
// groups that repeat their keys, a DIP-governed number with decimals and a unit, a signed number,
// a 32-bit number, a bit row and a live-only row.
class CliTestCard : public CCardInterface {
public:
    static constexpr int Dipsw = 1, Ch1Range = 3, Ch1Cut = 4, Ch1Gain = 5, Ch2Range = 7, Count = 9, Mask = 10,
                         Trim = 11;

    CliTestCard() : CCardInterface(4321, Table(), Monitor()) { SetModelName(QStringLiteral("VX-T1")); }

private:
    // A value labelled with the channel's range, 16 input bits, three output bits and a lamp row.
    static std::span<const MonitorRowDescriptor> Monitor() {
        using namespace CardTables;
        static const MonitorTable table = [] {
            MonitorTable rows = {ValueRow(MonitorRowKind::Scaled16, {20}, {11}, {3}, {2}),
                                 BitsRow(12, 16, 16), BitsRow(13, 0, 3), MonitorRowDescriptor{}};
            MonitorRowDescriptor& lamps = rows[3];
            lamps.kind = MonitorRowKind::Lamps;
            lamps.valueAddresses[0] = 14;
            lamps.valueAddresses[1] = 14;
            lamps.lampMasks[0] = 1;
            lamps.lampMasks[1] = 2;
            lamps.lampKeys[0][0] = "run";
            lamps.lampKeys[0][1] = "stop";
            lamps.lampKeys[1][0] = "alarm";
            lamps.lampKeys[1][1] = "ok";
            return rows;
        }();
        return table;
    }

    static std::span<const ParameterDescriptor> Table() {
        using namespace CardTables;
        static const ParameterTable table = {
            Group("common"),
            ListRow("dipsw", 0, 1, 0, "dipsw"),
            Group("ch01"),
            ListRow("range", 20, 5, 3, "range"),
            Number("cut", 21,
                   {.minimum = 0, .maximum = 50, .decimals = 1, .unitCode = 2, .flags = DipGoverned}),
            Number("gain", 22, {.minimum = -32000, .maximum = 32000}),
            Group("ch02"),
            ListRow("range", 40, 5, 3, "range"),
            Number("cut", 41, {.minimum = 0, .maximum = 50, .decimals = 1, .unitCode = 2}),
            Number("count", 60, {.type = ParameterType::Number32, .minimum = 0, .maximum = 1000000}),
            Number("mask", 62, {.type = ParameterType::Bits8, .isSigned = false}),
            Number("trim", 64, {.flags = LiveOnly}),
        };
        return table;
    }
};

// A communication card with a slot-set scan map and a 16-bit item.
class CliTestComCard : public CCardInterface {
public:
    static constexpr int Scan = 0, Timeout = 1;

    CliTestComCard() : CCardInterface(0, Table(), {}) { SetModelName(QStringLiteral("VX-TC")); }

private:
    static std::span<const ParameterDescriptor> Table() {
        using namespace CardTables;
        static const ParameterTable table = {
            Number("scan", 8,
                   {.type = ParameterType::SlotSet, .defaultValue = -1, .isSigned = false, .radix = 16}),
            Number("tmout", 9, {.type = ParameterType::Item16, .minimum = 0, .maximum = 1000, .unitCode = 7}),
        };
        return table;
    }
};

// Points the program's folder at dir and loads the test language file (copied there as name).
inline bool LoadCliLanguage(const QString& dir, const QString& fixture = QStringLiteral("CliEnglish.lng"),
                            const QString& name = QStringLiteral("English.lng")) {
    ProgramIdentity identity = ProgramIdentity::ConfigurationTool();
    identity.moduleDirectory = dir;
    ProgramIdentity::Set(identity);
    QFile::remove(dir + u'/' + name);
    if (!QFile::copy(QStringLiteral(VX_TEST_DATA_DIR "/lang/") + fixture, dir + u'/' + name)) {
        return false;
    }
    CResourceManager::GetResourceDatabase().CreateEmpty();
    CResourceManager::GetResourceDatabase().Load(name);
    return true;
}
