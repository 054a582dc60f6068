/*
 * Builds an ordered list of differences between two slot configurations and answers queries over
 * it. The constructor masks the requested positions to the valid ones, visits them in slot order
 * and lets CompareCards append either one card difference or one entry per differing file row,
 * then stamps each new entry with the first configuration's slot caption. WithNode compares a copy
 * of the configuration, emptied of its unconfigured slots, against the node. The counting, lookup
 * and JSON methods all scan this same list linearly; CopyFirmwareVersions works on the two
 * configurations directly and never touches the list.
 */
#include "cardmodel/CConfigurationDiff.h"

#include "cardmodel/CCardInterface.h"
#include "cardmodel/CParameterRows.h"

#include <QJsonObject>
#include <bit>

namespace {

bool Selected(TransferMask mask, int position) {
    return ((mask >> position) & 1u) != 0;
}

} // namespace

CConfigurationDiff::CConfigurationDiff(const CCardSlot& first, const CCardSlot& second, TransferMask mask)
    : m_mask(mask & AllPositions) {
    for (int position = 0; position < SlotOrder::Count; ++position) {
        if (!Selected(m_mask, position)) {
            continue;
        }
        // Only the entries appended for this position get its caption; they are found from the
        // list size recorded before the call.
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
    // A missing card on either side, or on both, counts as a card difference with an empty model
    // and value 0 for the missing side, and its rows are then not compared.
    if (!first || !second || firstModel != secondModel) {
        Difference difference;
        difference.slot = slot;
        difference.position = position;
        difference.key = QStringLiteral("type");
        difference.first = {firstModel, 0, CParameterRows::CardShortName(first)};
        difference.second = {secondModel, 0, CParameterRows::CardShortName(second)};
        m_differences.push_back(difference);
        return;
    }
    // Both sides are read through the first card's table, which holds because the models are equal
    // here; only rows the file stores are compared.
    for (int index = 0; index < first->GetDescriptorCount(); ++index) {
        const ParameterDescriptor& row = first->GetDescriptor(index);
        if (!CParameterRows::IsFileRow(row)) {
            continue;
        }
        const std::int64_t a = CParameterRows::FileValue(*first, index);
        const std::int64_t b = CParameterRows::FileValue(*second, index);
        if (a == b) {
            continue;
        }
        Difference difference;
        difference.slot = slot;
        difference.position = position;
        difference.key = QString::fromLatin1(row.key);
        difference.group = CParameterRows::GroupKey(*first, index);
        // Setting item makes IsCardDifference false, since card differences keep item at -1.
        difference.item = row.address;
        difference.index = index;
        difference.name = CParameterRows::QualifiedName(*first, index);
        difference.first = {QString(), a, first->GetValueTextWithUnit(index)};
        difference.second = {QString(), b, second->GetValueTextWithUnit(index)};
        m_differences.push_back(difference);
    }
}

CConfigurationDiff CConfigurationDiff::WithNode(const CCardSlot& configuration, const CCardSlot& node,
                                                TransferMask mask) {
    // A copy shares the cards; emptying its unscanned slots leaves the configuration as it is.
    CCardSlot written = configuration;
    written.FillUnconfigured();
    return CConfigurationDiff(written, node, mask);
}

TransferMask CConfigurationDiff::DifferingPositions() const {
    TransferMask positions = 0;
    for (const Difference& difference : m_differences) {
        positions |= TransferMask{1} << difference.position;
    }
    return positions;
}

int CConfigurationDiff::DifferingSlotCount() const {
    // Counts positions, not entries: differences at positions 2, 2 and 5 give the mask 0b100100
    // and a count of 2.
    return std::popcount(DifferingPositions());
}

int CConfigurationDiff::DifferingParameterCount() const {
    int count = 0;
    for (const Difference& difference : m_differences) {
        count += difference.IsCardDifference() ? 0 : 1;
    }
    return count;
}

bool CConfigurationDiff::IsCardDifferent(int position) const {
    for (const Difference& difference : m_differences) {
        if (difference.position == position && difference.IsCardDifference()) {
            return true;
        }
    }
    return false;
}

const CConfigurationDiff::Difference* CConfigurationDiff::Find(int position, int index) const {
    for (const Difference& difference : m_differences) {
        // Because of the index check, card differences, whose index is -1, are never returned,
        // even when -1 is asked for.
        if (difference.position == position && difference.index == index && index >= 0) {
            return &difference;
        }
    }
    return nullptr;
}

QJsonArray CConfigurationDiff::ToJson(const QString& firstName, const QString& secondName) const {
    QJsonArray list;
    for (const Difference& difference : m_differences) {
        QJsonObject object;
        object.insert(QStringLiteral("slot"), difference.slot);
        object.insert(QStringLiteral("key"), difference.key);
        object.insert(QStringLiteral("group"), difference.group);
        object.insert(QStringLiteral("item"),
                      difference.IsCardDifference() ? QJsonValue() : QJsonValue(difference.item));
        // A card difference reports its model string as the value, and a row difference reports
        // the stored integer; both carry the display text.
        auto side = [&](const Side& s) {
            QJsonObject value;
            if (difference.IsCardDifference()) {
                value.insert(QStringLiteral("value"), s.model);
            } else {
                value.insert(QStringLiteral("value"), static_cast<qint64>(s.value));
            }
            value.insert(QStringLiteral("text"), s.text);
            return value;
        };
        // If the two names are equal, the second side replaces the first under that key.
        object.insert(firstName, side(difference.first));
        object.insert(secondName, side(difference.second));
        list.append(object);
    }
    return list;
}

void CConfigurationDiff::CopyFirmwareVersions(CCardSlot& configuration, const CCardSlot& node,
                                              TransferMask mask) {
    for (int position = 0; position < SlotOrder::Count; ++position) {
        const CardRef mine = configuration.GetCardAt(position);
        const CardRef theirs = node.GetCardAt(position);
        // Versions are copied only between cards of the same model, and an empty node version
        // never overwrites the configuration's version.
        if (Selected(mask, position) && mine && theirs && mine->GetModelName() == theirs->GetModelName() &&
            !theirs->GetVersionText().isEmpty()) {
            mine->SetVersionText(theirs->GetVersionText());
        }
    }
}
