#pragma once

#include "transfer/CTransferThread.h"

// Reads the mounted cards of the node, with their firmware versions, into a configuration of its
// own.
class CUploadThread : public CTransferThread {
public:
    CUploadThread(CADPCOMInterface& link, TransferMask mask);

protected:
    // A worker that reads the node the same way under another progress text.
    CUploadThread(CADPCOMInterface& link, TransferMask mask, const QString& captionKey);
    void RunSequence(CADPCOMInterface& link, CProgressCounter& counter, TransferMask mask) override;
};
