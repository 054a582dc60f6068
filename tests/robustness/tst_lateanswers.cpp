// Answers that come after their time-out: the simulated node holds back answers at a seeded rate
// until after the link has given up on them, answering the requests that come meanwhile only
// afterwards, as a node that handles one request at a time does. The link goes on after each
// failure as the monitor does (one exchange per command, the port opened and closed around it),
// and no late answer may ever be taken for the answer of a later request.
//
// Every answer carries the number of the request it answers (the node counts the requests), so a
// value that belongs to another request is seen at once. The short run (CI) makes a few hundred
// exchanges; the long run (scripts/robustness late) sets the number:
//   VX_LATE_EXCHANGES=10000 QTEST_FUNCTION_TIMEOUT=86400000 tests/bin/tst_lateanswers
#include "RobustnessFixture.h"
#include "comm/AdpProtocol.h"

#include <QTest>

using namespace robust;

namespace {

// The answer of the node to a request, carrying the request's number: every register word holds
// it, an item answer is its decimal text.
std::optional<QByteArray> NumberedAnswer(const QByteArray& request, int number) {
    QByteArray answer;
    answer.append(request.at(0));
    answer.append('\0');
    if (request.size() == 4 && static_cast<unsigned char>(request.at(1)) == Adp::ReadFunction) {
        answer.append(static_cast<char>(Adp::ReadEcho));
        answer.append(request.mid(2, 2));
        answer.append(static_cast<char>(Adp::AccessOk));
        for (int k = 0; k < static_cast<unsigned char>(request.at(3)); ++k) {
            answer.append(static_cast<char>((number >> 8) & 0xFF));
            answer.append(static_cast<char>(number & 0xFF));
        }
    } else {
        answer.append(QByteArray::number(number));
        answer.append(Adp::Cr);
    }
    return CADPCOMInterface::BuildFrame(answer);
}

} // namespace

class TestLateAnswers : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(SetUp(m_dir)); }
    void lateAnswersAreNeverTaken();

private:
    QTemporaryDir m_dir;
};

void TestLateAnswers::lateAnswersAreNeverTaken() {
    const int exchanges = Scale("VX_LATE_EXCHANGES", 250);
    SimOptions options;
    options.seed = static_cast<std::uint64_t>(Scale("VX_ROBUST_SEED", 1));
    options.faults.lateRate = exchanges >= 2000 ? 0.01 : 0.02;
    commtest::SimulatedNode simulated(options, QStringLiteral("latenode"));
    QVERIFY(simulated.ok);
    int answered = 0;
    simulated->SetAnswerOverride(
        [&answered](const QByteArray& request) { return NumberedAnswer(request, ++answered % 0x10000); });

    // The exchanges of a monitor cycle: live values and status of I/O cards, and the items of the
    // communication card, whose answers do not name the item asked for.
    const auto exchange = [](CADPCOMInterface& link, int number) -> QString {
        switch (number % 5) {
        case 0: {
            const std::vector<std::uint16_t> words = link.ReadMultiple(0, 10, 10);
            for (const std::uint16_t word : words) {
                if (word != words.front()) {
                    return QStringLiteral("mixed words");
                }
            }
            return QString::number(words.front());
        }
        case 1:
            return QString::number(link.ReadMultiple(3, Adp::StatusRegister, 1).front());
        case 2:
            return link.ReadItem(Adp::ComCardAddress, 27);
        case 3:
            return link.ReadItem(Adp::ComCardAddress, 28);
        default:
            return link.ReadItem(Adp::ComCardAddress, Adp::AdapterVersionItem);
        }
    };

    CADPCOMInterface link;
    link.SetSettings(simulated.Settings());
    int failed = 0;
    int late = 0;
    int cleared = 0; // requests whose records were cleared
    QElapsedTimer clock;
    clock.start();
    for (int number = 1; number <= exchanges; ++number) {
        QString value;
        bool ok = true;
        try {
            link.Connect();
            value = exchange(link, number);
        } catch (const CPrivateException&) {
            ok = false;
        }
        link.Disconnect();
        const std::vector<RecordedFrame> frames = simulated->Frames();
        QCOMPARE(cleared + static_cast<int>(frames.size()), number);
        const bool heldBack = frames.back().late;
        late += heldBack ? 1 : 0;
        if (ok) {
            QVERIFY2(value == QString::number(number % 0x10000),
                     qPrintable(QStringLiteral("exchange %1 took the answer %2").arg(number).arg(value)));
        } else {
            ++failed;
            // Only an exchange whose own answer was held back fails: the one after it goes on.
            QVERIFY2(heldBack,
                     qPrintable(QStringLiteral("exchange %1 failed, its answer was not late").arg(number)));
        }
        if (frames.size() >= 100) {
            cleared += static_cast<int>(frames.size());
            simulated->ClearFrames();
        }
    }
    QVERIFY(late > 0);
    qInfo() << "late answers:" << exchanges << "exchanges," << late << "answers held back," << failed
            << "exchanges failed, no late answer taken, in" << clock.elapsed() / 1000.0 << "s";
}

QTEST_GUILESS_MAIN(TestLateAnswers)
#include "tst_lateanswers.moc"
