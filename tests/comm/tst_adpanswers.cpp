/*
 * Checks how CADPCOMInterface judges the bytes a node sends back, with one table row per answer.
 * One SimulatedNode serves the whole test case. init clears its answer override and frame log
 * before every row, and each row installs an override that returns the row's bytes whatever the
 * request. answers runs ReadMultiple, WriteMultiple or ReadItem on a fresh link and compares the
 * result, or the exception's message and kind, with the row. writeItemFailures gives the selection
 * and the command of WriteItem separate answers and checks how many requests went out. P, F,
 * WithEndByte, Flip and SetByte build the good and the damaged answers.
 */
#include "comm/CADPCOMInterface.h"
#include "comm/CModbusCRC.h"
#include "comm/CommFixture.h"
#include "foundation/CPrivateException.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

// Every answer check of as a table: the simulated node answers each request with the
// bytes of the row, and the transaction must succeed with the row's result or fail with
// "adpcom.comfail" around the row's inner message.
class TestAdpAnswers : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void answers_data();
    void answers();
    void writeItemFailures_data();
    void writeItemFailures();

private:
    // Handed to SetUpEnvironment in initTestCase and kept for the whole run. QTemporaryDir removes
    // the directory when the test object is destroyed.
    QTemporaryDir m_dir;
    // One node shared by every row. m_node->ok reads the wrapper's own flag, while (*m_node)->
    // goes through the wrapper's operator-> to reach the node.
    std::unique_ptr<commtest::SimulatedNode> m_node;
};

namespace {
// Turns hex text into raw bytes; for example, "0536" gives the two bytes 0x05 and 0x36.
QByteArray P(const char* hex) {
    return QByteArray::fromHex(hex);
}

// Frames a payload the way the interface does, so a row varies only the part its name points at.
// The frame adds five bytes (start, length, end and two CRC bytes), so the eight-byte rm becomes
// 13 bytes.
QByteArray F(const QByteArray& payload) {
    return CADPCOMInterface::BuildFrame(payload);
}

// The kind that the failure of a transaction carries, by the inner message it wraps: callers tell
// a silent node from a garbled answer and from a refusal by it.
FailureKind KindOf(const QString& innerKey) {
    if (innerKey == QLatin1String("adpcom.timeout")) {
        return FailureKind::Timeout;
    }
    // A CRC mismatch and a malformed answer both count as a bad answer, not as a status from the
    // adapter.
    if (innerKey == QLatin1String("adpcom.invres") || innerKey == QLatin1String("adpcom.crcerr")) {
        return FailureKind::BadAnswer;
    }
    return FailureKind::AdapterStatus; // "adpcom.errcode", "adpcom.adpfail", "adpcom.redundantfail"
}

// A frame with its own CRC but another end byte.
QByteArray WithEndByte(const QByteArray& payload, char end) {
    // Start byte, length, payload and the chosen end byte come first. The CRC over all of them is
    // then appended low byte first, so the end byte is the only wrong part.
    QByteArray frame;
    frame.append('\x02').append(static_cast<char>(payload.size())).append(payload).append(end);
    const std::uint16_t crc = CModbusCRC::Compute(frame);
    return frame.append(static_cast<char>(crc & 0xFF)).append(static_cast<char>(crc >> 8));
}

QByteArray Flip(QByteArray bytes, qsizetype index) {
    // A negative index counts from the end: Flip(F(rm), -2) hits byte 11 of 13, the CRC low byte.
    // XOR with 0x01 changes only the lowest bit, so the byte always differs.
    if (index < 0) {
        index += bytes.size();
    }
    bytes[index] = static_cast<char>(bytes.at(index) ^ 0x01);
    return bytes;
}

// Overwrites one byte without recomputing the CRC, so the CRC no longer matches either.
QByteArray SetByte(QByteArray bytes, qsizetype index, int value) {
    bytes[index] = static_cast<char>(value);
    return bytes;
}
} // namespace

// Runs once before any row. A node that failed to start stops the whole test case and reports its
// error text.
void TestAdpAnswers::initTestCase() {
    QVERIFY(m_dir.isValid());
    QVERIFY(commtest::SetUpEnvironment(m_dir));
    m_node = std::make_unique<commtest::SimulatedNode>();
    QVERIFY2(m_node->ok, qPrintable((*m_node)->ErrorText()));
}

// Releases the shared node at the end of the test case, before the test object and its m_dir go
// away.
void TestAdpAnswers::cleanupTestCase() {
    m_node.reset();
}

// Runs before every row of both tables, so no override or logged frame from an earlier row reaches
// the next one.
void TestAdpAnswers::init() {
    (*m_node)->SetAnswerOverride(nullptr);
    (*m_node)->ClearFrames();
}

void TestAdpAnswers::answers_data() {
    QTest::addColumn<QString>(
        "operation"); // RM: ReadMultiple(5, 2, count); WM: WriteMultiple(5, 1, 1, {1}); RI: ReadItem(63, 9)
    QTest::addColumn<int>("count");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("innerKey"); // empty: success
    QTest::addColumn<int>("errorCode");    // insert of "adpcom.errcode"
    QTest::addColumn<std::vector<int>>("values");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("slow"); // ends by a read time-out

    // The good answer to ReadMultiple(5, 2, 1). Most RM rows change one byte of it or of its
    // frame, and the row name says which check the change should trip.
    const QByteArray rm = P("0500830201000038");
    const std::vector<int> none;
    // Success rows have no inner key, error code 0 and are never slow.
    auto ok = [&](const char* name, const QString& op, int count, const QByteArray& answer,
                  std::vector<int> values, const QString& text = QString()) {
        QTest::newRow(name) << op << count << answer << QString() << 0 << values << text << false;
    };
    // Failure rows carry no values or text. slow marks the rows that can end only by the read
    // time-out.
    auto bad = [&](const char* name, const QString& op, int count, const QByteArray& answer, const char* key,
                   int code = 0, bool slow = false) {
        QTest::newRow(name) << op << count << answer << QString::fromLatin1(key) << code << none << QString()
                            << slow;
    };

    // ReadMultiple
    ok("RM ok", "RM", 1, F(rm), {0x38});
    // The register bytes after the six-byte head are read in pairs, high byte first: 0001, ABCD
    // and FFFF give 1, 0xABCD and 0xFFFF.
    ok("RM three registers", "RM", 3, F(P("050083020300") + P("0001ABCDFFFF")), {1, 0xABCD, 0xFFFF});
    ok("RM bytes after the frame are ignored", "RM", 1, F(rm) + "XYZ", {0x38});
    // The start byte also lies under the CRC, yet the row expects invres rather than crcerr or a
    // time-out.
    bad("RM wrong start byte", "RM", 1, P("55") + F(rm).mid(1), "adpcom.invres");
    bad("RM no answer", "RM", 1, QByteArray(), "adpcom.timeout", 0, true);
    bad("RM start byte only", "RM", 1, P("02"), "adpcom.timeout", 0, true);
    bad("RM header only", "RM", 1, F(rm).left(2), "adpcom.timeout", 0, true);
    // A frame that never completes can end only when the read time-out expires. chopped(1) removes
    // the CRC high byte.
    bad("RM body one byte short", "RM", 1, F(rm).chopped(1), "adpcom.timeout", 0, true);
    // WithEndByte recomputes the CRC, so only the end-byte check can catch this answer.
    bad("RM end byte wrong though the CRC matches", "RM", 1, WithEndByte(rm, '\x04'), "adpcom.invres");
    // Index -2 is byte 11 of the 13-byte frame; -1 in the next row is byte 12, the CRC high byte.
    bad("RM CRC low byte wrong", "RM", 1, Flip(F(rm), -2), "adpcom.crcerr");
    bad("RM CRC high byte wrong", "RM", 1, Flip(F(rm), -1), "adpcom.crcerr");
    // Index 9 is the last of the eight payload bytes (indexes 2 to 9), so only the CRC reveals the
    // change.
    bad("RM payload byte corrupted", "RM", 1, Flip(F(rm), 9), "adpcom.crcerr");
    // Index -3 is the end byte and -1 the CRC high byte. The expected invres shows the end byte is
    // judged before the CRC.
    bad("RM end byte and CRC wrong", "RM", 1, Flip(Flip(F(rm), -3), -1), "adpcom.invres");
    // Length 7 against eight payload bytes, with a CRC that no longer matches; invres is expected.
    bad("RM length byte too small", "RM", 1, SetByte(F(rm), 1, 0x07), "adpcom.invres");
    bad("RM address echo wrong", "RM", 1, F(P("0600830201000038")), "adpcom.invres");
    bad("RM status 0x36", "RM", 1, F(P("0536")), "adpcom.redundantfail");
    bad("RM status 0x36 in a full answer", "RM", 1, F(P("0536830201000038")), "adpcom.redundantfail");
    bad("RM status 5", "RM", 1, F(P("0505")), "adpcom.errcode", 5);
    bad("RM status 255", "RM", 1, F(P("05FF830201000038")), "adpcom.errcode", 255);
    bad("RM address checked before status", "RM", 1, F(P("0605")), "adpcom.invres");
    bad("RM status checked before length", "RM", 1, F(P("05360000")), "adpcom.redundantfail");
    // The frame itself is complete, so a payload too short to hold a status is invres, not a
    // time-out.
    bad("RM one payload byte", "RM", 1, F(P("05")), "adpcom.invres");
    bad("RM empty payload", "RM", 1, F(QByteArray()), "adpcom.invres");
    // count 3 fixes the expected size at the six-byte head plus 3 × 2 register bytes, so one
    // register too many or too few is invres.
    bad("RM four registers for three", "RM", 3, F(P("050083020300") + P("0001000200030004")),
        "adpcom.invres");
    bad("RM one register short", "RM", 3, F(P("050083020300") + P("00010002")), "adpcom.invres");
    bad("RM function echo wrong", "RM", 1, F(P("0500840201000038")), "adpcom.invres");
    bad("RM request code as echo", "RM", 1, F(P("0500030201000038")), "adpcom.invres");
    bad("RM register echo wrong", "RM", 1, F(P("0500830301000038")), "adpcom.invres");
    bad("RM count echo wrong", "RM", 1, F(P("0500830202000038")), "adpcom.invres");
    // Only this byte differs from rm, and 01 there fails as adpfail. The two rows after it show
    // this byte is judged only once the echoes and the length have passed.
    bad("RM access status 1", "RM", 1, F(P("0500830201010038")), "adpcom.adpfail");
    bad("RM access status after the echo checks", "RM", 1, F(P("0500830301010038")), "adpcom.invres");
    bad("RM access status after the length check", "RM", 1, F(P("050083020101")), "adpcom.invres");

    // WriteMultiple
    const QByteArray wm = P("050090010100");
    ok("WM ok", "WM", 1, F(wm), none);
    bad("WM seven bytes", "WM", 1, F(wm + P("00")), "adpcom.invres");
    bad("WM request code as echo", "WM", 1, F(P("050010010100")), "adpcom.invres");
    bad("WM read echo", "WM", 1, F(P("050083010100")), "adpcom.invres");
    bad("WM register echo wrong", "WM", 1, F(P("050090020100")), "adpcom.invres");
    bad("WM count echo wrong", "WM", 1, F(P("050090010200")), "adpcom.invres");
    bad("WM access status 2", "WM", 1, F(P("050090010102")), "adpcom.adpfail");
    bad("WM status 0x36", "WM", 1, F(P("0536")), "adpcom.redundantfail");
    bad("WM status 0x10", "WM", 1, F(P("0510")), "adpcom.errcode", 16);
    bad("WM address echo wrong", "WM", 1, F(P("040090010100")), "adpcom.invres");
    bad("WM no answer", "WM", 1, QByteArray(), "adpcom.timeout", 0, true);
    bad("WM CRC wrong", "WM", 1, Flip(F(wm), -1), "adpcom.crcerr");

    // ReadItem
    const QByteArray item = P("3F00") + "DUPMAP:0000FFFF" + "\r";
    ok("RI ok", "RI", 1, F(item), none, "DUPMAP:0000FFFF");
    ok("RI empty text", "RI", 1, F(P("3F000D")), none, "");
    // The text ends at the first zero byte; everything after it, including the final carriage
    // return, is dropped.
    ok("RI text stops at a zero byte", "RI", 1, F(P("3F00") + "AB" + P("00") + "CD\r"), none, "AB");
    // Text bytes are read as Latin-1, so 0xE9 and 0xFF become U+00E9 and U+00FF. The expected
    // string spells them in UTF-8.
    ok("RI Latin-1 bytes", "RI", 1, F(P("3F00E9FF0D")), none, QString::fromUtf8("\xC3\xA9\xC3\xBF"));
    // Only the last byte is stripped as the terminator; an earlier carriage return stays in the
    // text.
    ok("RI carriage return inside the text", "RI", 1, F(P("3F00") + "A\rB\r"), none, "A\rB");
    bad("RI final carriage return missing", "RI", 1, F(P("3F00") + "DUPMAP:0000FFFF"), "adpcom.invres");
    bad("RI two bytes only", "RI", 1, F(P("3F00")), "adpcom.invres");
    bad("RI one byte", "RI", 1, F(P("3F")), "adpcom.invres");
    bad("RI empty payload", "RI", 1, F(QByteArray()), "adpcom.invres");
    bad("RI status 5", "RI", 1, F(P("3F05") + "x\r"), "adpcom.errcode", 5);
    // With status 0x36 the missing terminator is not judged.
    bad("RI status 0x36 without final byte", "RI", 1, F(P("3F36")), "adpcom.redundantfail");
    // The character '6' is the byte 0x36, so an ASCII status digit counts the same as the raw
    // status byte.
    bad("RI status ASCII 6", "RI", 1, F(P("3F") + "6\r"), "adpcom.redundantfail");
    bad("RI address echo wrong", "RI", 1, F(P("4000") + "DUPMAP:0\r"), "adpcom.invres");
    // The end byte is set to 0x02, with a CRC computed to match.
    bad("RI end byte wrong though the CRC matches", "RI", 1, WithEndByte(item, '\x02'), "adpcom.invres");
    bad("RI CRC wrong", "RI", 1, Flip(F(item), -2), "adpcom.crcerr");
    bad("RI no answer", "RI", 1, QByteArray(), "adpcom.timeout", 0, true);
}

// Runs one row: every request gets the row's bytes, the expected failure text is built from the
// row, and the single call is timed so slow rows can be held to the time-out.
void TestAdpAnswers::answers() {
    QFETCH(QString, operation);
    QFETCH(int, count);
    QFETCH(QByteArray, answer);
    QFETCH(QString, innerKey);
    QFETCH(int, errorCode);
    QFETCH(std::vector<int>, values);
    QFETCH(QString, text);
    QFETCH(bool, slow);

    (*m_node)->SetAnswerOverride([answer](const QByteArray&) { return std::optional<QByteArray>(answer); });
    // A new link per row against the shared node, so no link state carries over between rows.
    CADPCOMInterface link;
    link.SetSettings(m_node->Settings());
    link.Connect();

    QString expected;
    if (!innerKey.isEmpty()) {
        // Only adpcom.errcode takes an insert; for "RM status 5" the inner text is built with 5.
        const QString inner = innerKey == QLatin1String("adpcom.errcode")
                                  ? commtest::Text(innerKey, {static_cast<long long>(errorCode)})
                                  : commtest::Text(innerKey);
        QVERIFY(!inner.isEmpty());
        // The expected text names the operation with the same address, register and count as the
        // call below, for example ReadMultiple 5, 2, count.
        if (operation == QLatin1String("RM")) {
            expected = commtest::ComFail(QStringLiteral("ReadMultiple"), 5, 2, count, inner);
        } else if (operation == QLatin1String("WM")) {
            expected = commtest::ComFail(QStringLiteral("WriteMultiple"), 5, 1, 1, inner);
        } else {
            // ReadItem failures are reported as Item, with the item in place of the register and a
            // count of 1.
            expected = commtest::ComFail(QStringLiteral("Item"), 63, 9, 1, inner);
        }
    }

    QElapsedTimer clock;
    clock.start();
    try {
        if (operation == QLatin1String("RM")) {
            const std::vector<std::uint16_t> read = link.ReadMultiple(5, 2, count);
            // Reached only on success, so a row that expects a failure fails here.
            QVERIFY2(innerKey.isEmpty(), "the transaction should have failed");
            QCOMPARE(std::vector<int>(read.begin(), read.end()), values);
        } else if (operation == QLatin1String("WM")) {
            link.WriteMultiple(5, 1, {1});
            QVERIFY2(innerKey.isEmpty(), "the transaction should have failed");
        } else {
            const QString result = link.ReadItem(63, 9);
            QVERIFY2(innerKey.isEmpty(), "the transaction should have failed");
            QCOMPARE(result, text);
        }
    } catch (const CPrivateException& e) {
        // A success row that throws fails, with the exception's message as the reason.
        QVERIFY2(!innerKey.isEmpty(), qPrintable(e.message()));
        QCOMPARE(e.message(), expected);
        QCOMPARE(e.kind(), KindOf(innerKey));
    }
    // A failure that ends by the read time-out has waited for it; how soon the other failures are
    // found is a figure of bench_link_answers, not a property a busy machine can keep.
    if (slow) {
        // 950 ms is a little under the 1000 ms read time-out the link sets on the port, leaving
        // room for timer granularity.
        QVERIFY2(clock.elapsed() >= 950, qPrintable(QString::number(clock.elapsed())));
    }
    // Exactly one request went out, and the port stays open after a failure.
    QCOMPARE((*m_node)->RequestCount(), 1);
    QVERIFY(link.GetSerial().IsOpen());
}

// requests is how many frames reach the node: 2 for selection plus command, 1 when the selection
// already fails.
void TestAdpAnswers::writeItemFailures_data() {
    QTest::addColumn<QByteArray>("selectAnswer");
    QTest::addColumn<QByteArray>("commandAnswer");
    QTest::addColumn<QString>("innerKey");
    QTest::addColumn<int>("requests");
    QTest::addColumn<QString>("text");
    // The good selection answer, reused by every row whose failure lies in the command.
    const QByteArray select = F(P("3F00") + "DSET:0\r");
    // WriteItem returns the command's answer text, DSET:1, not the selection's DSET:0.
    QTest::newRow("ok") << select << F(P("3F00") + "DSET:1\r") << QString() << 2 << "DSET:1";
    // Status 3 on the selection stops WriteItem before the command, so the empty command answer is
    // never used.
    QTest::newRow("select fails: no command") << F(P("3F03")) << QByteArray() << "adpcom.errcode" << 1 << "";
    QTest::newRow("command without final byte")
        << select << F(P("3F00") + "DSET:1") << "adpcom.invres" << 2 << "";
    QTest::newRow("command status 0x36") << select << F(P("3F36")) << "adpcom.redundantfail" << 2 << "";
    QTest::newRow("command CRC wrong")
        << select << Flip(F(P("3F00") + "DSET:1\r"), -1) << "adpcom.crcerr" << 2 << "";
}

void TestAdpAnswers::writeItemFailures() {
    QFETCH(QByteArray, selectAnswer);
    QFETCH(QByteArray, commandAnswer);
    QFETCH(QString, innerKey);
    QFETCH(int, requests);
    QFETCH(QString, text);
    (*m_node)->SetAnswerOverride([=](const QByteArray& request) {
        return std::optional<QByteArray>(request.size() == 5 && request.at(1) == 'I' ? selectAnswer
                                                                                     : commandAnswer);
    });
    CADPCOMInterface link;
    link.SetSettings(m_node->Settings());
    link.Connect();
    try {
        QCOMPARE(link.WriteItem(63, 1, QStringLiteral("D1")), text);
        QVERIFY(innerKey.isEmpty());
    } catch (const CPrivateException& e) {
        // The selection row fails with status 3, the only error code in this table.
        const QString inner = innerKey == QLatin1String("adpcom.errcode") ? commtest::Text(innerKey, {3LL})
                                                                          : commtest::Text(innerKey);
        // Selection and command both report as Item 63 1 with count 1, so the message alone does
        // not tell which one failed.
        QCOMPARE(e.message(), commtest::ComFail(QStringLiteral("Item"), 63, 1, 1, inner));
        QCOMPARE(e.kind(), KindOf(innerKey));
    }
    QCOMPARE((*m_node)->RequestCount(), requests);
    // The node logs the selection as a ReadItem of the item and the command as Text with the
    // value.
    QStringList expected{QStringLiteral("ReadItem 63 1")};
    if (requests == 2) {
        expected << QStringLiteral("Text 63 D1");
    }
    QCOMPARE((*m_node)->FrameDescriptions(), expected);
}

QTEST_GUILESS_MAIN(TestAdpAnswers)
#include "tst_adpanswers.moc"
