/*
 * Tests CGICommandParser through data tables. A text is split at its first colon into a name and a
 * value part, and the value part converts to a 32-bit unsigned number as decimal or as
 * hexadecimal. Each conversion either returns a value or throws CPrivateException with a fixed
 * message and FailureKind::BadAnswer, and conversions checks both paths for every row. SetText
 * splits a new text without keeping anything from the one before.
 */
#include "comm/CGICommandParser.h"
#include "foundation/CPrivateException.h"

#include <QTest>

// The GI command parser as tables.
class TestGICommandParser : public QObject {
    Q_OBJECT
private slots:
    void split_data();
    void split();
    void conversions_data();
    void conversions();
    void emptyConstructionAndResplit();
};

void TestGICommandParser::split_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::newRow("active-card map") << "DUPMAP:0000FFFF"
                                     << "DUPMAP"
                                     << "0000FFFF";
    QTest::newRow("loop test") << "DLPON:1"
                               << "DLPON"
                               << "1";
    // Without a colon the name is empty and the whole text is the value part.
    QTest::newRow("no colon") << "DUPMAP0000FFFF"
                              << ""
                              << "DUPMAP0000FFFF";
    QTest::newRow("empty") << ""
                           << ""
                           << "";
    QTest::newRow("only a colon") << ":"
                                  << ""
                                  << "";
    QTest::newRow("empty name") << ":12"
                                << ""
                                << "12";
    QTest::newRow("empty value") << "NAME:"
                                 << "NAME"
                                 << "";
    // Only the first colon splits; later colons stay in the value part.
    QTest::newRow("only the first colon splits") << "DMAC1:00:80:4C:"
                                                 << "DMAC1"
                                                 << "00:80:4C:";
    // Splitting trims nothing, so blanks stay on both sides of name and value.
    QTest::newRow("blanks are kept") << " A : b "
                                     << " A "
                                     << " b ";
}

void TestGICommandParser::split() {
    QFETCH(QString, text);
    QFETCH(QString, name);
    QFETCH(QString, value);
    CGICommandParser parser(text);
    QCOMPARE(parser.GetName(), name);
    QCOMPARE(parser.GetValuePart(), value);
}

void TestGICommandParser::conversions_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("decimalOk");
    QTest::addColumn<uint>("decimal");
    QTest::addColumn<bool>("hexOk");
    QTest::addColumn<uint>("hex");
    // Each row says, for decimal and then for hex, whether the conversion succeeds and what it
    // returns; the value column of a failing conversion is 0 and not compared.
    QTest::newRow("DUPMAP 0000FFFF") << "DUPMAP:0000FFFF" << false << 0u << true << 65535u;
    QTest::newRow("decimal 1") << "DLPON:1" << true << 1u << true << 1u;
    // The same digits read differently: 30 as decimal, 0x30 = 48 as hex.
    QTest::newRow("decimal 30") << "TIMEOUT:30" << true << 30u << true << 0x30u;
    QTest::newRow("all ones hex") << "SCAN:FFFFFFFF" << false << 0u << true << 0xFFFFFFFFu;
    QTest::newRow("lower-case hex") << "X:ffff" << false << 0u << true << 0xFFFFu;
    // A 0x or 0X prefix is taken only by the hex conversion and needs at least one digit after it.
    QTest::newRow("0x prefix") << "X:0x1F" << false << 0u << true << 31u;
    QTest::newRow("0X prefix") << "X:0X1f" << false << 0u << true << 31u;
    QTest::newRow("0x without digits") << "X:0x" << false << 0u << false << 0u;
    // Leading blanks and tabs are skipped, while a trailing blank makes both conversions fail.
    QTest::newRow("leading blanks") << "X: \t42" << true << 42u << true << 0x42u;
    QTest::newRow("trailing blank fails") << "X:42 " << false << 0u << false << 0u;
    QTest::newRow("plus sign") << "X:+7" << true << 7u << true << 7u;
    // A minus sign negates modulo 2^32: -1 gives 0xFFFFFFFF, and hex -FF gives 2^32 - 255 =
    // 0xFFFFFF01.
    QTest::newRow("minus negates modulo 2^32") << "X:-1" << true << 0xFFFFFFFFu << true << 0xFFFFFFFFu;
    QTest::newRow("minus two") << "X:-2" << true << 0xFFFFFFFEu << true << 0xFFFFFFFEu;
    QTest::newRow("largest 32-bit") << "X:4294967295" << true << 4294967295u << true << 0xFFFFFFFFu;
    // A value beyond 32 bits saturates at 0xFFFFFFFF instead of wrapping, also for -4294967296 and
    // for the nine hex digits 123456789.
    QTest::newRow("too large gives all ones") << "X:4294967296" << true << 0xFFFFFFFFu << true << 0xFFFFFFFFu;
    QTest::newRow("much too large") << "X:99999999999999999999" << true << 0xFFFFFFFFu << true << 0xFFFFFFFFu;
    QTest::newRow("too large hex") << "X:123456789" << true << 123456789u << true << 0xFFFFFFFFu;
    QTest::newRow("largest hex") << "X:FFFFFFFF" << false << 0u << true << 0xFFFFFFFFu;
    QTest::newRow("hex with a minus") << "X:-FF" << false << 0u << true << 0xFFFFFF01u;
    // Overflow depends on the value, not the digit count: sixteen digits with leading zeros still
    // give 12.
    QTest::newRow("leading zeros do not overflow") << "X:0000000000000012" << true << 12u << true << 0x12u;
    QTest::newRow("too large negative") << "X:-4294967296" << true << 0xFFFFFFFFu << true << 0xFFFFFFFFu;
    QTest::newRow("empty value") << "X:" << false << 0u << false << 0u;
    QTest::newRow("only a colon") << ":" << false << 0u << false << 0u;
    QTest::newRow("no colon: whole text") << "123" << true << 123u << true << 0x123u;
    QTest::newRow("only blanks") << "X:   " << false << 0u << false << 0u;
    QTest::newRow("only a sign") << "X:-" << false << 0u << false << 0u;
    QTest::newRow("letters") << "X:abc" << false << 0u << true << 0xABCu;
    QTest::newRow("decimal point") << "X:3.0" << false << 0u << false << 0u;
    // The value part is "1:2", whose colon makes both conversions fail.
    QTest::newRow("further colon") << "X:1:2" << false << 0u << false << 0u;
    QTest::newRow("zero") << "X:0" << true << 0u << true << 0u;
}

void TestGICommandParser::conversions() {
    QFETCH(QString, text);
    QFETCH(bool, decimalOk);
    QFETCH(uint, decimal);
    QFETCH(bool, hexOk);
    QFETCH(uint, hex);
    const CGICommandParser parser(text);
    // If a conversion returns, the row must expect success and the value must match; if it throws,
    // the row must expect failure and the exception must carry the fixed message and kind.
    try {
        const std::uint32_t value = parser.GetDecimalValue();
        QVERIFY2(decimalOk, "decimal conversion should fail");
        // Cast so both QCOMPARE arguments have the same type.
        QCOMPARE(uint(value), decimal);
    } catch (const CPrivateException& e) {
        QVERIFY2(!decimalOk, qPrintable(e.message()));
        QCOMPARE(e.message(), QStringLiteral("gi dec value error"));
        QCOMPARE(e.kind(), FailureKind::BadAnswer);
    }
    try {
        const std::uint32_t value = parser.GetHexValue();
        QVERIFY2(hexOk, "hexadecimal conversion should fail");
        QCOMPARE(uint(value), hex);
    } catch (const CPrivateException& e) {
        QVERIFY2(!hexOk, qPrintable(e.message()));
        QCOMPARE(e.message(), QStringLiteral("gi hex value error"));
        QCOMPARE(e.kind(), FailureKind::BadAnswer);
    }
}

void TestGICommandParser::emptyConstructionAndResplit() {
    CGICommandParser parser;
    QCOMPARE(parser.GetName(), QString());
    QCOMPARE(parser.GetValuePart(), QString());
    // The empty value part of a default parser makes the decimal conversion throw.
    QVERIFY_THROWS_EXCEPTION(CPrivateException, parser.GetDecimalValue());
    parser.SetText(QStringLiteral("A:1"));
    QCOMPARE(parser.GetName(), QStringLiteral("A"));
    // A text without a colon clears the name left by the previous text.
    parser.SetText(QStringLiteral("plain"));
    QCOMPARE(parser.GetName(), QString());
    QCOMPARE(parser.GetValuePart(), QStringLiteral("plain"));
}

QTEST_GUILESS_MAIN(TestGICommandParser)
#include "tst_giparser.moc"
