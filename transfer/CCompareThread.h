#pragma once

#include "transfer/CUploadThread.h"

// Reads the node for a compare with the configuration: as an upload does, into a configuration of
// its own, under the progress text of a compare.
class CCompareThread : public CUploadThread {
public:
    CCompareThread(CADPCOMInterface& link, TransferMask mask);
};
