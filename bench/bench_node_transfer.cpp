// Upload and download of the simulator's demo node with answers paced at 9600 baud (8N1, 10 bits a
// byte), against the wire time of the same frames: what the host adds on top of the line.
//
//   bench_node_transfer [rounds]
//
// On the pseudo-terminal only the answers are paced; the wire time counts requests and answers, so
// the figure "answers only" is the least the transfer can take here.
//
// A card's download reads the firmware version once; it used to read it again for every row it
// writes. "download, version read per row" is the same download plus, on the same line in the
// same run, the reads of the version that the per-row reading made on top: what the download cost
// before.
#include "cardmodel/CCardInterface.h"
#include "cardmodel/CCardSlot.h"
#include "comm/AdpProtocol.h"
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
#include <vector>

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

Figures& operator+=(Figures& sum, const Figures& more) {
    sum.elapsed += more.elapsed;
    sum.wire += more.wire;
    sum.answers += more.answers;
    sum.frames += more.frames;
    return sum;
}

// The reads of the firmware version that reading it for every written row makes on top of reading
// it once per card: per card downloaded (its setting mode was entered), one fewer than the rows
// the download takes.
std::vector<int> RedundantVersionReads(const CCardSlot& node, const QStringList& downloadFrames) {
    std::vector<int> reads;
    for (int slot = Adp::FirstIoAddress; slot <= Adp::LastIoAddress; ++slot) {
        const CardRef card = node.GetCard(slot);
        if (!card || !downloadFrames.contains(QStringLiteral("WriteMultiple %1 1 1 0001").arg(slot))) {
            continue;
        }
        int taken = 0;
        for (int index = 0; index < card->GetDescriptorCount(); ++index) {
            const ParameterDescriptor& row = card->GetDescriptor(index);
            taken += row.IsValueRow() && !row.HasFlag(LiveOnly) ? 1 : 0;
        }
        for (int k = 1; k < taken; ++k) {
            reads.push_back(slot);
        }
    }
    return reads;
}

void Print(const char* what, const Figures& f) {
    std::printf(
        "%-41s %5d frames  elapsed %7.3f s  wire %7.3f s (answers only %7.3f s)  host overhead %+6.1f %% of "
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
        const Figures download = Measure(
            simulator, settings, [&](CADPCOMInterface& link) { uploaded.DownloadNode(link, counter, all); });
        const std::vector<int> redundant = RedundantVersionReads(uploaded, simulator.FrameDescriptions());
        Figures before = download;
        before += Measure(simulator, settings, [&](CADPCOMInterface& link) {
            for (const int slot : redundant) {
                link.ReadMultiple(slot, Adp::FirmwareVersionRegister, 1);
            }
        });
        Print("download, version read per row (before)", before);
        Print("download, version read once per card", download);
        std::printf(
            "download: %d frames (goal at most 475), elapsed %.3f x the wire time of its answers (goal at "
            "most 1.05); before: %d frames, %.3f x\n",
            download.frames, download.elapsed / download.answers, before.frames,
            before.elapsed / before.answers);
    }
    simulator.Stop();
    return 0;
}
