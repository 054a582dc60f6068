/*
 * Opens a pseudo-terminal pair, makes the master non-blocking and keeps its own slave descriptor
 * in raw 9600 baud mode. ReadAvailable polls the master and appends whatever is there, and
 * WriteAll repeats partial or blocked writes. Open first closes any earlier pair. On a failure it
 * closes what it opened and leaves the reason in m_error.
 */
#include "simulator/PseudoTerminal.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {
// Reads errno, so it must be called right after the failing call.
QString SystemError(const char* what) {
    return QStringLiteral("%1: %2").arg(QString::fromLatin1(what),
                                        QString::fromLocal8Bit(std::strerror(errno)));
}

// Raw mode turns off echo and line editing. VMIN 1 with VTIME 0 makes a slave read return as soon
// as one byte is there. If the settings cannot be read, they are left as they are.
void MakeRaw(int fd) {
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) {
        return;
    }
    ::cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    ::cfsetispeed(&tio, B9600);
    ::cfsetospeed(&tio, B9600);
    ::tcsetattr(fd, TCSANOW, &tio);
}
} // namespace

PseudoTerminal::PseudoTerminal() = default;

PseudoTerminal::~PseudoTerminal() {
    Close();
}

bool PseudoTerminal::Open() {
    Close();
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (m_master < 0) {
        m_error = SystemError("posix_openpt");
        return false;
    }
    if (::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) {
        m_error = SystemError("grantpt/unlockpt");
        Close();
        return false;
    }
    char name[256] = {0};
    if (::ptsname_r(m_master, name, sizeof(name)) != 0) {
        m_error = SystemError("ptsname_r");
        Close();
        return false;
    }
    m_devicePath = QString::fromLocal8Bit(name);
    // O_CLOEXEC keeps this descriptor out of child processes.
    m_slaveKeeper = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_slaveKeeper < 0) {
        m_error = SystemError("open slave");
        Close();
        return false;
    }
    MakeRaw(m_slaveKeeper);
    ::fcntl(m_master, F_SETFD, FD_CLOEXEC);
    const int flags = ::fcntl(m_master, F_GETFL);
    ::fcntl(m_master, F_SETFL, flags | O_NONBLOCK);
    return true;
}

void PseudoTerminal::Close() {
    if (m_slaveKeeper >= 0) {
        ::close(m_slaveKeeper);
        m_slaveKeeper = -1;
    }
    if (m_master >= 0) {
        ::close(m_master);
        m_master = -1;
    }
}

int PseudoTerminal::ReadAvailable(QByteArray& into, int timeoutMs, int maxBytes) {
    if (m_master < 0) {
        return -1;
    }
    pollfd pfd{m_master, POLLIN, 0};
    const int ready = ::poll(&pfd, 1, timeoutMs);
    if (ready < 0) {
        // An interrupted poll counts as a time-out; the caller simply polls again.
        return errno == EINTR ? 0 : -1;
    }
    if (ready == 0 || !(pfd.revents & POLLIN)) {
        // POLLHUP without data: no user has the slave open (cannot happen while the keeper is open).
        return 0;
    }
    char buffer[4096];
    // Reads at most the smaller of maxBytes and the 4096-byte stack buffer.
    const ssize_t n = ::read(m_master, buffer, static_cast<size_t>(std::min<int>(maxBytes, sizeof(buffer))));
    if (n < 0) {
        // EIO is taken as no data rather than as a failure of the master.
        return (errno == EAGAIN || errno == EINTR || errno == EIO) ? 0 : -1;
    }
    into.append(buffer, n);
    return static_cast<int>(n);
}

bool PseudoTerminal::WriteAll(const char* data, int size) {
    // A user that never reads fills the line; give up after two seconds rather than hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    int done = 0;
    // Partial writes continue from where the last one stopped.
    while (done < size) {
        const ssize_t n = ::write(m_master, data + done, static_cast<size_t>(size - done));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            if (errno == EAGAIN) {
                if (std::chrono::steady_clock::now() > deadline) {
                    return false;
                }
                pollfd pfd{m_master, POLLOUT, 0};
                ::poll(&pfd, 1, 20);
                continue;
            }
            return false;
        }
        done += static_cast<int>(n);
    }
    return true;
}
