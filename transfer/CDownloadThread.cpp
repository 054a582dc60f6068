#include "transfer/CDownloadThread.h"

CDownloadThread::CDownloadThread(CADPCOMInterface& link, const CCardSlot& configuration, TransferMask mask)
    : CTransferThread(link, mask, QStringLiteral("downloading")) {
    Slots() = configuration;
    // Before the port opens, every selected card counts as not written.
    m_outcome.Plan(configuration, mask);
}

void CDownloadThread::RunSequence(CADPCOMInterface& link, CProgressCounter& counter, TransferMask mask) {
    Slots().DownloadNode(link, counter, mask, &m_outcome);
}
