// The progress window over a transfer worker: it polls the worker, never closes before the worker
// has ended (whatever the user presses), and a kept failure is shown once while a cancelled
// transfer shows nothing.
#include "DeviceTestEnvironment.h"
#include "support/ModalDriver.h"
#include "transfer/CProgressThreadInterface.h"
#include "ui/CProgressDialog.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <atomic>

namespace {

// A worker that counts up and runs until it is released or cancelled; it may fail at its end.
class ScriptedWorker : public CProgressThreadInterface {
public:
    // Calls Join before the atomics and fields that Run reads are destroyed, so a case that ends
    // early still waits for the worker.
    ~ScriptedWorker() override { Join(); }
    QString GetCaption() const override { return QStringLiteral("Working..."); }
    // The base Cancel runs first so IsCancelled reports the cancel; cancelSeen is what Run's loop
    // polls.
    void Cancel() override {
        CProgressThreadInterface::Cancel();
        cancelSeen.store(true);
    }

    // Set from the GUI thread and read by Run on the worker's thread, hence atomic.
    std::atomic<bool> release{false};
    std::atomic<bool> cancelSeen{false};
    // After a cancel the worker goes on for this long, as a transfer finishing its current read.
    int lingerAfterCancelMs = 0;
    bool failAtEnd = false;
    // With one step every 10 ms the counter reaches 40 after about 400 ms and then stays there
    // until the worker is released.
    int total = 40;

protected:
    void Run() override {
        Counter().SetTotal(total);
        // The counter stops at total, so the bar read at 600 ms in
        // showsCaptionAndProgressWhileRunning is at most the maximum.
        while (!release.load() && !cancelSeen.load()) {
            if (Counter().GetCurrent() < total) {
                Counter().Advance();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Only a cancelled run lingers, which gives the dialog a window in which it must stay
        // open.
        if (cancelSeen.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(lingerAfterCancelMs));
        }
        // The failure is stored on every end, cancelled or not, so failureIsShownOnceAfterTheEnd
        // can check that a cancelled run still shows nothing.
        if (failAtEnd) {
            StoreFailure(CPrivateException(QStringLiteral("the node went away")));
        }
    }
};

} // namespace

class TestProgressDialog : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(m_env.SetUp()); }
    void init() { m_env.Reset(); }
    void cleanup() { m_env.TearDown(); }
    void barPosition_data();
    void barPosition();
    void showsCaptionAndProgressWhileRunning();
    void closesWhenTheWorkerEnds();
    void cancelKeepsTheWindowOpenUntilTheWorkerEnded_data();
    void cancelKeepsTheWindowOpenUntilTheWorkerEnded();
    void enterDoesNotEndTheWindow();
    void failureIsShownOnceAfterTheEnd_data();
    void failureIsShownOnceAfterTheEnd();

private:
    DeviceTestEnvironment m_env;
};

// Every row matches current * 10000 / total in integer arithmetic, with 0 for a zero total. For
// example, 1 * 10000 / 34 = 294.1 gives 294, 2 * 10000 / 3 gives 6666, and 15 * 10000 / 13 gives
// 11538, so an overrun counter is not clamped.
void TestProgressDialog::barPosition_data() {
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("position");
    QTest::newRow("nothing known yet") << 0 << 0 << 0;
    QTest::newRow("before the active-card map of a download") << 0 << 67 << 0;
    QTest::newRow("one step of 34") << 1 << 34 << 294;
    QTest::newRow("truncated, not rounded") << 2 << 3 << 6666;
    QTest::newRow("at the end") << 13 << 13 << 10000;
    QTest::newRow("counter past its total") << 15 << 13 << 11538;
}

void TestProgressDialog::barPosition() {
    QFETCH(int, current);
    QFETCH(int, total);
    QFETCH(int, position);
    QCOMPARE(CProgressDialog::BarPosition(current, total), position);
}

void TestProgressDialog::showsCaptionAndProgressWhileRunning() {
    ScriptedWorker worker;
    CProgressDialog dialog;
    int shownPosition = -1;
    QString shownCaption;
    ModalDriver<CProgressDialog> driver([&](CProgressDialog* shown) {
        // After 600 ms the worker has advanced, so the bar must be above 0; releasing the worker
        // afterwards lets RunWithThread return.
        QTimer::singleShot(600, shown, [&, shown] {
            shownCaption = shown->CaptionLabel()->text();
            shownPosition = shown->Bar()->value();
            worker.release.store(true);
        });
    });
    QCOMPARE(dialog.RunWithThread(worker), 1);
    QVERIFY(driver.Acted());
    QCOMPARE(shownCaption, QStringLiteral("Working..."));
    QVERIFY2(shownPosition > 0 && shownPosition <= CProgressDialog::BarMaximum,
             qPrintable(QString::number(shownPosition)));
    QCOMPARE(dialog.Bar()->maximum(), CProgressDialog::BarMaximum);
}

void TestProgressDialog::closesWhenTheWorkerEnds() {
    // A worker that ends at once: the window closes at its first poll.
    ScriptedWorker worker;
    // Released before the run starts, so Run's loop never iterates and the window must close on
    // its first poll, well within 5 seconds.
    worker.release.store(true);
    CProgressDialog dialog;
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(dialog.RunWithThread(worker), 1);
    QVERIFY(worker.IsFinished());
    QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
}

void TestProgressDialog::cancelKeepsTheWindowOpenUntilTheWorkerEnded_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel button") << QStringLiteral("button");
    QTest::newRow("Escape") << QStringLiteral("escape");
    QTest::newRow("close box") << QStringLiteral("close");
}

void TestProgressDialog::cancelKeepsTheWindowOpenUntilTheWorkerEnded() {
    QFETCH(QString, how);
    ScriptedWorker worker;
    // The 400 ms check falls inside this 700 ms linger, when the worker has been cancelled but has
    // not yet ended.
    worker.lingerAfterCancelMs = 700;
    CProgressDialog dialog;
    bool openAfterCancel = false;
    ModalDriver<CProgressDialog> driver([&](CProgressDialog* shown) {
        if (how == QLatin1String("button")) {
            QTest::mouseClick(shown->CancelButton(), Qt::LeftButton);
        } else if (how == QLatin1String("escape")) {
            QTest::keyClick(shown, Qt::Key_Escape);
        } else {
            shown->close();
        }
        // The worker is still finishing: the window must stay.
        QTimer::singleShot(400, shown,
                           [&, shown] { openAfterCancel = shown->isVisible() && !worker.IsFinished(); });
    });
    // The result is 1 after a cancel too, just as after a normal end.
    QCOMPARE(dialog.RunWithThread(worker), 1);
    QVERIFY(driver.Acted());
    QVERIFY(worker.cancelSeen.load());
    QVERIFY(worker.IsCancelled());
    QVERIFY(openAfterCancel);
    QVERIFY(worker.IsFinished());
}

void TestProgressDialog::enterDoesNotEndTheWindow() {
    ScriptedWorker worker;
    CProgressDialog dialog;
    bool openAfterEnter = false;
    ModalDriver<CProgressDialog> driver([&](CProgressDialog* shown) {
        QTest::keyClick(shown, Qt::Key_Return);
        // Enter on the focused Cancel button must not cancel either, so the 500 ms check sees the
        // worker uncancelled.
        QTest::keyClick(shown->CancelButton(), Qt::Key_Enter);
        QTimer::singleShot(500, shown, [&, shown] {
            openAfterEnter = shown->isVisible() && !worker.IsCancelled();
            worker.release.store(true);
        });
    });
    // The return value is not checked; only the window staying open matters here.
    dialog.RunWithThread(worker);
    QVERIFY(driver.Acted());
    QVERIFY(openAfterEnter);
}

void TestProgressDialog::failureIsShownOnceAfterTheEnd_data() {
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<int>("boxes");
    QTest::newRow("failure") << false << 1;
    QTest::newRow("cancelled transfer") << true << 0;
}

void TestProgressDialog::failureIsShownOnceAfterTheEnd() {
    QFETCH(bool, cancel);
    QFETCH(int, boxes);
    ScriptedWorker worker;
    worker.failAtEnd = true;
    CProgressDialog dialog;
    ModalDriver<CProgressDialog> driver([&](CProgressDialog* shown) {
        QTimer::singleShot(300, shown, [&, shown] {
            // Nothing is shown while the worker runs.
            QVERIFY(m_env.messages.isEmpty());
            // reject stands in for the user cancelling; the other row lets the worker end
            // normally, and both rows store the failure.
            if (cancel) {
                shown->reject();
            } else {
                worker.release.store(true);
            }
        });
    });
    dialog.RunWithThread(worker);
    // Called once by the test after the run; the expected count of 0 or 1 shows whether a
    // cancelled run suppresses the stored failure.
    CProgressDialog::ReportFailure(nullptr, worker);
    QCOMPARE(m_env.messages.size(), boxes);
    if (boxes > 0) {
        QCOMPARE(m_env.messages.first().kind, CMessageBox::Kind::Error);
        QCOMPARE(m_env.messages.first().text, QStringLiteral("the node went away"));
    }
}

QTEST_MAIN(TestProgressDialog)
#include "tst_progressdialog.moc"
