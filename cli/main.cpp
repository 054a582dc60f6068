// vxset-cli: scripted commissioning of VX nodes over the configuration tool's core.
#include "cli/CCliApplication.h"
#include "cli/CConsole.h"
#include "foundation/ProgramIdentity.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>
#include <unistd.h>

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    // The configuration tool's identity: its language files lie beside this executable.
    ProgramIdentity::Set(ProgramIdentity::ConfigurationTool());

    QTextStream out(stdout);
    QTextStream err(stderr);
    CConsole console(out, err, STDIN_FILENO, ::isatty(STDIN_FILENO) == 1, ::isatty(STDERR_FILENO) == 1);
    CCliApplication cli(console);
    QStringList words = QCoreApplication::arguments();
    words.removeFirst();
    const int code = cli.Run(words);
    out.flush();
    err.flush();
    return code;
}
