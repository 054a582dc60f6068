#pragma once

#include "transfer/CTransferThread.h"

// Writes the selected cards of a copy of the edited configuration to the node.
class CDownloadThread : public CTransferThread {
public:
    CDownloadThread(CADPCOMInterface& link, const CCardSlot& configuration, TransferMask mask);

protected:
    void RunSequence(CADPCOMInterface& link, CProgressCounter& counter, TransferMask mask) override;
};
