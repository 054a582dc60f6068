// vxnode-sim: a simulated VX node behind a simulated ADP adapter on a pseudo-terminal.
#include "simulator/NodeSimulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>
#include <atomic>
#include <csignal>
#include <cstdio>

namespace {
// Set by the signal handler and polled by simulator.Run; it is atomic so the handler's store is
// seen by the run loop.
std::atomic<bool> g_stop{false};

void OnSignal(int) {
    g_stop.store(true);
}

// An absent option leaves rate untouched, so the SimFaults default stays. Given values must lie in
// 0..1 inclusive; "1.5" or "abc" sets error and returns false.
bool ReadRate(const QCommandLineParser& parser, const QString& name, double& rate, QString& error) {
    if (!parser.isSet(name)) {
        return true;
    }
    bool ok = false;
    rate = parser.value(name).toDouble(&ok);
    if (!ok || rate < 0.0 || rate > 1.0) {
        error = QStringLiteral("--%1 needs a rate between 0 and 1").arg(name);
        return false;
    }
    return true;
}

// Takes decimal or a 0x/0X-prefixed hex number, so "0x1F" gives 31 and "31" gives 31. Negative or
// unparsable text is an error. An absent option leaves value as it was.
bool ReadInt(const QCommandLineParser& parser, const QString& name, int& value, QString& error) {
    if (!parser.isSet(name)) {
        return true;
    }
    bool ok = false;
    const QString text = parser.value(name);
    value = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? text.mid(2).toInt(&ok, 16)
                                                                      : text.toInt(&ok, 10);
    if (!ok || value < 0) {
        error = QStringLiteral("--%1 needs a number").arg(name);
        return false;
    }
    return true;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vxnode-sim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "A simulated VX node behind a simulated ADP adapter on a pseudo-terminal. Prints the device path "
        "on stdout and lists itself in the port list of VXSET until it ends (SIGINT/SIGTERM)."));
    parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("demo"), QStringLiteral("Serve the built-in demo node (the default).")},
        {QStringLiteral("comm"), QStringLiteral("Communication card of the demo node (default VX-L10)."),
         QStringLiteral("model")},
        {QStringLiteral("name"), QStringLiteral("Name shown in the port list (default vxnode-sim)."),
         QStringLiteral("label")},
        {QStringLiteral("no-link"), QStringLiteral("Do not list the node in the port list.")},
        {QStringLiteral("static"), QStringLiteral("Live values do not move.")},
        {QStringLiteral("pace"), QStringLiteral("Send answers at the pace of 9600 baud.")},
        {QStringLiteral("answer-delay"), QStringLiteral("Think time before every answer."),
         QStringLiteral("ms")},
        {QStringLiteral("record"), QStringLiteral("Record every frame seen to this file."),
         QStringLiteral("file")},
        {QStringLiteral("seed"), QStringLiteral("Seed of the fault generator (default 1)."),
         QStringLiteral("n")},
        {QStringLiteral("drop"), QStringLiteral("Drop answer bytes at this rate."), QStringLiteral("rate")},
        {QStringLiteral("flip"), QStringLiteral("Flip a bit of answer bytes at this rate."),
         QStringLiteral("rate")},
        {QStringLiteral("insert"), QStringLiteral("Insert random bytes at this rate."),
         QStringLiteral("rate")},
        {QStringLiteral("delay"), QStringLiteral("Delay answer bytes at this rate."), QStringLiteral("rate")},
        {QStringLiteral("delay-ms"), QStringLiteral("Length of a byte delay (default 300)."),
         QStringLiteral("ms")},
        {QStringLiteral("wrong-echo"), QStringLiteral("Answer with a wrong echo byte at this rate."),
         QStringLiteral("rate")},
        {QStringLiteral("status"), QStringLiteral("Answer with this adapter status code."),
         QStringLiteral("code")},
        {QStringLiteral("status-rate"), QStringLiteral("Rate of --status (default 1)."),
         QStringLiteral("rate")},
        {QStringLiteral("access-status"), QStringLiteral("Register answers carry this access status."),
         QStringLiteral("code")},
        {QStringLiteral("silence"), QStringLiteral("Leave requests unanswered at this rate."),
         QStringLiteral("rate")},
    });
    // QCommandLineParser::process handles --help and unknown options itself and ends the program
    // in those cases.
    parser.process(app);

    SimOptions options;
    QString error;
    options.pace = parser.isSet(QStringLiteral("pace"));
    options.recordFile = parser.value(QStringLiteral("record"));
    options.createLink = !parser.isSet(QStringLiteral("no-link"));
    options.label = parser.value(QStringLiteral("name"));
    // The seed is read as an unsigned 64-bit number. A bad seed is only noted in error here and is
    // reported together with the other option errors below.
    if (parser.isSet(QStringLiteral("seed"))) {
        bool ok = false;
        options.seed = parser.value(QStringLiteral("seed")).toULongLong(&ok);
        if (!ok) {
            error = QStringLiteral("--seed needs a number");
        }
    }
    SimFaults& f = options.faults;
    // These stay -1 when --status or --access-status is absent, because ReadInt leaves them
    // untouched in that case.
    int statusCode = -1;
    int accessStatus = -1;
    // The && chain stops at the first bad option, so error holds exactly one message. A seed error
    // already recorded skips every read.
    const bool ok = error.isEmpty() && ReadRate(parser, QStringLiteral("drop"), f.dropRate, error) &&
                    ReadRate(parser, QStringLiteral("flip"), f.flipRate, error) &&
                    ReadRate(parser, QStringLiteral("insert"), f.insertRate, error) &&
                    ReadRate(parser, QStringLiteral("delay"), f.delayRate, error) &&
                    ReadInt(parser, QStringLiteral("delay-ms"), f.delayMs, error) &&
                    ReadRate(parser, QStringLiteral("wrong-echo"), f.wrongEchoRate, error) &&
                    ReadInt(parser, QStringLiteral("status"), statusCode, error) &&
                    ReadRate(parser, QStringLiteral("status-rate"), f.statusRate, error) &&
                    ReadInt(parser, QStringLiteral("access-status"), accessStatus, error) &&
                    ReadRate(parser, QStringLiteral("silence"), f.silenceRate, error) &&
                    ReadInt(parser, QStringLiteral("answer-delay"), options.answerDelayMs, error);
    if (!ok) {
        std::fprintf(stderr, "vxnode-sim: %s\n", qPrintable(error));
        // Exit code 2 means bad options; exit code 1 below means the simulator could not be
        // opened.
        return 2;
    }
    f.statusCode = statusCode;
    f.accessStatus = accessStatus;

    NodeSimulator simulator(options);
    // Without --comm the demo node gets a VX-L10 communication card.
    const QString comModel = parser.isSet(QStringLiteral("comm")) ? parser.value(QStringLiteral("comm"))
                                                                  : QStringLiteral("VX-L10");
    const bool moving = !parser.isSet(QStringLiteral("static"));
    // The node is set up through WithNode before Open, with the chosen communication model and
    // with live motion unless --static was given.
    simulator.WithNode([&](SimNode& node) {
        BuildDemoNode(node, comModel);
        node.SetLiveMotion(moving);
        return 0;
    });
    if (!simulator.Open()) {
        std::fprintf(stderr, "vxnode-sim: %s\n", qPrintable(simulator.ErrorText()));
        return 1;
    }

    // SIGINT, SIGTERM and SIGHUP all only set g_stop. Run then returns and main ends with exit
    // code 0.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGHUP, OnSignal);

    // Only the device path goes to stdout, and it is flushed at once so a process reading the pipe
    // gets it while the simulator keeps running. Every other message goes to stderr.
    std::printf("%s\n", qPrintable(simulator.DevicePath()));
    std::fflush(stdout);
    // The listing line is written only when the simulator reports a link path.
    if (!simulator.LinkPath().isEmpty()) {
        std::fprintf(stderr, "vxnode-sim: listed as \"%s\" (%s)\n", qPrintable(simulator.Label()),
                     qPrintable(simulator.LinkPath()));
    }
    // Blocks until a signal sets g_stop.
    simulator.Run(g_stop);
    return 0;
}
