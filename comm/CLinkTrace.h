#pragma once

#include "comm/CTraceSink.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>

class CSerialIO;

// What one adapter link tells the communication trace: the bytes purged before a request, the
// request, the answer, and how an exchange failed (time-out with the bytes received so far, a
// frame that is not one, CRC error, an answer that does not fit its request, cancel, a failure of
// the port). Every hook returns at once while the trace is off.
class CLinkTrace {
public:
    // Before the purge of a request: the bytes waiting on the line, read without waiting.
    void BeforePurge(CSerialIO& serial) {
        if (CTraceSink::IsOn()) {
            TracePurge(serial);
        }
    }
    // Bytes of an earlier exchange's late or refused answer that the link waited for and threw away
    // before a request.
    void Discarded(const QByteArray& bytes) {
        if (CTraceSink::IsOn() && !bytes.isEmpty()) {
            CTraceSink::Instance().AddOutcome(QStringLiteral("discarded %1 late bytes").arg(bytes.size()),
                                              bytes);
        }
    }
    void Request(const QByteArray& frame) {
        if (CTraceSink::IsOn()) {
            TraceRequest(frame);
        }
    }
    // A complete answer frame whose CRC is right.
    void Answer(const char* header, const QByteArray& block) {
        if (CTraceSink::IsOn()) {
            TraceAnswer(header, block);
        }
    }
    // Fewer bytes than asked for arrived; a cancel that ended the wait is traced by Failure.
    void ShortAnswer(const QByteArray& received, bool cancelled);
    // Bytes that do not make a frame (wrong start or end byte) or fail the CRC check.
    void BadFrame(const QByteArray& received, const QString& fault);
    // The exchange failed with this message (after any of the above, or without one).
    void Failure(bool cancelled, const QString& message) const;

private:
    void TracePurge(CSerialIO& serial);
    void TraceRequest(const QByteArray& frame);
    void TraceAnswer(const char* header, const QByteArray& block);

    QByteArray m_request;     // payload of the request in flight
    QByteArray m_answer;      // payload of its answer once it arrived complete
    bool m_explained = false; // an outcome of the exchange is already traced
    QElapsedTimer m_sent;
};
