/*
 * Table-driven Qt test of FormatInserts. Each row pairs a pattern with its expected output, and
 * format() runs every pattern against the same five arguments, then compares the two. The rows
 * cover the parts of a pattern: conversions written between exclamation marks, with width,
 * precision, flags and length modifiers; the escapes %n, %t, %r, %%, %!, %. and "% "; and %0,
 * which ends the output. Other rows check that an insert with no argument, an unclosed format or
 * an unknown conversion is left as written.
 */
#include "foundation/MessageInserts.h"

#include <QTest>

class TestMessageInserts : public QObject {
    Q_OBJECT
private slots:
    void format_data();
    void format();
};

void TestMessageInserts::format_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected");
    // Arguments of every row: "A134", 42, -7, "", 255
    QTest::newRow("plain text") << "no inserts"
                                << "no inserts";
    QTest::newRow("text insert with !s!") << "card %1!s! ok"
                                          << "card A134 ok";
    QTest::newRow("bare insert of text") << "%1"
                                         << "A134";
    QTest::newRow("bare insert of number") << "%2"
                                           << "42";
    QTest::newRow("signed decimal") << "%3!d!"
                                    << "-7";
    // -7 read as a 32-bit unsigned value is 2^32 - 7 = 4294967289.
    QTest::newRow("unsigned of negative") << "%3!u!"
                                          << "4294967289";
    // 255 in upper-case hex is FF, and the 04 width pads it with zeros to 00FF.
    QTest::newRow("hex width zero pad") << "0x%5!04X!"
                                        << "0x00FF";
    QTest::newRow("lower hex") << "%5!x!"
                               << "ff";
    QTest::newRow("width right aligned") << "[%2!5d!]"
                                         << "[   42]";
    QTest::newRow("width left aligned") << "[%1!-6s!]"
                                        << "[A134  ]";
    QTest::newRow("precision on text") << "%1!.2s!"
                                       << "A1";
    // Zero padding goes after the sign, and the sign counts toward the width of 5: "-" plus
    // "0007".
    QTest::newRow("zero pad negative") << "%3!05d!"
                                       << "-0007";
    QTest::newRow("empty text insert") << "<%4!s!>"
                                       << "<>";
    QTest::newRow("line break") << "a%nb"
                                << "a\nb";
    QTest::newRow("tab and return") << "a%tb%rc"
                                    << "a\tb\rc";
    QTest::newRow("percent escape") << "100%%"
                                    << "100%";
    // The pattern runs "%!", " ", "%.", " ", "% ", " x". Each escape gives its own mark, so three
    // spaces end up between the "." and the "x".
    QTest::newRow("escaped marks") << "%! %. %  x"
                                   << "! .   x";
    QTest::newRow("%0 ends output") << "abc%0def"
                                    << "abc";
    QTest::newRow("order of inserts") << "%2 %1"
                                      << "42 A134";
    QTest::newRow("repeated insert") << "%1/%1"
                                     << "A134/A134";
    // There is no ninth argument, so the whole insert stays, including its "!s!".
    QTest::newRow("missing argument kept") << "x%9!s!y"
                                           << "x%9!s!y";
    QTest::newRow("insert zero-numbered two digits") << "%6"
                                                     << "%6";
    // Without a closing "!", only %1 is replaced and "!s" is copied as plain text.
    QTest::newRow("unterminated format") << "%1!s"
                                       << "A134!s";
    // An unknown conversion letter still replaces %1 with the bare value, but "!q!" is kept.
    QTest::newRow("unknown conversion") << "%1!q!"
                                        << "A134!q!";
    QTest::newRow("three digits") << "%123"
                                  << "%123";
    QTest::newRow("trailing percent") << "end%"
                                      << "end%";
    // The l and I64 length modifiers are accepted and do not change the printed value.
    QTest::newRow("long length modifier") << "%2!ld! %2!I64d!"
                                          << "42 42";
    QTest::newRow("number as text") << "%2!s!"
                                    << "42";
    // %4 is the empty string, so the message ends with the line break from %n.
    QTest::newRow("resource file message") << "Can't read resource file \"%1!s!\".%n%4!s!"
                                           << "Can't read resource file \"A134\".\n";
}

void TestMessageInserts::format() {
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
    // The list is one-based from the pattern's view: %1 is "A134", %3 is -7, %4 is the empty
    // string and %5 is 255.
    const QString result = FormatInserts(pattern, {QStringLiteral("A134"), 42LL, -7LL, QString(), 255LL});
    QCOMPARE(result, expected);
}

QTEST_GUILESS_MAIN(TestMessageInserts)
#include "tst_messageinserts.moc"
