/*
 * Runs one connect, sequence and disconnect pass on the worker thread, and turns any thrown
 * exception into a stored failure.
 */
#include "transfer/CTransferThread.h"

#include "comm/CADPCOMInterface.h"

CTransferThread::CTransferThread(CADPCOMInterface& link, TransferMask mask, const QString& captionKey)
    : m_link(link), m_mask(mask), m_caption(GetResourceDatabase().GetMessageText(captionKey)) {}

void CTransferThread::Cancel() {
    // The worker's flag first, so that any failure the cancel provokes is recognised as cancelled.
    CProgressThreadInterface::Cancel();
    m_link.RequestCancel();
}

void CTransferThread::Run() {
    try {
        m_link.Connect();
        RunSequence(m_link, Counter(), m_mask);
        // Sets the total to the count reached so the bar ends full: a total of 40 with 37 steps
        // done becomes 37 of 37.
        Counter().SetTotal(Counter().GetCurrent());
        // Skipped whenever anything above throws.
        m_link.Disconnect();
    } catch (const CPrivateException& failure) {
        StoreFailure(failure);
    } catch (const std::exception& failure) {
        // Standard exceptions become the same failure type, with their text read as local 8-bit.
        StoreFailure(CPrivateException(QString::fromLocal8Bit(failure.what())));
    }
}
