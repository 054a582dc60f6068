#pragma once

#include "transfer/CTransferThread.h"

// Reads the mounted cards of the node into a configuration of its own.
class CUploadThread : public CTransferThread {
public:
    // captionKey: the progress window's text (a compare with the node reads the node the same way).
    CUploadThread(CADPCOMInterface& link, TransferMask mask, const QString& captionKey = QStringLiteral("uploading"));

protected:
    void RunSequence(CADPCOMInterface& link, CProgressCounter& counter, TransferMask mask) override;
};
