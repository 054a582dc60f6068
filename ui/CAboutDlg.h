#pragma once

#include "foundation/CResourceManager.h"

#include <QDialog>

class QLabel;

// About box: the program's version line and copyright. Dialog 138 with the version line in
// control 1090 and the copyright in control 1100 in the configuration tool; dialog 100 with the
// version line in control 1000 and a fixed copyright label in the launcher.
class CAboutDlg : public QDialog, public CResourceManager {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);

    // Identifiers of this program's dialog template; copyright control -1 means none.
    static int DialogId();
    static int VersionControlId();
    static int CopyrightControlId();

private:
    QLabel* m_icon;
    QLabel* m_version;
    QLabel* m_copyright;
};
