#include "launcher/CTOOLDECKApp.h"

#include "foundation/ProgramIdentity.h"
#include "launcher/CTOOLDECKDlg.h"

#include <QIcon>

CTOOLDECKApp::CTOOLDECKApp(int& argc, char** argv) : QApplication(argc, argv) {
    ProgramIdentity::Set(ProgramIdentity::Launcher());
    // The per-user profile NORVEL/TOOLDECK holds the language choice of the whole tool family.
    setOrganizationName(QStringLiteral("NORVEL"));
    setApplicationName(QStringLiteral("TOOLDECK"));
    setApplicationVersion(ProgramIdentity::Current().productVersion);
    setDesktopFileName(QStringLiteral("norvel-tooldeck"));
    QIcon icon;
    for (int size : {48, 128, 256}) {
        icon.addFile(QStringLiteral(":/tooldeck/icons/tooldeck-%1.png").arg(size), QSize(size, size));
    }
    setWindowIcon(icon);
    // The main dialog hides itself while a tool runs; the program ends only when the dialog ends.
    setQuitOnLastWindowClosed(false);
}

int CTOOLDECKApp::Run() {
    CTOOLDECKDlg dialog;
    if (!dialog.Initialize()) {
        return 0;
    }
    connect(&dialog, &QDialog::finished, this, &QCoreApplication::quit);
    dialog.show();
    return exec();
}
