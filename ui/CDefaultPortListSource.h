#pragma once

#include "ui/CPortListSource.h"

#include <QStringList>

// The ports every machine offers: COM1 to COM16 (on Linux the serial devices /dev/ttyS0 to
// /dev/ttyS15), and the stored choice from the per-user profile.
class CDefaultPortListSource : public CPortListSource {
public:
    CDefaultPortListSource();

    int GetPortCount() const override { return static_cast<int>(m_names.size()); }
    QString GetPortDisplayName(int row) const override;
    QString GetPortPath(int row) const override;
    QString LoadSavedDisplayName() const override;

private:
    QStringList m_names;
    QStringList m_paths;
};
