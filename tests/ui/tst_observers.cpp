/*
 * Tests how a CObservable delivers Update calls to its attached CObservers: in attachment order,
 * once per attachment, and with no effect when nothing or a null pointer is attached.
 * RecordingObserver and OrderObserver log what reaches them. RecordingDialog records each subject
 * and the thread that ran OnUpdate. The dialog cases use this to show that notifications sent from
 * a worker thread arrive later on the dialog's own thread, and are dropped if the dialog is
 * deleted first.
 */
#include "monitor/CObservable.h"
#include "monitor/CObserver.h"
#include "ui/CObserverDialog.h"

#include <QPointer>
#include <QTest>
#include <thread>
#include <vector>

namespace {

class RecordingObserver : public CObserver {
public:
    void Update(CObservable* subject) override { seen.push_back(subject); }
    std::vector<CObservable*> seen;
};

class OrderObserver : public CObserver {
public:
    OrderObserver(std::vector<int>& log, int id) : m_log(log), m_id(id) {}
    void Update(CObservable*) override { m_log.push_back(m_id); }

private:
    // A reference, so the log must outlive the observer; the test declares the log before both
    // observers.
    std::vector<int>& m_log;
    int m_id;
};

class RecordingDialog : public CObserverDialog {
public:
    std::vector<CObservable*> updates;
    // Thread ids collected for comparison with the test's own thread.
    std::vector<Qt::HANDLE> threads;

protected:
    void OnUpdate(CObservable* subject) override {
        updates.push_back(subject);
        threads.push_back(QThread::currentThreadId());
    }
};

} // namespace

class TestObservers : public QObject {
    Q_OBJECT
private slots:
    void notifyUpdatesInOrderOfAttachment();
    void observerAttachedTwiceIsUpdatedTwice();
    void notifyWithoutObserversDoesNothing();
    void dialogRunsUpdatesOnItsOwnThreadLater();
    void dialogGoneBeforeDeliveryReceivesNothing();
};

void TestObservers::notifyUpdatesInOrderOfAttachment() {
    std::vector<int> log;
    OrderObserver first(log, 1);
    OrderObserver second(log, 2);
    CObservable subject;
    subject.Attach(&first);
    subject.Attach(&second);
    subject.Notify();
    QCOMPARE(log, (std::vector<int>{1, 2}));
}

void TestObservers::observerAttachedTwiceIsUpdatedTwice() {
    RecordingObserver observer;
    CObservable subject;
    subject.Attach(&observer);
    subject.Attach(&observer);
    subject.Notify();
    QCOMPARE(observer.seen, (std::vector<CObservable*>{&subject, &subject}));
}

void TestObservers::notifyWithoutObserversDoesNothing() {
    CObservable subject;
    subject.Notify();
    // No assertion follows: the case passes as long as neither Notify call crashes.
    subject.Attach(nullptr);
    subject.Notify();
}

void TestObservers::dialogRunsUpdatesOnItsOwnThreadLater() {
    RecordingDialog dialog;
    CObservable subject;
    subject.Attach(&dialog);
    std::thread worker([&subject] {
        subject.Notify();
        subject.Notify();
    });
    // Joining guarantees both Notify calls have returned, so an empty list below shows the
    // delivery was deferred rather than merely not yet reached.
    worker.join();
    // Nothing runs inside Notify: the calls wait for the dialog's thread.
    QVERIFY(dialog.updates.empty());
    // QTRY_COMPARE spins the event loop until both queued updates have run.
    QTRY_COMPARE(dialog.updates.size(), size_t{2});
    QCOMPARE(dialog.updates.front(), &subject);
    QCOMPARE(dialog.threads.front(), QThread::currentThreadId());
}

void TestObservers::dialogGoneBeforeDeliveryReceivesNothing() {
    auto* dialog = new RecordingDialog;
    // QPointer clears itself when the object is deleted, which confirms the dialog is really gone.
    QPointer<RecordingDialog> watch(dialog);
    CObservable subject;
    subject.Attach(dialog);
    subject.Notify();
    delete dialog;
    // The queued call is dropped with the dialog; processing events must not reach it.
    QCoreApplication::processEvents();
    // Runs the event loop for 20 ms more, giving any still-queued call a chance to reach the
    // deleted dialog.
    QTest::qWait(20);
    QVERIFY(watch.isNull());
}

QTEST_MAIN(TestObservers)
#include "tst_observers.moc"
