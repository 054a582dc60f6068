/*
 * Builds a compare worker, which is an upload run under the "comparing" caption key.
 */
#include "transfer/CCompareThread.h"

CCompareThread::CCompareThread(CADPCOMInterface& link, TransferMask mask)
    : CUploadThread(link, mask, QStringLiteral("comparing")) {}
