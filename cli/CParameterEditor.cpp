/*
 * Finds a parameter row of a card by name and writes typed text into it. Whenever either step
 * cannot go on, it raises CPrivateException with kind ValueRefused and a language-file message.
 * FindRow considers only file rows and needs exactly one match; SetValue checks the lock before
 * handing the text to CValueTextParser.
 */
#include "cli/CParameterEditor.h"

#include "cardmodel/CCardInterface.h"
#include "cardmodel/CParameterRows.h"
#include "cardmodel/CValueTextParser.h"
#include "cardmodel/MenuNode.h"
#include "cli/CConfigurationView.h"
#include "foundation/CPrivateException.h"

int CParameterEditor::FindRow(const CCardInterface& card, const QString& slotCaption, const QString& name) {
    QList<int> matches;
    const bool byItem = name.startsWith(u'@');
    bool itemOk = false;
    // Example: "@12" matches the row whose address is 12, while "@x" leaves itemOk false, matches
    // nothing and ends in the unknown-parameter error.
    const int item = byItem ? name.mid(1).toInt(&itemOk) : 0;
    // Only the first slash splits the name: "a/b/c" looks for group "a" with key "b/c".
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
            FailureKind::ValueRefused,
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
        // removeDuplicates returns how many entries it removed, so zero means every matching row
        // has its own group/key.
        const bool groupsDiffer = byGroup.removeDuplicates() == 0;
        byAddress.removeDuplicates();
        // Example: if key "gain" is in groups "in" and "out", the name "gain" is answered with
        // "in/gain, out/gain". A name that already has a group, or rows whose groups are equal,
        // get the addresses instead; an "@item" name always gets group/key.
        const QStringList& candidates = (byItem || (groupsDiffer && slash < 0)) ? byGroup : byAddress;
        throw CPrivateException(
            FailureKind::ValueRefused,
            FormatMessageText(QStringLiteral("cli.ambiguousparameter"),
                              {slotCaption, shortName, name, candidates.join(QStringLiteral(", "))}));
    }
    return matches.first();
}

void CParameterEditor::SetValue(CCardInterface& card, int index, const QString& text) {
    if (card.IsLocked(index)) {
        throw CPrivateException(
            FailureKind::ValueRefused,
            FormatMessageText(QStringLiteral("cli.lockedparameter"), {card.GetParameterName(index)}));
    }
    // The allowed item texts are fetched only after parsing failed, to be listed in the message.
    if (!CValueTextParser::SetFromText(card, index, text)) {
        QStringList texts;
        QList<int> values;
        CValueTextParser::ListItems(card, index, texts, values);
        throw CPrivateException(
            FailureKind::ValueRefused,
            FormatMessageText(QStringLiteral("cli.nolistitem"),
                              {text, card.GetParameterName(index), texts.join(QStringLiteral(", "))}));
    }
}
