#pragma once

#include "transfer/CTransferThread.h"

// Reads the node for a compare: the selected cards with their parameters and firmware versions,
// into a configuration of its own.
class CCompareThread : public CTransferThread {
public:
    CCompareThread(CADPCOMInterface& link, TransferMask mask);

protected:
    void RunSequence(CADPCOMInterface& link, CProgressCounter& counter, TransferMask mask) override;
};
