#include "cli/CConfigurationView.h"

#include "cardmodel/CCardInterface.h"
#include "cardmodel/CCardSlot.h"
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
    return QString::number(static_cast<int>(type));
}

bool CConfigurationView::IsFileRow(const ParameterDescriptor& row) {
    return row.IsValueRow() && !row.HasFlag(LiveOnly);
}

std::int64_t CConfigurationView::FileValue(const CCardInterface& card, int index) {
    const ParameterDescriptor& row = card.GetDescriptor(index);
    if (row.Is32Bit()) {
        return static_cast<std::int32_t>(card.GetValue(index));
    }
    return static_cast<std::int16_t>(card.GetRegister(row.address));
}

int CConfigurationView::GroupIndex(const CCardInterface& card, int index) {
    for (int k = index - 1; k >= 0; --k) {
        if (card.GetDescriptor(k).type == ParameterType::Group) {
            return k;
        }
    }
    return -1;
}

QString CConfigurationView::GroupKey(const CCardInterface& card, int index) {
    const int group = GroupIndex(card, index);
    return group < 0 ? QString() : QString::fromLatin1(card.GetDescriptor(group).key);
}

QString CConfigurationView::QualifiedName(const CCardInterface& card, int index) {
    const int group = GroupIndex(card, index);
    const QString name = card.GetParameterName(index);
    return group < 0 ? name : card.GetParameterName(group) + QStringLiteral(" / ") + name;
}

QJsonObject CConfigurationView::ParameterJson(const CCardInterface& card, int index) {
    const ParameterDescriptor& row = card.GetDescriptor(index);
    QJsonObject object;
    object.insert(QStringLiteral("key"), QString::fromLatin1(row.key));
    object.insert(QStringLiteral("group"), GroupKey(card, index));
    object.insert(QStringLiteral("item"), row.address);
    object.insert(QStringLiteral("type"), TypeName(row.type));
    object.insert(QStringLiteral("value"), static_cast<qint64>(FileValue(card, index)));
    object.insert(QStringLiteral("text"), card.GetValueTextWithUnit(index));
    return object;
}

QJsonObject CConfigurationView::SlotJson(int slot, const CCardInterface* card) {
    QJsonObject object;
    object.insert(QStringLiteral("slot"), slot);
    QJsonArray parameters;
    if (card) {
        object.insert(QStringLiteral("model"), card->GetModelName());
        object.insert(QStringLiteral("name"), card->GetCardName().GetShortName());
        for (int index = 0; index < card->GetDescriptorCount(); ++index) {
            if (IsFileRow(card->GetDescriptor(index))) {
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
        if (!card || (position != 0 && card->GetTypeCode() == 0)) {
            continue;
        }
        const QString caption = node.GetSlotCaption(position);
        QString name = card->GetCardName().GetShortName();
        if (name.isEmpty()) {
            name = card->GetModelName();
        }
        bool any = false;
        bool inGroup = false;
        for (int index = 0; index < card->GetDescriptorCount(); ++index) {
            const ParameterDescriptor& row = card->GetDescriptor(index);
            if (row.type == ParameterType::Group) {
                table.AddRow({caption, name, card->GetParameterName(index), QString()});
                inGroup = true;
                any = true;
            } else if (IsFileRow(row)) {
                const QString indent = inGroup ? QStringLiteral("  ") : QString();
                table.AddRow({caption, name, indent + card->GetParameterName(index),
                              card->GetValueTextWithUnit(index)});
                any = true;
            }
        }
        if (!any) {
            table.AddRow({caption, name, QString(), QString()});
        }
    }
    return table.ToText();
}
