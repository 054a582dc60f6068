// Node transfers of the slot model through the adapter link.
#include "cardmodel/CCardSlot.h"
#include "foundation/CPrivateException.h"

// The adapter link is not connected to the slot model yet.
void CCardSlot::DownloadNode(CADPCOMInterface&, CProgressCounter&, TransferMask) {
    throw CPrivateException(QStringLiteral("The device link is not available."));
}
void CCardSlot::UploadNode(CADPCOMInterface&, CProgressCounter&, TransferMask) {
    throw CPrivateException(QStringLiteral("The device link is not available."));
}
void CCardSlot::ScanStep(CADPCOMInterface&, int) {
    throw CPrivateException(QStringLiteral("The device link is not available."));
}
void CCardSlot::SetLoopTest(CADPCOMInterface&, bool) {
    throw CPrivateException(QStringLiteral("The device link is not available."));
}
