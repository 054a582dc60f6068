/*
 * Builds the ordered port list as a map keyed by index, where index n-1 holds COM port n. The map
 * starts with sixteen default COM entries, which are then overwritten or extended by the ports the
 * system reports and by the running simulator links. Numbered ports therefore keep their place in
 * whatever order they are found. AppendEntry puts every other device behind all existing keys.
 * Rows are positions in the map's ascending order, so the row getters walk the map instead of
 * indexing it.
 */
#include "comm/PortList.h"

#include "comm/SimulatorLinks.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSerialPortInfo>
#include <algorithm>

namespace {
// n for a text "COM<digits>" (any case), optionally allowing ':' among the digits; nullopt otherwise.
std::optional<int> ComNumber(const QString& text, bool allowColon) {
    // Example: "com12" gives 12, while "COM", "COM0" and "COMx" give nullopt. Only ASCII digits
    // pass the loop.
    if (text.size() <= 3 || !text.startsWith(QLatin1String("COM"), Qt::CaseInsensitive)) {
        return std::nullopt;
    }
    for (qsizetype i = 3; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!(c.isDigit() && c.unicode() < 128) && !(allowColon && c == QLatin1Char(':'))) {
            return std::nullopt;
        }
    }
    // The decimal number after "COM" (stops at the first ':').
    qsizetype end = 3;
    // Because of the loop above, this can only stop at a ':'. "COM3:" gives 3, while "COM:5"
    // leaves no digits and fails toInt.
    while (end < text.size() && text.at(end).isDigit()) {
        ++end;
    }
    bool ok = false;
    const int n = text.mid(3, end - 3).toInt(&ok);
    if (!ok || n < 1) {
        return std::nullopt;
    }
    return n;
}

QString ComText(int n) {
    return QStringLiteral("COM%1").arg(n);
}
} // namespace

PortList::Sources PortList::Sources::Live() {
    Sources sources;
    // Stable names of USB serial devices: links below /dev/serial/by-id to the device nodes.
    std::map<QString, QString> stable;
#ifndef Q_OS_WIN
    // Each by-id symlink is keyed by its resolved device path, so a reported port can be matched
    // below through its own canonical path.
    const QFileInfoList links =
        QDir(QStringLiteral("/dev/serial/by-id")).entryInfoList(QDir::System | QDir::Files, QDir::Name);
    for (const QFileInfo& link : links) {
        if (link.isSymLink()) {
            stable.emplace(link.canonicalFilePath(), link.absoluteFilePath());
        }
    }
#endif
    const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo& info : ports) {
        const auto found = stable.find(QFileInfo(info.systemLocation()).canonicalFilePath());
        sources.systemPorts.append(SystemPort{info.portName(), info.systemLocation(), info.description(),
                                              found != stable.end() ? found->second : QString()});
    }
    sources.simulatorFolder = SimulatorLinks::Folder();
    return sources;
}

QString PortList::WindowsComPath(int n) {
    // Ports above 9 need the device-namespace prefix: COM5 stays "COM5", while COM10 becomes
    // "\\.\COM10".
    return n <= 9 ? ComText(n) : QStringLiteral("\\\\.\\COM%1").arg(n);
}

QString PortList::ComPath(int n) {
#ifdef Q_OS_WIN
    return WindowsComPath(n);
#else
    return QStringLiteral("/dev/ttyS%1").arg(n - 1);
#endif
}

void PortList::AddDefaultEntries() {
    for (int n = 1; n <= 16; ++n) {
        m_entries[n - 1] = PortInfo{ComPath(n), ComText(n)};
    }
}

bool PortList::ApplyInstrumentationEntry(const QString& deviceId, const std::optional<QString>& name) {
    const std::optional<int> n = ComNumber(deviceId, true);
    if (!n) {
        return false;
    }
    QString displayName = name.value_or(QString());
    // Example: the name "USB Serial" for COM4 becomes "USB Serial (COM4)", and a name already
    // containing "COM4" is kept as it is. A missing name gives " (COM4)".
    if (!displayName.contains(ComText(*n))) {
        displayName += QStringLiteral(" (") + ComText(*n) + QLatin1Char(')');
    }
    // Writing index n-1 replaces the default entry of that number instead of adding a second row.
    m_entries[*n - 1] = PortInfo{ComPath(*n), displayName};
    return true;
}

bool PortList::ApplyInstallationEntry(const QString& portName, const std::optional<QString>& friendlyName) {
    const std::optional<int> n = ComNumber(portName, false);
    if (!n) {
        return false;
    }
    m_entries[*n - 1] = PortInfo{ComPath(*n), friendlyName.value_or(QString())};
    return true;
}

void PortList::AppendEntry(const QString& path, const QString& displayName) {
    // The index is at least 16, so appended devices never take a COM1..COM16 slot. It also follows
    // the highest key, so COM20 at index 19 pushes later devices behind it.
    const int index = m_entries.empty() ? 16 : std::max(16, m_entries.rbegin()->first + 1);
    m_entries[index] = PortInfo{path, displayName};
}

void PortList::ApplySystemPort(const SystemPort& port) {
#ifdef Q_OS_WIN
    ApplyInstrumentationEntry(port.portName, port.description);
#else
    static const QRegularExpression ttyS(QStringLiteral("^ttyS(\\d+)$"));
    const QRegularExpressionMatch match = ttyS.match(port.portName);
    if (match.hasMatch()) {
        // ttyS0 becomes COM1. Numbers above 256 are skipped, and every ttyS port returns here,
        // whether it was listed or not.
        const int n = match.captured(1).toInt() + 1;
        if (n <= 256) {
            // The stand-in for the instrumentation pass: the device's description, or its path.
            const QString name = port.description.isEmpty() ? port.systemLocation : port.description;
            ApplyInstrumentationEntry(ComText(n), name);
        }
        return;
    }
    QString displayName = port.description.isEmpty()
                              ? port.systemLocation
                              : port.description + QStringLiteral(" (") + port.portName + QLatin1Char(')');
    // Example: ttyUSB0 described as "FT232R" shows as "FT232R (ttyUSB0)". Without a description,
    // its device path is shown instead.
    AppendEntry(port.stablePath.isEmpty() ? port.systemLocation : port.stablePath, displayName);
#endif
}

void PortList::BuildPortList() {
    BuildPortList(Sources::Live());
}

void PortList::BuildPortList(const Sources& sources) {
    m_entries.clear();
    AddDefaultEntries();
#ifdef Q_OS_WIN
    for (const SystemPort& port : sources.systemPorts) {
        ApplySystemPort(port);
    }
#else
    // Numbered ports first, then the other devices in the order of their paths.
    QList<SystemPort> others;
    for (const SystemPort& port : sources.systemPorts) {
        if (port.portName.startsWith(QLatin1String("ttyS"))) {
            ApplySystemPort(port);
        } else {
            others.append(port);
        }
    }
    // Sorting by path keeps the appended order independent of the system's reporting order.
    std::sort(others.begin(), others.end(),
              [](const SystemPort& a, const SystemPort& b) { return a.systemLocation < b.systemLocation; });
    for (const SystemPort& port : others) {
        ApplySystemPort(port);
    }
#endif
    if (!sources.simulatorFolder.isEmpty()) {
        const QList<SimulatorLinks::Entry> links = SimulatorLinks::Scan(sources.simulatorFolder);
        for (const SimulatorLinks::Entry& link : links) {
            // A label used by more than one simulator gets its link target appended, so each such
            // entry shows a different display name for FindDisplayName to match.
            const bool shared =
                std::count_if(links.begin(), links.end(), [&](const SimulatorLinks::Entry& other) {
                    return other.label == link.label;
                }) > 1;
            AppendEntry(link.linkPath,
                        shared ? link.label + QStringLiteral(" (") + link.target + QLatin1Char(')')
                               : link.label);
        }
    }
}

QString PortList::GetPortPath(int row) const {
    if (row < 0 || row >= GetCount()) {
        return QString();
    }
    return std::next(m_entries.begin(), row)->second.path;
}

QString PortList::GetPortDisplayName(int row) const {
    if (row < 0 || row >= GetCount()) {
        return QString();
    }
    return std::next(m_entries.begin(), row)->second.displayName;
}

int PortList::FindDisplayName(const QString& displayName) const {
    int row = 0;
    for (const auto& entry : m_entries) {
        // When two entries share a display name, the first one wins.
        if (entry.second.displayName == displayName) {
            return row;
        }
        ++row;
    }
    return -1;
}
