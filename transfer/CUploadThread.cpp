#include "transfer/CUploadThread.h"

CUploadThread::CUploadThread(CADPCOMInterface& link, TransferMask mask)
    : CTransferThread(link, mask, QStringLiteral("uploading")) {}

void CUploadThread::RunSequence(CADPCOMInterface& link, CProgressCounter& counter, TransferMask mask) {
    Slots().UploadNode(link, counter, mask);
}
