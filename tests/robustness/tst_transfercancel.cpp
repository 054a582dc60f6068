// Cancel at every point of a transfer: the worker runs an upload or a download against the
// simulated node and is cancelled from the test's thread (as the progress dialog does) when the
// node has seen a seeded number of requests, sometimes while the worker waits for that answer.
// The transfer must stop promptly, store no failure, leave every card out of setting mode, leave
// the edited configuration of an upload untouched, and leave the port to the next command.
//
// The short run (CI) cancels at a few points per direction; the long run (scripts/robustness
// cancel) sets the number:
//   VX_CANCEL_POINTS=500 tests/bin/tst_transfercancel
// (VX_ROBUST_SEED changes the seeds).
#include "RobustnessFixture.h"
#include "comm/AdpFrameDecoder.h"

#include <QTest>
#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <random>

using namespace robust;

namespace {

// Generous for slow machines and sanitizers; the long run reports the real figures.
constexpr qint64 AllowedLatencyMs = 3000;
// A download cancelled after its request went out still sends the closing write (two requests
// for the communication card).
constexpr int AllowedRequestsAfterCancel = 3;

// Counts the requests the node sees and tells the canceller when the chosen one arrived; may hold
// that request's answer back so that the cancel lands while the worker waits for it.
class RequestTrigger {
public:
    void Arm(int request, int holdMs) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_seen = 0;
        m_target = request;
        m_holdMs = holdMs;
        m_fired = false;
    }
    // The simulator's answer hook.
    std::optional<QByteArray> OnRequest() {
        int hold = 0;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_seen;
            if (m_seen == m_target) {
                m_fired = true;
                hold = m_holdMs;
                m_wake.notify_all();
            }
        }
        if (hold > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(hold));
        }
        return std::nullopt;
    }
    // True when the chosen request arrived within the time.
    bool Wait(int timeoutMs) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_wake.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_fired; });
    }
    int Seen() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_seen;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    int m_seen = 0;
    int m_target = -1;
    int m_holdMs = 0;
    bool m_fired = false;
};

struct CancelFigures {
    std::vector<qint64> latenciesUs;
    int cancelled = 0;
    int finishedFirst = 0;
    int mostRequestsAfter = 0;
};

qint64 Percentile(std::vector<qint64> values, double p) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const std::size_t index =
        std::min(values.size() - 1, static_cast<std::size_t>(p * static_cast<double>(values.size())));
    return values[index];
}

} // namespace

class TestTransferCancel : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(SetUp(m_dir)); }
    void cancelAtSeededPoints_data();
    void cancelAtSeededPoints();
    void cancelDuringClosingWrite_data();
    void cancelDuringClosingWrite();

private:
    QTemporaryDir m_dir;
};

void TestTransferCancel::cancelAtSeededPoints_data() {
    QTest::addColumn<bool>("download");
    QTest::newRow("upload") << false;
    QTest::newRow("download") << true;
}

void TestTransferCancel::cancelAtSeededPoints() {
    QFETCH(bool, download);
    commtest::SimulatedNode simulated(SimOptions{}, QStringLiteral("cancelnode"));
    QVERIFY(simulated.ok);
    RequestTrigger trigger;
    simulated->SetAnswerOverride([&trigger](const QByteArray&) { return trigger.OnRequest(); });

    // The requests of a whole transfer, to spread the cancel points over.
    Serve(*simulated, FaultNode(0));
    trigger.Arm(-1, 0);
    {
        CCardSlot edited = FaultNode(1);
        TransferCommand command(download, simulated.Settings(), edited);
        command.worker->Resume();
        command.Finish(edited);
    }
    const int requests = trigger.Seen();
    QVERIFY(requests > 10);

    const int points = Scale("VX_CANCEL_POINTS", 10);
    std::mt19937_64 random(static_cast<std::uint64_t>(Scale("VX_ROBUST_SEED", 1)) * 7919u +
                           (download ? 1 : 0));
    CancelFigures figures;
    for (int point = 0; point < points; ++point) {
        // Request 0 cancels before the first request; past the last, after the transfer ended.
        const int target = static_cast<int>(random() % static_cast<std::uint64_t>(requests + 2));
        const int holdMs = random() % 2 == 0 ? 0 : 40;
        const int afterUs = static_cast<int>(random() % 2000);
        const QString where =
            QStringLiteral("point %1: request %2 of %3, answer held %4 ms, cancel %5 us after")
                .arg(point)
                .arg(target)
                .arg(requests)
                .arg(holdMs)
                .arg(afterUs);

        Serve(*simulated, FaultNode(0));
        trigger.Arm(target, holdMs);
        CCardSlot edited = FaultNode(1);
        const QString before = Fingerprint(edited);
        TransferCommand command(download, simulated.Settings(), edited);
        command.worker->Resume();
        if (target > 0) {
            trigger.Wait(10000);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(afterUs));
        const bool finishedBefore = command.worker->IsFinished();
        const int seenAtCancel = trigger.Seen();
        QElapsedTimer sinceCancel;
        sinceCancel.start();
        command.worker->Cancel();
        // The progress dialog's view: poll until the worker has ended.
        while (!command.worker->IsFinished() && sinceCancel.elapsed() < 20000) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        const qint64 latencyUs = sinceCancel.nsecsElapsed() / 1000;
        QVERIFY2(command.worker->IsFinished(), qPrintable(where));
        if (const auto& failure = command.worker->GetFailure()) {
            QFAIL(qPrintable(where + QStringLiteral(": failure stored: ") + failure->message()));
        }
        command.Finish(edited);

        QVERIFY2(WaitUntilQuiet(*simulated, 5000), qPrintable(where));
        QVERIFY2(!AnyCardInSettingMode(*simulated),
                 qPrintable(where + QStringLiteral(": a card is in setting mode")));
        if (!download) {
            QVERIFY2(Fingerprint(edited) == before || finishedBefore,
                     qPrintable(where + QStringLiteral(": a cancelled upload changed the configuration")));
        }
        if (finishedBefore) {
            ++figures.finishedFirst;
        } else {
            ++figures.cancelled;
            figures.latenciesUs.push_back(latencyUs);
            QVERIFY2(
                latencyUs / 1000 <= AllowedLatencyMs,
                qPrintable(where + QStringLiteral(": stopped %1 ms after the cancel").arg(latencyUs / 1000)));
            const int after = trigger.Seen() - seenAtCancel;
            figures.mostRequestsAfter = std::max(figures.mostRequestsAfter, after);
            QVERIFY2(after <= AllowedRequestsAfterCancel,
                     qPrintable(where + QStringLiteral(": %1 requests after the cancel").arg(after)));
        }
        // The next command opens the same port and reads the node.
        trigger.Arm(-1, 0);
        QString failure;
        QVERIFY2(ReadBack(simulated.Settings(), failure),
                 qPrintable(where + QStringLiteral(": next command: ") + failure));
    }
    qInfo("%s: %d cancel points over %d requests: %d cancelled, %d ended before the cancel; stop latency "
          "median %lld us, "
          "99th percentile %lld us, longest %lld us; at most %d requests after a cancel",
          QTest::currentDataTag(), points, requests, figures.cancelled, figures.finishedFirst,
          Percentile(figures.latenciesUs, 0.5), Percentile(figures.latenciesUs, 0.99),
          Percentile(figures.latenciesUs, 1.0), figures.mostRequestsAfter);
}

void TestTransferCancel::cancelDuringClosingWrite_data() {
    QTest::addColumn<bool>("silentWrite");
    // A parameter write gets no answer; while the card then leaves setting mode, the user cancels.
    QTest::newRow("cancel after a failed write") << true;
    // The user presses Cancel twice: during a parameter write and during the closing write.
    QTest::newRow("cancel pressed twice") << false;
}

void TestTransferCancel::cancelDuringClosingWrite() {
    QFETCH(bool, silentWrite);
    commtest::SimulatedNode simulated(SimOptions{}, QStringLiteral("closingnode"));
    QVERIFY(simulated.ok);
    Serve(*simulated, FaultNode(0));
    CCardSlot edited = FaultNode(1);
    TransferCommand command(true, simulated.Settings(), edited, TransferMask{1});

    // Requests of the communication card's download: item reads, "D1" (setting mode on), then a
    // selecting read and a text command per parameter, and a selecting read of item 1 and "D0".
    std::atomic<int> settingModeSelects{0};
    std::atomic<bool> parameterSeen{false};
    CTransferThread* worker = command.worker.get();
    simulated->SetAnswerOverride([&](const QByteArray& payload) -> std::optional<QByteArray> {
        const QString request = AdpFrameDecoder::DescribeRequest(payload);
        if (request == QLatin1String("ReadItem 63 1") && ++settingModeSelects == 2) {
            worker->Cancel(); // while the closing write selects its item
            return std::nullopt;
        }
        if (request.startsWith(QLatin1String("Text 63 D")) && request != QLatin1String("Text 63 D1") &&
            !parameterSeen.exchange(true)) {
            if (silentWrite) {
                return QByteArray(); // no answer: the write times out
            }
            worker->Cancel();
        }
        return std::nullopt;
    });
    command.worker->Resume();
    command.worker->Join();
    QVERIFY(parameterSeen);
    QCOMPARE(settingModeSelects.load(), 2);
    QVERIFY(!command.worker->GetFailure());
    command.Finish(edited);
    QVERIFY(WaitUntilQuiet(*simulated, 5000));
    QVERIFY(!simulated->WithNode([](SimNode& node) { return node.IsComSettingMode(); }));
    QVERIFY(simulated->FrameDescriptions().endsWith(QStringLiteral("Text 63 D0")));
}

QTEST_GUILESS_MAIN(TestTransferCancel)
#include "tst_transfercancel.moc"
