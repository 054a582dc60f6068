// A soak of the live monitor: the monitor thread polls the simulated node (live values moving) as
// the monitor window drives it, one command after each notification with now and then the
// write-back of the shown card, for a number of device exchanges. Its heap and its open file
// handles must stay flat: every command opens and closes the port.
//
// The short run (CI) makes a few thousand exchanges; the long run (scripts/robustness soak) sets
// the number:
//   VX_SOAK_EXCHANGES=100000 QTEST_FUNCTION_TIMEOUT=86400000 tests/bin/tst_monitorsoak
#include "RobustnessFixture.h"
#include "monitor/CMonitorThread.h"
#include "monitor/CObserver.h"

#include <QDir>
#include <QTest>
#include <condition_variable>
#include <malloc.h>
#include <mutex>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VX_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VX_SANITIZED 1
#endif
#endif

using namespace robust;

namespace {

// Tells the driving thread that a command has ended.
class CommandEnded : public CObserver {
public:
    void Update(CObservable*) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_count;
        m_changed.notify_all();
    }
    bool WaitBeyond(long long count, int timeoutMs) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                  [&] { return m_count > count; });
    }
    long long Count() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_count;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    long long m_count = 0;
};

int OpenHandles() {
    return static_cast<int>(
        QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System).size());
}

long long HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long long>(info.uordblks + info.hblkhd);
}

long long ResidentKiB() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) {
        return 0;
    }
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() * 4 : 0;
}

} // namespace

class TestMonitorSoak : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(SetUp(m_dir)); }
    void monitorStaysFlat();

private:
    QTemporaryDir m_dir;
};

void TestMonitorSoak::monitorStaysFlat() {
    const long long exchanges = Scale("VX_SOAK_EXCHANGES", 8000);
    // The demo node: a card of every family, so that nearly every scan step talks to a card.
    commtest::SimulatedNode simulated(SimOptions{}, QStringLiteral("soaknode"));
    QVERIFY(simulated.ok);
    simulated->WithNode([](SimNode& node) {
        node.SetLiveMotion(true);
        return 0;
    });

    CADPCOMInterface link;
    link.SetSettings(simulated.Settings());
    CMonitorThread monitor(&link);
    CommandEnded ended;
    monitor.Attach(&ended);
    monitor.Resume();

    // The window's loop: after each notification the next scan step, and once in a while the
    // write-back of the card shown in the grid (a private copy of the live card in slot 0, as the
    // grid edits one).
    long long seen = 0; // requests the node answered before the last clearing of its record
    long long commands = 0;
    long long failed = 0;
    int baselineHandles = -1;
    long long baselineHeap = 0;
    long long baselineResident = 0;
    int mostHandles = 0;
    long long mostHeap = 0;
    QElapsedTimer clock;
    clock.start();
    monitor.PostCommand(CMonitorThread::Scan, 0);
    while (seen + simulated->RequestCount() < exchanges) {
        QVERIFY2(ended.WaitBeyond(commands, 20000), "the monitor stopped answering");
        ++commands;
        std::unique_lock lock(monitor); // the command has ended and closed the port
        const int handles = OpenHandles();
        const long long heap = HeapInUse();
        failed += monitor.HasFailed() ? 1 : 0;
        lock.unlock();
        if (simulated->RequestCount() > 2000) {
            seen += simulated->RequestCount();
            simulated->ClearFrames();
        }
        // The first cycles warm up caches and pools; from then on nothing may grow.
        if (commands == 200) {
            baselineHandles = handles;
            baselineHeap = heap;
            baselineResident = ResidentKiB();
        } else if (commands > 200) {
            mostHandles = std::max(mostHandles, handles);
            mostHeap = std::max(mostHeap, heap);
            QVERIFY2(handles <= baselineHandles,
                     qPrintable(QStringLiteral("open handles grew from %1 to %2 after %3 commands")
                                    .arg(baselineHandles)
                                    .arg(handles)
                                    .arg(commands)));
        }
        if (commands % 250 == 249) {
            lock.lock();
            const CardRef live = monitor.GetSlots().GetCard(0);
            const CardRef card = CIOCardType().CreateByCode(live->GetTypeCode());
            card->CopyFrom(*live);
            lock.unlock();
            monitor.RequestWrite(0, card);
        } else {
            monitor.PostCommand(CMonitorThread::Scan, -1);
        }
    }
    QVERIFY(ended.WaitBeyond(commands, 20000));
    monitor.Stop();
    const long long total = seen + simulated->RequestCount();
    const long long residentNow = ResidentKiB();
    qInfo(
        "%lld exchanges in %lld commands (%lld failed) over %lld s; open handles %d at the start, at most %d "
        "after; heap in use %lld KiB at the start, at most %lld KiB after; resident %lld KiB -> %lld KiB",
        total, commands, failed, clock.elapsed() / 1000, baselineHandles, mostHandles, baselineHeap / 1024,
        mostHeap / 1024, baselineResident, residentNow);
    QCOMPARE(failed, 0LL);
#if !defined(VX_SANITIZED)
    // Flat: allocator noise and the node's own record, not growth with the number of commands.
    if (commands > 400) {
        QVERIFY2(mostHeap <= baselineHeap + 4 * 1024 * 1024,
                 qPrintable(QStringLiteral("heap grew from %1 to %2 bytes").arg(baselineHeap).arg(mostHeap)));
    }
#endif
}

QTEST_GUILESS_MAIN(TestMonitorSoak)
#include "tst_monitorsoak.moc"
