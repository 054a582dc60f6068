// The transfer workers: a download and an upload on their own thread against the simulated node,
// failures kept for the caller, and a cancel that ends silently.
#include "TransferFixture.h"
#include "transfer/CDownloadThread.h"
#include "transfer/CUploadThread.h"

#include <QElapsedTimer>

using namespace transfertest;

namespace {
// Waits as the progress dialog does: polls until the worker has ended.
bool WaitForEnd(const CProgressThreadInterface& worker, int timeoutMs = 20000) {
    QElapsedTimer timer;
    timer.start();
    while (!worker.IsFinished() && timer.elapsed() < timeoutMs) {
        QTest::qWait(20);
    }
    return worker.IsFinished();
}
} // namespace

class TestTransferThreads : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(SetUp(m_dir)); }
    void downloadWorker();
    void uploadWorker();
    void failureIsKeptForTheCaller();
    void cancelledUploadKeepsNoFailure();

private:
    QTemporaryDir m_dir;
};

void TestTransferThreads::downloadWorker() {
    commtest::SimulatedNode simulated;
    QVERIFY(simulated.ok);
    CCardSlot configuration = SampleConfiguration();
    Serve(simulated, configuration);
    configuration.GetCard(3)->SetValue(configuration.GetCard(3)->FindDescriptor(60), 77);
    CADPCOMInterface link;
    link.SetSettings(simulated.Settings());
    CDownloadThread worker(link, configuration, AllPositions());
    QCOMPARE(worker.GetCaption(), QStringLiteral("Downloading"));
    worker.Resume();
    QVERIFY(WaitForEnd(worker));
    QVERIFY(!worker.GetFailure().has_value());
    QCOMPARE(worker.GetCounter().GetCurrent(), worker.GetCounter().GetTotal());
    QCOMPARE(simulated->WithNode([](SimNode& node) { return node.GetRegister(3, 60); }), std::uint16_t(77));
}

void TestTransferThreads::uploadWorker() {
    commtest::SimulatedNode simulated;
    QVERIFY(simulated.ok);
    Serve(simulated, SampleConfiguration());
    CADPCOMInterface link;
    link.SetSettings(simulated.Settings());
    CUploadThread worker(link, AllPositions());
    worker.Resume();
    QVERIFY(WaitForEnd(worker));
    QVERIFY(!worker.GetFailure().has_value());
    QCOMPARE(worker.Slots().GetCard(16)->GetModelName(), QStringLiteral("VX-E801"));
    QCOMPARE(worker.Slots().GetCard(63)->GetModelName(), QStringLiteral("VX-L10"));
}

void TestTransferThreads::failureIsKeptForTheCaller() {
    CADPCOMInterface link;
    PortSettings settings;
    settings.portName = m_dir.filePath(QStringLiteral("no-such-port"));
    settings.portDisplayName = QStringLiteral("COM99");
    link.SetSettings(settings);
    CUploadThread worker(link, AllPositions());
    worker.Resume();
    QVERIFY(WaitForEnd(worker));
    QVERIFY(worker.GetFailure().has_value());
    // Port failures are not wrapped by the upload's message and name the port.
    QVERIFY2(worker.GetFailure()->message().contains(QStringLiteral("COM99")),
             qPrintable(worker.GetFailure()->message()));
}

void TestTransferThreads::cancelledUploadKeepsNoFailure() {
    commtest::SimulatedNode simulated;
    QVERIFY(simulated.ok);
    Serve(simulated, SampleConfiguration());
    simulated->SetPace(true);
    CADPCOMInterface link;
    link.SetSettings(simulated.Settings());
    CUploadThread worker(link, AllPositions());
    worker.Resume();
    QTest::qWait(300);
    const int requestsBefore = simulated->RequestCount();
    worker.Cancel();
    QVERIFY(WaitForEnd(worker));
    // The upload stops at once: at most the request already on its way when the cancel came.
    QVERIFY2(simulated->RequestCount() <= requestsBefore + 1,
             qPrintable(QString::number(simulated->RequestCount() - requestsBefore)));
    QVERIFY(worker.IsCancelled());
    QVERIFY(!worker.GetFailure().has_value());
}

QTEST_GUILESS_MAIN(TestTransferThreads)
#include "tst_transferthreads.moc"
