#include "transfer/CDownloadThread.h"

CDownloadThread::CDownloadThread(CADPCOMInterface& link, const CCardSlot& configuration, TransferMask mask)
    : CTransferThread(link, mask, QStringLiteral("downloading")) {
    Slots() = configuration;
}

void CDownloadThread::RunSequence(CADPCOMInterface& link, CProgressCounter& counter, TransferMask mask) {
    Slots().DownloadNode(link, counter, mask);
}
