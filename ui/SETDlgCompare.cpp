// Compare with the node: the ticked slots of the node are read into a configuration of their own
// (the edited one is not touched); the slot list, the grid and a summary line then show where the
// node and the configuration differ, and follow every edit until the configuration is replaced.
#include "ui/SETDlg.h"

#include "cardmodel/CCardInterface.h"
#include "cardmodel/CConfigurationDiff.h"
#include "cardmodel/CParameterRows.h"
#include "comm/CADPCOMInterface.h"
#include "foundation/CPrivateException.h"
#include "transfer/CCompareThread.h"
#include "ui/CMessageBox.h"
#include "ui/CParameterListCtrl.h"
#include "ui/CProgressDialog.h"
#include "ui/CSlotList.h"
#include "ui/CTraceOfferScope.h"

#include <QLabel>
#include <bit>

// Runs the compare on a link of its own under the progress window. Only a run that finished
// without failure or cancel replaces the stored node copy and its mask; otherwise the previous
// result stays on screen.
void SETDlg::OnCompare() {
    // While this scope lives, a communication failure message can offer the trace window, and the
    // lambda opens it.
    const CTraceOfferScope traceOffer([this] { ShowTraceWindow(); });
    try {
        CADPCOMInterface link;
        const TransferMask mask = m_slotList->GetTransferMask();
        PrepareTransferLink(link, mask);
        CCompareThread worker(link, mask);
        RunTransfer(worker);
        if (!worker.GetFailure() && !worker.IsCancelled()) {
            // Copies the worker's slots, so the node copy outlives the worker and the link.
            m_comparedNode = std::make_unique<CCardSlot>(worker.Slots());
            // Kept so each later recompare after an edit uses the same positions the node was read
            // at.
            m_compareMask = mask;
            // The report names the firmware the node reported.
            CConfigurationDiff::CopyFirmwareVersions(m_slots, *m_comparedNode, mask);
            UpdateComparison();
        }
        // Reached after success, failure and cancel alike.
        CProgressDialog::ReportFailure(this, worker);
    } catch (const CPrivateException& error) {
        CMessageBox::Error(this, error.message());
    }
}

// Resetting the node copy first makes UpdateComparison take its clearing branch, which hides the
// summary and passes no diff to the grid.
void SETDlg::ClearComparison() {
    m_comparedNode.reset();
    m_comparison.reset();
    m_compareMask = 0;
    UpdateComparison();
}

// Rebuilds the diff from scratch on each call. Marks are cleared first so that a slot which now
// matches loses its old mark.
void SETDlg::UpdateComparison() {
    m_slotList->ClearMarks();
    if (!m_comparedNode) {
        m_comparison.reset();
        m_compareSummary->hide();
        m_compareSummary->clear();
        ShowComparisonInGrid();
        return;
    }
    m_comparison = std::make_unique<CConfigurationDiff>(
        CConfigurationDiff::WithNode(m_slots, *m_comparedNode, m_compareMask));
    // Each position gets at most one mark, and a different card takes precedence over parameter
    // counts. If the node holds another card at a position, the mark names the node's card. A null
    // card or type code 0 gives the "compare.empty" text instead.
    for (int position = 0; position < SlotOrder::Count; ++position) {
        if (m_comparison->IsCardDifferent(position)) {
            const CardRef node = m_comparedNode->GetCardAt(position);
            const QString name = node && node->GetTypeCode() != 0
                                     ? CParameterRows::CardShortName(node.get())
                                     : FormatMessageText(QStringLiteral("compare.empty"));
            m_slotList->SetMark(position, FormatMessageText(QStringLiteral("compare.slotcard"), {name}),
                                FormatMessageText(QStringLiteral("compare.slotcardtip"), {name}));
            continue;
        }
        // Counts the listed differences at this position. For example, three differing parameters
        // give the mark with {3}; a count of zero leaves no mark.
        long long count = 0;
        for (const CConfigurationDiff::Difference& difference : m_comparison->Differences()) {
            count += difference.position == position ? 1 : 0;
        }
        if (count > 0) {
            m_slotList->SetMark(position, FormatMessageText(QStringLiteral("compare.slotparams"), {count}),
                                FormatMessageText(QStringLiteral("compare.slotparamstip"), {count}));
        }
    }
    m_slotList->Refill(m_slots);
    // Only mask bits inside AllPositions are counted. For example, ticked positions 0, 1 and 3
    // give compared = 3.
    const long long compared = std::popcount(m_compareMask & CConfigurationDiff::AllPositions);
    m_compareSummary->setText(
        m_comparison->IsEmpty()
            ? FormatMessageText(QStringLiteral("compare.same"), {compared})
            : FormatMessageText(QStringLiteral("compare.summary"),
                                {static_cast<long long>(m_comparison->DifferingSlotCount()),
                                 static_cast<long long>(m_comparison->DifferingParameterCount()), compared}));
    m_compareSummary->show();
    ShowComparisonInGrid();
}

void SETDlg::ShowComparisonInGrid() {
    std::map<int, QString> nodeValues;
    const CardRef shown = m_grid->GetCard();
    // Node values are filled only when the grid shows the very card held in the current slot.
    // Otherwise the map stays empty, while the compare columns still follow whether a diff exists.
    if (m_comparison && shown && shown == m_slots.GetCardAt(m_currentIndex)) {
        for (const CConfigurationDiff::Difference& difference : m_comparison->Differences()) {
            // Card differences are skipped. The remaining differences are keyed by parameter index
            // and carry the node's value text.
            if (difference.position == m_currentIndex && !difference.IsCardDifference()) {
                nodeValues[difference.index] = difference.second.text;
            }
        }
    }
    m_grid->SetNodeValues(m_comparison != nullptr, std::move(nodeValues),
                          {FormatMessageText(QStringLiteral("compare.colparameter")),
                           FormatMessageText(QStringLiteral("compare.colfile")),
                           FormatMessageText(QStringLiteral("compare.colnode"))});
}
