// Upload and download of the simulator's demo node with answers paced at 9600 baud (8N1, 10 bits a
// byte), against the wire time of the same frames: what the host adds on top of the line.
//
//   bench_node_transfer [rounds]
//
// On the pseudo-terminal only the answers are paced; the wire time counts requests and answers, so
// the figure "answers only" is the least the transfer can take here.
#include "cardmodel/CCardSlot.h"
#include "comm/CADPCOMInterface.h"
#include "foundation/CResourceManager.h"
#include "foundation/ProgramIdentity.h"
#include "simulator/NodeSimulator.h"
#include "transfer/CProgressCounter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr double SecondsPerByte = 10.0 / 9600.0;

struct Figures {
    double elapsed = 0;
    double wire = 0;
    double answers = 0;
    int frames = 0;
};

template <class Transfer>
Figures Measure(NodeSimulator& simulator, const PortSettings& settings, Transfer&& transfer) {
    simulator.ClearFrames();
    CADPCOMInterface link;
    link.SetSettings(settings);
    QElapsedTimer timer;
    timer.start();
    link.Connect();
    transfer(link);
    link.Disconnect();
    Figures figures;
    figures.elapsed = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    for (const RecordedFrame& frame : simulator.Frames()) {
        figures.wire += static_cast<double>(frame.raw.size() + frame.answer.size()) * SecondsPerByte;
        figures.answers += static_cast<double>(frame.answer.size()) * SecondsPerByte;
        ++figures.frames;
    }
    return figures;
}

void Print(const char* what, const Figures& f) {
    std::printf(
        "%-9s %5d frames  elapsed %7.3f s  wire %7.3f s (answers only %7.3f s)  host overhead %+6.1f %% of "
        "wire, %+6.1f %% of answers\n",
        what, f.frames, f.elapsed, f.wire, f.answers, 100.0 * (f.elapsed - f.wire) / f.wire,
        100.0 * (f.elapsed - f.answers) / f.answers);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
    QTemporaryDir dir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
    CResourceManager::GetResourceDatabase().CreateEmpty();

    SimOptions options;
    options.createLink = false;
    options.pace = true;
    NodeSimulator simulator(options);
    simulator.WithNode([](SimNode& node) {
        BuildDemoNode(node);
        node.SetLiveMotion(false);
        return 0;
    });
    if (!simulator.Open()) {
        std::fprintf(stderr, "bench_node_transfer: %s\n", qPrintable(simulator.ErrorText()));
        return 1;
    }
    simulator.Start();
    PortSettings settings;
    settings.portName = simulator.DevicePath();
    settings.portDisplayName = QStringLiteral("vxnode-sim");
    const TransferMask all = (TransferMask{1} << SlotOrder::Count) - 1;

    for (int round = 0; round < rounds; ++round) {
        CCardSlot uploaded;
        uploaded.Reset();
        CProgressCounter counter;
        Print("upload", Measure(simulator, settings,
                                [&](CADPCOMInterface& link) { uploaded.UploadNode(link, counter, all); }));
        Print("download", Measure(simulator, settings, [&](CADPCOMInterface& link) {
                  uploaded.DownloadNode(link, counter, all);
              }));
    }
    simulator.Stop();
    return 0;
}
