#include "comm/AdpProtocol.h"
#include "comm/CADPCOMInterface.h"
#include "comm/CommFixture.h"
#include "foundation/CPrivateException.h"

#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <atomic>
#include <chrono>
#include <functional>
#include <random>
#include <thread>

// RequestCancel from another thread ends the current wait of a transaction with the empty-text
// exception, before the wait would have ended by its own time-out, and no further request goes
// out (design: an atomic flag and waits sliced below 50 ms). How fast that is depends on the
// machine, so it is not asserted here.
class TestAdpCancel : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cancelWhileWaiting_data();
    void cancelWhileWaiting();
    void cancelOnAPlainThread();
    void cancelRaces();
    void connectedOnAWorkerDestroyedOnTheMainThread();

private:
    QTemporaryDir m_dir;
};

namespace {
using Clock = std::chrono::steady_clock;

struct Outcome {
    std::atomic<bool> finished{false};
    bool failed = false;
    bool cancel = false;
    QString message;
    Clock::time_point end;
    int transactions = 0;
};

// Connects on the calling (worker) thread and runs transactions until one fails or `count` are done.
void RunTransactions(CADPCOMInterface& link, const std::function<void(CADPCOMInterface&)>& transaction,
                     int count, Outcome& outcome) {
    try {
        link.Connect();
        for (int i = 0; i < count; ++i) {
            transaction(link);
            ++outcome.transactions;
        }
    } catch (const CPrivateException& e) {
        outcome.failed = true;
        outcome.cancel = e.isCancel();
        outcome.message = e.message();
    }
    outcome.end = Clock::now();
    link.Disconnect();
    outcome.finished.store(true);
}

qint64 Ms(Clock::duration d) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
}
} // namespace

void TestAdpCancel::initTestCase() {
    QVERIFY(m_dir.isValid());
    QVERIFY(commtest::SetUpEnvironment(m_dir));
}

void TestAdpCancel::cancelWhileWaiting_data() {
    QTest::addColumn<QString>("situation");
    QTest::newRow("no answer: waiting for the header") << "silence";
    QTest::newRow("header only: waiting for the body") << "header";
    QTest::newRow("slow device: delayed bytes") << "delay";
    QTest::newRow("item read of a silent adapter") << "silence-item";
    QTest::newRow("selection of a write item") << "silence-writeitem";
}

void TestAdpCancel::cancelWhileWaiting() {
    QFETCH(QString, situation);
    SimOptions options;
    if (situation.startsWith("silence")) {
        options.faults.silenceRate = 1.0;
    } else if (situation == "delay") {
        options.faults.delayRate = 1.0;
        options.faults.delayMs = 700;
    }
    commtest::SimulatedNode node(options);
    QVERIFY(node.ok);
    if (situation == "header") {
        node->SetAnswerOverride(
            [](const QByteArray&) { return std::optional<QByteArray>(QByteArray("\x02\x08", 2)); });
    }
    CADPCOMInterface link;
    link.SetSettings(node.Settings());
    std::function<void(CADPCOMInterface&)> transaction = [](CADPCOMInterface& l) { l.ReadMultiple(5, 2, 1); };
    if (situation == "silence-item") {
        transaction = [](CADPCOMInterface& l) { l.ReadItem(63, 9); };
    } else if (situation == "silence-writeitem") {
        transaction = [](CADPCOMInterface& l) { l.WriteItem(63, 1, QStringLiteral("D1")); };
    }
    Outcome outcome;
    QThread* worker = QThread::create([&] { RunTransactions(link, transaction, 1, outcome); });
    worker->start();
    // Well inside the first wait (the header wait ends after 1000 ms, the delayed byte after 700).
    QThread::msleep(400);
    QVERIFY(!outcome.finished.load());
    const Clock::time_point cancelled = Clock::now();
    link.RequestCancel();
    QVERIFY(worker->wait(3000));
    delete worker;
    QVERIFY(outcome.finished.load());
    QVERIFY(outcome.failed);
    QVERIFY2(outcome.cancel, qPrintable(outcome.message));
    QCOMPARE(outcome.message, QString());
    // Ended by the cancel, not by the answer time-out.
    const qint64 ms = Ms(outcome.end - cancelled);
    QVERIFY2(ms < static_cast<qint64>(Adp::AnswerTimeoutMs),
             qPrintable(QStringLiteral("%1 ms after the cancel").arg(ms)));
    QCOMPARE(node->RequestCount(), 1);
}

void TestAdpCancel::cancelOnAPlainThread() {
    SimOptions options;
    options.faults.silenceRate = 1.0;
    commtest::SimulatedNode node(options);
    QVERIFY(node.ok);
    CADPCOMInterface link;
    link.SetSettings(node.Settings());
    Outcome outcome;
    std::thread worker([&] {
        RunTransactions(
            link, [](CADPCOMInterface& l) { l.ReadMultiple(0, 2, 1); }, 1, outcome);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const Clock::time_point cancelled = Clock::now();
    link.RequestCancel();
    worker.join();
    QVERIFY(outcome.finished.load());
    QVERIFY(outcome.cancel);
    // Ended by the cancel, not by the answer time-out.
    const qint64 ms = Ms(outcome.end - cancelled);
    QVERIFY2(ms < static_cast<qint64>(Adp::AnswerTimeoutMs),
             qPrintable(QStringLiteral("%1 ms after the cancel").arg(ms)));
}

void TestAdpCancel::cancelRaces() {
    // Transactions run back to back; the cancel lands at any moment (before, between or inside
    // exchanges). The run always ends with the empty-text exception, promptly.
    commtest::SimulatedNode node;
    QVERIFY(node.ok);
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> delay(0, 40);
    for (int round = 0; round < 25; ++round) {
        CADPCOMInterface link;
        link.SetSettings(node.Settings());
        Outcome outcome;
        QThread* worker = QThread::create([&] {
            RunTransactions(
                link,
                [](CADPCOMInterface& l) {
                    l.ReadMultiple(1, 10, 10);
                    l.WriteItem(64, 1, QStringLiteral("D0"));
                },
                1000000, outcome);
        });
        worker->start();
        QThread::msleep(static_cast<unsigned long>(delay(random)));
        link.RequestCancel();
        const int requestsAtCancel = node->RequestCount();
        QVERIFY(worker->wait(3000));
        delete worker;
        QVERIFY(outcome.finished.load());
        QVERIFY(outcome.failed);
        QVERIFY2(outcome.cancel, qPrintable(outcome.message));
        // At most the request already on its way to the node when the cancel came.
        QVERIFY2(node->RequestCount() <= requestsAtCancel + 1,
                 qPrintable(QStringLiteral("round %1: %2 requests after the cancel")
                                .arg(round)
                                .arg(node->RequestCount() - requestsAtCancel)));
    }
}

void TestAdpCancel::connectedOnAWorkerDestroyedOnTheMainThread() {
    // A command's link: connected and used by its worker, which ends without disconnecting; the
    // main thread deletes the link afterwards.
    commtest::SimulatedNode node;
    QVERIFY(node.ok);
    auto link = std::make_unique<CADPCOMInterface>();
    link->SetSettings(node.Settings());
    std::atomic<bool> done{false};
    QThread* worker = QThread::create([&] {
        link->Connect();
        link->ReadMultiple(0, 2, 1);
        done.store(true);
    });
    worker->start();
    QVERIFY(worker->wait(3000));
    delete worker;
    QVERIFY(done.load());
    link.reset();
    // The port is free again.
    CADPCOMInterface again;
    again.SetSettings(node.Settings());
    again.Connect();
    QCOMPARE(again.ReadMultiple(0, 2, 1), std::vector<std::uint16_t>{1});
}

QTEST_GUILESS_MAIN(TestAdpCancel)
#include "tst_adpcancel.moc"
