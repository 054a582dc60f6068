#pragma once

#include "cardmodel/ParameterDescriptor.h"
#include "foundation/CResourceManager.h"

#include <QJsonObject>
#include <QString>
#include <cstdint>

class CCardInterface;
class CCardSlot;
class CConfigurationDiff;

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
    static QJsonObject ParameterJson(const CCardInterface& card, int index);
    static QJsonObject SlotJson(int slot, const CCardInterface* card);
    static QJsonObject ToJson(const CCardSlot& node, const QString& fileVersion);
    // Slot, card, parameter, value with unit; empty I/O slots are left out, group rows are shown
    // as headings with the rows under them indented.
    static QString ToTable(const CCardSlot& node);
    // Slot, parameter, the first and the second text of every difference under the given headings.
    static QString DiffTable(const CConfigurationDiff& diff, const QString& firstHeading,
                             const QString& secondHeading);
};
