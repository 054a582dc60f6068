// The monitor thread against the simulated node: one exchange per command, a notification after
// each, failures kept quiet, the live write-back, and a stop that ends a pending wait.
#include "monitor/CMonitorThread.h"
#include "monitor/CObserver.h"
#include "transfer/TransferFixture.h"

#include <QElapsedTimer>
#include <atomic>
#include <mutex>

using namespace transfertest;

namespace {

// Counts notifications and keeps what the monitor thread's model showed at the last one.
class Recorder : public CObserver {
public:
    // Keeps a reference to the thread whose notifications it counts; each test declares the thread
    // before the recorder, so the thread outlives it.
    explicit Recorder(CMonitorThread& thread) : m_thread(thread) {}
    // Ignores notifications from any other observable. The count and the flag are written under
    // m_mutex because notifications may arrive on another thread than the test's. The flag is
    // sampled from HasFailed at each notification, so Failed reports the state at the last one.
    void Update(CObservable* subject) override {
        if (subject != &m_thread) {
            return;
        }
        std::lock_guard lock(m_mutex);
        ++m_count;
        m_failed = m_thread.HasFailed();
    }
    int Count() {
        std::lock_guard lock(m_mutex);
        return m_count;
    }
    bool Failed() {
        std::lock_guard lock(m_mutex);
        return m_failed;
    }
    // Polls every 5 ms through QTest::qWait, which keeps processing events, until at least count
    // notifications have arrived or timeoutMs has passed. The result says whether the count was
    // reached; WaitFor(40) is false after 20 s with only 39.
    bool WaitFor(int count, int timeoutMs = 20000) {
        QElapsedTimer timer;
        timer.start();
        while (Count() < count && timer.elapsed() < timeoutMs) {
            QTest::qWait(5);
        }
        return Count() >= count;
    }

private:
    CMonitorThread& m_thread;
    std::mutex m_mutex;
    int m_count = 0;
    bool m_failed = false;
};

} // namespace

class TestMonitorThread : public QObject {
    Q_OBJECT
private slots:
    // Every test needs the environment that SetUp builds in the temporary directory, which lives
    // as long as the test object.
    void initTestCase() { QVERIFY(SetUp(m_dir)); }
    void scanCycleNotifiesAfterEveryCommand();
    void missingPortOnlySetsFailed();
    void writeBackReachesTheNode();
    void stopEndsAPendingWait();

private:
    QTemporaryDir m_dir;
};

// Posts 40 scans, the first with argument 0 and 39 with -1, and expects exactly 40 notifications
// with none failed. Reading the count again after Stop shows that stopping added none.
void TestMonitorThread::scanCycleNotifiesAfterEveryCommand() {
    commtest::SimulatedNode simulated;
    QVERIFY(simulated.ok);
    Serve(simulated, SampleConfiguration());
    CADPCOMInterface link;
    link.SetSettings(simulated.Settings());
    CMonitorThread thread(&link);
    Recorder recorder(thread);
    thread.Attach(&recorder);
    thread.Resume();
    thread.PostCommand(CMonitorThread::Scan, 0);
    for (int step = 1; step < 40; ++step) {
        thread.PostCommand(CMonitorThread::Scan, -1);
    }
    QVERIFY(recorder.WaitFor(40));
    QVERIFY(!recorder.Failed());
    // The thread object serves as its own lock; the slot model is read under it, and the lock is
    // dropped before the comparisons.
    std::unique_lock lock(thread);
    const QString model = thread.GetSlots().GetCard(16)->GetModelName();
    const bool valid = thread.GetSlots().GetCard(16)->IsStatusValid();
    lock.unlock();
    QCOMPARE(model, QStringLiteral("VX-E801"));
    QVERIFY(valid);
    thread.Stop();
    QCOMPARE(recorder.Count(), 40);
}

// The port path lies inside the temporary directory but does not exist. The single scan must end
// in a notification with the failure flag set, not in an exception reaching the test.
void TestMonitorThread::missingPortOnlySetsFailed() {
    CADPCOMInterface link;
    PortSettings settings;
    settings.portName = m_dir.filePath(QStringLiteral("gone"));
    settings.portDisplayName = QStringLiteral("COM42");
    link.SetSettings(settings);
    CMonitorThread thread(&link);
    Recorder recorder(thread);
    thread.Attach(&recorder);
    thread.Resume();
    thread.PostCommand(CMonitorThread::Scan, 0);
    QVERIFY(recorder.WaitFor(1));
    QVERIFY(recorder.Failed());
    thread.Stop();
}

// Both requests target position 0 with cards of type code 56 that differ only in descriptor 25, so
// the node's register 25 ends up holding 250, the text 2.50 of the second card. A use_count of 1
// shows that the thread kept no reference to the cards after Stop.
void TestMonitorThread::writeBackReachesTheNode() {
    commtest::SimulatedNode simulated;
    QVERIFY(simulated.ok);
    CCardSlot configuration = SampleConfiguration();
    Serve(simulated, configuration);
    simulated->WithNode([](SimNode& node) {
        node.SetDipSoftware(0, true);
        return 0;
    });
    CADPCOMInterface link;
    link.SetSettings(simulated.Settings());
    CMonitorThread thread(&link);
    Recorder recorder(thread);
    thread.Attach(&recorder);
    thread.Resume();

    const CardRef first = CIOCardType().CreateByCode(56);
    first->SetRegister(0, 1);
    first->SetValueText(first->FindDescriptor(25), QStringLiteral("1.00"));
    const CardRef second = CIOCardType().CreateByCode(56);
    second->CopyFrom(*first);
    second->SetValueText(second->FindDescriptor(25), QStringLiteral("2.50"));
    // Two requests before the thread runs: the second card is the one written.
    {
        const std::lock_guard lock(thread);
        thread.RequestWrite(0, first);
        thread.RequestWrite(0, second);
    }
    QVERIFY(recorder.WaitFor(2));
    QVERIFY(!recorder.Failed());
    thread.Stop();
    QCOMPARE(simulated->WithNode([](SimNode& node) { return node.GetRegister(0, 25); }), std::uint16_t(250));
    QCOMPARE(first.use_count(), 1L);
}

// With every request silenced, the first scan waits for its time-out. After 200 ms, Stop must
// return within 800 ms, which it can only do by ending that wait; the failure message gives the
// time measured.
void TestMonitorThread::stopEndsAPendingWait() {
    commtest::SimulatedNode simulated;
    QVERIFY(simulated.ok);
    Serve(simulated, SampleConfiguration());
    SimFaults faults;
    faults.silenceRate = 1.0; // every request waits for its full time-out
    simulated->SetFaults(faults);
    CADPCOMInterface link;
    link.SetSettings(simulated.Settings());
    CMonitorThread thread(&link);
    Recorder recorder(thread);
    thread.Attach(&recorder);
    thread.Resume();
    thread.PostCommand(CMonitorThread::Scan, 0);
    QTest::qWait(200);
    QElapsedTimer timer;
    timer.start();
    thread.Stop();
    QVERIFY2(timer.elapsed() < 800, qPrintable(QString::number(timer.elapsed())));
    // No notification after the stop.
    QCOMPARE(recorder.Count(), 0);
}

QTEST_GUILESS_MAIN(TestMonitorThread)
#include "tst_monitorthread.moc"
