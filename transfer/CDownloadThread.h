#pragma once

#include "cardmodel/CDownloadOutcome.h"
#include "transfer/CTransferThread.h"

// Writes the selected cards of a copy of the edited configuration to the node.
class CDownloadThread : public CTransferThread {
public:
    CDownloadThread(CADPCOMInterface& link, const CCardSlot& configuration, TransferMask mask);

    // Which cards were written, partly written and not written; only meaningful after IsFinished().
    const CDownloadOutcome& GetOutcome() const { return m_outcome; }

protected:
    void RunSequence(CADPCOMInterface& link, CProgressCounter& counter, TransferMask mask) override;

private:
    CDownloadOutcome m_outcome;
};
