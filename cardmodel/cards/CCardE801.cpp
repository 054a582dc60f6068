/*
 * Models a power meter card spanning eight slots, with wiring settings for four circuits and
 * MapCount output maps at 210 + 3k. CE801Catalogue turns each map's item code into a unit,
 * decimals, an energy flag and a scale limit. Those values drive unit text, list choices, row
 * locks and monitor formatting. A change of input type passes through CheckValue, which may ask to
 * clear maps the new type lacks and sets m_clearMapsPending; OnValueChanged then clears them and
 * drops the cached measurement menu. ReadStatus and Upload place the second unit's registers at
 * RegisterImage::UnitSize plus their device address.
 */
#include "cardmodel/cards/CCardE801.h"
#include "comm/AdpProtocol.h"
#include "comm/CADPCOMInterface.h"

#include "cardmodel/CQuestionPrompter.h"
#include "cardmodel/CardTables.h"
#include "cardmodel/cards/CE801Catalogue.h"
#include "foundation/CPrivateException.h"

#include <algorithm>
#include <cstring>

namespace {

using namespace CardTables;

// Registers of the wiring settings.
constexpr int InputTypeAddress = 21;
// When this mode word is 0, IsLocked locks the simplepf row.
constexpr int MeasModeAddress = 47;
constexpr int SimplePfAddress = 48;

// The register block of one measuring channel (circuit a..d).
struct ChannelRegisters {
    // This is the group key placed above the circuit's five rows in the parameter table.
    const char* group;
    int ctsensor;
    int ct1;
    int ctloc;
    int acut;
    int conv;
};
// The values index the five addresses ChannelOfRow builds from a ChannelRegisters, in the same
// order, and IsLocked tests roles against them.
enum ChannelRole { CtSensor = 0, Ct1 = 1, CtLoc = 2, ACut = 3, Conv = 4 };
// Circuits a..d by index. The ctsensor words of b and d (31 and 37) are written only as copies of
// a and c, by OnValueChanged.
constexpr ChannelRegisters Channels[4] = {
    {"ch_a", 23, 22, 39, 28, 50},
    {"ch_b", 31, 30, 40, 32, 52},
    {"ch_c", 34, 33, 41, 35, 54},
    {"ch_d", 37, 36, 42, 38, 56},
};

// Output map k: item code, word format and scale in the second unit; its output words (the live
// value) follow the settings of all maps.
constexpr int MapSettingsBase = 210;
// Map k's live value starts at 260 + 2k, two words per map, and is read by the Scaled32 monitor
// rows.
constexpr int MapOutputBase = 260;
// A setting's role equals its offset from 210 modulo 3, as MapOfRow computes it.
enum MapRole { Meas = 0, Word = 1, Scale = 2 };
// For example, map 5 keeps its item code at 225, its word format at 226 and its scale at 227.
constexpr int MeasAddress(int map) {
    return MapSettingsBase + 3 * map;
}
constexpr int WordAddress(int map) {
    return MapSettingsBase + 3 * map + 1;
}
constexpr int ScaleAddress(int map) {
    return MapSettingsBase + 3 * map + 2;
}
// A map whose word format is 3 takes the output words of the following map as well.
constexpr int DoubleLengthWord = 3;
// Word format 2 is the format of energy items, 0 and 1 those of the others.
constexpr int EnergyWord = 2;
// This status word is shown in monitor row 3, where bits 0..6 are listed as error numbers 1..7.
constexpr int SysInfoAddress = 293;
// This is the last entry of the scale list; DecodeMap clamps larger scale words to it.
constexpr int HighestScale = 5;

// These are the group keys of the maps, used both by the parameter groups and by the monitor row
// labels.
constexpr const char* MapKeys[CCardE801::MapCount] = {
    "map_0", "map_1", "map_2",  "map_3",  "map_4",  "map_5",  "map_6",  "map_7",
    "map_8", "map_9", "map_10", "map_11", "map_12", "map_13", "map_14", "map_15"};

// Circuits in use (bit 0 = a) for each input type; types without an entry use all four.
int CircuitsOf(int inputType) {
    // For example, input type 17 uses circuits a, c and d (0b1101), and IsCircuitInUse tests bit
    // number channel.
    switch (inputType) {
    case 1:
    case 3:
        return 0b0101;
    case 5:
        return 0b0001;
    case 17:
        return 0b1101;
    default: // 0, 16 and types without an entry
        return 0b1111;
    }
}

// Appends the group row and then the circuit's rows in ChannelRole order; conv is the only 32-bit
// row among them.
void AddChannel(ParameterTable& table, const ChannelRegisters& channel) {
    table.push_back(Group(channel.group));
    table.push_back(ListRow("ctsensor", channel.ctsensor, 5, 0, "ctsensor"));
    table.push_back(
        Number("ct1", channel.ct1, {.minimum = 1, .maximum = 20000, .defaultValue = 5, .unitCode = 12}));
    table.push_back(ListRow("ctloc", channel.ctloc, 2, 0, "ctloc"));
    table.push_back(Number("acut", channel.acut,
                           {.minimum = 0, .maximum = 999, .defaultValue = 10, .decimals = 1, .unitCode = 1}));
    table.push_back(Number("conv", channel.conv,
                           {.type = ParameterType::Number32,
                            .minimum = 0,
                            .maximum = 99999,
                            .defaultValue = 555,
                            .decimals = 3}));
}

// The table is built once on first call. It holds the system rows, four circuit blocks, the simple
// and option rows, one block per map, then the common rows. Code that looks up rows goes by
// register address, not by row position.
const ParameterTable& Parameters() {
    static const ParameterTable table = [] {
        ParameterTable t;
        t.push_back(Group("system"));
        // The input type list sits at 21, with highest entry 17 and default 3.
        t.push_back(ListRow("inptype", InputTypeAddress, 17, 3, "inptype"));
        t.push_back(Number("vt1", 24,
                           {.type = ParameterType::Number32,
                            .minimum = 50,
                            .maximum = 400000,
                            .defaultValue = 110,
                            .unitCode = 0}));
        t.push_back(Number("vt2", 26, {.minimum = 50, .maximum = 500, .defaultValue = 110, .unitCode = 0}));
        t.push_back(ListRow("freq", 27, 3, 0, "freq"));
        t.push_back(Number("vcut", 29,
                           {.minimum = 0, .maximum = 999, .defaultValue = 10, .decimals = 1, .unitCode = 1}));
        for (const ChannelRegisters& channel : Channels) {
            AddChannel(t, channel);
        }
        t.push_back(Group("simple"));
        t.push_back(ListRow("measmode", MeasModeAddress, 1, 0, "measmode"));
        t.push_back(Number("simplepf", SimplePfAddress,
                           {.minimum = 0, .maximum = 10000, .defaultValue = 10000, .decimals = 4}));
        t.push_back(Group("option"));
        t.push_back(ListRow("pfmode", 43, 1, 0, "pfmode"));
        t.push_back(ListRow("qmode", 44, 1, 0, "qmode"));
        t.push_back(ListRow("qnmode", 45, 1, 1, "qnmode"));
        t.push_back(ListRow("smode", 46, 1, 0, "smode"));
        for (int map = 0; map < CCardE801::MapCount; ++map) {
            t.push_back(Group(MapKeys[map]));
            // The item row accepts any 16-bit code; FormatValue turns the code into catalogue
            // text.
            t.push_back(ListRow("meas", MeasAddress(map), 65535, 0, "meas"));
            // The word_a list is only the fallback; GetListValue switches to word or word_e once
            // the map's item decodes.
            t.push_back(ListRow("word", WordAddress(map), 3, 0, "word_a"));
            t.push_back(ListRow("scale", ScaleAddress(map), HighestScale, 0, "scale"));
        }
        t.push_back(Group("common"));
        t.push_back(Tmout());
        // The reset row at 208 is LiveOnly, and Download reads device register 8 back into this
        // word.
        t.push_back(ListRow("reset", 208, 32767, 0, "reset", LiveOnly));
        return t;
    }();
    return table;
}

// Blocks of four rows: the rows of two maps, then the system status (first block only) or nothing.
const MonitorTable& MonitorRows() {
    // Each block of four rows holds two maps and then two other rows. For example, block 1 puts
    // map 2 at row 4 and map 3 at row 5, followed by two empty rows. Block 0 puts sysinfo at row
    // 3. This layout is what MonitorRowMap and SysInfoRow assume.
    static const MonitorTable table = [] {
        MonitorTable t;
        for (int block = 0; block < CCardE801::MapCount / 2; ++block) {
            for (int map = 2 * block; map < 2 * block + 2; ++map) {
                t.push_back(
                    LabelledValueRow(MonitorRowKind::Scaled32, MapKeys[map], {MapOutputBase + 2 * map}));
            }
            t.push_back(MonitorRowDescriptor{});
            t.push_back(block == 0 ? LabelledValueRow(MonitorRowKind::Scaled16, "sysinfo", {SysInfoAddress})
                                   : MonitorRowDescriptor{});
        }
        return t;
    }();
    return table;
}

// The sysinfo row is block 0's fourth row.
constexpr int SysInfoRow = 3;

} // namespace

CCardE801::CCardE801(int typeCode) : CCardInterface(typeCode, Parameters(), MonitorRows()) {}

// Slot span and word widths are fixed values here rather than coming from a model or answers
// struct.
int CCardE801::GetSlotSpan() const {
    return 8;
}
int CCardE801::GetInputWordBits() const {
    return 256;
}
int CCardE801::GetOutputWordBits() const {
    return 256;
}

// ---- rows of channels and maps ------------------------------------------------------------------

int CCardE801::ChannelOfRow(int index, int* role) const {
    // Returns the circuit 0..3 whose block holds the row's address and, when role is given, its
    // ChannelRole. It returns -1 for group rows, invalid indexes and any other address. For
    // example, address 40 gives circuit b with role CtLoc.
    if (!IsValidIndex(index) || !GetDescriptor(index).IsValueRow()) {
        return -1;
    }
    const int address = GetDescriptor(index).address;
    for (int channel = 0; channel < 4; ++channel) {
        const ChannelRegisters& c = Channels[channel];
        const int addresses[5] = {c.ctsensor, c.ct1, c.ctloc, c.acut, c.conv};
        for (int r = 0; r < 5; ++r) {
            if (addresses[r] == address) {
                if (role != nullptr) {
                    *role = r;
                }
                return channel;
            }
        }
    }
    return -1;
}

int CCardE801::MapOfRow(int index, int* role) const {
    if (!IsValidIndex(index) || !GetDescriptor(index).IsValueRow()) {
        return -1;
    }
    // The offset from 210 splits into a map and a role. For example, address 226 gives offset 16,
    // so map 5 with role Word. Addresses outside the map settings return -1 and leave role
    // unchanged.
    const int offset = GetDescriptor(index).address - MapSettingsBase;
    if (offset < 0 || offset >= 3 * MapCount) {
        return -1;
    }
    if (role != nullptr) {
        *role = offset % 3;
    }
    return offset / 3;
}

int CCardE801::MonitorRowMap(int row) {
    // Positions 0 and 1 of each block of four are maps and positions 2 and 3 are not. For example,
    // row 9 is block 2, position 1, so map 5, while row 6 returns -1.
    if (row < 0 || row >= 2 * MapCount || row % 4 >= 2) {
        return -1;
    }
    return row / 4 * 2 + row % 4;
}

bool CCardE801::IsCircuitInUse(int channel) const {
    // The input type is read on each call, so locks follow the register at once without any cache.
    return (CircuitsOf(GetRegister(InputTypeAddress)) >> channel & 1) != 0;
}

void CCardE801::StoreWord(int address, std::uint16_t value) {
    // Writes made by the hooks are flagged modified here; the plain SetRegister calls in
    // ReadStatus do not set the flag.
    SetRegister(address, value);
    SetModified(address, true);
}

std::optional<CCardE801::MapUnit> CCardE801::DecodeMap(int map) const {
    // Code 0 means an empty map and is never looked up. An unknown code also gives nullopt, and
    // callers then fall back to the base class.
    const std::uint16_t code = GetRegister(MeasAddress(map));
    const CE801Catalogue::Record* item = code == 0 ? nullptr : CE801Catalogue::FindItem(code);
    if (item == nullptr) {
        return std::nullopt;
    }
    const CE801Catalogue::Unit& unit = CE801Catalogue::UnitOf(item->unit);
    int prefix = unit.prefix;
    int decimals = unit.decimals;
    // Each scale step drops one decimal; past the last decimal the next larger prefix takes over
    // with three decimals. Scales above the highest list entry count as the highest.
    const int scale = std::min<int>(GetRegister(ScaleAddress(map)), HighestScale);
    // Worked example: unit decimals 1 with scale 3. Step 1 gives 0 decimals; step 2 moves to the
    // next prefix with 3 decimals and then drops to 2; step 3 leaves 1.
    for (int step = 0; step < scale; ++step) {
        if (decimals == 0) {
            ++prefix;
            decimals = 3;
        }
        --decimals;
    }
    const CResourceDatabase& texts = GetResourceDatabase();
    MapUnit result;
    // The prefix text comes first and the unit key's text is appended only when the unit has a
    // key. A keyless unit therefore shows just its prefix, which may be empty.
    result.text = texts.GetMessageText(QString::fromLatin1(CE801Catalogue::PrefixKey(prefix)));
    if (unit.key != nullptr) {
        result.text += texts.GetMessageText(QString::fromLatin1(unit.key));
    }
    result.decimals = decimals;
    result.energy = unit.energy;
    result.scaleLimit = unit.scaleLimit;
    return result;
}

// ---- model operations ---------------------------------------------------------------------------

QString CCardE801::GetUnitText(int index) const {
    int role = 0;
    const int map = MapOfRow(index, &role);
    if (map < 0 || role != Meas) {
        return CCardInterface::GetUnitText(index);
    }
    const std::optional<MapUnit> unit = DecodeMap(map);
    if (!unit) {
        return CCardInterface::GetUnitText(index);
    }
    // With unit text U and 2 decimals the result is U/100, and with empty text it is 1/100. With 0
    // decimals the text is returned alone.
    if (unit->decimals <= 0) {
        return unit->text;
    }
    int factor = 1;
    for (int i = 0; i < unit->decimals; ++i) {
        factor *= 10;
    }
    return (unit->text.isEmpty() ? QStringLiteral("1") : unit->text) + QStringLiteral("/%1").arg(factor);
}

void CCardE801::CheckValue(int index, std::int64_t value) const {
    if (!IsValidIndex(index) || GetDescriptor(index).address != InputTypeAddress) {
        return;
    }
    // The flag is cleared before any early return, so an answer from an earlier check never
    // carries over. It must be mutable, because this const method sets it.
    m_clearMapsPending = false;
    const ParameterDescriptor& row = GetDescriptor(index);
    if (value < row.minimum || value > row.maximum) {
        return; // the range check reports it
    }
    bool mapsFit = true;
    // Every map must hold an item the catalogue finds that also ExistsFor the new type; the first
    // map that fails ends the loop.
    for (int map = 0; map < MapCount && mapsFit; ++map) {
        const CE801Catalogue::Record* item = CE801Catalogue::FindItem(GetRegister(MeasAddress(map)));
        mapsFit = item != nullptr && item->ExistsFor(value);
    }
    if (mapsFit) {
        return;
    }
    // Declining throws a Cancelled CPrivateException with the cancel text and leaves the flag
    // false. Accepting sets the flag for OnValueChanged.
    if (!CQuestionPrompter::Ask(GetCardText(QStringLiteral("querymapinit")), false)) {
        // The user kept the input type rather than clear the maps that do not fit it.
        throw CPrivateException(FailureKind::Cancelled, GetCardText(QStringLiteral("cancelmapinit")));
    }
    m_clearMapsPending = true;
}

void CCardE801::OnValueChanged(int index) {
    if (!IsValidIndex(index)) {
        return;
    }
    const int address = GetDescriptor(index).address;
    if (address == InputTypeAddress) {
        // The flag is set only by an accepted CheckValue. It is cleared after use, so a later type
        // change that raised no question clears no maps.
        if (m_clearMapsPending) {
            for (int map = 0; map < MapCount; ++map) {
                StoreWord(MeasAddress(map), 0);
                StoreWord(WordAddress(map), 0);
                StoreWord(ScaleAddress(map), 0);
            }
            m_clearMapsPending = false;
        }
        // Under input type 0, IsLocked locks ctloc on every circuit, so each ctloc is reset to 0.
        if (GetRegister(InputTypeAddress) == 0) {
            for (const ChannelRegisters& channel : Channels) {
                StoreWord(channel.ctloc, 0);
            }
        }
        // Resetting the cache makes the next item-code popup rebuild the menu for the new type.
        m_menu.reset();
        m_menuLanguage.clear();
        return;
    }
    // Circuits b and d share the CT sensor of a and c.
    if (address == Channels[0].ctsensor) {
        // b's ctsensor row is locked in IsLocked, so this copy is the only way it changes here.
        StoreWord(Channels[1].ctsensor, GetRegister(address));
        return;
    }
    if (address == Channels[2].ctsensor) {
        StoreWord(Channels[3].ctsensor, GetRegister(address));
        return;
    }
    int role = 0;
    const int map = MapOfRow(index, &role);
    if (map < 0 || role != Meas) {
        return;
    }
    const CE801Catalogue::Record* item = CE801Catalogue::FindItem(GetRegister(address));
    if (item == nullptr) {
        return;
    }
    const CE801Catalogue::Unit& unit = CE801Catalogue::UnitOf(item->unit);
    const std::uint16_t word = GetRegister(WordAddress(map));
    // Picking an energy item while the word format is 0 or 1 moves the format to 2. A non-energy
    // item on format 2 drops back to 0. Format 3 is kept either way.
    if (unit.energy && (word == 0 || word == 1)) {
        StoreWord(WordAddress(map), EnergyWord);
    } else if (!unit.energy && word == EnergyWord) {
        StoreWord(WordAddress(map), 0);
    }
    // The scale is clamped to the item's limit; for example, scale 4 with scaleLimit 2 becomes 2.
    if (GetRegister(ScaleAddress(map)) > unit.scaleLimit) {
        StoreWord(ScaleAddress(map), static_cast<std::uint16_t>(unit.scaleLimit));
    }
}

bool CCardE801::IsLocked(int index) const {
    if (!IsValidIndex(index)) {
        return false;
    }
    int role = 0;
    const int channel = ChannelOfRow(index, &role);
    if (channel >= 0) {
        // The CT sensor of b and d is never edited directly; OnValueChanged copies it from a and
        // c.
        if (role == CtSensor && (channel == 1 || channel == 3)) {
            return true;
        }
        // A circuit that is not in use under the current input type locks all five of its rows.
        if (!IsCircuitInUse(channel)) {
            return true;
        }
        // ct1 stays editable only while the circuit's CT sensor selection is 0.
        if (role == Ct1 && GetRegister(Channels[channel].ctsensor) != 0) {
            return true;
        }
        if (role == CtLoc) {
            const int inputType = GetRegister(InputTypeAddress);
            // ctloc is open only under type 16, or under type 17 on circuits c and d.
            if (!(inputType == 16 || (inputType == 17 && channel >= 2))) {
                return true;
            }
        }
    }
    if (GetDescriptor(index).address == SimplePfAddress && GetRegister(MeasModeAddress) == 0) {
        return true;
    }
    const int map = MapOfRow(index);
    // A map that follows a double-length map is locked, because its output words belong to the
    // previous map.
    if (map >= 1 && GetRegister(WordAddress(map - 1)) == DoubleLengthWord) {
        return true;
    }
    return CCardInterface::IsLocked(index);
}

QString CCardE801::FormatValue(int index, std::int64_t value) const {
    int role = 0;
    const int map = MapOfRow(index, &role);
    if (map >= 0 && role == Meas) {
        // The value is read as a 16-bit code. An unknown code shows as ?code, for example ?1234.
        // Items in group m_cmn show without a group prefix.
        const auto code = static_cast<std::uint16_t>(value);
        const CE801Catalogue::Record* item = CE801Catalogue::FindItem(code);
        if (item == nullptr) {
            return QStringLiteral("?%1").arg(code);
        }
        const QString itemText = GetCardText(QString::fromLatin1(item->item));
        if (std::strcmp(item->group, "m_cmn") == 0) {
            return itemText;
        }
        return GetCardText(QString::fromLatin1(item->group)) + u' ' + itemText;
    }
    // On odd maps, word format 3 is shown as empty text.
    if (map >= 0 && role == Word && map % 2 == 1 && static_cast<std::uint16_t>(value) == DoubleLengthWord) {
        return {};
    }
    return CCardInterface::FormatValue(index, value);
}

int CCardE801::GetListValue(int index, int item) const {
    int role = 0;
    const int map = MapOfRow(index, &role);
    // For the word and scale rows of a decoded map, word choices come from word_e for energy items
    // and from word otherwise. Scale items above scaleLimit return -1; with limit 2, items 3..5
    // give -1. Item-code rows and undecoded maps use the base list.
    if (map >= 0 && role != Meas) {
        if (const std::optional<MapUnit> unit = DecodeMap(map)) {
            if (role == Word) {
                return GetResourceDatabase().GetListItemValue(
                    GetModelName(), unit->energy ? QStringLiteral("word_e") : QStringLiteral("word"), item);
            }
            if (item > unit->scaleLimit) {
                return -1;
            }
        }
    }
    return CCardInterface::GetListValue(index, item);
}

MenuNode CCardE801::BuildMeasurementMenu() const {
    // The catalogue shapes the menu for the current input type and labels its entries with this
    // card's texts.
    return CE801Catalogue::BuildMenu(GetRegister(InputTypeAddress), [this](const char* key) {
        return GetCardText(QString::fromLatin1(key));
    });
}

bool CCardE801::GetPopupMenu(int index, MenuNode& menu) const {
    int role = 0;
    if (MapOfRow(index, &role) < 0 || role != Meas) {
        return CCardInterface::GetPopupMenu(index, menu);
    }
    // The menu depends on the language and the input type; the input type may also have changed
    // without the change hook (file load, upload), so it is compared as well.
    const QString language = GetResourceDatabase().GetLanguage();
    const std::int64_t inputType = GetRegister(InputTypeAddress);
    // The menu is rebuilt when absent or when the language or input type differ from those it was
    // built with. Otherwise the shared menu is reused.
    if (!m_menu || language != m_menuLanguage || inputType != m_menuInputType) {
        m_menu = std::make_shared<const MenuNode>(BuildMeasurementMenu());
        m_menuLanguage = language;
        m_menuInputType = inputType;
    }
    // The caller receives its own copy, while m_menu may stay shared with a card copied through
    // CopyExtraFrom.
    menu = *m_menu;
    return true;
}

// ---- monitor -------------------------------------------------------------------------------------

void CCardE801::GetMonitorRow(int row, CMonitorUnit& unit) const {
    // Out-of-range rows, and any row before the status has been read, leave unit untouched.
    if (row < 0 || row >= GetMonitorRowCount() || !IsStatusValid()) {
        return;
    }
    if (row == SysInfoRow) {
        unit.label = GetCardText(QStringLiteral("sysinfo"));
        unit.kind = CMonitorUnit::ValueText;
        const std::uint16_t status = GetRegister(SysInfoAddress);
        if (status == 0) {
            unit.valueText = GetCardText(QStringLiteral("noerr"));
            return;
        }
        unit.valueText = GetCardText(QStringLiteral("syserr"));
        // Status 0b101 reads as syserr followed by 13 (bits 0 and 2); bits 7 and above are not
        // listed.
        for (int bit = 0; bit < 7; ++bit) {
            if ((status >> bit & 1) != 0) {
                unit.valueText += QString::number(bit + 1);
            }
        }
        return;
    }
    const int map = MonitorRowMap(row);
    // The map after a double-length map shows a blank row with no label, since its words belong to
    // the previous map.
    if (map >= 1 && GetRegister(WordAddress(map - 1)) == DoubleLengthWord) {
        unit.label.clear();
        unit.kind = CMonitorUnit::ValueText;
        unit.valueText.clear();
        return;
    }
    CCardInterface::GetMonitorRow(row, unit);
}

int CCardE801::GetMonitorDecimals(int row, int column) const {
    const int map = MonitorRowMap(row);
    // Only column 0 of a map row with a decoded item takes DecodeMap's decimals; other columns,
    // empty maps and unknown items fall back.
    if (map >= 0 && column == 0) {
        if (const std::optional<MapUnit> unit = DecodeMap(map)) {
            return unit->decimals;
        }
    }
    return CCardInterface::GetMonitorDecimals(row, column);
}

QString CCardE801::GetMonitorUnitText(int row, int column) const {
    const int map = MonitorRowMap(row);
    if (map >= 0 && column == 0) {
        if (const std::optional<MapUnit> unit = DecodeMap(map)) {
            // An empty unit text gives no brackets at all; otherwise the text is wrapped as "
            // (text)".
            return unit->text.isEmpty() ? QString() : QStringLiteral(" (") + unit->text + u')';
        }
    }
    return CCardInterface::GetMonitorUnitText(row, column);
}

void CCardE801::CopyExtraFrom(const CCardInterface& other) {
    // Copies only from another CCardE801. The menu cache is shared rather than rebuilt, and a
    // pending map clear is never carried over.
    const auto* source = dynamic_cast<const CCardE801*>(&other);
    if (source == nullptr) {
        return;
    }
    m_menu = source->m_menu;
    m_menuLanguage = source->m_menuLanguage;
    m_menuInputType = source->m_menuInputType;
    m_clearMapsPending = false;
}

// The power meter works in software setting only; its measurements and maps lie in the second unit.
void CCardE801::ReadStatus(int slot, CADPCOMInterface& link) {
    // Register 0 is cleared, then the first unit's words 20..59 and the firmware version word are
    // read into the image.
    SetRegister(0, 0);
    ReadRegisters(link, slot, 20, 20, 20);
    ReadRegisters(link, slot, 40, 20, 40);
    ReadRegisters(link, slot, Adp::FirmwareVersionRegister, 1, Adp::FirmwareVersionRegister);
    // The second-unit reads are skipped when slot + 1 would reach 32, which leaves those image
    // words as they were.
    if (slot + 1 < 32) {
        const int base = RegisterImage::UnitSize;
        ReadRegisters(link, slot + 1, 10, 10, base + 10);
        ReadRegisters(link, slot + 1, 20, 20, base + 20);
        ReadRegisters(link, slot + 1, 40, 20, base + 40);
        ReadRegisters(link, slot + 1, 60, 20, base + 60);
        ReadRegisters(link, slot + 1, 80, 14, base + 80);
    }
    // The version word is read as signed; for example, 203 shows as Ver.2.03 and 1510 as
    // Ver.15.10.
    const int version = static_cast<std::int16_t>(GetRegister(Adp::FirmwareVersionRegister));
    SetVersionText(
        QStringLiteral("Ver.%1.%2").arg(version / 100).arg(version % 100, 2, 10, QLatin1Char('0')));
    SetStatusValid(true);
}

void CCardE801::Upload(int slot, CADPCOMInterface& link) {
    // Before the base upload, words 10..19 of the second unit are read into the image.
    if (slot + 1 < 32) {
        ReadRegisters(link, slot + 1, 10, 10, RegisterImage::UnitSize + 10);
    }
    CCardInterface::Upload(slot, link);
}

// After a live write-back the reset word is read back, so the grid shows what the card did with it.
void CCardE801::Download(int slot, CADPCOMInterface& link, bool changedOnly) {
    // The base download runs first. For changed-only downloads, device register 8 is then read
    // into image word 208, the reset row's address.
    CCardInterface::Download(slot, link, changedOnly);
    if (changedOnly) {
        ReadRegisters(link, slot, 8, 1, 208);
    }
}
