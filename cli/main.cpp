// vxset-cli: scripted commissioning of VX nodes over the configuration tool's core.
#include "cli/CCliApplication.h"
#include "cli/CConsole.h"
#include "foundation/ProgramIdentity.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTextStream>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace {
QtMessageHandler platformHandler = nullptr;

// Under cron or a service XDG_RUNTIME_DIR is not set; the graphical part of Qt that the report
// needs then says so on standard error although nothing is wrong for a program that draws off
// screen. That one note is dropped; every other message goes on as before.
void WithoutRuntimeFolderNote(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtWarningMsg && text.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))) {
        return;
    }
    platformHandler(type, context, text);
}
} // namespace

int main(int argc, char* argv[]) {
    // The report lays out PDF pages with fonts, which needs the graphical part of Qt; it draws
    // off screen, so the program never needs a display.
    bool report = false;
    for (int i = 1; i < argc; ++i) {
        report = report || std::strcmp(argv[i], "report") == 0;
    }
    std::unique_ptr<QCoreApplication> application;
    if (report) {
        platformHandler = qInstallMessageHandler(WithoutRuntimeFolderNote);
        qputenv("QT_QPA_PLATFORM", "offscreen");
        application = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        application = std::make_unique<QCoreApplication>(argc, argv);
    }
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
