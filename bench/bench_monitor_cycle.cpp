// Scan-cycle time of the live monitor against the wire time of its frames, and how long the
// user-interface thread is kept busy while the monitor runs. The monitor window runs offscreen
// against the simulator's demo node with answers paced at 9600 baud (8N1, 10 bits a byte).
//
//   bench_monitor_cycle [cycles] [--write-back] [--unpaced]
//
// Per cycle it prints the measured time, the wire time of all request and answer frames, and the
// wire time of the answers alone (on the pseudo-terminal only the answers are paced; requests
// arrive at once). --write-back also selects the analog input of slot 0, so that the grid's card
// is written back once per cycle (the write-back is paced to at least 500 ms on purpose).
// --unpaced answers at once: what remains of the cycle is the cost of the software and the
// pseudo-terminal.
#include "cardmodel/CCardInterface.h"
#include "comm/CADPCOMInterface.h"
#include "foundation/CResourceManager.h"
#include "foundation/ProgramIdentity.h"
#include "monitor/CMonitorThread.h"
#include "simulator/NodeSimulator.h"
#include "ui/CMonitorDialog.h"
#include "ui/CMonitorListCtrl.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

constexpr double SecondsPerByte = 10.0 / 9600.0;

qint64 ThreadCpuNs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<qint64>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// The application that times every event it dispatches on the user-interface thread.
class TimingApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        if (m_depth++ > 0) {
            const bool handled = QApplication::notify(receiver, event);
            --m_depth;
            return handled;
        }
        QElapsedTimer timer;
        timer.start();
        const qint64 cpuStart = ThreadCpuNs();
        excludedNs = 0;
        const bool handled = QApplication::notify(receiver, event);
        const qint64 ns = timer.nsecsElapsed() - excludedNs;
        const qint64 cpu = ThreadCpuNs() - cpuStart - excludedNs;
        --m_depth;
        if (measuring) {
            durations.push_back(ns);
            cpuDurations.push_back(cpu);
            types.push_back(event->type());
            if (ns > longest) {
                longest = ns;
                longestType = event->type();
            }
        }
        return handled;
    }

    bool measuring = false;
    // Time the benchmark's own bookkeeping took inside the current event.
    qint64 excludedNs = 0;
    std::vector<qint64> durations;
    // The CPU time the user-interface thread itself spent on each event (without the time the
    // system gave to other programs meanwhile).
    std::vector<qint64> cpuDurations;
    std::vector<int> types;
    qint64 longest = 0;
    int longestType = 0;

private:
    int m_depth = 0;
};

struct Cycle {
    double seconds = 0;
    double wireSeconds = 0;
    double answerSeconds = 0;
    int frames = 0;
};

// Bytes of the framed answer to a request frame (STX, length, payload, ETX, two CRC bytes).
int AnswerFrameBytes(const QByteArray& request, NodeSimulator& simulator) {
    const QByteArray payload = request.mid(2, static_cast<unsigned char>(request.at(1)));
    const int address = static_cast<unsigned char>(payload.at(0));
    const int function = payload.size() > 1 ? static_cast<unsigned char>(payload.at(1)) : 0;
    int answer = 0;
    if (!payload.endsWith('\r') && function == 0x03) {
        answer = 6 + 2 * static_cast<unsigned char>(payload.at(3));
    } else if (!payload.endsWith('\r') && function == 0x10) {
        answer = 6;
    } else if (function == 'I' && payload.size() == 5) {
        const int item = (payload.at(2) - '0') * 10 + (payload.at(3) - '0');
        const auto text = simulator.WithNode([&](SimNode& node) { return node.ItemText(address, item); });
        answer = 3 + static_cast<int>(text ? text->size() : 0);
    } else {
        // A text command answers with the item's new value.
        answer = 3 + 16;
    }
    return answer + 5;
}

// The monitor window that marks the end of every scan cycle.
class TimedMonitor : public CMonitorDialog {
public:
    TimedMonitor(NodeSimulator& simulator) : m_simulator(simulator) {}

    std::vector<Cycle> cycles;
    std::vector<qint64> updateNs;
    int wantedCycles = 5;
    bool done = false;

protected:
    void OnUpdate(CObservable* subject) override {
        // The exchange is complete and the next one not asked for yet: the frames seen so far
        // belong to the cycle.
        // While the thread still closes the port the window comes back later (as it does itself).
        std::unique_lock<CMonitorThread> lock;
        if (Thread() != nullptr && IsRunning()) {
            lock = std::unique_lock(*Thread(), std::try_to_lock);
        }
        if (!lock.owns_lock()) {
            CMonitorDialog::OnUpdate(subject);
            return;
        }
        const int scanIndex = Thread()->GetSlots().GetScanIndex();
        const int command = Thread()->GetCurrentCommand();
        lock.unlock();
        QElapsedTimer bookkeeping;
        bookkeeping.start();
        if (scanIndex == 0 && m_lastIndex != 0 && command == CMonitorThread::Scan) {
            const qint64 now = m_clock.isValid() ? m_clock.nsecsElapsed() : 0;
            if (m_clock.isValid() && !done) {
                Cycle cycle;
                cycle.seconds = static_cast<double>(now) / 1e9;
                for (const RecordedFrame& frame : m_simulator.Frames()) {
                    const int answer = AnswerFrameBytes(frame.raw, m_simulator);
                    cycle.wireSeconds += (static_cast<int>(frame.raw.size()) + answer) * SecondsPerByte;
                    cycle.answerSeconds += answer * SecondsPerByte;
                    ++cycle.frames;
                }
                cycles.push_back(cycle);
                done = static_cast<int>(cycles.size()) >= wantedCycles;
            }
            m_simulator.ClearFrames();
            m_clock.start();
        }
        m_lastIndex = scanIndex;
        static_cast<TimingApplication*>(qApp)->excludedNs += bookkeeping.nsecsElapsed();
        QElapsedTimer timer;
        timer.start();
        CMonitorDialog::OnUpdate(subject);
        updateNs.push_back(timer.nsecsElapsed());
    }

private:
    NodeSimulator& m_simulator;
    QElapsedTimer m_clock;
    int m_lastIndex = -1;
};

double Percentile(std::vector<qint64> values, double p) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const auto index = static_cast<size_t>(p * static_cast<double>(values.size() - 1));
    return static_cast<double>(values[index]) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    int wanted = 5;
    bool writeBack = false;
    bool paced = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--write-back") == 0) {
            writeBack = true;
        } else if (std::strcmp(argv[i], "--unpaced") == 0) {
            paced = false;
        } else {
            wanted = std::max(1, std::atoi(argv[i]));
        }
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QTemporaryDir scratch;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       scratch.filePath(QStringLiteral("settings")));
    TimingApplication app(argc, argv);
    ProgramIdentity identity = ProgramIdentity::ConfigurationTool();
    identity.moduleDirectory = QStringLiteral(VX_SOURCE_DIR "/resources/VXSET");
    ProgramIdentity::Set(identity);
    CResourceManager::GetResourceDatabase().CreateEmpty();
    CResourceManager::GetResourceDatabase().Load(QStringLiteral("English.lng"));

    SimOptions options;
    options.pace = paced;
    options.createLink = false;
    NodeSimulator simulator(options);
    simulator.WithNode([](SimNode& node) {
        BuildDemoNode(node);
        node.SetLiveMotion(true);
        node.SetDipSoftware(0, true);
        return 0;
    });
    if (!simulator.Open()) {
        std::fprintf(stderr, "bench_monitor_cycle: %s\n", qPrintable(simulator.ErrorText()));
        return 1;
    }
    simulator.Start();

    CADPCOMInterface link;
    PortSettings settings;
    settings.portName = simulator.DevicePath();
    settings.portDisplayName = QStringLiteral("vxnode-sim");
    link.SetSettings(settings);

    TimedMonitor monitor(simulator);
    monitor.wantedCycles = wanted + 1; // the first cycle starts mid-way and is not counted
    monitor.resize(1100, 760);
    monitor.Start(link);
    monitor.show();
    if (writeBack) {
        monitor.List()->selectRow(SlotOrder::IndexOf(0));
    }
    // The first drawing of the whole window is done before the run is measured.
    if (!QTest::qWaitForWindowExposed(&monitor)) {
        std::fprintf(stderr, "bench_monitor_cycle: the window was not shown\n");
    }
    app.measuring = true;
    QElapsedTimer limit;
    limit.start();
    while (!monitor.done && limit.elapsed() < 600000) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    app.measuring = false;
    monitor.reject();
    simulator.Stop();

    std::printf("monitor scan cycle, demo node, %s%s\n",
                paced ? "answers paced at 9600 baud" : "answers unpaced",
                writeBack ? ", write-back of slot 0 every cycle" : "");
    std::printf("%5s %10s %10s %10s %8s %8s %7s\n", "cycle", "measured", "wire", "answers", "ratio", "ratio",
                "frames");
    std::printf("%5s %10s %10s %10s %8s %8s %7s\n", "", "s", "s", "s", "/wire", "/answers", "");
    double measured = 0;
    double wire = 0;
    double answers = 0;
    for (size_t i = 1; i < monitor.cycles.size(); ++i) {
        const Cycle& c = monitor.cycles[i];
        std::printf("%5zu %10.3f %10.3f %10.3f %8.3f %8.3f %7d\n", i, c.seconds, c.wireSeconds,
                    c.answerSeconds, c.seconds / c.wireSeconds, c.seconds / c.answerSeconds, c.frames);
        measured += c.seconds;
        wire += c.wireSeconds;
        answers += c.answerSeconds;
    }
    if (monitor.cycles.size() > 1) {
        std::printf("total %10.3f %10.3f %10.3f %8.3f %8.3f\n", measured, wire, answers, measured / wire,
                    measured / answers);
    }
    std::printf(
        "user-interface thread: %zu events, longest %.2f ms (event type %d), 99th percentile %.2f ms\n",
        app.durations.size(), static_cast<double>(app.longest) / 1e6, app.longestType,
        Percentile(app.durations, 0.99));
    std::vector<size_t> order(app.durations.size());
    for (size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return app.durations[a] > app.durations[b]; });
    std::printf("user-interface thread's own CPU time per event: longest %.2f ms, 99th percentile %.2f ms\n",
                Percentile(app.cpuDurations, 1.0), Percentile(app.cpuDurations, 0.99));
    std::printf("longest events (ms, Qt event type):");
    for (size_t i = 0; i < std::min<size_t>(6, order.size()); ++i) {
        std::printf(" %.2f (%d, cpu %.2f)", static_cast<double>(app.durations[order[i]]) / 1e6,
                    app.types[order[i]], static_cast<double>(app.cpuDurations[order[i]]) / 1e6);
    }
    std::printf("\n");
    std::printf("monitor notifications: %zu, longest %.2f ms, median %.3f ms\n", monitor.updateNs.size(),
                Percentile(monitor.updateNs, 1.0), Percentile(monitor.updateNs, 0.5));
    return 0;
}
