/*
 * Reads and writes the stored port choice in the per-user settings, and turns the line-setting
 * indexes into their values through fixed tables. The line settings are reset on every load
 * instead of being stored.
 */
#include "comm/PortSettings.h"

#include <QSettings>
#include <array>

namespace {
constexpr std::array<std::int32_t, 6> BaudTable{1200, 2400, 4800, 9600, 19200, 38400};
constexpr std::array<std::int32_t, 2> DataBitsTable{7, 8};
constexpr std::array<std::int32_t, 2> StopBitsTable{0, 2};

const QString PortKey = QStringLiteral("ComSettings/COMPort");
const QString PortNameKey = QStringLiteral("ComSettings/COMPortName");
const QString PortDisplayNameKey = QStringLiteral("ComSettings/COMPortDisplayName");

QSettings Profile() {
    return QSettings(QSettings::UserScope, QStringLiteral("NORVEL"), QStringLiteral("VXSET"));
}

template <std::size_t N>
std::int32_t LookUp(const std::array<std::int32_t, N>& table, std::int32_t index, std::int32_t fallback) {
    // An index outside the table gives the entry at fallback. Fallback itself is not checked, so
    // callers must pass a valid index. Example: baudIndex 7 gives BaudTable[3], which is 9600.
    if (index < 0 || static_cast<std::size_t>(index) >= N) {
        return table[static_cast<std::size_t>(fallback)];
    }
    return table[static_cast<std::size_t>(index)];
}
} // namespace

void PortSettings::LoadPortSettings() {
    QSettings profile = Profile();
    bool ok = false;
    const int number = profile.value(PortKey, 0).toInt(&ok);
    // A stored value that is not a number gives index 0.
    portNumberIndex = ok ? number : 0;
    portName = profile.value(PortNameKey, QString()).toString();
    portDisplayName = profile.value(PortDisplayNameKey, QString()).toString();
    baudIndex = 3;
    dataBitsIndex = 1;
    parity = 0;
    stopBitsIndex = 0;
}

void PortSettings::SavePortSettings() const {
    QSettings profile = Profile();
    profile.setValue(PortKey, portNumberIndex);
    profile.setValue(PortNameKey, portName);
    profile.setValue(PortDisplayNameKey, portDisplayName);
    // sync writes the values out at once, instead of when the settings object goes away.
    profile.sync();
}

std::int32_t PortSettings::GetBaudRate() const {
    return LookUp(BaudTable, baudIndex, 3);
}

std::int32_t PortSettings::GetDataBits() const {
    return LookUp(DataBitsTable, dataBitsIndex, 1);
}

std::int32_t PortSettings::GetStopBits() const {
    return LookUp(StopBitsTable, stopBitsIndex, 0);
}
