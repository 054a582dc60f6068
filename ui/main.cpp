/*
 * Builds the application from the command line and returns its Run result as the process exit
 * code.
 */
#include "ui/CVXSETApp.h"

int main(int argc, char** argv) {
    CVXSETApp app(argc, argv);
    return app.Run();
}
