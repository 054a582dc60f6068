#pragma once

#include "cardmodel/MenuNode.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <span>

// The measurement catalogue of the multi-circuit power meter VX-E801: every value the meter can
// put on one of its output maps (the item code written into the map's "meas" register), with the
// circuit it belongs to, its unit and the input (wiring) types for which it exists, plus the
// sub-menu records that arrange the items into the measurement menu of the parameter grid.
class CE801Catalogue {
public:
    // One record: an item (item key set) or a sub-menu (item key null).
    struct Record {
        std::int32_t menu; // menu the record is appended to (0..47)
        const char* group; // item: its circuit ("m_cmn", "m_ckt_a" .. "m_ckt_d"); sub-menu: caption key
        const char* item;  // item key; null for a sub-menu record
        std::int32_t code; // item: the item code; sub-menu: the child menu
        std::int32_t unit; // measurement unit code (0..13)
        std::uint32_t inputTypes; // bit t set when the item exists for input type t

        bool IsItem() const { return item != nullptr; }
        bool ExistsFor(std::int64_t inputType) const {
            return inputType >= 0 && inputType < 32 && ((inputTypes >> inputType) & 1u) != 0;
        }
    };

    // A measurement unit: text key, SI prefix (index into the prefix keys), decimals of the raw
    // value, the highest scale the unit allows, and whether it is an energy unit.
    struct Unit {
        const char* key; // null: no unit text
        int prefix;
        int decimals;
        int scaleLimit;
        bool energy;
    };

    static constexpr int MenuCount = 48;
    static constexpr int TopMenu = 47;
    static constexpr int PrefixCount = 4;

    // All records in table order.
    static std::span<const Record> Records();
    // The item with that code, or null (codes are unique among the items).
    static const Record* FindItem(std::int64_t code);
    // Unit of a measurement unit code; code 0 (no unit) for codes outside the table.
    static const Unit& UnitOf(int unitCode);
    // Message key of an SI prefix: 0 milli, 1 none, 2 kilo, 3 mega.
    static const char* PrefixKey(int prefix);

    // The measurement menu for an input type: the items that exist for it, arranged by the
    // sub-menu records; a sub-menu appears only when it received an entry. Item entries send
    // their item code as command. captionOf gives the caption text of an item or group key.
    static MenuNode BuildMenu(std::int64_t inputType, const std::function<QString(const char*)>& captionOf);
};
