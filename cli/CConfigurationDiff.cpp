/*
 * Compares two configurations slot by slot and keeps a list of differences, which can then be
 * rendered as JSON or as a text table. The constructor visits each position in SlotOrder and lets
 * CompareCards append entries for it. It then stamps those new entries with the first
 * configuration's slot caption. A missing card or a model mismatch yields a single "type" entry.
 * Otherwise only rows accepted by CConfigurationView::IsFileRow are compared, by their file value.
 * ToJson and ToTable only read the list.
 */
#include "cli/CConfigurationDiff.h"

#include "cardmodel/CCardInterface.h"
#include "cardmodel/CCardSlot.h"
#include "cli/CConfigurationView.h"
#include "cli/CTextTable.h"

#include <QJsonObject>

namespace {

// With no card the result is empty, and an empty short name falls back to the model name.
QString ShortName(const CCardInterface* card) {
    if (!card) {
        return QString();
    }
    const QString name = card->GetCardName().GetShortName();
    return name.isEmpty() ? card->GetModelName() : name;
}

} // namespace

CConfigurationDiff::CConfigurationDiff(const CCardSlot& first, const CCardSlot& second) {
    for (int position = 0; position < SlotOrder::Count; ++position) {
        // The list size before the comparison marks where this position's entries start, so that
        // only those entries get this position's caption.
        const std::size_t before = m_differences.size();
        CompareCards(position, first.GetCardAt(position).get(), second.GetCardAt(position).get());
        for (std::size_t i = before; i < m_differences.size(); ++i) {
            m_differences[i].caption = first.GetSlotCaption(position);
        }
    }
}

void CConfigurationDiff::CompareCards(int position, const CCardInterface* first,
                                      const CCardInterface* second) {
    const int slot = SlotOrder::SlotAt(position);
    const QString firstModel = first ? first->GetModelName() : QString();
    const QString secondModel = second ? second->GetModelName() : QString();
    // The descriptor loop below indexes both cards through the first card's descriptors, so it
    // runs only when both cards exist and have the same model. Otherwise one "type" entry is
    // recorded, holding the model and short name of each side.
    if (!first || !second || firstModel != secondModel) {
        Difference difference;
        difference.slot = slot;
        difference.position = position;
        difference.key = QStringLiteral("type");
        difference.first = {firstModel, 0, ShortName(first)};
        difference.second = {secondModel, 0, ShortName(second)};
        m_differences.push_back(difference);
        return;
    }
    for (int index = 0; index < first->GetDescriptorCount(); ++index) {
        const ParameterDescriptor& row = first->GetDescriptor(index);
        if (!CConfigurationView::IsFileRow(row)) {
            continue;
        }
        // Rows are compared as integers. For example, file values 100 and 100 give no entry, while
        // 100 and 120 give one whose texts come from GetValueTextWithUnit.
        const std::int64_t a = CConfigurationView::FileValue(*first, index);
        const std::int64_t b = CConfigurationView::FileValue(*second, index);
        if (a == b) {
            continue;
        }
        Difference difference;
        difference.slot = slot;
        difference.position = position;
        difference.key = QString::fromLatin1(row.key);
        difference.group = CConfigurationView::GroupKey(*first, index);
        difference.item = row.address;
        difference.name = CConfigurationView::QualifiedName(*first, index);
        difference.first = {QString(), a, first->GetValueTextWithUnit(index)};
        difference.second = {QString(), b, second->GetValueTextWithUnit(index)};
        m_differences.push_back(difference);
    }
}

// firstName and secondName become the keys for the two sides of each object. If they are equal,
// the second insert replaces the first.
QJsonArray CConfigurationDiff::ToJson(const QString& firstName, const QString& secondName) const {
    QJsonArray list;
    for (const Difference& difference : m_differences) {
        QJsonObject object;
        object.insert(QStringLiteral("slot"), difference.slot);
        object.insert(QStringLiteral("key"), difference.key);
        object.insert(QStringLiteral("group"), difference.group);
        object.insert(QStringLiteral("item"),
                      difference.IsCardDifference() ? QJsonValue() : QJsonValue(difference.item));
        auto side = [&](const Side& s) {
            QJsonObject value;
            if (difference.IsCardDifference()) {
                value.insert(QStringLiteral("value"), s.model);
            } else {
                // The cast selects QJsonValue's qint64 constructor for the 64-bit file value.
                value.insert(QStringLiteral("value"), static_cast<qint64>(s.value));
            }
            value.insert(QStringLiteral("text"), s.text);
            return value;
        };
        object.insert(firstName, side(difference.first));
        object.insert(secondName, side(difference.second));
        list.append(object);
    }
    return list;
}

QString CConfigurationDiff::ToTable(const QString& firstHeading, const QString& secondHeading) const {
    // The slot and parameter headings come from FormatMessageText, so they follow the loaded
    // language, while the two side headings are used exactly as passed in.
    CTextTable table({FormatMessageText(QStringLiteral("cli.colslot")),
                      FormatMessageText(QStringLiteral("cli.colparameter")), firstHeading, secondHeading});
    for (const Difference& difference : m_differences) {
        // A card difference shows the "cli.colcard" text in the parameter column, and its side
        // texts are the short names.
        const QString name = difference.IsCardDifference() ? FormatMessageText(QStringLiteral("cli.colcard"))
                                                           : difference.name;
        table.AddRow({difference.caption, name, difference.first.text, difference.second.text});
    }
    return table.ToText();
}
