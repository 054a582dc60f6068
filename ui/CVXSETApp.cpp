#include "ui/CVXSETApp.h"

#include "cardmodel/CQuestionPrompter.h"
#include "foundation/ProgramIdentity.h"
#include "ui/CUiQuestionPrompter.h"
#include "ui/SETDlg.h"

CVXSETApp::CVXSETApp(int& argc, char** argv) : QApplication(argc, argv) {
    // Profile entries live under the company key NORVEL, program VXSET.
    setOrganizationName(QStringLiteral("NORVEL"));
    setApplicationName(QStringLiteral("VXSET"));
    // The desktop matches the windows to the entry norvel-vxset.desktop (and its icon).
    setDesktopFileName(QStringLiteral("norvel-vxset"));
    setWindowIcon(ApplicationIcon());
    ProgramIdentity::Set(ProgramIdentity::ConfigurationTool());
    // Questions of card code running on a transfer worker are asked in this program's windows.
    CQuestionPrompter::Install(std::make_shared<CUiQuestionPrompter>(this));
}

CVXSETApp::~CVXSETApp() {
    CQuestionPrompter::Install(nullptr);
}

int CVXSETApp::Run() {
    SETDlg dialog;
    m_mainWindow = &dialog;
    OpenFromArguments(dialog, arguments());
    dialog.exec();
    m_mainWindow = nullptr;
    return 0;
}

bool CVXSETApp::OpenFromArguments(SETDlg& dialog, const QStringList& arguments) {
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (!arguments[i].startsWith(u'-')) {
            return dialog.OpenFile(arguments[i]);
        }
    }
    return false;
}

QIcon CVXSETApp::ApplicationIcon() {
    QIcon icon;
    for (int size : {48, 128, 256}) {
        icon.addFile(QStringLiteral(":/vxset/icons/vxset-%1.png").arg(size), QSize(size, size));
    }
    return icon;
}
