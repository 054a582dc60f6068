// Transfers of a card to and from the device through the adapter link.
#include "cardmodel/CCardInterface.h"
#include "foundation/CPrivateException.h"

// The adapter link is not connected to the card model yet: every transfer reports that it cannot
// reach the device.
void CCardInterface::Upload(int, CADPCOMInterface&) {
    throw CPrivateException(QStringLiteral("The device link is not available."));
}
void CCardInterface::Download(int, CADPCOMInterface&, bool) {
    throw CPrivateException(QStringLiteral("The device link is not available."));
}
void CCardInterface::ReadStatus(int, CADPCOMInterface&) {
    throw CPrivateException(QStringLiteral("The device link is not available."));
}
void CCardInterface::LeaveSettingMode(int, CADPCOMInterface&) {
    throw CPrivateException(QStringLiteral("The device link is not available."));
}
