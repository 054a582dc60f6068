#pragma once

#include "comm/PortSettings.h"
#include "foundation/CPrivateException.h"
#include "foundation/CResourceManager.h"

#include <QByteArray>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class QSerialPort;

// One opened serial port over QSerialPort in blocking mode. The port object is created
// by Open on the calling thread and destroyed by Close; open, use and close it on one thread.
// Every wait is sliced (at most 20 ms per slice) and ends early when CancelIo was called, the one
// operation that may be called from another thread.
//
// Failures raise CPrivateException with language texts. Opening tells the cause apart (kind
// PortOpen): "serio.notfound" (no such device), "serio.noaccess" (no permission; names the group
// that owns the device), "serio.busy" (another program holds it), "serio.openerr" (any other
// cause); inserts %1 the display name, %2 the path, %3 the owning group. A port that goes away
// while in use (adapter unplugged) raises "serio.lost" (kind PortLost). "serio.seterr" when the
// line settings are refused or a write fails.
class CSerialIO : public CResourceManager {
public:
    // Purge flags (the platform's PURGE_* values).
    static constexpr unsigned PurgeTxAbort = 0x1;
    static constexpr unsigned PurgeRxAbort = 0x2;
    static constexpr unsigned PurgeTxClear = 0x4;
    static constexpr unsigned PurgeRxClear = 0x8;
    static constexpr unsigned PurgeAll = 0xF;

    // The platform time-out record; all in milliseconds. A read waits at most
    // readMultiplier * count + readConstant in total; with all three read values 0 it waits until
    // all bytes arrived. Writes likewise (0 and 0: no limit).
    struct Timeouts {
        std::uint32_t readInterval = 0;
        std::uint32_t readMultiplier = 0;
        std::uint32_t readConstant = 3000;
        std::uint32_t writeMultiplier = 0;
        std::uint32_t writeConstant = 0;
    };

    // The far end of a port opened with OpenPeer: receives the bytes of every Write and returns the
    // bytes the line then carries back.
    using Peer = std::function<QByteArray(const QByteArray& written)>;

    // Why a port did not open, from the system's error number.
    enum class OpenCause { Missing, NoPermission, Busy, Other };
    static OpenCause CauseOf(int errorNumber);
    // The language key of a cause.
    static QString CauseKey(OpenCause cause);
    // The failure of opening path: the cause found by trying the device once more, with the
    // message naming the display name, the path and, for a permission failure, the group that owns
    // the device (usually dialout).
    static CPrivateException OpenFailure(const QString& path, const QString& displayName);

    CSerialIO();
    ~CSerialIO() override;
    CSerialIO(const CSerialIO&) = delete;
    CSerialIO& operator=(const CSerialIO&) = delete;

    // Stores the settings, opens settings.portName (closing a port still open), applies the line
    // settings (baud, data bits, parity, stop bits from the settings; no flow control) and the
    // time-outs. "serio.openerr" when the port cannot be opened (missing, or held by another
    // user), "serio.seterr" when the line settings are refused.
    void Open(const PortSettings& settings);
    // Opens a port whose far end is a function of this process instead of a device (closing a port
    // still open): every Write hands its bytes to the peer, and what the peer returns is what later
    // Reads take. A Read that finds fewer bytes than it asks for returns at once with what there
    // is, as an expired time-out would. Lets the protocol layer run without a device.
    void OpenPeer(Peer peer);
    // Sets the read constant time-out and applies all time-outs; "serio.seterr" when not open.
    void SetReadTimeout(std::uint32_t milliseconds);
    // Clears the error state, then: the abort flags end a cancel request (see CancelIo), the clear
    // flags discard the buffered bytes of that direction. Does nothing when not open.
    void Purge(unsigned flags);
    // Reads up to count bytes, waiting as the time-outs say; returns the number read (fewer when
    // the time-out expired or the wait was cancelled; 0 when the port is not open or failed).
    int Read(void* buffer, int count);
    // Writes all bytes and waits until they left; "serio.seterr" when fewer went out (port not
    // open, failure, time-out, cancel).
    void Write(const void* buffer, int count);
    // The bytes that already arrived and wait to be read, without waiting and without taking them
    // (a Read or Purge still finds them). Empty when the port is not open.
    QByteArray PendingInput();
    // Closes the port if open; closing twice does nothing.
    void Close();

    // Thread-safe: ends the current (and any later) wait of Read and Write until the next Purge
    // with an abort flag. Harmless when the port is not open.
    void CancelIo();

    bool IsOpen() const;
    const PortSettings& GetSettings() const { return m_settings; }
    const QString& GetPath() const { return m_path; }
    const Timeouts& GetTimeouts() const { return m_timeouts; }

private:
    [[noreturn]] void ThrowSetError() const;
    [[noreturn]] void ThrowLost();
    // True when the port reports that the device went away (not a mere time-out).
    bool DeviceLost() const;

    std::unique_ptr<QSerialPort> m_port;
    Peer m_peer;
    QByteArray m_peerIncoming;
    Timeouts m_timeouts;
    QString m_path;
    PortSettings m_settings;
    std::atomic<bool> m_abort{false};
};
