// Uploads and downloads over a corrupted line: the simulated node drops, flips, inserts and
// delays answer bytes at seeded rates. Every transfer must end either in success with the node read
// back identical, or in a clean "uploaderr" / "downloaderr" caused by the line; never a false
// success or a corrupted answer taken as good, never a wait beyond the answer time-outs, no card
// left in setting mode, and the edited configuration untouched by a failed upload.
//
// The short run (CI) makes a few transfers per rate. The long run (scripts/robustness linefaults)
// sets the scale:
//   VX_LINE_FAULT_TRANSFERS=1000 VX_ROBUST_LANES=4 tests/bin/tst_linefaults
// (transfers per rate, half uploads and half downloads; lanes are simulated nodes worked in
// parallel). VX_ROBUST_SEED changes the seeds.
#include "RobustnessFixture.h"
#include "comm/AdpFrameDecoder.h"

#include <QTest>
#include <algorithm>
#include <mutex>
#include <thread>

using namespace robust;

namespace {

// A line fault, to be told apart from a fault of the node or the tool.
const QStringList LineFailures = {QStringLiteral("No answer from the adapter."),
                                  QStringLiteral("Invalid answer."), QStringLiteral("CRC error.")};

// Each exchange waits at most twice the 1000 ms answer time-out; the rest is the slack of a loaded
// machine (sanitizers). The long run reports the real figure.
constexpr qint64 LongestAllowedWaitMs = 2000 + 2500;

struct Tally {
    int transfers = 0;
    int succeeded = 0;
    int failed = 0;
    std::map<QString, int> reasons;
    qint64 longestWaitMs = 0;
    qint64 longestFailureMs = 0;
    qint64 totalMs = 0;
    qint64 requests = 0;
    QStringList violations;

    void Add(const Tally& other) {
        transfers += other.transfers;
        succeeded += other.succeeded;
        failed += other.failed;
        for (const auto& [reason, count] : other.reasons) {
            reasons[reason] += count;
        }
        longestWaitMs = std::max(longestWaitMs, other.longestWaitMs);
        longestFailureMs = std::max(longestFailureMs, other.longestFailureMs);
        totalMs += other.totalMs;
        requests += other.requests;
        violations += other.violations;
    }
};

// One transfer under faults on one simulated node; adds its outcome to the tally.
// Which positions a transfer selects: all of them, the communication card only, or one I/O card.
TransferMask Selection(int kind) {
    switch (kind) {
    case 1:
        return TransferMask{1};
    case 2:
        return TransferMask{1} << SlotOrder::IndexOf(3);
    default:
        return AllPositions();
    }
}

void FaultedTransfer(commtest::SimulatedNode& simulated, int n, double rate, std::uint64_t seed,
                     Tally& tally) {
    NodeSimulator& simulator = *simulated;
    const bool download = n % 2 == 1;
    const int variant = (n / 2) % 2;
    const TransferMask selection = Selection((n / 4) % 3);
    const QString label =
        QStringLiteral("%1 %2 seed %3").arg(download ? "download" : "upload").arg(n).arg(seed);
    auto violation = [&](const QString& what) { tally.violations << label + QStringLiteral(": ") + what; };

    // The node carries one value set; a download writes the other, an upload reads it into an
    // editor that holds the other.
    simulator.SetFaults({});
    Serve(simulator, FaultNode(variant));
    simulator.ClearFrames();
    simulator.Reseed(seed);
    SimFaults faults;
    faults.dropRate = faults.flipRate = faults.insertRate = faults.delayRate = rate / 4;
    faults.delayMs = 300;
    simulator.SetFaults(faults);

    CCardSlot edited = FaultNode(1 - variant);
    const QString before = Fingerprint(edited);
    TransferCommand command(download, simulated.Settings(), edited, selection);
    const std::int64_t startMs = simulator.ElapsedMs();
    QElapsedTimer clock;
    clock.start();
    command.worker->Resume();
    command.worker->Join();
    const qint64 durationMs = clock.elapsed();
    const std::int64_t endMs = simulator.ElapsedMs();
    const std::optional<CPrivateException> failure = command.worker->GetFailure();
    command.Finish(edited);

    // No wait longer than the time-outs allow: between two requests, and from the last request
    // to the end of the transfer.
    const std::vector<RecordedFrame> frames = simulator.Frames();
    tally.requests += static_cast<qint64>(frames.size());
    std::int64_t previous = startMs;
    qint64 longest = 0;
    for (const RecordedFrame& frame : frames) {
        longest = std::max<qint64>(longest, frame.atMs - previous);
        previous = frame.atMs;
    }
    longest = std::max<qint64>(longest, endMs - previous);
    tally.longestWaitMs = std::max(tally.longestWaitMs, longest);
    if (longest > LongestAllowedWaitMs) {
        violation(QStringLiteral("waited %1 ms between two exchanges").arg(longest));
    }

    simulator.SetFaults({});
    if (!WaitUntilQuiet(simulator, 5000)) {
        violation(QStringLiteral("the node was still answering 5 s after the transfer"));
    }
    if (AnyCardInSettingMode(simulator)) {
        violation(QStringLiteral("a card was left in setting mode"));
    }

    ++tally.transfers;
    tally.totalMs += durationMs;
    if (failure) {
        ++tally.failed;
        tally.longestFailureMs = std::max(tally.longestFailureMs, durationMs);
        const QString prefix =
            download ? QStringLiteral("Download failed: ") : QStringLiteral("Upload failed: ");
        const QString text = failure->message();
        const auto reason = std::find_if(LineFailures.begin(), LineFailures.end(),
                                         [&](const QString& line) { return text.endsWith(line); });
        if (!text.startsWith(prefix) || reason == LineFailures.end()) {
            violation(QStringLiteral("failed for another reason than the line: ") + text);
        } else {
            tally.reasons[*reason] += 1;
        }
        if (!download && Fingerprint(edited) != before) {
            violation(QStringLiteral("a failed upload changed the edited configuration"));
        }
        return;
    }
    ++tally.succeeded;
    // What the node (download) or the editor (upload) must now hold: the selected positions of the
    // value set that was sent, the others as they were.
    CCardSlot expected = FaultNode(download ? variant : 1 - variant);
    expected.CopySelected(FaultNode(download ? 1 - variant : variant), selection);
    if (download) {
        QString readFailure;
        const std::optional<CCardSlot> node = ReadBack(simulated.Settings(), readFailure);
        if (!node) {
            violation(QStringLiteral("the node could not be read back: ") + readFailure);
        } else if (const QString difference = Difference(expected, *node); !difference.isEmpty()) {
            violation(QStringLiteral("the node read back differs from what was downloaded: ") + difference);
        }
    } else if (const QString difference = Difference(expected, edited); !difference.isEmpty()) {
        violation(QStringLiteral("the upload differs from the node: ") + difference);
    }
}

} // namespace

class TestLineFaults : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(SetUp(m_dir)); }
    void transfersOverCorruptedLine_data();
    void transfersOverCorruptedLine();
    void comCardLeavesSettingModeDespiteGarbledSelect();
    void silentNodeIsNotAskedAgain();

private:
    QTemporaryDir m_dir;
};

void TestLineFaults::transfersOverCorruptedLine_data() {
    QTest::addColumn<double>("rate");
    QTest::newRow("0.1 %") << 0.001;
    QTest::newRow("1 %") << 0.01;
    QTest::newRow("5 %") << 0.05;
}

void TestLineFaults::transfersOverCorruptedLine() {
    QFETCH(double, rate);
    const int transfers = Scale("VX_LINE_FAULT_TRANSFERS", 10);
    const int lanes = std::min(Scale("VX_ROBUST_LANES", 1), transfers);
    const std::uint64_t baseSeed = static_cast<std::uint64_t>(Scale("VX_ROBUST_SEED", 1)) * 1000003u +
                                   static_cast<std::uint64_t>(rate * 100000) * 10007u;

    std::vector<Tally> tallies(static_cast<std::size_t>(lanes));
    std::vector<std::unique_ptr<commtest::SimulatedNode>> nodes;
    for (int lane = 0; lane < lanes; ++lane) {
        nodes.push_back(
            std::make_unique<commtest::SimulatedNode>(SimOptions{}, QStringLiteral("faultlane%1").arg(lane)));
        QVERIFY(nodes.back()->ok);
    }
    std::vector<std::thread> threads;
    for (int lane = 0; lane < lanes; ++lane) {
        threads.emplace_back([&, lane] {
            for (int n = lane; n < transfers; n += lanes) {
                FaultedTransfer(*nodes[static_cast<std::size_t>(lane)], n, rate,
                                baseSeed + static_cast<std::uint64_t>(n),
                                tallies[static_cast<std::size_t>(lane)]);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    Tally total;
    for (const Tally& tally : tallies) {
        total.Add(tally);
    }

    QString reasons;
    for (const auto& [reason, count] : total.reasons) {
        reasons += QStringLiteral(" \"%1\" %2;").arg(reason).arg(count);
    }
    qInfo("rate %s: %d transfers, %d succeeded and read back identical, %d failed cleanly (%s ), %d "
          "violations; "
          "%lld requests; longest wait between exchanges %lld ms, longest failed transfer %lld ms, mean "
          "transfer %lld ms",
          QTest::currentDataTag(), total.transfers, total.succeeded, total.failed, qPrintable(reasons),
          static_cast<int>(total.violations.size()), total.requests, total.longestWaitMs,
          total.longestFailureMs, total.transfers > 0 ? total.totalMs / total.transfers : 0);
    for (const QString& violation : total.violations) {
        qWarning("%s", qPrintable(violation));
    }
    QCOMPARE(total.transfers, transfers);
    QVERIFY2(total.violations.isEmpty(), qPrintable(total.violations.value(0)));
}

// The communication card leaves setting mode by selecting item 1 and sending "D0". After a failed
// parameter write, a garbled answer to that selection must not keep "D0" from going out.
void TestLineFaults::comCardLeavesSettingModeDespiteGarbledSelect() {
    commtest::SimulatedNode simulated(SimOptions{}, QStringLiteral("garbled"));
    QVERIFY(simulated.ok);
    Serve(*simulated, FaultNode(0));
    std::atomic<int> closingSelects{0};
    std::atomic<bool> parameterSeen{false};
    const QByteArray garbled = QByteArray::fromHex("02023f0003ffff"); // a frame with a wrong CRC
    simulated->SetAnswerOverride([&](const QByteArray& payload) -> std::optional<QByteArray> {
        const QString request = AdpFrameDecoder::DescribeRequest(payload);
        if (request.startsWith(QLatin1String("Text 63 D")) && request != QLatin1String("Text 63 D1") &&
            !parameterSeen.exchange(true)) {
            return garbled;
        }
        if (parameterSeen && request == QLatin1String("ReadItem 63 1") && ++closingSelects == 1) {
            return garbled;
        }
        return std::nullopt;
    });
    CCardSlot edited = FaultNode(1);
    TransferCommand command(true, simulated.Settings(), edited, TransferMask{1});
    command.worker->Resume();
    command.worker->Join();
    QVERIFY(command.worker->GetFailure());
    QCOMPARE(command.worker->GetFailure()->message().left(17), QStringLiteral("Download failed: "));
    QVERIFY(command.worker->GetFailure()->message().endsWith(QStringLiteral("CRC error.")));
    command.Finish(edited);
    QVERIFY(WaitUntilQuiet(*simulated, 5000));
    QCOMPARE(closingSelects.load(), 2);
    QVERIFY(!simulated->WithNode([](SimNode& node) { return node.IsComSettingMode(); }));
}

// A node that has fallen silent gets one closing write only: the failure costs no more waiting
// than the time-outs of the failed write and of that closing write.
void TestLineFaults::silentNodeIsNotAskedAgain() {
    commtest::SimulatedNode simulated(SimOptions{}, QStringLiteral("silent"));
    QVERIFY(simulated.ok);
    Serve(*simulated, FaultNode(0));
    std::atomic<bool> silent{false};
    simulated->SetAnswerOverride([&](const QByteArray& payload) -> std::optional<QByteArray> {
        const QString request = AdpFrameDecoder::DescribeRequest(payload);
        if (request.startsWith(QLatin1String("Text 63 D")) && request != QLatin1String("Text 63 D1")) {
            silent = true;
        }
        return silent ? std::optional<QByteArray>(QByteArray()) : std::nullopt;
    });
    CCardSlot edited = FaultNode(1);
    TransferCommand command(true, simulated.Settings(), edited, TransferMask{1});
    QElapsedTimer clock;
    clock.start();
    command.worker->Resume();
    command.worker->Join();
    const qint64 elapsed = clock.elapsed();
    QVERIFY(command.worker->GetFailure());
    command.Finish(edited);
    QVERIFY(WaitUntilQuiet(*simulated, 5000));
    const QStringList frames = simulated->FrameDescriptions();
    QCOMPARE(frames.count(QStringLiteral("ReadItem 63 1")), 2); // entering, and one closing try
    QVERIFY2(elapsed < 2000 + 1500, qPrintable(QString::number(elapsed)));
}

QTEST_GUILESS_MAIN(TestLineFaults)
#include "tst_linefaults.moc"
