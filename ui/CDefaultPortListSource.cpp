/*
 * Builds sixteen fixed port entries, display names and paths kept at the same index, and reads the
 * saved choice from the per-user settings.
 */
#include "ui/CDefaultPortListSource.h"

#include <QSettings>

CDefaultPortListSource::CDefaultPortListSource() {
    for (int number = 1; number <= 16; ++number) {
        m_names.append(QStringLiteral("COM%1").arg(number));
#ifdef Q_OS_WIN
        m_paths.append(number <= 9 ? QStringLiteral("COM%1").arg(number)
                                   : QStringLiteral("\\\\.\\COM%1").arg(number));
#else
        // Device numbers start at zero, so COM1 maps to /dev/ttyS0.
        m_paths.append(QStringLiteral("/dev/ttyS%1").arg(number - 1));
#endif
    }
}

QString CDefaultPortListSource::GetPortDisplayName(int row) const {
    // A row out of range gives an empty string rather than failing.
    return row >= 0 && row < m_names.size() ? m_names.at(row) : QString();
}

QString CDefaultPortListSource::GetPortPath(int row) const {
    return row >= 0 && row < m_paths.size() ? m_paths.at(row) : QString();
}

QString CDefaultPortListSource::LoadSavedDisplayName() const {
    QSettings profile(QSettings::UserScope, QStringLiteral("NORVEL"), QStringLiteral("VXSET"));
    // Empty when nothing has been stored.
    return profile.value(QStringLiteral("ComSettings/COMPortDisplayName")).toString();
}
