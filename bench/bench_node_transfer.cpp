// Upload and download of the simulator's demo node with answers paced at 9600 baud (8N1, 10 bits a
// byte), against the wire time of the same frames: what the host adds on top of the line.
//
//   bench_node_transfer [rounds] [--monitor-frames N]
//
// On the pseudo-terminal only the answers are paced; the wire time counts requests and answers, so
// the figure "answers only" is the least the transfer can take here.
//
// Each round runs the transfers with the communication trace off and on (as VXSET keeps it), and
// prints the ratio of the elapsed times. At the end a monitor run of N frames (default 100000)
// goes through the trace, with the link's far end in this process so that it runs at the speed of
// the host: it prints the lines the sink keeps, the lines it dropped and its memory, the largest
// seen during the run, against its bound of 10000 lines.
//
// A card's download reads the firmware version once; it used to read it again for every row it
// writes. "download, version read per row" is the same download plus, on the same line in the
// same run, the reads of the version that the per-row reading made on top: what the download cost
// before.
#include "cardmodel/CCardInterface.h"
#include "cardmodel/CCardSlot.h"
#include "comm/AdpFrameDecoder.h"
#include "comm/AdpProtocol.h"
#include "comm/CADPCOMInterface.h"
#include "comm/CTraceSink.h"
#include "foundation/CResourceManager.h"
#include "foundation/ProgramIdentity.h"
#include "simulator/NodeSimulator.h"
#include "transfer/CProgressCounter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

constexpr double SecondsPerByte = 10.0 / 9600.0;

struct Figures {
    double elapsed = 0;
    double wire = 0;
    double answers = 0;
    double cpu = 0; // processor time of the whole process (link and simulated node)
    int frames = 0;
};

template <class Transfer>
Figures Measure(NodeSimulator& simulator, const PortSettings& settings, Transfer&& transfer) {
    simulator.ClearFrames();
    CADPCOMInterface link;
    link.SetSettings(settings);
    QElapsedTimer timer;
    timer.start();
    const std::clock_t cpuStart = std::clock();
    link.Connect();
    transfer(link);
    link.Disconnect();
    Figures figures;
    figures.elapsed = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    figures.cpu = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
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

// Resident memory of the process in kilobytes (Linux).
long ResidentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').value(0).toLong();
        }
    }
    return -1;
}

// The monitor's scan steps, each on a link of its own as the monitor makes them, until frames
// requests were sent; the node answers from this process, so the run goes at the speed of the host.
// With the trace on it watches the sink's size and memory after every step. Returns the processor
// time per request in microseconds.
double MonitorRun(long frames, bool on) {
    CTraceSink& sink = CTraceSink::Instance();
    sink.Clear();
    CTraceSink::SetEnabled(on);
    SimNode node;
    BuildDemoNode(node);
    CCardSlot monitored;
    monitored.Reset();
    const long residentBefore = ResidentKb();
    std::size_t largestMemory = 0;
    std::size_t largestSize = 0;
    long requests = 0;
    const std::uint64_t first = sink.LastSequence();
    QElapsedTimer timer;
    timer.start();
    const std::clock_t cpuStart = std::clock();
    while (requests < frames) {
        CADPCOMInterface link;
        link.GetSerial().OpenPeer([&node, &requests](const QByteArray& written) {
            ++requests;
            const std::optional<QByteArray> answer =
                node.HandleRequest(AdpFrameDecoder::Payload(written), QDateTime::currentMSecsSinceEpoch());
            return answer ? CADPCOMInterface::BuildFrame(*answer) : QByteArray();
        });
        try {
            monitored.ScanStep(link, -1);
        } catch (const std::exception&) {
            // A failed step starts again from an empty picture, as in the monitor.
            monitored = CCardSlot();
            monitored.Reset();
        }
        if (on) {
            largestMemory = std::max(largestMemory, sink.MemoryBytes());
            largestSize = std::max(largestSize, sink.Size());
        }
    }
    const double cpuPerRequestUs =
        1e6 * static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC / static_cast<double>(requests);
    std::printf("monitor run, trace %s: %ld requests in %.1f s, processor time %.1f us a request\n",
                on ? "on" : "off", requests, static_cast<double>(timer.elapsed()) / 1000.0, cpuPerRequestUs);
    if (on) {
        std::printf(
            "  trace: %llu lines; the sink keeps %zu (largest %zu, bound %zu), dropped %llu; sink memory "
            "%zu bytes (largest %zu); process resident %ld kB before, %ld kB after\n",
            static_cast<unsigned long long>(sink.LastSequence() - first), sink.Size(), largestSize,
            CTraceSink::Capacity, static_cast<unsigned long long>(sink.Dropped()), sink.MemoryBytes(),
            largestMemory, residentBefore, ResidentKb());
    }
    CTraceSink::SetEnabled(false);
    sink.Clear();
    return cpuPerRequestUs;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Each figure as soon as it is measured, also into a file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    int rounds = 1;
    long monitorFrames = 100000;
    for (int k = 1; k < argc; ++k) {
        if (std::strcmp(argv[k], "--monitor-frames") == 0 && k + 1 < argc) {
            monitorFrames = std::max(0L, std::atol(argv[++k]));
        } else {
            rounds = std::max(1, std::atoi(argv[k]));
        }
    }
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

    double elapsedOff = 0;
    double elapsedOn = 0;
    double cpuOff = 0;
    double cpuOn = 0;
    // The best round of each side: on a busy host the least disturbed figure.
    double bestOff = 0;
    double bestOn = 0;
    for (int round = 0; round < rounds; ++round) {
        // Off and on in turns, the order changing every round, so that a slow moment of the host
        // does not count against one side only.
        for (int pass = 0; pass < 2; ++pass) {
            const bool on = (pass == 0) == (round % 2 == 1);
            CTraceSink::SetEnabled(on);
            CTraceSink::Instance().Clear();
            CCardSlot uploaded;
            uploaded.Reset();
            CProgressCounter counter;
            const Figures upload = Measure(simulator, settings, [&](CADPCOMInterface& link) {
                uploaded.UploadNode(link, counter, all);
            });
            Print(on ? "upload+tr" : "upload", upload);
            const Figures download = Measure(simulator, settings, [&](CADPCOMInterface& link) {
                uploaded.DownloadNode(link, counter, all);
            });
            Print(on ? "downl.+tr" : "download", download);
            if (!on) {
                const std::vector<int> redundant =
                    RedundantVersionReads(uploaded, simulator.FrameDescriptions());
                Figures before = download;
                before += Measure(simulator, settings, [&](CADPCOMInterface& link) {
                    for (const int slot : redundant) {
                        link.ReadMultiple(slot, Adp::FirmwareVersionRegister, 1);
                    }
                });
                Print("download, version read per row (before)", before);
                std::printf("download: %d frames (goal at most 475), elapsed %.3f x the wire time of its "
                            "answers (goal at most 1.05); before: %d frames, %.3f x\n",
                            download.frames, download.elapsed / download.answers, before.frames,
                            before.elapsed / before.answers);
            }
            (on ? elapsedOn : elapsedOff) += upload.elapsed + download.elapsed;
            (on ? cpuOn : cpuOff) += upload.cpu + download.cpu;
            double& best = on ? bestOn : bestOff;
            best = best == 0 ? upload.elapsed + download.elapsed
                             : std::min(best, upload.elapsed + download.elapsed);
        }
    }
    CTraceSink::SetEnabled(false);
    std::printf(
        "trace on/off: elapsed %.3f s / %.3f s = %.4f (best round %.3f s / %.3f s = %.4f); processor time "
        "%.3f s / %.3f s\n",
        elapsedOn, elapsedOff, elapsedOn / elapsedOff, bestOn, bestOff, bestOn / bestOff, cpuOn, cpuOff);
    simulator.Stop();
    if (monitorFrames > 0) {
        const double off = MonitorRun(monitorFrames, false);
        const double on = MonitorRun(monitorFrames, true);
        // What the trace adds to one exchange, against the shortest exchange on the line: a register
        // read of one value (9 request and 13 answer bytes at 9600 baud).
        const double shortestUs = 22 * SecondsPerByte * 1e6;
        std::printf(
            "trace cost: %+.1f us a request = %+.3f %% of the shortest exchange at 9600 baud (%.0f us)\n",
            on - off, 100.0 * (on - off) / shortestUs, shortestUs);
    }
    return 0;
}
