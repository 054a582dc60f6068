#pragma once

#include "transfer/CTransferThread.h"

// Reads the mounted cards of the node into a configuration of its own.
class CUploadThread : public CTransferThread {
public:
    CUploadThread(CADPCOMInterface& link, TransferMask mask);

protected:
    void RunSequence(CADPCOMInterface& link, CProgressCounter& counter, TransferMask mask) override;
};
