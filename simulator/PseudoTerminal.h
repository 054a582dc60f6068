#pragma once

#include <QByteArray>
#include <QString>

// The master side of a pseudo-terminal in raw mode (posix_openpt). The slave device is what a
// serial port user opens. The object keeps one descriptor of the slave open itself (never read),
// so that the master does not see a hang-up while no user has the port open and the raw line
// settings stay in force between users.
class PseudoTerminal {
public:
    PseudoTerminal();
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    // Opens a new pseudo-terminal; false with ErrorText() on failure.
    bool Open();
    void Close();
    bool IsOpen() const { return m_master >= 0; }
    QString ErrorText() const { return m_error; }

    // The slave device path, e.g. /dev/pts/5.
    QString DevicePath() const { return m_devicePath; }
    int MasterDescriptor() const { return m_master; }

    // Waits up to timeoutMs for bytes from the slave side and appends what is there (at most
    // maxBytes). Returns the number appended; 0 on time-out; -1 on a failure of the master.
    int ReadAvailable(QByteArray& into, int timeoutMs, int maxBytes = 4096);
    // Writes all bytes to the slave side; false on failure.
    bool WriteAll(const char* data, int size);
    bool WriteAll(const QByteArray& data) {
        return WriteAll(data.constData(), static_cast<int>(data.size()));
    }

private:
    int m_master = -1;
    int m_slaveKeeper = -1;
    QString m_devicePath;
    QString m_error;
};
