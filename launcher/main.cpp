/*
 * Builds the launcher application and returns its run result as the exit code.
 */
#include "launcher/CTOOLDECKApp.h"

int main(int argc, char** argv) {
    CTOOLDECKApp app(argc, argv);
    return app.Run();
}
