/*
 * Derives the file view of a card's parameter rows from its descriptors and register contents. A
 * row's group is found by scanning backwards for the nearest Group row, and the name and key
 * helpers build on that search.
 */
#include "cardmodel/CParameterRows.h"

#include "cardmodel/CCardInterface.h"

bool CParameterRows::IsFileRow(const ParameterDescriptor& row) {
    return row.IsValueRow() && !row.HasFlag(LiveOnly);
}

std::int64_t CParameterRows::FileValue(const CCardInterface& card, int index) {
    const ParameterDescriptor& row = card.GetDescriptor(index);
    if (row.Is32Bit()) {
        // Keeps the low 32 bits of the value as a signed number, so a value whose 32 bits are all
        // set is stored as -1.
        return static_cast<std::int32_t>(card.GetValue(index));
    }
    // The register word is read as signed 16-bit: 0xFFFF is stored as -1, 0x7FFF as 32767.
    return static_cast<std::int16_t>(card.GetRegister(row.address));
}

int CParameterRows::GroupIndex(const CCardInterface& card, int index) {
    // Starts at the row above, so a Group row is never its own group; index 0 or a table with no
    // Group row before the index gives -1.
    for (int k = index - 1; k >= 0; --k) {
        if (card.GetDescriptor(k).type == ParameterType::Group) {
            return k;
        }
    }
    return -1;
}

QString CParameterRows::GroupKey(const CCardInterface& card, int index) {
    const int group = GroupIndex(card, index);
    return group < 0 ? QString() : QString::fromLatin1(card.GetDescriptor(group).key);
}

QString CParameterRows::QualifiedName(const CCardInterface& card, int index) {
    const int group = GroupIndex(card, index);
    const QString name = card.GetParameterName(index);
    // Example: a row "Range" under a group named "Channel 1" gives "Channel 1 / Range"; rows
    // before every group keep their bare name.
    return group < 0 ? name : card.GetParameterName(group) + QStringLiteral(" / ") + name;
}

QString CParameterRows::CardShortName(const CCardInterface* card) {
    if (!card) {
        return QString();
    }
    const QString name = card->GetCardName().GetShortName();
    // An empty short name, which includes a language with no entry for it, falls back to the model
    // string.
    return name.isEmpty() ? card->GetModelName() : name;
}
