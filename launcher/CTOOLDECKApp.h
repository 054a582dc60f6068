#pragma once

#include <QApplication>

// The launcher's application object: sets up the program's identity, its settings location and
// icon, then runs the main dialog until the user ends it.
class CTOOLDECKApp : public QApplication {
    Q_OBJECT
public:
    CTOOLDECKApp(int& argc, char** argv);

    // Runs the launcher; the result is the program's exit code.
    int Run();
};
