#include "cli/CParameterEditor.h"

#include "cardmodel/CCardInterface.h"
#include "cardmodel/CParameterRows.h"
#include "cardmodel/MenuNode.h"
#include "foundation/CPrivateException.h"

namespace {

int BitCount(ParameterType type) {
    switch (type) {
    case ParameterType::Bits4:
        return 4;
    case ParameterType::Bits8:
        return 8;
    case ParameterType::Bits16:
        return 16;
    case ParameterType::Bits32:
        return 32;
    default:
        return 0;
    }
}

bool ParseSmallNumber(const QString& text, int& number) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.size() > 2) {
        return false;
    }
    for (const QChar c : trimmed) {
        if (c < u'0' || c > u'9') {
            return false;
        }
    }
    number = trimmed.toInt();
    return true;
}

} // namespace

int CParameterEditor::FindRow(const CCardInterface& card, const QString& slotCaption, const QString& name) {
    QList<int> matches;
    const bool byItem = name.startsWith(u'@');
    bool itemOk = false;
    const int item = byItem ? name.mid(1).toInt(&itemOk) : 0;
    const qsizetype slash = name.indexOf(u'/');
    const QString group = slash >= 0 ? name.left(slash) : QString();
    const QString key = slash >= 0 ? name.mid(slash + 1) : name;
    for (int index = 0; index < card.GetDescriptorCount(); ++index) {
        const ParameterDescriptor& row = card.GetDescriptor(index);
        if (!CParameterRows::IsFileRow(row)) {
            continue;
        }
        bool match = false;
        if (byItem) {
            match = itemOk && row.address == item;
        } else {
            match = key == QLatin1String(row.key) &&
                    (slash < 0 || group == CParameterRows::GroupKey(card, index));
        }
        if (match) {
            matches << index;
        }
    }
    const QString shortName =
        card.GetCardName().GetShortName().isEmpty() ? card.GetModelName() : card.GetCardName().GetShortName();
    if (matches.isEmpty()) {
        throw CPrivateException(
            FormatMessageText(QStringLiteral("cli.unknownparameter"), {slotCaption, shortName, name}));
    }
    if (matches.size() > 1) {
        // Offer the names that tell the rows apart: "group/key" unless the groups do not, else "@item".
        QStringList byGroup;
        QStringList byAddress;
        for (const int index : matches) {
            byGroup << CParameterRows::GroupKey(card, index) + u'/' +
                           QLatin1String(card.GetDescriptor(index).key);
            byAddress << QStringLiteral("@%1").arg(card.GetDescriptor(index).address);
        }
        const bool groupsDiffer = byGroup.removeDuplicates() == 0;
        byAddress.removeDuplicates();
        const QStringList& candidates = (byItem || (groupsDiffer && slash < 0)) ? byGroup : byAddress;
        throw CPrivateException(
            FormatMessageText(QStringLiteral("cli.ambiguousparameter"),
                              {slotCaption, shortName, name, candidates.join(QStringLiteral(", "))}));
    }
    return matches.first();
}

void CParameterEditor::ListItems(const CCardInterface& card, int index, QStringList& texts,
                                 QList<int>& values) {
    MenuNode menu;
    if (card.GetPopupMenu(index, menu)) {
        CollectMenu(menu, QString(), texts, values);
        return;
    }
    for (int item = 0; item < 1000; ++item) {
        const int value = card.GetListValue(index, item);
        const QString text = card.FormatValue(index, value);
        if (text.isEmpty()) {
            break;
        }
        texts << text;
        values << value;
    }
}

void CParameterEditor::CollectMenu(const MenuNode& node, const QString& path, QStringList& texts,
                                   QList<int>& values) {
    for (const MenuNode& child : node.children) {
        if (child.separator) {
            continue;
        }
        const QString childPath = path.isEmpty() ? child.caption : path + u'/' + child.caption;
        if (!child.children.empty()) {
            CollectMenu(child, childPath, texts, values);
        } else {
            // Every entry that is neither a separator nor a sub-menu is a choice, 0 included.
            texts << childPath;
            // A menu command carries the value in its low 16 bits.
            values << (child.command & 0xFFFF);
        }
    }
}

bool CParameterEditor::MatchItem(const QString& text, const QStringList& texts, const QList<int>& values,
                                 int& value) {
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (texts[i] == text) {
            value = values[i];
            return true;
        }
    }
    qsizetype found = -1;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        // A menu item also matches by its last caption alone; any item in any case.
        const QString last = texts[i].section(u'/', -1);
        if (texts[i].compare(text, Qt::CaseInsensitive) == 0 ||
            last.compare(text, Qt::CaseInsensitive) == 0) {
            if (found >= 0) {
                return false;
            }
            found = i;
        }
    }
    if (found >= 0) {
        value = values[found];
        return true;
    }
    bool ok = false;
    const int number = text.trimmed().toInt(&ok, 10);
    if (ok && values.contains(number)) {
        value = number;
        return true;
    }
    return false;
}

void CParameterEditor::SetValue(CCardInterface& card, int index, const QString& text) {
    const ParameterDescriptor& row = card.GetDescriptor(index);
    if (card.IsLocked(index)) {
        throw CPrivateException(
            FormatMessageText(QStringLiteral("cli.lockedparameter"), {card.GetParameterName(index)}));
    }
    if (row.type == ParameterType::List) {
        QStringList texts;
        QList<int> values;
        ListItems(card, index, texts, values);
        int value = 0;
        if (!MatchItem(text, texts, values, value)) {
            throw CPrivateException(
                FormatMessageText(QStringLiteral("cli.nolistitem"),
                                  {text, card.GetParameterName(index), texts.join(QStringLiteral(", "))}));
        }
        card.SetValue(index, value);
        return;
    }
    std::uint32_t bits = 0;
    if (row.type == ParameterType::SlotSet) {
        if (ParseSlotSetText(text, bits)) {
            card.SetValue(index, static_cast<std::int32_t>(bits));
            return;
        }
        // A plain number would read as a slot in the form above; only a hexadecimal bit set
        // ("0x...") is taken as a number, so "5" can never mean the slots 0 and 2.
        if (!text.trimmed().startsWith(QLatin1String("0x"))) {
            throw CPrivateException(FormatMessageText(QStringLiteral("inpierr")));
        }
        card.SetValueText(index, text.trimmed());
        return;
    }
    const int count = BitCount(row.type);
    if (count > 0 && ParseBitsText(text, count, bits)) {
        card.SetValue(index, count == 32 ? static_cast<std::int64_t>(static_cast<std::int32_t>(bits)) : bits);
        return;
    }
    card.SetValueText(index, text);
}

bool CParameterEditor::ParseSlotSetText(const QString& text, std::uint32_t& bits) {
    std::uint32_t result = 0;
    if (text.trimmed().isEmpty()) {
        bits = 0;
        return true;
    }
    for (const QString& item : text.split(u',')) {
        const qsizetype dash = item.indexOf(u'-');
        int first = 0;
        int last = 0;
        if (dash < 0) {
            if (!ParseSmallNumber(item, first)) {
                return false;
            }
            last = first;
        } else if (!ParseSmallNumber(item.left(dash), first) || !ParseSmallNumber(item.mid(dash + 1), last)) {
            return false;
        }
        if (first > last || last > 31) {
            return false;
        }
        for (int bit = first; bit <= last; ++bit) {
            result |= std::uint32_t(1) << bit;
        }
    }
    bits = result;
    return true;
}

bool CParameterEditor::ParseBitsText(const QString& text, int count, std::uint32_t& bits) {
    const QStringList items = text.split(u',');
    if (items.size() != count) {
        return false;
    }
    std::uint32_t result = 0;
    for (int bit = 0; bit < count; ++bit) {
        const QString item = items[bit].trimmed();
        if (item.compare(QLatin1String("on"), Qt::CaseInsensitive) == 0) {
            result |= std::uint32_t(1) << bit;
        } else if (item.compare(QLatin1String("off"), Qt::CaseInsensitive) != 0) {
            return false;
        }
    }
    bits = result;
    return true;
}
