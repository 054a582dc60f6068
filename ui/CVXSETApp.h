#pragma once

#include <QApplication>
#include <QIcon>

class SETDlg;

// The configuration tool's application: prepares the process (program identity, profile
// company, the prompter that asks the questions of card code in a message box), runs the main
// dialog modally and ends the program when the dialog closes. Nothing is saved on exit.
class CVXSETApp : public QApplication {
    Q_OBJECT
public:
    CVXSETApp(int& argc, char** argv);
    ~CVXSETApp() override;

    // Runs the main dialog; returns the process exit code.
    int Run();
    // The main dialog while it runs, else null.
    SETDlg* MainWindow() const { return m_mainWindow; }

    // The program icon.
    static QIcon ApplicationIcon();

private:
    SETDlg* m_mainWindow = nullptr;
};
