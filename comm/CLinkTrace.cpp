/*
 * Fills the trace with the events of one exchange. Request starts a new record: it stores the
 * request payload, clears the answer and the explained mark, and starts the timer. Answer stores
 * the payload of a complete answer. ShortAnswer and BadFrame trace their own outcome and set the
 * explained mark, so that Failure adds no second line. Otherwise Failure asks AdpFrameDecoder why
 * the answer does not fit the request.
 */
#include "comm/CLinkTrace.h"

#include "comm/AdpFrameDecoder.h"
#include "comm/CSerialIO.h"

void CLinkTrace::TracePurge(CSerialIO& serial) {
    // These bytes are only peeked, not taken, so the purge that follows still discards them.
    const QByteArray stale = serial.PendingInput();
    if (!stale.isEmpty()) {
        CTraceSink::Instance().AddOutcome(QStringLiteral("purged %1 bytes").arg(stale.size()), stale);
    }
}

void CLinkTrace::TraceRequest(const QByteArray& frame) {
    m_request = AdpFrameDecoder::Payload(frame);
    m_answer.clear();
    m_explained = false;
    m_sent.start();
    CTraceSink::Instance().AddRequest(frame);
}

void CLinkTrace::TraceAnswer(const char* header, const QByteArray& block) {
    // Exactly two header bytes are joined to the block, so the decoder sees the whole frame.
    const QByteArray frame = QByteArray(header, 2) + block;
    m_answer = AdpFrameDecoder::Payload(frame);
    CTraceSink::Instance().AddAnswer(frame);
}

void CLinkTrace::ShortAnswer(const QByteArray& received, bool cancelled) {
    // After a cancel, nothing is traced and the explained mark stays false, so that Failure writes
    // "cancel" instead.
    if (!CTraceSink::IsOn() || cancelled) {
        return;
    }
    m_explained = true;
    // The timer is invalid if no request was traced yet, and then 0 ms is reported.
    const qint64 waited = m_sent.isValid() ? m_sent.elapsed() : 0;
    CTraceSink::Instance().AddOutcome(
        QStringLiteral("timeout after %1 ms, %2 bytes received").arg(waited).arg(received.size()), received);
}

void CLinkTrace::BadFrame(const QByteArray& received, const QString& fault) {
    if (!CTraceSink::IsOn()) {
        return;
    }
    m_explained = true;
    CTraceSink::Instance().AddOutcome(fault, received);
}

void CLinkTrace::Failure(bool cancelled, const QString& message) const {
    if (!CTraceSink::IsOn()) {
        return;
    }
    // A cancel is traced even when a time-out or bad frame was already explained.
    if (cancelled) {
        CTraceSink::Instance().AddOutcome(QStringLiteral("cancel"));
        return;
    }
    if (m_explained) {
        return;
    }
    QString fault;
    // An answer fault is looked for only when a complete answer arrived. An empty fault gives
    // "failed: " and the message.
    if (!m_answer.isEmpty()) {
        fault = AdpFrameDecoder::AnswerFault(m_request, m_answer);
    }
    CTraceSink::Instance().AddOutcome(fault.isEmpty() ? QStringLiteral("failed: ") + message : fault);
}
