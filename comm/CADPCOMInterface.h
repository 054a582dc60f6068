#pragma once

#include "comm/CLinkTrace.h"
#include "comm/CSerialIO.h"
#include "comm/PortSettings.h"
#include "foundation/CResourceManager.h"
#include "foundation/FailureKind.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

class CPrivateException;

// The tool's side of the ADP adapter link: frames (STX, length, payload, ETX,
// CRC-16/MODBUS low byte first), strict answer checks and the four transactions. Every failure of a
// transaction leaves it as one CPrivateException with the text of "adpcom.comfail" (or the
// empty-text exception after a cancel). One object serves one command; one thread uses the
// transactions at a time, RequestCancel may come from any thread.
class CADPCOMInterface : public CResourceManager {
public:
    // After a request whose answer did not come in time, how long the link listens for that answer
    // arriving late before it sends the next request; and the quiet time after the last byte that
    // ends the listening (also after an answer that came whole but was refused).
    static constexpr std::uint32_t LateAnswerWaitMs = 500;
    static constexpr std::uint32_t LineQuietMs = 30;

    // Loads the port settings from the profile.
    CADPCOMInterface();
    ~CADPCOMInterface() override;
    CADPCOMInterface(const CADPCOMInterface&) = delete;
    CADPCOMInterface& operator=(const CADPCOMInterface&) = delete;

    PortSettings& GetSettings() { return settings; }
    const PortSettings& GetSettings() const { return settings; }
    void SetSettings(const PortSettings& newSettings) { settings = newSettings; }
    CSerialIO& GetSerial() { return serial; }

    // Opens the port with the settings (its failures are passed on unwrapped) and sets the read
    // time-out to 1000 ms.
    void Connect();
    // Closes the port (nothing when it is not open).
    void Disconnect();

    // Callable from another thread: marks the object cancelled and ends a pending wait on the
    // port. Every later transaction fails with the empty-text exception.
    void RequestCancel();
    bool IsCancelRequested() const { return cancelRequested.load(); }
    // Clears the cancel mark.
    void ClearCancelRequest() { cancelRequested.store(false); }
    // The closing write of a card download (leaving setting mode) runs between these two, on the
    // thread of the transactions: a cancel requested before or while it runs does not stop it, and
    // is in force again after it, so that no cancel, however timed or repeated, leaves a card in
    // setting mode. The closing write is still bounded by the answer time-outs.
    void BeginClosingWrite();
    void EndClosingWrite();
    // Holds a closing write for its lifetime: begun when made, ended when it goes, also when the
    // closing write fails.
    class ClosingWriteScope {
    public:
        explicit ClosingWriteScope(CADPCOMInterface& link) : m_link(link) { m_link.BeginClosingWrite(); }
        ~ClosingWriteScope() { m_link.EndClosingWrite(); }
        ClosingWriteScope(const ClosingWriteScope&) = delete;
        ClosingWriteScope& operator=(const ClosingWriteScope&) = delete;

    private:
        CADPCOMInterface& m_link;
    };
    // True when any byte came back for the last request sent (a garbled answer counts, silence
    // does not): tells a noisy line from a dead one.
    bool WasAnswerHeard() const { return answerHeard; }

    // Reads count registers from firstRegister of the unit at address into destination[0..count-1].
    void ReadMultiple(int address, int firstRegister, int count, std::uint16_t* destination);
    std::vector<std::uint16_t> ReadMultiple(int address, int firstRegister, int count);
    // Writes count registers (values high byte first on the line).
    void WriteMultiple(int address, int firstRegister, int count, const std::uint16_t* values);
    void WriteMultiple(int address, int firstRegister, const std::vector<std::uint16_t>& values);
    // Reads item 0..99 and returns its answer text.
    QString ReadItem(int address, int item);
    // Selects the item (ReadItem, answer discarded), sends the text command and returns its answer.
    QString WriteItem(int address, int item, const QString& text);

    // Frame helpers (also used by tests and the simulator).
    static QByteArray BuildFrame(const QByteArray& payload);
    static QByteArray ReadMultipleRequest(int address, int firstRegister, int count);
    static QByteArray WriteMultipleRequest(int address, int firstRegister, int count,
                                           const std::uint16_t* values);
    static QByteArray ReadItemRequest(int address, int item);
    static QByteArray TextCommandRequest(int address, const QString& text);

private:
    // A cancel is requested and no closing write runs.
    bool IsCancelActive() const;
    void ThrowIfCancelled() const;
    void SendFrame(const QByteArray& payload);
    QByteArray ReceiveFrame();
    void CheckAnswerHeader(int address, const QByteArray& answer, bool text) const;
    QString AnswerText(const QByteArray& answer) const;
    QString TextExchange(int address, const QByteArray& request);
    // Listens for the rest of an earlier exchange (a late or refused answer) and throws it away,
    // so that it is never taken for the answer of the next request.
    void SettleLine();
    [[noreturn]] void ThrowKey(FailureKind kind, const char* key) const;
    // Wraps a failure of one transaction into "adpcom.comfail"; the inner failure's kind is kept.
    [[noreturn]] void Fail(const char* operation, int address, int number, int count,
                           const CPrivateException& inner) const;

    CSerialIO serial;
    PortSettings settings;
    std::atomic<bool> cancelRequested{false};
    // Set while a closing write runs; RequestCancel and the two closing-write calls take the mutex
    // so that a cancel never ends a wait of the closing write.
    std::atomic<bool> closingWrite{false};
    std::mutex cancelMutex;
    bool answerHeard = false;
    // What this link tells the communication trace.
    CLinkTrace trace;
    // What the line may still carry of the last exchange: nothing (its answer was taken), the rest
    // of an answer that came whole but was refused, or an answer that did not come in time.
    enum class LineState { Settled, AnswerRefused, AnswerMissing };
    LineState lineState = LineState::Settled;
};
