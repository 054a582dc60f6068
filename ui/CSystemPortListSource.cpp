/*
 * Builds the port list from a Sources provider, which is called again at every Refresh, and keeps
 * the simulator folder from the last build. Saved choices come from PortSettings. When no display
 * name was saved, the display name of the first port whose path lies under the simulator folder is
 * used instead.
 */
#include "ui/CSystemPortListSource.h"

#include "comm/PortSettings.h"

#include <QDir>

CSystemPortListSource::CSystemPortListSource() : CSystemPortListSource(&PortList::Sources::Live) {}

CSystemPortListSource::CSystemPortListSource(const PortList::Sources& sources)
    : CSystemPortListSource([sources] { return sources; }) {}

CSystemPortListSource::CSystemPortListSource(std::function<PortList::Sources()> sources)
    : m_sources(std::move(sources)) {
    Refresh();
}

void CSystemPortListSource::Refresh() {
    const PortList::Sources sources = m_sources();
    m_simulatorFolder = sources.simulatorFolder;
    m_ports.BuildPortList(sources);
}

QString CSystemPortListSource::LoadSavedPath() const {
    PortSettings settings;
    settings.LoadPortSettings();
    return settings.portName;
}

QString CSystemPortListSource::LoadSavedDisplayName() const {
    PortSettings settings;
    settings.LoadPortSettings();
    if (!settings.portDisplayName.isEmpty() || m_simulatorFolder.isEmpty()) {
        return settings.portDisplayName;
    }
    // The trailing slash keeps a sibling folder whose name merely starts with the same text from
    // matching.
    const QString prefix = QDir(m_simulatorFolder).absolutePath() + QLatin1Char('/');
    for (int row = 0; row < m_ports.GetCount(); ++row) {
        if (m_ports.GetPortPath(row).startsWith(prefix)) {
            return m_ports.GetPortDisplayName(row);
        }
    }
    return {};
}
