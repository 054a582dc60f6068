#pragma once

#include "cardmodel/CCardSlot.h"

#include <QString>
#include <optional>
#include <vector>

// What a download did to the node, card by card: the cards written completely, the card being
// written when the download stopped (partly written), and the cards not written. The download
// records it as it goes, so that after a failure or a cancel the engineer learns whether the node
// was left with a mix of old and new settings.
class CDownloadOutcome : public CResourceManager {
public:
    CDownloadOutcome() = default;

    // The slots a download of the mask would write: the selected positions with a card
    // (the communication card always), in slot order. Until Narrow is called, all of them count
    // as not written.
    void Plan(const CCardSlot& configuration, TransferMask mask);
    // Keeps only the planned slots that the node's active-card map shows (the communication card
    // always): the others are never written.
    void Narrow(std::uint32_t activeMap);
    // The card of the slot is now being written / has been written completely.
    void Begin(int slot);
    void Finish(int slot);

    const std::vector<int>& Written() const { return m_written; }
    std::optional<int> Partial() const { return m_partial; }
    std::vector<int> NotWritten() const;
    bool IsComplete() const { return !m_partial && NotWritten().empty(); }
    // Some cards carry new settings while others do not (or one only in part).
    bool IsMixed() const { return m_partial.has_value() || (!m_written.empty() && !NotWritten().empty()); }

    // The report after a download that stopped: the cards in each state, and whether the node is
    // left mixed or unchanged. Cards are named as "Slot 04 (VX-A161)".
    QString Describe(const CCardSlot& configuration) const;
    // The status line of a download that finished now.
    QString FinishedLine() const;
    // The status line of an upload that finished now: the cards read in the selected positions
    // (the communication card and the non-empty I/O slots).
    static QString UploadFinishedLine(const CCardSlot& uploaded, TransferMask mask);

    // "Slot 04 (VX-A161)", "Comm (VX-L10)": a slot and the model of its card.
    static QString CardPlace(const CCardSlot& configuration, int slot);
    static QString CardPlace(const QString& slotCaption, const QString& model);

private:
    QString PlaceList(const CCardSlot& configuration, const std::vector<int>& positions) const;

    std::vector<int> m_planned;
    std::vector<int> m_written;
    std::optional<int> m_partial;
};
