/*
 * Builds the two views of a node's configuration that the command line prints: a JSON document for
 * scripts and a text table in the chosen language, plus a table of the differences between two
 * configurations. Both walk the positions from 0 to SlotOrder::Count in order. For each position
 * they walk the card's parameter table in index order and keep only the rows that
 * CParameterRows::IsFileRow accepts. SlotJson and ParameterJson build the JSON pieces that ToJson
 * joins into one document; the table views go through CTextTable.
 */
#include "cli/CConfigurationView.h"

#include "cardmodel/CCardInterface.h"
#include "cardmodel/CCardSlot.h"
#include "cardmodel/CConfigurationDiff.h"
#include "cardmodel/CParameterRows.h"
#include "cli/CTextTable.h"

#include <QJsonArray>

QString CConfigurationView::TypeName(ParameterType type) {
    switch (type) {
    case ParameterType::Group:
        return QStringLiteral("Group");
    case ParameterType::List:
        return QStringLiteral("List");
    case ParameterType::Number16:
        return QStringLiteral("Number16");
    case ParameterType::Number16Extended:
        return QStringLiteral("Number16Extended");
    case ParameterType::Item32:
        return QStringLiteral("Item32");
    case ParameterType::Item16:
        return QStringLiteral("Item16");
    case ParameterType::IpAddress:
        return QStringLiteral("IpAddress");
    case ParameterType::Number32:
        return QStringLiteral("Number32");
    case ParameterType::SlotSet:
        return QStringLiteral("SlotSet");
    case ParameterType::Bits4:
        return QStringLiteral("Bits4");
    case ParameterType::Bits8:
        return QStringLiteral("Bits8");
    case ParameterType::Bits16:
        return QStringLiteral("Bits16");
    case ParameterType::Bits32:
        return QStringLiteral("Bits32");
    }
    // Reached only for a value that no case above names; such a value is written as its number, so
    // the output never has an empty type.
    return QString::number(static_cast<int>(type));
}

QJsonObject CConfigurationView::ParameterJson(const CCardInterface& card, int index) {
    const ParameterDescriptor& row = card.GetDescriptor(index);
    QJsonObject object;
    object.insert(QStringLiteral("key"), QString::fromLatin1(row.key));
    object.insert(QStringLiteral("group"), CParameterRows::GroupKey(card, index));
    object.insert(QStringLiteral("item"), row.address);
    object.insert(QStringLiteral("type"), TypeName(row.type));
    // The value is the one the configuration file stores, taken from CParameterRows::FileValue and
    // widened to qint64 so that it fits a JSON number; "text" beside it is the display text with
    // its unit.
    object.insert(QStringLiteral("value"), static_cast<qint64>(CParameterRows::FileValue(card, index)));
    object.insert(QStringLiteral("text"), card.GetValueTextWithUnit(index));
    return object;
}

QJsonObject CConfigurationView::SlotJson(int slot, const CCardInterface* card) {
    QJsonObject object;
    object.insert(QStringLiteral("slot"), slot);
    QJsonArray parameters;
    // An empty position still gets "model" and "name" as empty strings and an empty "parameters"
    // array. Scripts therefore find the same keys on every slot.
    if (card) {
        object.insert(QStringLiteral("model"), card->GetModelName());
        object.insert(QStringLiteral("name"), card->GetCardName().GetShortName());
        for (int index = 0; index < card->GetDescriptorCount(); ++index) {
            if (CParameterRows::IsFileRow(card->GetDescriptor(index))) {
                parameters.append(ParameterJson(*card, index));
            }
        }
    } else {
        object.insert(QStringLiteral("model"), QString());
        object.insert(QStringLiteral("name"), QString());
    }
    object.insert(QStringLiteral("parameters"), parameters);
    return object;
}

QJsonObject CConfigurationView::ToJson(const CCardSlot& node, const QString& fileVersion) {
    QJsonArray list;
    for (int position = 0; position < SlotOrder::Count; ++position) {
        const CardRef card = node.GetCardAt(position);
        // The array index is the position, while "slot" holds the slot number that
        // SlotOrder::SlotAt maps that position to.
        list.append(SlotJson(SlotOrder::SlotAt(position), card.get()));
    }
    QJsonObject object;
    object.insert(QStringLiteral("application"), QStringLiteral("VXSET"));
    object.insert(QStringLiteral("version"), fileVersion);
    object.insert(QStringLiteral("slots"), list);
    return object;
}

QString CConfigurationView::ToTable(const CCardSlot& node) {
    CTextTable table({FormatMessageText(QStringLiteral("cli.colslot")),
                      FormatMessageText(QStringLiteral("cli.colcard")),
                      FormatMessageText(QStringLiteral("cli.colparameter")),
                      FormatMessageText(QStringLiteral("cli.colvalue"))});
    for (int position = 0; position < SlotOrder::Count; ++position) {
        const CardRef card = node.GetCardAt(position);
        // Positions with no card are skipped. A card whose type code is 0 is skipped too, but only
        // from position 1 on; position 0 is listed even with type code 0.
        if (!card || (position != 0 && card->GetTypeCode() == 0)) {
            continue;
        }
        const QString caption = node.GetSlotCaption(position);
        QString name = card->GetCardName().GetShortName();
        // With no short name, the model name takes its place, so the card column is not blank when
        // a short name is missing.
        if (name.isEmpty()) {
            name = card->GetModelName();
        }
        bool any = false;
        bool inGroup = false;
        // inGroup is never cleared for a card. Once the first group row is seen, every later file
        // row of that card is indented by two blanks, including rows after a second group.
        for (int index = 0; index < card->GetDescriptorCount(); ++index) {
            const ParameterDescriptor& row = card->GetDescriptor(index);
            if (row.type == ParameterType::Group) {
                table.AddRow({caption, name, card->GetParameterName(index), QString()});
                inGroup = true;
                any = true;
            } else if (CParameterRows::IsFileRow(row)) {
                const QString indent = inGroup ? QStringLiteral("  ") : QString();
                table.AddRow({caption, name, indent + card->GetParameterName(index),
                              card->GetValueTextWithUnit(index)});
                any = true;
            }
        }
        // A card that has no group rows and no file rows still gets one line with blank parameter
        // and value, so the card stays visible in the table.
        if (!any) {
            table.AddRow({caption, name, QString(), QString()});
        }
    }
    return table.ToText();
}

QString CConfigurationView::DiffTable(const CConfigurationDiff& diff, const QString& firstHeading,
                                      const QString& secondHeading) {
    CTextTable table({FormatMessageText(QStringLiteral("cli.colslot")),
                      FormatMessageText(QStringLiteral("cli.colparameter")), firstHeading, secondHeading});
    for (const CConfigurationDiff::Difference& difference : diff.Differences()) {
        // A card difference has an empty name, so the "card" column heading stands in its place in
        // the parameter column.
        const QString name = difference.IsCardDifference() ? FormatMessageText(QStringLiteral("cli.colcard"))
                                                           : difference.name;
        table.AddRow({difference.caption, name, difference.first.text, difference.second.text});
    }
    return table.ToText();
}
