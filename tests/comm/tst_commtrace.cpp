// The communication trace: the frame decoder shared with the simulator's frame record, the lines a
// link adds while it works against a simulated node (answers and every kind of failure with its
// bytes), and the process-wide sink (bounded, thread-safe, its listeners and its logging category).
#include "comm/AdpFrameDecoder.h"
#include "comm/CADPCOMInterface.h"
#include "comm/CModbusCRC.h"
#include "comm/CTraceSink.h"
#include "comm/CommFixture.h"
#include "foundation/CPrivateException.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <thread>

namespace {
// Turns a hex string such as "05030201" into its bytes; the tables use it for payloads and raw
// answers.
QByteArray P(const char* hex) {
    return QByteArray::fromHex(hex);
}

// Wraps a payload the way the link itself does. lineLayout shows the four payload bytes 05 03 02
// 01 becoming the nine bytes 02 04 05 03 02 01 03 15 51.
QByteArray F(const QByteArray& payload) {
    return CADPCOMInterface::BuildFrame(payload);
}

// Returns a copy with the lowest bit of one byte toggled, so the caller's array is untouched. A
// negative index counts from the end, so -1 on a nine-byte frame becomes 8, and the index must lie
// in [-size, size). The "CRC" rows toggle the last byte and expect a CRC error.
QByteArray Flip(QByteArray bytes, qsizetype index) {
    if (index < 0) {
        index += bytes.size();
    }
    bytes[index] = static_cast<char>(bytes.at(index) ^ 0x01);
    return bytes;
}

// "> ReadMultiple 5 2 1", "! CRC error": kind and meaning of each event, without times and bytes.
QStringList Lines(const std::vector<TraceEvent>& events) {
    QStringList lines;
    for (const TraceEvent& event : events) {
        // The Kind values are the characters '>', '<' and '!' themselves, so the cast gives each
        // line its first character.
        lines << QLatin1Char(static_cast<char>(event.kind)) + QStringLiteral(" ") + event.Meaning();
    }
    return lines;
}
} // namespace

// Every test function runs against one simulated node; init resets the node and the process-wide
// sink before each one, so each test reads only its own trace.
class TestCommTrace : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void decodedFrames_data();
    void decodedFrames();
    void answerFaults_data();
    void answerFaults();
    void lineLayout();
    void linkLines_data();
    void linkLines();
    void staleBytesArePurgedAndShown();
    void cancelIsTracedNotAsTimeout();
    void nothingIsRecordedWhileOff();
    void sinkKeepsTheNewestAndCountsTheDropped();
    void sinkTakesEventsFromManyThreads();
    void loggingCategoryCarriesTheLines();

private:
    // Declared before m_node, so it is destroyed after the node.
    QTemporaryDir m_dir;
    // Held by pointer so the node is created only after the environment exists and is destroyed
    // first in cleanupTestCase.
    std::unique_ptr<commtest::SimulatedNode> m_node;
};

void TestCommTrace::initTestCase() {
    QVERIFY(m_dir.isValid());
    // The environment must be in place before the node is created.
    QVERIFY(commtest::SetUpEnvironment(m_dir));
    m_node = std::make_unique<commtest::SimulatedNode>();
    // On failure the node's ErrorText goes into the message.
    QVERIFY2(m_node->ok, qPrintable((*m_node)->ErrorText()));
}

void TestCommTrace::cleanupTestCase() {
    m_node.reset();
    // Leaves the process-wide sink off after the last test, since init switches it on before each
    // one.
    CTraceSink::SetEnabled(false);
}

void TestCommTrace::init() {
    (*m_node)->SetAnswerOverride(nullptr);
    (*m_node)->ClearFrames();
    // With tracing on and the global sink emptied, EventsAfter() with no argument returns only the
    // current test's events.
    CTraceSink::SetEnabled(true);
    CTraceSink::Instance().Clear();
}

void TestCommTrace::decodedFrames_data() {
    // The kind column holds the trace character: '>' for a request, '<' for an answer.
    QTest::addColumn<char>("kind");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("meaning");

    const char request = '>';
    const char answer = '<';
    // Requests: the words of the simulator's frame record.
    QTest::newRow("read registers") << request << F(P("05030201")) << "ReadMultiple 5 2 1";
    QTest::newRow("write registers") << request << F(P("0510010200011234"))
                                     << "WriteMultiple 5 1 2 0001 1234";
    QTest::newRow("read item, two digits") << request << F(P("3F") + "I04\r") << "ReadItem 63 4";
    QTest::newRow("adapter item") << request << F(P("40") + "I90\r") << "ReadItem 64 90";
    QTest::newRow("text command") << request << F(P("3F") + "D1\r") << "Text 63 D1";
    // A byte outside the printable range is written as \x and two hex digits instead of being
    // placed in the line.
    QTest::newRow("text with a control byte") << request << F(P("3F") + "A\tB\r") << "Text 63 A\\x09B";
    // A write whose payload stops before its value bytes is not decoded: the line falls back to
    // "Unknown" followed by every payload byte in hex.
    QTest::newRow("write with a missing value")
        << request << F(P("051001020001")) << "Unknown 05 10 01 02 00 01";
    QTest::newRow("request of another function") << request << F(P("050402")) << "Unknown 05 04 02";
    // Answers.
    QTest::newRow("register values") << answer << F(P("050083020200ABCD0001"))
                                     << "ReadMultiple 5 2 2 status 00 access 00 = ABCD 0001";
    // An odd byte after the register words is shown after "+" rather than dropped.
    QTest::newRow("register values with an odd byte")
        << answer << F(P("05008302020000010F")) << "ReadMultiple 5 2 2 status 00 access 00 = 0001 + 0F";
    QTest::newRow("register write") << answer << F(P("050090010100"))
                                    << "WriteMultiple 5 1 1 status 00 access 00";
    QTest::newRow("access status") << answer << F(P("050090010102"))
                                   << "WriteMultiple 5 1 1 status 00 access 02";
    QTest::newRow("item text") << answer << F(P("3F00") + "DUPMAP:0000FFFF\r")
                               << "Item 63 status 00 \"DUPMAP:0000FFFF\"";
    // 0D is the carriage return that ends an item text, so the quoted text is empty.
    QTest::newRow("empty item text") << answer << F(P("3F000D")) << "Item 63 status 00 \"\"";
    QTest::newRow("adapter status only") << answer << F(P("0536")) << "Answer 5 status 36";
    QTest::newRow("adapter status of a text") << answer << F(P("3F050D")) << "Answer 63 status 05";
    QTest::newRow("one byte") << answer << F(P("05")) << "Unknown 05";
    QTest::newRow("no echo") << answer << F(P("0500AA")) << "Unknown 05 00 AA";
    // Bytes that are not a frame.
    QTest::newRow("wrong start byte") << answer << P("55") + F(P("0536")).mid(1) << "wrong start byte";
    QTest::newRow("cut short") << answer << F(P("0536")).chopped(1) << "wrong length";
    // Index 4 is the byte right after the two payload bytes, which this row expects to be checked
    // as the end byte.
    QTest::newRow("wrong end byte") << answer << F(P("0536")).replace(4, 1, "\x04") << "wrong end byte";
    QTest::newRow("CRC") << answer << Flip(F(P("0536")), -1) << "CRC error";
}

void TestCommTrace::decodedFrames() {
    QFETCH(char, kind);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, meaning);
    // Only kind and bytes are set, because Meaning depends on nothing else.
    TraceEvent event;
    event.kind = static_cast<TraceEvent::Kind>(kind);
    event.bytes = bytes;
    QCOMPARE(event.Meaning(), meaning);
    if (kind == '>') {
        // The simulator's record describes what it received in the same words.
        QCOMPARE(AdpFrameDecoder::DescribeRequest(AdpFrameDecoder::Payload(bytes)), meaning);
    }
}

void TestCommTrace::answerFaults_data() {
    // Requests and answers here are bare payloads, not frames; an empty fault string means
    // AnswerFault accepts the answer.
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("fault");

    const QByteArray read = P("05030201");
    const QByteArray write = P("051001010001");
    const QByteArray item = P("3F") + "I09\r";
    QTest::newRow("read answered") << read << P("0500830201000038") << QString();
    QTest::newRow("write answered") << write << P("050090010100") << QString();
    QTest::newRow("item answered") << item << P("3F00") + "X\r" << QString();
    QTest::newRow("address") << read << P("0600830201000038") << "wrong address echo 6 for 5";
    QTest::newRow("redundant pair") << read << P("0536") << "adapter status 0x36 (redundant pair)";
    // A two-byte answer is read as an adapter status before its length is checked, so 05 gives a
    // status fault, not a length fault.
    QTest::newRow("status before length") << read << P("0505") << "adapter status 0x05";
    // One extra byte on the eight-byte read answer gives "wrong length 9 for 8".
    QTest::newRow("too long") << read << P("050083020100003800") << "wrong length 9 for 8";
    QTest::newRow("function echo") << read << P("0500840201000038") << "wrong echo: function 0x84 for 0x83";
    QTest::newRow("register echo") << read << P("0500830301000038") << "wrong echo: register 3 for 2";
    QTest::newRow("count echo") << write << P("050090010200") << "wrong echo: count 2 for 1";
    QTest::newRow("access status") << write << P("050090010101") << "access status 0x01";
    QTest::newRow("text without CR") << item << P("3F00") + "X"
                                     << "no final CR";
    QTest::newRow("text too short") << item << P("3F") << "answer too short";
}

void TestCommTrace::answerFaults() {
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, answer);
    QFETCH(QString, fault);
    QCOMPARE(AdpFrameDecoder::AnswerFault(request, answer), fault);
}

void TestCommTrace::lineLayout() {
    TraceEvent event;
    // wallMs is shown as time of day with milliseconds and without the date; sinceMs follows after
    // a plus sign.
    event.wallMs = QDateTime(QDate(2026, 12, 13), QTime(4, 5, 6, 7)).toMSecsSinceEpoch();
    event.sinceMs = 12;
    event.kind = TraceEvent::Kind::Request;
    event.bytes = F(P("05030201"));
    QCOMPARE(event.Text(),
             QStringLiteral("04:05:06.007 +12 > 02 04 05 03 02 01 03 15 51 | ReadMultiple 5 2 1"));
    event.kind = TraceEvent::Kind::Outcome;
    event.bytes.clear();
    event.detail = QStringLiteral("cancel");
    // An outcome without bytes puts its detail straight after the bar.
    QCOMPARE(event.Text(), QStringLiteral("04:05:06.007 +12 ! | cancel"));
}

void TestCommTrace::linkLines_data() {
    QTest::addColumn<QString>(
        "operation"); // RM: ReadMultiple(5, 2, 1); WM: WriteMultiple(5, 1, 1, {1}); RI: ReadItem(63, 9)
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QStringList>("lines"); // after the request line; regular expressions
    // The bytes the closing '!' line must carry, compared only when non-empty or for a "0 bytes"
    // time-out.
    QTest::addColumn<QByteArray>("outcomeBytes");

    const QByteArray rm = P("0500830201000038");
    QTest::newRow("read answered") << "RM" << F(rm)
                                   << QStringList{"< ReadMultiple 5 2 1 status 00 access 00 = 0038"}
                                   << QByteArray();
    QTest::newRow("write answered") << "WM" << F(P("050090010100"))
                                    << QStringList{"< WriteMultiple 5 1 1 status 00 access 00"}
                                    << QByteArray();
    QTest::newRow("item answered") << "RI" << F(P("3F00") + "FFFF\r")
                                   << QStringList{"< Item 63 status 00 \"FFFF\""} << QByteArray();
    QTest::newRow("time-out with the bytes so far")
        << "RM" << F(rm).left(5) << QStringList{"! timeout after \\d+ ms, 5 bytes received"} << F(rm).left(5);
    QTest::newRow("silence") << "RM" << QByteArray()
                             << QStringList{"! timeout after \\d+ ms, 0 bytes received"} << QByteArray();
    QTest::newRow("CRC error") << "RM" << Flip(F(rm), -1) << QStringList{"! CRC error"} << Flip(F(rm), -1);
    QTest::newRow("wrong start byte")
        << "RM" << P("55") + F(rm).mid(1) << QStringList{"! wrong start byte"} << P("5508");
    // A frame that passes the frame checks is first traced as an answer; the echo check then adds
    // a fault line.
    QTest::newRow("wrong echo") << "RM" << F(P("0500830301000038"))
                                << QStringList{"< ReadMultiple 5 3 1 status 00 access 00 = 0038",
                                               "! wrong echo: register 3 for 2"}
                                << QByteArray();
    QTest::newRow("adapter status") << "WM" << F(P("0536"))
                                    << QStringList{"< Answer 5 status 36",
                                                   "! adapter status 0x36 \\(redundant pair\\)"}
                                    << QByteArray();
    // Without the CR the payload is not an item text, so the answer line falls back to Unknown
    // before the fault line.
    QTest::newRow("item without CR") << "RI" << F(P("3F00") + "FFFF")
                                     << QStringList{"< Unknown 3F 00 46 46 46 46", "! no final CR"}
                                     << QByteArray();
}

void TestCommTrace::linkLines() {
    QFETCH(QString, operation);
    QFETCH(QByteArray, answer);
    QFETCH(QStringList, lines);
    QFETCH(QByteArray, outcomeBytes);

    (*m_node)->SetAnswerOverride([answer](const QByteArray&) { return std::optional<QByteArray>(answer); });
    CADPCOMInterface link;
    link.SetSettings(m_node->Settings());
    link.Connect();
    // A row expects the operation to throw exactly when its last line is an outcome.
    const bool fails = lines.last().startsWith(u'!');
    try {
        if (operation == QLatin1String("RM")) {
            link.ReadMultiple(5, 2, 1);
        } else if (operation == QLatin1String("WM")) {
            link.WriteMultiple(5, 1, {1});
        } else {
            link.ReadItem(63, 9);
        }
        QVERIFY(!fails);
    } catch (const CPrivateException& error) {
        QVERIFY2(fails, qPrintable(error.message()));
    }
    link.Disconnect();

    const std::vector<TraceEvent> events = CTraceSink::Instance().EventsAfter();
    const QStringList seen = Lines(events);
    // One more than the expected lines, for the request line every row starts with.
    QCOMPARE(seen.size(), lines.size() + 1);
    // The request as the simulator recorded it, then the answer and the outcomes.
    QCOMPARE(seen.first(), QStringLiteral("> ") + (*m_node)->FrameDescriptions().value(0));
    // The request event carries exactly the bytes the node received first.
    QCOMPARE(events.front().bytes, (*m_node)->Frames().at(0).raw);
    for (qsizetype k = 0; k < lines.size(); ++k) {
        // anchoredPattern makes each expectation match the whole line, so "\\d+" stands for the
        // varying wait and parentheses in a row must be escaped.
        const QRegularExpression expected(QRegularExpression::anchoredPattern(lines[k]));
        QVERIFY2(expected.match(seen[k + 1]).hasMatch(), qPrintable(seen[k + 1] + " / " + lines[k]));
    }
    // An answer event must carry the row's answer unchanged. Outcome bytes are compared only when
    // the row gives some or for the silent "0 bytes" row, which must carry an empty array; fault
    // lines that follow a decoded answer are not checked for bytes.
    if (events.back().kind == TraceEvent::Kind::Answer) {
        QCOMPARE(events.back().bytes, answer);
    } else if (!outcomeBytes.isEmpty() || lines.last().contains(QLatin1String("0 bytes"))) {
        QCOMPARE(events.back().bytes, outcomeBytes);
    }
}

void TestCommTrace::staleBytesArePurgedAndShown() {
    CADPCOMInterface link;
    link.SetSettings(m_node->Settings());
    link.Connect();
    // The end of an earlier answer arrives after its exchange had given up on it.
    (*m_node)->InjectRaw(P("AABBCC"));
    // Polls until the injected bytes sit in the link's input; without the wait the request could
    // go out before they arrive and no purge would be traced.
    QTRY_VERIFY(!link.GetSerial().PendingInput().isEmpty());
    link.ReadMultiple(5, 2, 1);
    link.Disconnect();
    const std::vector<TraceEvent> events = CTraceSink::Instance().EventsAfter();
    // The purge is traced before the request and carries the three discarded bytes.
    QCOMPARE(Lines(events).value(0), QStringLiteral("! purged 3 bytes"));
    QCOMPARE(events.front().bytes, P("AABBCC"));
    QCOMPARE(Lines(events).value(1), QStringLiteral("> ReadMultiple 5 2 1"));
}

void TestCommTrace::cancelIsTracedNotAsTimeout() {
    (*m_node)->SetAnswerOverride([](const QByteArray&) { return std::optional<QByteArray>(QByteArray()); });
    CADPCOMInterface link;
    link.SetSettings(m_node->Settings());
    link.Connect();
    // After 100 ms, from another thread, the link is asked to stop the read that is still waiting
    // for an answer.
    std::thread canceller([&link] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        link.RequestCancel();
    });
    QVERIFY_THROWS_EXCEPTION(CPrivateException, link.ReadMultiple(5, 2, 1));
    // The thread holds a reference to link, so it is joined before the link goes out of scope.
    canceller.join();
    link.Disconnect();
    QCOMPARE(Lines(CTraceSink::Instance().EventsAfter()), (QStringList{"> ReadMultiple 5 2 1", "! cancel"}));
}

void TestCommTrace::nothingIsRecordedWhileOff() {
    // Applies to this test only; the next init switches tracing on again.
    CTraceSink::SetEnabled(false);
    CADPCOMInterface link;
    link.SetSettings(m_node->Settings());
    link.Connect();
    link.ReadMultiple(5, 2, 1);
    link.Disconnect();
    QCOMPARE(CTraceSink::Instance().Size(), std::size_t{0});
    // The exchange still took place; only its tracing was skipped.
    QCOMPARE((*m_node)->RequestCount(), 1);
}

void TestCommTrace::sinkKeepsTheNewestAndCountsTheDropped() {
    // A separate sink keeping at most four events, not the process-wide instance that init clears.
    CTraceSink sink(4);
    std::vector<std::uint64_t> heard;
    const int listener =
        sink.AddListener([&heard](const TraceEvent& event) { heard.push_back(event.sequence); });
    // The ten requests get sequence numbers 1 to 10 and the outcome gets 11, so 11 - 4 = 7 are
    // dropped and 8 to 11 remain.
    for (int k = 0; k < 10; ++k) {
        sink.AddRequest(F(P("05030201")));
    }
    // Removed before the outcome, the listener has heard ten events and the last of them is 10.
    sink.RemoveListener(listener);
    sink.AddOutcome(QStringLiteral("cancel"));
    QCOMPARE(sink.Size(), std::size_t{4});
    QCOMPARE(sink.Dropped(), std::uint64_t{7});
    QCOMPARE(heard.size(), std::size_t{10});
    QCOMPARE(heard.back(), std::uint64_t{10});
    std::vector<TraceEvent> kept = sink.EventsAfter();
    QCOMPARE(kept.front().sequence, std::uint64_t{8});
    QCOMPARE(kept.back().sequence, std::uint64_t{11});
    // Only what came after a sequence number; a number older than the kept ones gives all.
    QCOMPARE(sink.EventsAfter(9).size(), std::size_t{2});
    QCOMPARE(sink.EventsAfter(11).size(), std::size_t{0});
    // 2 is older than the oldest kept number 8, so all four kept events come back.
    QCOMPARE(sink.EventsAfter(2).size(), std::size_t{4});
    // Event 11, the outcome, counts as a failure, and nothing follows it.
    QVERIFY(sink.HasFailureAfter(10));
    QVERIFY(!sink.HasFailureAfter(11));
    const std::size_t fourEvents = sink.MemoryBytes();
    QVERIFY(fourEvents > 0);
    sink.AddRequest(F(P("05030201")));
    // The oldest request went out as a new one came in.
    QCOMPARE(sink.MemoryBytes(), fourEvents);
    sink.Clear();
    QCOMPARE(sink.Size(), std::size_t{0});
    QCOMPARE(sink.MemoryBytes(), std::size_t{0});
}

void TestCommTrace::sinkTakesEventsFromManyThreads() {
    // Four writers add 1000 answers each against a capacity of 500, so 3500 are dropped in the
    // end.
    CTraceSink sink(500);
    // The listener runs on the writer threads, hence the atomic counter.
    std::atomic<int> heard{0};
    sink.AddListener([&heard](const TraceEvent&) { ++heard; });
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t) {
        writers.emplace_back([&sink] {
            for (int k = 0; k < 1000; ++k) {
                sink.AddAnswer(F(P("050090010100")));
            }
        });
    }
    // A reader (the window) takes the new events while the writers run.
    std::uint64_t last = 0;
    // Reads until sequence 4000 has been seen; each batch must hold only numbers above the last
    // one read, while events dropped between two reads are never seen.
    while (last < 4000) {
        for (const TraceEvent& event : sink.EventsAfter(last)) {
            QVERIFY(event.sequence > last);
            last = event.sequence;
        }
    }
    for (std::thread& writer : writers) {
        writer.join();
    }
    // Every event reaches the listener, even those the sink later drops.
    QCOMPARE(heard.load(), 4000);
    QCOMPARE(sink.Size(), std::size_t{500});
    QCOMPARE(sink.Dropped(), std::uint64_t{3500});
}

namespace {
// A message handler is a plain function and cannot capture, so it collects into this list.
QStringList g_logged;
void KeepMessage(QtMsgType, const QMessageLogContext& context, const QString& message) {
    // The name must match the category the filter rule below switches on.
    if (QLatin1String(context.category) == QLatin1String("vx.comm")) {
        g_logged << message;
    }
}
} // namespace

void TestCommTrace::loggingCategoryCarriesTheLines() {
    // The category's debug output is off at the start, so only the rule below can switch it on.
    QVERIFY(!lcComm().isDebugEnabled());
    CTraceSink::SetEnabled(false);
    QVERIFY(!CTraceSink::IsOn());
    QLoggingCategory::setFilterRules(QStringLiteral("vx.comm.debug=true"));
    const QtMessageHandler previous = qInstallMessageHandler(KeepMessage);
    // The category alone switches the links' hooks on.
    QVERIFY(CTraceSink::IsOn());
    CADPCOMInterface link;
    link.SetSettings(m_node->Settings());
    link.Connect();
    link.ReadMultiple(5, 2, 1);
    link.Disconnect();
    // Handler and rules are restored before any check, so a failing comparison leaves neither
    // KeepMessage installed nor the category on.
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    // One line for the request and one for the answer.
    QCOMPARE(g_logged.size(), 2);
    // Matches TraceEvent::Text from the kind character on; the start of the line holds the time,
    // which varies.
    QVERIFY2(g_logged[0].endsWith(QLatin1String("> 02 04 05 03 02 01 03 15 51 | ReadMultiple 5 2 1")),
             qPrintable(g_logged[0]));
    QVERIFY(g_logged[1].contains(QLatin1String(" < ")));
}

QTEST_GUILESS_MAIN(TestCommTrace)
#include "tst_commtrace.moc"
