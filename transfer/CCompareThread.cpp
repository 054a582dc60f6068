#include "transfer/CCompareThread.h"

#include "cardmodel/CConfigurationDiff.h"

CCompareThread::CCompareThread(CADPCOMInterface& link, TransferMask mask)
    : CTransferThread(link, mask, QStringLiteral("comparing")) {}

void CCompareThread::RunSequence(CADPCOMInterface& link, CProgressCounter& counter, TransferMask mask) {
    CConfigurationDiff::ReadNode(Slots(), link, counter, mask);
}
