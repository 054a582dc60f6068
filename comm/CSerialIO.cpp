/*
 * Drives one serial port through QSerialPort, or through a function of the process acting as the
 * far end. Reads and writes block, but every wait is cut into slices of at most 20 ms, so the flag
 * set by CancelIo is seen quickly. Open stores the settings, closes any earlier port, opens the
 * device and applies the line settings. A read or write that finds the device gone closes the port
 * and raises PortLost. The abort flag set by CancelIo stays set until a Purge with an abort flag
 * clears it.
 */
#include "comm/CSerialIO.h"

#include "foundation/CPrivateException.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSerialPort>
#include <QThread>
#include <algorithm>
#include <cerrno>
#if defined(Q_OS_UNIX)
#include <QFile>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {
// Longest single wait; a cancel request is therefore seen within this time.
constexpr qint64 SliceMs = 20;

// QSerialPort needs an event dispatcher on its thread for its internal notifiers. Threads started
// with QThread and the main thread have one; a thread started otherwise (std::thread) gets one here.
void EnsureEventDispatcher() {
    // The event loop is only constructed and destroyed, never run; making it installs the
    // dispatcher. Without an application object, nothing is made.
    if (QThread::currentThread()->eventDispatcher() == nullptr && QCoreApplication::instance() != nullptr) {
        QEventLoop createsDispatcher;
    }
}

// A code outside the listed ones returns false before the port is touched. The chain of setters
// stops at the first one the port refuses.
bool ApplyLineSettings(QSerialPort& port, const PortSettings& settings) {
    QSerialPort::DataBits dataBits = QSerialPort::Data8;
    switch (settings.GetDataBits()) {
    case 5:
        dataBits = QSerialPort::Data5;
        break;
    case 6:
        dataBits = QSerialPort::Data6;
        break;
    case 7:
        dataBits = QSerialPort::Data7;
        break;
    case 8:
        dataBits = QSerialPort::Data8;
        break;
    default:
        return false;
    }
    QSerialPort::Parity parity = QSerialPort::NoParity;
    switch (settings.GetParity()) {
    case 0:
        parity = QSerialPort::NoParity;
        break;
    case 1:
        parity = QSerialPort::OddParity;
        break;
    case 2:
        parity = QSerialPort::EvenParity;
        break;
    case 3:
        parity = QSerialPort::MarkParity;
        break;
    case 4:
        parity = QSerialPort::SpaceParity;
        break;
    default:
        return false;
    }
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;
    switch (settings.GetStopBits()) {
    case 0:
        stopBits = QSerialPort::OneStop;
        break;
    case 1:
        stopBits = QSerialPort::OneAndHalfStop;
        break;
    case 2:
        stopBits = QSerialPort::TwoStop;
        break;
    default:
        return false;
    }
    return port.setBaudRate(settings.GetBaudRate()) && port.setDataBits(dataBits) && port.setParity(parity) &&
           port.setStopBits(stopBits) && port.setFlowControl(QSerialPort::NoFlowControl);
}
} // namespace

CSerialIO::CSerialIO() = default;

CSerialIO::~CSerialIO() {
    Close();
}

void CSerialIO::ThrowSetError() const {
    throw CPrivateException(FormatMessageText(QStringLiteral("serio.seterr")));
}

// EAGAIN counts as busy with the other holder; any number not listed maps to Other.
CSerialIO::OpenCause CSerialIO::CauseOf(int errorNumber) {
    switch (errorNumber) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
    case ENOTDIR:
        return OpenCause::Missing;
    case EACCES:
    case EPERM:
        return OpenCause::NoPermission;
    case EBUSY:
    case EAGAIN:
        return OpenCause::Busy;
    default:
        return OpenCause::Other;
    }
}

// Other, and any unmatched cause, fall through to the general open text.
QString CSerialIO::CauseKey(OpenCause cause) {
    switch (cause) {
    case OpenCause::Missing:
        return QStringLiteral("serio.notfound");
    case OpenCause::NoPermission:
        return QStringLiteral("serio.noaccess");
    case OpenCause::Busy:
        return QStringLiteral("serio.busy");
    case OpenCause::Other:
        break;
    }
    return QStringLiteral("serio.openerr");
}

CPrivateException CSerialIO::OpenFailure(const QString& path, const QString& displayName) {
    // These defaults stand when the probe is skipped (empty path), or when the owner of the device
    // file cannot be found.
    OpenCause cause = OpenCause::Missing;
    QString group = QStringLiteral("dialout");
#if defined(Q_OS_UNIX)
    if (!path.isEmpty()) {
        // The serial port layer does not keep the system's error number: try the device once more.
        // When this succeeds, the port's own lock (another program holds it) refused the open.
        const QByteArray name = QFile::encodeName(path);
        const int fd = ::open(name.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        // errno is saved at once, before isatty, close or stat can overwrite it.
        const int error = errno;
        if (fd >= 0) {
            // A terminal device that opens here is held by another program; anything else is no
            // serial port at all.
            cause = ::isatty(fd) ? OpenCause::Busy : OpenCause::Other;
            ::close(fd);
        } else {
            cause = CauseOf(error);
        }
        struct stat status {};
        // The group that owns the device file becomes %3 of the message, for the permission case.
        if (::stat(name.constData(), &status) == 0) {
            if (const struct group* owner = ::getgrgid(status.st_gid); owner != nullptr && owner->gr_name) {
                group = QString::fromLocal8Bit(owner->gr_name);
            }
        }
    }
#else
    // Without the probe, only an empty path can be told apart.
    cause = path.isEmpty() ? OpenCause::Missing : OpenCause::Other;
#endif
    QString text = FormatMessageText(CauseKey(cause), {displayName, path, group});
    // A language file without the text of the cause: the general one (an empty text is a cancel).
    if (text.isEmpty()) {
        text = FormatMessageText(QStringLiteral("serio.openerr"), {displayName});
    }
    // If even the general text is empty, the bare path is the message.
    return CPrivateException(FailureKind::PortOpen, text.isEmpty() ? path : text);
}

bool CSerialIO::DeviceLost() const {
    // A read or write that the system refuses (EIO, ENXIO, ENODEV) on an open port: the device is
    // gone, as when a USB adapter is unplugged; nothing later on this handle can succeed.
    const QSerialPort::SerialPortError error = m_port->error();
    return error == QSerialPort::ResourceError || error == QSerialPort::DeviceNotFoundError ||
           error == QSerialPort::PermissionError || error == QSerialPort::ReadError ||
           error == QSerialPort::WriteError;
}

void CSerialIO::ThrowLost() {
    const QString path = m_path;
    const QString displayName = m_settings.portDisplayName;
    // Closing first makes IsOpen false: later Reads return 0 and Writes raise serio.seterr.
    Close();
    QString text = FormatMessageText(QStringLiteral("serio.lost"), {displayName, path});
    if (text.isEmpty()) {
        text = FormatMessageText(QStringLiteral("serio.seterr"));
    }
    throw CPrivateException(FailureKind::PortLost, text.isEmpty() ? path : text);
}

void CSerialIO::Open(const PortSettings& settings) {
    // The path is stored before the open is tried, so GetPath names the attempted port even when
    // opening fails.
    m_settings = settings;
    m_path = settings.portName;
    // This also drops a peer opened with OpenPeer.
    Close();
    EnsureEventDispatcher();
    auto port = std::make_unique<QSerialPort>();
    port->setPortName(m_path);
    // An empty path goes straight to OpenFailure, which then reports the port as missing.
    if (m_path.isEmpty() || !port->open(QIODevice::ReadWrite)) {
        port.reset();
        throw OpenFailure(m_path, settings.portDisplayName);
    }
    // The port is kept before the line settings are applied. So when a setting is refused,
    // serio.seterr is raised with the port still open, and Close releases it.
    m_port = std::move(port);
    if (!ApplyLineSettings(*m_port, m_settings)) {
        ThrowSetError();
    }
    // Time-outs are kept here and applied by every read and write.
}

void CSerialIO::OpenPeer(Peer peer) {
    Close();
    m_peer = std::move(peer);
    m_peerIncoming.clear();
}

void CSerialIO::SetReadTimeout(std::uint32_t milliseconds) {
    // Only the read constant changes. It is stored before the open check, so it is kept for the
    // next Open even when this call raises.
    m_timeouts.readConstant = milliseconds;
    if (!IsOpen()) {
        ThrowSetError();
    }
}

void CSerialIO::Purge(unsigned flags) {
    if (!IsOpen()) {
        return;
    }
    // Either abort flag clears the single cancel mark, which serves both directions.
    if (flags & (PurgeRxAbort | PurgeTxAbort)) {
        m_abort.store(false);
    }
    // A peer has no output queue, so only PurgeRxClear has an effect.
    if (m_peer) {
        if (flags & PurgeRxClear) {
            m_peerIncoming.clear();
        }
        return;
    }
    m_port->clearError();
    QSerialPort::Directions directions;
    if (flags & PurgeRxClear) {
        directions |= QSerialPort::Input;
    }
    if (flags & PurgeTxClear) {
        directions |= QSerialPort::Output;
    }
    if (directions) {
        m_port->clear(directions);
    }
}

int CSerialIO::Read(void* buffer, int count) {
    if (!IsOpen() || buffer == nullptr || count <= 0) {
        return 0;
    }
    char* out = static_cast<char*>(buffer);
    if (m_peer) {
        // A peer read never waits: it takes min(count, queued bytes) at once.
        const int n = static_cast<int>(std::min<qsizetype>(count, m_peerIncoming.size()));
        std::copy_n(m_peerIncoming.constData(), n, out);
        m_peerIncoming.remove(0, n);
        return n;
    }
    // For example, with readMultiplier 0 and readConstant 1000, a 5-byte read may take 1000 ms in
    // all, not per byte.
    const qint64 total = static_cast<qint64>(m_timeouts.readMultiplier) * count + m_timeouts.readConstant;
    // With every read value 0, the loop waits in 20 ms slices until count bytes arrive or a cancel
    // is seen.
    const bool unlimited = total == 0 && m_timeouts.readInterval == 0;
    QElapsedTimer clock;
    clock.start();
    int got = 0;
    for (;;) {
        const qint64 n = m_port->read(out + got, count - got);
        if (n < 0) {
            if (DeviceLost()) {
                ThrowLost();
            }
            return 0;
        }
        got += static_cast<int>(n);
        // A cancel is checked after each read, so a cancelled Read still returns the bytes it
        // already has.
        if (got >= count || m_abort.load()) {
            break;
        }
        const qint64 remaining = unlimited ? SliceMs : total - clock.elapsed();
        if (remaining <= 0) {
            break;
        }
        // A false return is either a plain time-out, after which the loop recomputes the time
        // left, or a port error.
        if (!m_port->waitForReadyRead(static_cast<int>(std::min(SliceMs, remaining)))) {
            const QSerialPort::SerialPortError error = m_port->error();
            if (error != QSerialPort::NoError && error != QSerialPort::TimeoutError) {
                // The device went away (adapter unplugged): no later read can succeed.
                if (DeviceLost()) {
                    ThrowLost();
                }
                // An error that is not a lost device ends the Read with the bytes it has so far.
                m_port->clearError();
                break;
            }
            m_port->clearError();
        }
    }
    return got;
}

void CSerialIO::Write(const void* buffer, int count) {
    // A zero-length write with a null buffer is accepted; a negative count or a closed port
    // raises.
    if (!IsOpen() || count < 0 || (count > 0 && buffer == nullptr)) {
        ThrowSetError();
    }
    if (count == 0) {
        return;
    }
    if (m_peer) {
        // The peer's reply is queued for the following Reads, as if the line had carried it back.
        if (m_abort.load()) {
            ThrowSetError();
        }
        m_peerIncoming.append(m_peer(QByteArray(static_cast<const char*>(buffer), count)));
        return;
    }
    const qint64 written = m_port->write(static_cast<const char*>(buffer), count);
    // After a short write with the device still present, the unsent output is discarded before
    // raising.
    if (written != count) {
        if (DeviceLost()) {
            ThrowLost();
        }
        m_port->clear(QSerialPort::Output);
        ThrowSetError();
    }
    // With both write values 0, the wait below has no deadline and ends only when the buffer
    // drains or a cancel arrives.
    const qint64 total = static_cast<qint64>(m_timeouts.writeMultiplier) * count + m_timeouts.writeConstant;
    QElapsedTimer clock;
    clock.start();
    while (m_port->bytesToWrite() > 0) {
        const qint64 remaining = total == 0 ? SliceMs : total - clock.elapsed();
        // On a cancel or an expired deadline, the unsent bytes are discarded, so they never reach
        // the line later.
        if (m_abort.load() || remaining <= 0) {
            m_port->clear(QSerialPort::Output);
            ThrowSetError();
        }
        if (!m_port->waitForBytesWritten(static_cast<int>(std::min(SliceMs, remaining)))) {
            // The error is read before clearError resets it; a lost device is checked first so it
            // raises PortLost, not serio.seterr.
            const QSerialPort::SerialPortError error = m_port->error();
            if (DeviceLost()) {
                ThrowLost();
            }
            m_port->clearError();
            if (error != QSerialPort::NoError && error != QSerialPort::TimeoutError) {
                m_port->clear(QSerialPort::Output);
                ThrowSetError();
            }
        }
    }
    m_port->flush();
}

QByteArray CSerialIO::PendingInput() {
    if (!IsOpen()) {
        return {};
    }
    if (m_peer) {
        // This is a copy of the queue; the bytes stay for Read.
        return m_peerIncoming;
    }
    // Moves what the system holds for the port into the port's buffer, then looks at it.
    m_port->waitForReadyRead(0);
    // A zero wait that finds nothing leaves a time-out error, so it is cleared at once.
    m_port->clearError();
    return m_port->peek(m_port->bytesAvailable());
}

void CSerialIO::Close() {
    // The abort flag is not reset here: a cancel stays in force across a reopen until a Purge with
    // an abort flag.
    m_peer = nullptr;
    m_peerIncoming.clear();
    if (m_port) {
        m_port->close();
        m_port.reset();
    }
}

void CSerialIO::CancelIo() {
    // Only an atomic store; the waiting thread sees it at its next slice, within 20 ms.
    m_abort.store(true);
}

bool CSerialIO::IsOpen() const {
    // A peer counts as open even though no device is behind it.
    return m_peer != nullptr || (m_port != nullptr && m_port->isOpen());
}
