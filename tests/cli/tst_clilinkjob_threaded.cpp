// A node exchange on its worker thread while the caller watches for Ctrl-C and shows progress.
#include "CliTestSupport.h"
#include "cli/CConsole.h"
#include "cli/CLinkJob.h"
#include "foundation/CPrivateException.h"
#include "transfer/CProgressCounter.h"

#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <chrono>
#include <csignal>
#include <stdexcept>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;

// Exercises CLinkJob as the tests use it: Run takes the work, returns true when it ends without
// throwing, and afterwards Failure, WasUnexpected and WasCancelled tell how it ended; the callable
// given to the constructor is the cancel action.
class TestCliLinkJob : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void successShowsProgressOnATerminal();
    void noProgressWithoutATerminal();
    void failureIsKept_data();
    void failureIsKept();
    void ctrlCCancelsTheLink();
};

void TestCliLinkJob::initTestCase() {
    QTemporaryDir dir;
    // The expected texts in these tests are those of the language loaded here.
    QVERIFY(LoadCliLanguage(dir.path()));
}

void TestCliLinkJob::successShowsProgressOnATerminal() {
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    // Only the last argument differs from noProgressWithoutATerminal; with it true, progress is
    // drawn on the error stream.
    CConsole console(outStream, errStream, -1, false, true);
    CProgressCounter counter;
    // An empty cancel action, since nothing interrupts this run.
    CLinkJob job(console, [] {});
    job.ShowProgress(&counter, QStringLiteral("Uploading"));
    QVERIFY(job.Run([&] {
        counter.SetTotal(4);
        counter.SetCurrent(2);
        // Holding 2 of 4 for 300 ms gives the progress display time to show the 50 % state before
        // the work reaches 100 %.
        std::this_thread::sleep_for(300ms);
        counter.SetCurrent(4);
    }));
    QVERIFY(!job.WasCancelled());
    // Each update starts with a carriage return to redraw the same line; the percentage is padded
    // to three places, so 2 of 4 shows as "  50%" and 4 of 4 as "100%", and the last state ends
    // the line.
    QVERIFY2(err.contains(QStringLiteral("\rUploading  50%")), qPrintable(err));
    QVERIFY2(err.endsWith(QStringLiteral("\rUploading 100%\n")), qPrintable(err));
    // Progress goes only to the error stream, so standard output stays empty.
    QVERIFY(out.isEmpty());
}

void TestCliLinkJob::noProgressWithoutATerminal() {
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    CConsole console(outStream, errStream, -1, false, false);
    CProgressCounter counter;
    CLinkJob job(console, [] {});
    job.ShowProgress(&counter, QStringLiteral("Uploading"));
    QVERIFY(job.Run([&] {
        counter.SetTotal(2);
        counter.SetCurrent(1);
        // The pause leaves time for a progress line that would appear if one were drawn.
        std::this_thread::sleep_for(150ms);
    }));
    QVERIFY(err.isEmpty());
}

void TestCliLinkJob::failureIsKept_data() {
    QTest::addColumn<bool>("own");
    QTest::newRow("the program's own failure") << true;
    QTest::newRow("a failure of the runtime") << false;
}

void TestCliLinkJob::failureIsKept() {
    QFETCH(bool, own);
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    CConsole console(outStream, errStream, -1, false, false);
    CLinkJob job(console, [] {});
    // A throw inside the work makes Run return false instead of escaping to the caller.
    QVERIFY(!job.Run([own] {
        if (own) {
            throw CPrivateException(QStringLiteral("Upload failed: Time-out."));
        }
        throw std::runtime_error("out of resources");
    }));
    // Failure keeps the exception's message, whether from CPrivateException or from what() of the
    // standard exception.
    QCOMPARE(job.Failure(),
             own ? QStringLiteral("Upload failed: Time-out.") : QStringLiteral("out of resources"));
    // Only a failure that is not the program's own CPrivateException counts as unexpected.
    QCOMPARE(job.WasUnexpected(), !own);
    QVERIFY(!job.WasCancelled());
}

void TestCliLinkJob::ctrlCCancelsTheLink() {
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    CConsole console(outStream, errStream, -1, false, false);
    struct sigaction before {};
    // Records the SIGINT handler in place before the job, to compare after it has ended.
    sigaction(SIGINT, nullptr, &before);
    std::atomic<int> cancels{0};
    // The cancel action only counts its calls; the work below waits for the first one.
    CLinkJob job(console, [&] { ++cancels; });
    // Sends SIGINT to this process 100 ms after start, as a user pressing Ctrl-C while Run is
    // busy.
    std::thread user([] {
        std::this_thread::sleep_for(100ms);
        ::kill(::getpid(), SIGINT);
    });
    const auto start = std::chrono::steady_clock::now();
    // The link's transactions fail with the empty text once cancelled; the job's own failure
    // around it is discarded.
    const bool succeeded = job.Run([&] {
        // Without the job turning SIGINT into a call of the cancel action, this loop would never
        // end.
        while (cancels == 0) {
            std::this_thread::sleep_for(5ms);
        }
        throw CPrivateException(QStringLiteral("Download failed: "));
    });
    // The sender thread must be joined before the test ends.
    user.join();
    QVERIFY(!succeeded);
    QVERIFY(job.WasCancelled());
    // One signal gives exactly one call of the cancel action.
    QCOMPARE(cancels.load(), 1);
    QVERIFY(job.Failure().isEmpty());
    // The whole cancelled run must end well inside five seconds.
    QVERIFY(std::chrono::steady_clock::now() - start < 5s);
    // The previous handler is back once the job has ended.
    struct sigaction after {};
    sigaction(SIGINT, nullptr, &after);
    QVERIFY(after.sa_handler == before.sa_handler);
}

QTEST_GUILESS_MAIN(TestCliLinkJob)
#include "tst_clilinkjob_threaded.moc"
