#pragma once

#include <QList>
#include <QString>
#include <map>
#include <optional>

// One entry of the port list.
struct PortInfo {
    QString path;        // handed to the open call
    QString displayName; // shown in the port box
};

// The serial ports offered to the user: an ordered map from port index (port number - 1)
// to PortInfo; row n of the port box is the n-th entry in ascending order.
//
// Built from, in this order:
//  1. the default entries COM1..COM16 (on Linux they stand for /dev/ttyS0..15),
//  2. the ports the system reports (QSerialPortInfo; the stand-in for the instrumentation pass):
//     a COM-numbered port (Windows "COMn", Linux "ttyS<n-1>") replaces entry n-1 with the display
//     listing rule; other devices (USB adapters and the like) are added behind the
//     numbered entries, showing their description and opened by their stable path when the
//     system has one (so that a stored choice survives replugging),
//  3. the running simulated nodes (vxnode-sim links in the per-user runtime folder; the stand-in
//     for the device-installation pass), added behind everything else.
class PortList {
public:
    // One port as the system reports it.
    struct SystemPort {
        QString portName;       // "COM5", "ttyS0", "ttyUSB0"
        QString systemLocation; // "COM5", "/dev/ttyS0"
        QString description;    // descriptive name, may be empty
        QString stablePath;     // a path that survives replugging (/dev/serial/by-id/...), may be empty
    };
    // The sources of BuildPortList; the default constructor's values are the live ones.
    struct Sources {
        QList<SystemPort> systemPorts;
        QString simulatorFolder;
        static Sources Live();
    };

    PortList() = default;
    virtual ~PortList() = default;

    void BuildPortList();
    void BuildPortList(const Sources& sources);

    // Empty text for a row outside the list.
    QString GetPortPath(int row) const;
    QString GetPortDisplayName(int row) const;
    int GetCount() const { return static_cast<int>(m_entries.size()); }
    // Row whose display name is exactly that text, or -1.
    int FindDisplayName(const QString& displayName) const;
    const std::map<int, PortInfo>& GetEntries() const { return m_entries; }

    // The listing rules, usable on their own.
    void AddDefaultEntries();
    // Instrumentation rule: "DeviceID" must be longer than 3 characters, begin with "COM" (any case)
    // and continue with digits or ':' only; the display name gets " (COMn)" unless it contains it.
    // Returns false when the entry is ignored.
    bool ApplyInstrumentationEntry(const QString& deviceId, const std::optional<QString>& name);
    // Installation rule: "PortName" longer than 3 characters, "COM" (any case) and digits only;
    // the display name is the friendly name (empty when it cannot be read).
    bool ApplyInstallationEntry(const QString& portName, const std::optional<QString>& friendlyName);
    // Adds an entry behind all present ones (index at least 16).
    void AppendEntry(const QString& path, const QString& displayName);

    // Path of COM port n on this platform: Windows "COM%d" up to 9 and "\\.\COM%d" above; Linux
    // /dev/ttyS<n-1>.
    static QString ComPath(int n);
    static QString WindowsComPath(int n);

private:
    void ApplySystemPort(const SystemPort& port);

    std::map<int, PortInfo> m_entries;
};
