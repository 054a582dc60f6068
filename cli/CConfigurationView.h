#pragma once

#include "cardmodel/ParameterDescriptor.h"
#include "foundation/CResourceManager.h"

#include <QJsonObject>
#include <QString>
#include <cstdint>

class CCardInterface;
class CCardSlot;

// The configuration of a node as vxset-cli prints it: a table in the chosen language, or the JSON
// document that scripts read. Both list the rows that the configuration file carries, in the order
// of the card's parameter table, with the display text the parameter grid shows.
//
// JSON: {"application": "VXSET", "version": V, "slots": [ {"slot", "model", "name", "parameters":
// [ {"key", "group", "item", "type", "value", "text"} ... ]} ... ]} with the 33 positions in slot
// order (63, 0..31).
class CConfigurationView : public CResourceManager {
public:
    // Name of a parameter type as scripts see it ("Number16", "List", ...).
    static QString TypeName(ParameterType type);
    // Whether the configuration file carries the row: a value row that is not live-only.
    static bool IsFileRow(const ParameterDescriptor& row);
    // The row's value exactly as the configuration file stores it: the word as a signed 16-bit
    // number, or the signed 32-bit value of the 32-bit types.
    static std::int64_t FileValue(const CCardInterface& card, int index);
    // Index of the group row above a row, -1 when the row stands before every group.
    static int GroupIndex(const CCardInterface& card, int index);
    // Key of that group row, empty when there is none.
    static QString GroupKey(const CCardInterface& card, int index);
    // Display name of a row with its group's name in front ("Channel 1 / Range").
    static QString QualifiedName(const CCardInterface& card, int index);

    static QJsonObject ParameterJson(const CCardInterface& card, int index);
    static QJsonObject SlotJson(int slot, const CCardInterface* card);
    static QJsonObject ToJson(const CCardSlot& node, const QString& fileVersion);
    // Slot, card, parameter, value with unit; empty I/O slots are left out, group rows are shown
    // as headings with the rows under them indented.
    static QString ToTable(const CCardSlot& node);
};
