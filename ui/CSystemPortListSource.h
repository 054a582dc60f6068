#pragma once

#include "comm/PortList.h"
#include "ui/CPortListSource.h"

#include <functional>

// The port box's rows from the port list, built at construction and at every Refresh: COM1 to COM16, the
// serial ports the system reports, and the running simulated nodes. The stored choice comes from the per-user
// profile; when the user has never chosen a port, the first running simulated node counts as the choice, so
// that a node started for trying the tool is ready to use.
class CSystemPortListSource : public CPortListSource {
public:
    // The live ports of this machine, looked up again at every Refresh.
    CSystemPortListSource();
    // Fixed sources (the same list at every Refresh).
    explicit CSystemPortListSource(const PortList::Sources& sources);
    explicit CSystemPortListSource(std::function<PortList::Sources()> sources);

    int GetPortCount() const override { return m_ports.GetCount(); }
    QString GetPortDisplayName(int row) const override { return m_ports.GetPortDisplayName(row); }
    QString GetPortPath(int row) const override { return m_ports.GetPortPath(row); }
    QString LoadSavedDisplayName() const override;
    QString LoadSavedPath() const override;
    void Refresh() override;

    const PortList& Ports() const { return m_ports; }

private:
    std::function<PortList::Sources()> m_sources;
    PortList m_ports;
    QString m_simulatorFolder;
};
