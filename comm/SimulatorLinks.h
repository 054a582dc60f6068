#pragma once

#include <QList>
#include <QString>

// The links that running simulated nodes (vxnode-sim) leave in a per-user runtime folder so that
// the port list offers them without configuration. A link is named "<label>.<pid>" and points at
// the simulator's pseudo-terminal device; the simulator removes it when it ends.
namespace SimulatorLinks {

struct Entry {
    QString linkPath; // the path handed to the serial port open call
    QString label;    // the simulator's name, shown in the port box
    qint64 pid = 0;   // the process that owns it
    QString target;   // the device the link points at
};

// <per-user runtime folder>/vxnode-sim (QStandardPaths::RuntimeLocation).
QString Folder();
// "<label>.<pid>" with characters that would break the form ('.', '/', blanks) replaced by '_'.
QString LinkName(const QString& label, qint64 pid);
// The live links of the folder (owner process running, target present), sorted by label and pid.
// Stale links are skipped, not removed.
QList<Entry> Scan(const QString& folder = Folder());
// Removes the links of processes that are gone (a simulator that was killed); returns how many.
int RemoveStale(const QString& folder = Folder());

} // namespace SimulatorLinks
