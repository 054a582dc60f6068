/*
 * Converts typed text into a card value according to the row type. List rows are matched against
 * the items collected from the card's popup menu or list, slot sets and bit rows are parsed from
 * their display form into a bit mask, and every other row goes to the card's SetValueText. The
 * helpers write their output argument only when they succeed.
 */
#include "cardmodel/CValueTextParser.h"

#include "cardmodel/CCardInterface.h"
#include "cardmodel/MenuNode.h"
#include "foundation/CPrivateException.h"
#include "foundation/CResourceManager.h"

namespace {

// Longest list a row can offer; the list ends at its first empty item text before that.
constexpr int MaxListItems = 1000;

// Accepts one or two decimal digits after trimming, so 0..99; "7" and " 07 " pass, while "", "+3",
// "-1" and "100" fail and leave number untouched.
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

bool CValueTextParser::SetFromText(CCardInterface& card, int index, const QString& text) {
    const ParameterDescriptor& row = card.GetDescriptor(index);
    // A list row never reaches SetValueText: text matching no item returns false and the card is
    // not touched.
    if (row.type == ParameterType::List) {
        QStringList texts;
        QList<int> values;
        ListItems(card, index, texts, values);
        int value = 0;
        if (!MatchItem(text, texts, values, value)) {
            return false;
        }
        card.SetValue(index, value);
        return true;
    }
    std::uint32_t bits = 0;
    if (row.type == ParameterType::SlotSet) {
        if (ParseSlotSetText(text, bits)) {
            card.SetValue(index, static_cast<std::int32_t>(bits));
            return true;
        }
        // A plain number would read as a slot in the form above; only a hexadecimal bit set
        // ("0x...") is taken as a number, so "5" can never mean the slots 0 and 2.
        if (!text.trimmed().startsWith(QLatin1String("0x"))) {
            throw CPrivateException(FailureKind::ValueRefused,
                                    CResourceManager::FormatMessageText(QStringLiteral("inpierr")));
        }
        card.SetValueText(index, text.trimmed());
        return true;
    }
    // BitCount is 0 for rows that are not bit rows, which skips straight to SetValueText.
    const int count = row.BitCount();
    if (count > 0 && ParseBitsText(text, count, bits)) {
        // A 32-bit row is sign-extended so that all 32 bits on is stored as -1; narrower rows keep
        // the mask as a non-negative number, e.g. 0b101 stays 5.
        card.SetValue(index, count == 32 ? static_cast<std::int64_t>(static_cast<std::int32_t>(bits)) : bits);
        return true;
    }
    // Bit rows whose text is not an on/off list also land here, so a plain number reaches the
    // card's own parser.
    card.SetValueText(index, text);
    return true;
}

void CValueTextParser::ListItems(const CCardInterface& card, int index, QStringList& texts,
                                 QList<int>& values) {
    MenuNode menu;
    // A popup menu takes precedence, and its items replace the list items entirely.
    if (card.GetPopupMenu(index, menu)) {
        CollectMenu(menu, QString(), texts, values);
        return;
    }
    // Each item's text is the card's display form of that item's value; the first empty text ends
    // the list.
    for (int item = 0; item < MaxListItems; ++item) {
        const int value = card.GetListValue(index, item);
        const QString text = card.FormatValue(index, value);
        if (text.isEmpty()) {
            break;
        }
        texts << text;
        values << value;
    }
}

void CValueTextParser::CollectMenu(const MenuNode& node, const QString& path, QStringList& texts,
                                   QList<int>& values) {
    for (const MenuNode& child : node.children) {
        if (child.separator) {
            continue;
        }
        // Nested captions are joined with '/', e.g. a "Relay" entry under "Outputs" yields
        // "Outputs/Relay"; a top-level entry keeps its bare caption.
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

bool CValueTextParser::MatchItem(const QString& text, const QStringList& texts, const QList<int>& values,
                                 int& value) {
    // First pass: an exact, case-sensitive match wins at once, even when other items would match
    // ignoring case.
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
        // An item matches when either its full path or its last path part equals the text ignoring
        // case.
        if (texts[i].compare(text, Qt::CaseInsensitive) == 0 ||
            last.compare(text, Qt::CaseInsensitive) == 0) {
            // A second match makes the text ambiguous and fails at once, even though the number
            // fallback below could still have succeeded.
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
    // Last resort: the text as a decimal number, accepted only when some item carries exactly that
    // value.
    const int number = text.trimmed().toInt(&ok, 10);
    if (ok && values.contains(number)) {
        value = number;
        return true;
    }
    return false;
}

bool CValueTextParser::ParseSlotSetText(const QString& text, std::uint32_t& bits) {
    std::uint32_t result = 0;
    // Empty or blank text is the empty set and always succeeds with 0.
    if (text.trimmed().isEmpty()) {
        bits = 0;
        return true;
    }
    // Each comma-separated part is one slot or an inclusive range "a-b". An empty part, as in
    // "1,,2" or a trailing comma, fails.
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
        // A reversed range ("5-3") or a slot above 31 fails, which keeps the shift below within 32
        // bits. Example: "0-2,5" sets bits 0, 1, 2 and 5, giving 39.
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

bool CValueTextParser::ParseBitsText(const QString& text, int count, std::uint32_t& bits) {
    const QStringList items = text.split(u',');
    // The number of parts must equal the row's bit count exactly: "on,off" for a 3-bit row fails.
    if (items.size() != count) {
        return false;
    }
    std::uint32_t result = 0;
    for (int bit = 0; bit < count; ++bit) {
        const QString item = items[bit].trimmed();
        if (item.compare(QLatin1String("on"), Qt::CaseInsensitive) == 0) {
            // The part at position n sets bit n. Example: "on,off,on" with count 3 gives 0b101 =
            // 5; any word other than on or off fails.
            result |= std::uint32_t(1) << bit;
        } else if (item.compare(QLatin1String("off"), Qt::CaseInsensitive) != 0) {
            return false;
        }
    }
    bits = result;
    return true;
}
