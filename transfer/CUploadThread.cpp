/*
 * Reads the node into the worker's own configuration: first the cards under the progress counter,
 * then their firmware versions.
 */
#include "transfer/CUploadThread.h"

CUploadThread::CUploadThread(CADPCOMInterface& link, TransferMask mask)
    : CTransferThread(link, mask, QStringLiteral("uploading")) {}

// Lets a derived worker, such as the compare, run this same sequence under its own caption key.
CUploadThread::CUploadThread(CADPCOMInterface& link, TransferMask mask, const QString& captionKey)
    : CTransferThread(link, mask, captionKey) {}

void CUploadThread::RunSequence(CADPCOMInterface& link, CProgressCounter& counter, TransferMask mask) {
    Slots().UploadNode(link, counter, mask);
    Slots().ReadFirmwareVersions(link, mask);
}
