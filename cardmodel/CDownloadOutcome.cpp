/*
 * Records the progress of one download for the report that follows it. Plan resets all state and
 * lists the slots to write, and Narrow drops those the node does not show; Begin and Finish then
 * mark each slot as the write pass reaches it. The not-written list is worked out on demand as
 * planned minus written minus the partial slot. Describe, FinishedLine and UploadFinishedLine turn
 * this state, or an uploaded configuration, into message texts.
 */
#include "cardmodel/CDownloadOutcome.h"

#include "cardmodel/CCardInterface.h"

#include <QTime>
#include <algorithm>

void CDownloadOutcome::Plan(const CCardSlot& configuration, TransferMask mask) {
    // Clearing all three members lets one object be reused for successive downloads.
    m_planned.clear();
    m_written.clear();
    m_partial.reset();
    for (int index = 0; index < SlotOrder::Count; ++index) {
        if ((mask & (TransferMask{1} << index)) == 0) {
            continue;
        }
        const int slot = SlotOrder::SlotAt(index);
        const CardRef card = configuration.GetCard(slot);
        // Selected I/O positions with no card, or with an empty card (type code 0), are never
        // planned.
        if (slot == SlotOrder::CommunicationSlot || (card && card->GetTypeCode() != 0)) {
            m_planned.push_back(slot);
        }
    }
}

void CDownloadOutcome::Narrow(std::uint32_t activeMap) {
    std::erase_if(m_planned, [activeMap](int slot) {
        // The active map's bits are tested by slot number, not by position.
        return slot != SlotOrder::CommunicationSlot && (activeMap & (1u << slot)) == 0;
    });
}

void CDownloadOutcome::Begin(int slot) {
    m_partial = slot;
    // A slot written outside the plan (a card the plan did not foresee) is still reported.
    if (std::find(m_planned.begin(), m_planned.end(), slot) == m_planned.end()) {
        m_planned.push_back(slot);
    }
}

void CDownloadOutcome::Finish(int slot) {
    // Only the matching slot clears the partial mark, and a slot finished twice is recorded once.
    if (m_partial == slot) {
        m_partial.reset();
    }
    if (std::find(m_written.begin(), m_written.end(), slot) == m_written.end()) {
        m_written.push_back(slot);
    }
}

std::vector<int> CDownloadOutcome::NotWritten() const {
    std::vector<int> rest;
    for (const int slot : m_planned) {
        const bool written = std::find(m_written.begin(), m_written.end(), slot) != m_written.end();
        // For example, planned slots 0, 3 and 5, with 0 written and 3 partial, leave only 5 here.
        if (!written && m_partial != slot) {
            rest.push_back(slot);
        }
    }
    return rest;
}

QString CDownloadOutcome::CardPlace(const CCardSlot& configuration, int slot) {
    const CardRef card = configuration.GetCard(slot);
    return CardPlace(configuration.GetSlotCaption(SlotOrder::IndexOf(slot)),
                     card ? card->GetModelName() : QString());
}

QString CDownloadOutcome::CardPlace(const QString& slotCaption, const QString& model) {
    return FormatMessageText(QStringLiteral("dlcardplace"), {slotCaption, model});
}

QString CDownloadOutcome::PlaceList(const CCardSlot& configuration, const std::vector<int>& positions) const {
    QStringList places;
    for (const int slot : positions) {
        places << CardPlace(configuration, slot);
    }
    return places.join(GetResourceDatabase().GetMessageText(QStringLiteral("dllistseparator")));
}

QString CDownloadOutcome::Describe(const CCardSlot& configuration) const {
    QStringList lines;
    if (!m_written.empty()) {
        lines << FormatMessageText(QStringLiteral("dlwritten"), {PlaceList(configuration, m_written)});
    }
    if (m_partial) {
        lines << FormatMessageText(QStringLiteral("dlpartial"), {CardPlace(configuration, *m_partial)});
    }
    const std::vector<int> rest = NotWritten();
    if (!rest.empty()) {
        lines << FormatMessageText(QStringLiteral("dlnotwritten"), {PlaceList(configuration, rest)});
    }
    // The mixed line takes precedence over the unchanged line; a complete download that wrote
    // cards adds neither.
    if (IsMixed()) {
        lines << GetResourceDatabase().GetMessageText(QStringLiteral("dlmixed"));
    } else if (m_written.empty()) {
        lines << GetResourceDatabase().GetMessageText(QStringLiteral("dlunchanged"));
    }
    // Empty texts are dropped, so the report has no blank lines.
    lines.removeAll(QString());
    return lines.join(QLatin1Char('\n'));
}

namespace {
QString TimeOfDay() {
    return QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
}
} // namespace

QString CDownloadOutcome::FinishedLine() const {
    // The count covers only slots finished completely; a partly written slot is not counted.
    return FormatMessageText(QStringLiteral("dlfinished"),
                             {static_cast<long long>(m_written.size()), TimeOfDay()});
}

QString CDownloadOutcome::UploadFinishedLine(const CCardSlot& uploaded, TransferMask mask) {
    long long cards = 0;
    for (int index = 0; index < SlotOrder::Count; ++index) {
        const CardRef card = uploaded.GetCardAt(index);
        // Position 0 counts whenever it holds a card; other positions count only with a card whose
        // type code is nonzero.
        if ((mask & (TransferMask{1} << index)) != 0 && card && (index == 0 || card->GetTypeCode() != 0)) {
            ++cards;
        }
    }
    return FormatMessageText(QStringLiteral("ulfinished"), {cards, TimeOfDay()});
}
