#pragma once

#include <QApplication>
#include <QIcon>

class SETDlg;

// The configuration tool's application: prepares the process (program identity, profile
// company, the prompter that asks the questions of card code in a message box), runs the main
// dialog modally and ends the program when the dialog closes. A configuration file named on the
// command line ("vxset FILE", as a file manager starts it) is opened at start.
class CVXSETApp : public QApplication {
    Q_OBJECT
public:
    CVXSETApp(int& argc, char** argv);
    ~CVXSETApp() override;

    // Runs the main dialog; returns the process exit code.
    int Run();
    // The main dialog while it runs, else null.
    SETDlg* MainWindow() const { return m_mainWindow; }

    // Opens the configuration file among the program's arguments (the first one that is not an
    // option), if there is one; false when there is none or it cannot be read (the dialog shows why).
    static bool OpenFromArguments(SETDlg& dialog, const QStringList& arguments);

    // The program icon.
    static QIcon ApplicationIcon();

private:
    SETDlg* m_mainWindow = nullptr;
};
