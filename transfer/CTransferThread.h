#pragma once

#include "cardmodel/CCardSlot.h"
#include "transfer/CProgressThreadInterface.h"

class CADPCOMInterface;

// The common body of the download and upload workers: connect, run the node sequence, show the
// bar at its end, disconnect; failures are kept unless the transfer was cancelled.
class CTransferThread : public CProgressThreadInterface, public CResourceManager {
public:
    CTransferThread(CADPCOMInterface& link, TransferMask mask, const QString& captionKey);
    // Waits for the thread before the worker's own fields go.
    ~CTransferThread() override { Join(); }

    QString GetCaption() const override { return m_caption; }
    void Cancel() override;
    // The worker's own configuration: the copy to download, or the uploaded node.
    CCardSlot& Slots() { return m_slots; }
    const CCardSlot& Slots() const { return m_slots; }
    TransferMask GetMask() const { return m_mask; }

protected:
    void Run() override;
    virtual void RunSequence(CADPCOMInterface& link, CProgressCounter& counter, TransferMask mask) = 0;

private:
    CCardSlot m_slots;
    CADPCOMInterface& m_link;
    TransferMask m_mask;
    QString m_caption;
};
