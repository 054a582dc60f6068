#pragma once

#include "comm/PortList.h"
#include "ui/CPortListSource.h"

// The port box's rows from the port list, built once: COM1 to COM16, the serial ports the system
// reports, and the running simulated nodes. The stored choice comes from the per-user profile;
// when the user has never chosen a port, the first running simulated node counts as the choice,
// so that a node started for trying the tool is ready to use.
class CSystemPortListSource : public CPortListSource {
public:
    explicit CSystemPortListSource(const PortList::Sources& sources = PortList::Sources::Live());

    int GetPortCount() const override { return m_ports.GetCount(); }
    QString GetPortDisplayName(int row) const override { return m_ports.GetPortDisplayName(row); }
    QString GetPortPath(int row) const override { return m_ports.GetPortPath(row); }
    QString LoadSavedDisplayName() const override;

    const PortList& Ports() const { return m_ports; }

private:
    PortList m_ports;
    QString m_simulatorFolder;
};
