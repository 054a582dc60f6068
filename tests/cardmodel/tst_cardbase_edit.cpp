// Setting parameter values: typed text, numbers and spin steps, with the limit checks, the model's
// own rules, the modified marks and the hooks; a rejected value leaves the register image as it was.
#include "cardmodel/CQuestionPrompter.h"
#include "cardmodel/CardBaseTestCard.h"
#include "cardmodel/TestCardLanguage.h"
#include "foundation/CPrivateException.h"

#include <QTest>
#include <clocale>

using namespace TestCardTable;

namespace {

// Runs an edit; returns the message of the failure or an empty text. Every refusal of an edit is
// of the kind ValueRefused; any other kind shows in the returned text.
template <typename Edit> QString Failure(Edit edit) {
    // Only CPrivateException is caught here; any other exception leaves the lambda and fails the
    // running test function.
    try {
        edit();
    } catch (const CPrivateException& error) {
        // A cancel comes back as a fixed marker, so no expected refusal text can be mistaken for
        // it.
        if (error.isCancel()) {
            return QStringLiteral("(cancel)");
        }
        // Prefixing the numeric kind makes a failure of the wrong kind differ from every expected
        // text, even when its message matches one.
        if (error.kind() != FailureKind::ValueRefused) {
            return QStringLiteral("(kind %1) ").arg(static_cast<int>(error.kind())) + error.message();
        }
        return error.message();
    }
    // The edit returned normally; the data tables write "" for accepted rows.
    return {};
}

// Answers each yes/no question with the value held in answer and keeps each question text and its
// preselection in order, so a test can check how many questions were asked and what they said.
class ScriptedPrompter : public CQuestionPrompter {
public:
    bool AskYesNo(const QString& text, bool defaultYes) override {
        questions << text;
        defaults << defaultYes;
        return answer;
    }
    bool answer = false;
    QStringList questions;
    QList<bool> defaults;
};

} // namespace

// Each test function builds its own fresh CTestCard, so register images, marks and hook counters
// never carry over from one data row to the next.
class TestCardBaseEdit : public QObject {
    Q_OBJECT
private slots:
    // The expected refusals such as "rangeerr|Cut|0.0|5.0" are the texts produced under this
    // language file: a key followed by its arguments, joined by '|'.
    void initTestCase() { QVERIFY(m_language.Load(QStringLiteral("TestCardBase.lng"))); }
    void setValueText_data();
    void setValueText();
    void parseIgnoresNumericLocale();
    void setValue_data();
    void setValue();
    void stepValue_data();
    void stepValue();
    void locks();
    void confirmUnsupportedParameter();

private:
    TestCardLanguage m_language;
};

void TestCardBaseEdit::setValueText_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error"); // empty: accepted
    QTest::addColumn<quint32>("value"); // GetValue afterwards when accepted

    // Rows with decimals: floating-point text, a small lift against rounding, then truncation.
    QTest::newRow("decimals: stored scaled") << int(Cut) << "4.2"
                                             << "" << 42u;
    // Cut keeps one decimal, so 12.5 becomes 125, above the raw limit 50; the limits in the
    // message are printed in the row's own decimal format.
    QTest::newRow("decimals: above the limit") << int(Cut) << "12.5"
                                               << "rangeerr|Cut|0.0|5.0" << 0u;
    // 1.005 has no exact double; scaled by 100 it lands just under 100.5, and truncation rather
    // than rounding keeps 100.
    QTest::newRow("decimals: 1.005 truncates to 100") << int(N32) << "1.005"
                                                      << "" << 100u;
    // -0.5 on a one-decimal row is -5, held in a 16-bit word as 65536 - 5 = 0xFFFB.
    QTest::newRow("decimals: negative") << int(N16X) << "-0.5"
                                        << "" << 0xFFFBu;
    // Integer text is still scaled: 3 on a one-decimal row stores 30.
    QTest::newRow("decimals: integer text") << int(I16) << "3"
                                            << "" << 30u;
    // Exponent notation is accepted: 1e2 is 100, times 100 for two decimals gives 10000.
    QTest::newRow("decimals: exponent") << int(N32) << "1e2"
                                        << "" << 10000u;
    // 1e30 scaled cannot fit 32 bits, yet it is reported with the range message, not as bad input.
    QTest::newRow("decimals: too big for 32 bits") << int(Cut) << "1e30"
                                                   << "rangeerr|Cut|0.0|5.0" << 0u;
    // 1e999 does not fit a double at all, so parsing fails and the input message comes instead of
    // the range one.
    QTest::newRow("decimals: out of double range") << int(Cut) << "1e999"
                                                   << "inperr" << 0u;
    QTest::newRow("decimals: empty") << int(Cut) << ""
                                     << "inperr" << 0u;
    QTest::newRow("decimals: letters") << int(Cut) << "abc"
                                       << "inperr" << 0u;
    QTest::newRow("decimals: trailing characters") << int(Cut) << "4.2x"
                                                   << "inperr" << 0u;
    QTest::newRow("decimals: comma") << int(Cut) << "4,2"
                                     << "inperr" << 0u;
    QTest::newRow("decimals: not a number") << int(Cut) << "nan"
                                            << "inperr" << 0u;
    // I16 has no negative values, so -0.1, scaled to -1, is a range error rather than bad input.
    QTest::newRow("decimals: unsigned row below 0") << int(I16) << "-0.1"
                                                    << "rangeerr|I16|0.0|100.0" << 0u;
    // -12.34 with two decimals is -1234, kept in 32 bits as its two's complement.
    QTest::newRow("decimals: 32-bit row") << int(N32) << "-12.34"
                                          << "" << quint32(-1234);
    // 10000.01 is 1000001 raw, one above the raw limit 1000000.
    QTest::newRow("decimals: 32-bit row above limit") << int(N32) << "10000.01"
                                                      << "rangeerr|N32|-10000.00|10000.00" << 0u;

    // Signed rows without decimals: an integer in the row's radix.
    QTest::newRow("signed: lowest") << int(N16) << "-32000"
                                    << "" << 0x8300u;
    // -32001 is one below -32000, the lowest value, which the row above stores as 65536 - 32000 =
    // 0x8300.
    QTest::newRow("signed: below the limit") << int(N16) << "-32001"
                                             << "rangeerr|N16|-32000|32000" << 0u;
    // Signed rows accept no "0x" prefix, unlike the unsigned rows below.
    QTest::newRow("signed: hex prefix refused") << int(N16) << "0x1F"
                                                << "inpierr" << 0u;
    // Blanks are not trimmed: one trailing blank makes the whole text bad input.
    QTest::newRow("signed: trailing blank") << int(N16) << "12 "
                                            << "inpierr" << 0u;
    QTest::newRow("signed: empty") << int(N16) << ""
                                   << "inpierr" << 0u;
    // A number too big for the integer parse is bad input, never a range error.
    QTest::newRow("signed: overflow") << int(N16) << "99999999999"
                                      << "inpierr" << 0u;
    QTest::newRow("signed: fraction") << int(N16) << "1.5"
                                      << "inpierr" << 0u;

    // Unsigned rows without decimals: "0x" always means hexadecimal, otherwise the row's radix.
    QTest::newRow("unsigned: 0x in a decimal row") << int(Live) << "0x1F"
                                                   << "" << 31u;
    QTest::newRow("unsigned: decimal") << int(Live) << "65535"
                                       << "" << 65535u;
    // 2^32 does not fit the 32-bit parse, so it is refused as input before any limit is looked at.
    QTest::newRow("unsigned: beyond 32 bits") << int(Live) << "4294967296"
                                              << "inpierr" << 0u;
    // A hex row reads its digits as hexadecimal without a prefix: 1F is 31.
    QTest::newRow("unsigned: hex row") << int(Hex) << "1F"
                                       << "" << 31u;
    QTest::newRow("unsigned: hex row with 0x") << int(Hex) << "0xFFFF"
                                               << "" << 65535u;
    // Hex 10000 is 65536, one above FFFF; the limits in the message are printed as four hex
    // digits.
    QTest::newRow("unsigned: hex row above limit") << int(Hex) << "10000"
                                                   << "rangeerr|Hex|0000|FFFF" << 0u;
    // The minus is taken by the unsigned parse and wraps to a value far above FFFF, so the range
    // check is what refuses it.
    QTest::newRow("unsigned: minus wraps to a big number") << int(Hex) << "-1"
                                                           << "rangeerr|Hex|0000|FFFF" << 0u;
    QTest::newRow("unsigned: bad digit") << int(Hex) << "G"
                                         << "inpierr" << 0u;
    QTest::newRow("item32: eight hex digits") << int(I32) << "FFFFFFFF"
                                              << "" << 0xFFFFFFFFu;
    // "A" is read as hexadecimal here, giving 10.
    QTest::newRow("slot set typed") << int(Slots) << "A"
                                    << "" << 10u;
    QTest::newRow("bits32 typed") << int(B32) << "80000001"
                                  << "" << 0x80000001u;

    // The model's rule runs first, then the row's limits.
    QTest::newRow("model rule: special value") << int(Special) << "0"
                                               << "" << 0u;
    // The model rule allows 0 or 20..90; 10 lies in the gap, so the model's own message with those
    // three numbers comes.
    QTest::newRow("model rule: below its minimum") << int(Special) << "10"
                                                   << "rangeerr2|Special|0|20|90" << 0u;
    QTest::newRow("model rule: above its maximum") << int(Special) << "95"
                                                   << "rangeerr2|Special|0|20|90" << 0u;
    // Whatever the row's limits say of 101, the model rule's message is the one returned, as that
    // rule is checked first.
    QTest::newRow("model rule before the limits") << int(Special) << "101"
                                                  << "rangeerr2|Special|0|20|90" << 0u;
    QTest::newRow("model rule: inside") << int(Special) << "90"
                                        << "" << 90u;

    // IP addresses: four decimal fields 0..255.
    QTest::newRow("ip") << int(Ip) << "10.0.0.1"
                        << "" << 0x0A000001u;
    QTest::newRow("ip: empty field reads 0") << int(Ip) << "192.168..1"
                                             << "" << 0xC0A80001u;
    QTest::newRow("ip: field above 255") << int(Ip) << "192.168.0.256"
                                         << "iperr" << 0u;
    // Exactly four fields are needed; fewer, more or a trailing dot all give the address message.
    QTest::newRow("ip: three fields") << int(Ip) << "192.168.0"
                                      << "iperr" << 0u;
    QTest::newRow("ip: trailing dot") << int(Ip) << "192.168.0.1."
                                      << "iperr" << 0u;
    QTest::newRow("ip: five fields") << int(Ip) << "1.2.3.4.5"
                                     << "iperr" << 0u;
    QTest::newRow("ip: negative field") << int(Ip) << "1.-2.3.4"
                                        << "iperr" << 0u;
    QTest::newRow("ip: letters") << int(Ip) << "a.b.c.d"
                                 << "iperr" << 0u;
    QTest::newRow("ip: empty") << int(Ip) << ""
                               << "iperr" << 0u;
}

void TestCardBaseEdit::setValueText() {
    QFETCH(int, row);
    QFETCH(QString, text);
    QFETCH(QString, error);
    QFETCH(quint32, value);

    CTestCard card;
    card.SetRegister(0, 1); // software setting, so that nothing is locked
    // Taken before the edit so a refused edit can be shown to leave every register word as it was.
    const auto before = ImageSnapshot(card);
    const ParameterDescriptor& descriptor = card.GetDescriptor(row);

    // An empty error column means the edit must succeed; otherwise the whole message text must
    // match the expected one.
    QCOMPARE(Failure([&] { card.SetValueText(row, text); }), error);
    if (!error.isEmpty()) {
        // A refusal leaves the image unchanged and never reaches the change hook.
        QVERIFY(ImageSnapshot(card) == before);
        QVERIFY(card.changedRows.empty());
        return;
    }
    QCOMPARE(card.GetValue(row), value);
    QCOMPARE(card.changedRows, std::vector<int>{row});
    // The model's check hook runs once per accepted typed edit; stepValue shows that a step runs
    // it not at all.
    QCOMPARE(card.checkCalls, 1);
    // Typed numbers mark their register, 32-bit ones too; addresses carry no mark.
    QCOMPARE(card.IsModified(descriptor.address), descriptor.type != ParameterType::IpAddress);
    // Nothing else changed.
    auto after = ImageSnapshot(card);
    // Puts the row's word and its high word back from the before image, so any other word that
    // changed makes the comparison fail.
    for (int offset : {0, descriptor.HighWordOffset()}) {
        after[static_cast<size_t>(descriptor.address + offset)] =
            before[static_cast<size_t>(descriptor.address + offset)];
    }
    QVERIFY(after == before);
}

void TestCardBaseEdit::parseIgnoresNumericLocale() {
    // A program may run with a numeric locale whose decimal mark is a comma; typed values still use
    // the point.
    const QByteArray previous = std::setlocale(LC_NUMERIC, nullptr);
    // The old locale name is copied into a QByteArray because setlocale may reuse its returned
    // buffer on the next call; several names are tried since which ones exist depends on the
    // installed locales.
    const char* const candidates[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"};
    bool switched = false;
    for (const char* name : candidates) {
        if (std::setlocale(LC_NUMERIC, name) != nullptr) {
            switched = true;
            break;
        }
    }
    // If no name could be set, the locale is still the old one, so skipping needs no restore.
    if (!switched) {
        QSKIP("no locale with a decimal comma is installed");
    }
    CTestCard card;
    // Both edits run before any comparison so the locale is restored first; a failing QCOMPARE
    // returns at once and would otherwise leave the comma locale set.
    const QString failure = Failure([&] { card.SetValueText(Cut, QStringLiteral("4.2")); });
    const QString commaFailure = Failure([&] { card.SetValueText(N32, QStringLiteral("1,5")); });
    std::setlocale(LC_NUMERIC, previous.constData());
    QCOMPARE(failure, QString());
    QCOMPARE(card.GetValue(Cut), 42u);
    // Under a comma locale "1,5" is still bad input.
    QCOMPARE(commaFailure, QStringLiteral("inperr"));
}

void TestCardBaseEdit::setValue_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("error");
    QTest::addColumn<quint32>("stored"); // GetValue afterwards when accepted
    QTest::addColumn<bool>("marked");

    QTest::newRow("list") << int(Lst) << qint64(5) << "" << 5u << true;
    // A list row prints its limits as the list's own texts, zero and five.
    QTest::newRow("list above its limit, limits as list texts")
        << int(Lst) << qint64(6) << "rangeerr|List|zero|five" << 0u << false;
    QTest::newRow("number at the maximum") << int(N16) << qint64(32000) << "" << 32000u << true;
    QTest::newRow("number one below the minimum")
        << int(N16) << qint64(-32001) << "rangeerr|N16|-32000|32000" << 0u << false;
    // B4 holds four bits, 0..15; 16 is refused, and its limits are printed as the on/off texts of
    // all four bits.
    QTest::newRow("bits4 above 15") << int(B4) << qint64(16) << "rangeerr|B4|off,off,off,off|on,on,on,on"
                                    << 0u << false;
    QTest::newRow("bits16 all on") << int(B16) << qint64(0xFFFF) << "" << 0xFFFFu << true;
    // 32-bit rows store both words and set no mark.
    QTest::newRow("bits32 all ones") << int(B32) << qint64(0xFFFFFFFF) << "" << 0xFFFFFFFFu << false;
    QTest::newRow("slot set") << int(Slots) << qint64(10) << "" << 10u << false;
    // -5 is kept as the 32-bit pattern quint32(-5).
    QTest::newRow("number32") << int(N32) << qint64(-5) << "" << quint32(-5) << false;
    // Addresses are never stored from a number.
    QTest::newRow("ip address stores nothing")
        << int(Ip) << qint64(0) << "" << quint32(Ip192_168_0_1) << false;
    // SetValue applies the model rule too: 19 lies just below its 20..90 band.
    QTest::newRow("model rule") << int(Special) << qint64(19) << "rangeerr2|Special|0|20|90" << 0u << false;
}

void TestCardBaseEdit::setValue() {
    QFETCH(int, row);
    QFETCH(qint64, value);
    QFETCH(QString, error);
    QFETCH(quint32, stored);
    QFETCH(bool, marked);

    // Word 0 stays 0 here, so DIP switches are in force and Lst is locked (see locks), yet
    // SetValue still stores 5: it does not refuse locked rows.
    CTestCard card;
    const auto before = ImageSnapshot(card);
    QCOMPARE(Failure([&] { card.SetValue(row, value); }), error);
    if (!error.isEmpty()) {
        QVERIFY(ImageSnapshot(card) == before);
        QVERIFY(card.changedRows.empty());
        return;
    }
    QCOMPARE(card.GetValue(row), stored);
    QCOMPARE(card.IsModified(card.GetDescriptor(row).address), marked);
    QCOMPARE(card.changedRows, std::vector<int>{row});
}

void TestCardBaseEdit::stepValue_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("delta");
    QTest::addColumn<int>("expected"); // word afterwards, read as signed

    QTest::newRow("up") << int(N16) << 5 << 10 << 15;
    QTest::newRow("down") << int(N16) << 5 << -10 << -5;
    // Steps are clamped to the row's limits: 32000 + 10 stays 32000.
    QTest::newRow("up at the maximum") << int(N16) << 32000 << 10 << 32000;
    QTest::newRow("down at the minimum") << int(N16) << -32000 << -10 << -32000;
    // Cut's raw limits are 0..50 (0.0..5.0), so 45 + 10 stops at 50 and 5 - 10 at 0.
    QTest::newRow("up past the maximum") << int(Cut) << 45 << 10 << 50;
    QTest::newRow("down past the minimum") << int(Cut) << 5 << -10 << 0;
}

void TestCardBaseEdit::stepValue() {
    QFETCH(int, row);
    QFETCH(int, start);
    QFETCH(int, delta);
    QFETCH(int, expected);

    CTestCard card;
    const int address = card.GetDescriptor(row).address;
    card.SetRegister(address, start);
    card.StepValue(row, delta);
    // The word is read back as int16_t so results like -5 compare as negative.
    QCOMPARE(static_cast<std::int16_t>(card.GetRegister(address)), expected);
    // A step marks nothing, calls no check hook and reports no changed row, unlike a typed edit.
    QVERIFY(!card.IsModified(address));
    QCOMPARE(card.checkCalls, 0);
    QVERIFY(card.changedRows.empty());
}

void TestCardBaseEdit::locks() {
    CTestCard card;
    // DIP switches in force (word 0 is 0): DIP-governed rows are locked.
    QVERIFY(card.IsLocked(Lst));
    QVERIFY(!card.IsLocked(N16));
    QVERIFY(!card.IsLocked(Dipsw));
    // Row numbers outside the table answer unlocked rather than failing.
    QVERIFY(!card.IsLocked(-1));
    QVERIFY(!card.IsLocked(RowCount));
    // Writing 1 to the DIP switch row lifts the lock, and its value text then reads Software.
    card.SetValue(Dipsw, 1);
    QVERIFY(!card.IsLocked(Lst));
    QCOMPARE(card.GetValueText(Dipsw), QStringLiteral("Software"));
}

void TestCardBaseEdit::confirmUnsupportedParameter() {
    // Installed globally, so the card asks its question through this prompter.
    auto prompter = std::make_shared<ScriptedPrompter>();
    CQuestionPrompter::Install(prompter);
    CTestCard card;
    // Register 35 is the word behind Cut (copyFrom finds it marked after Cut is typed), so Cut
    // reads 42, shown as 4.2 in the question.
    card.SetRegister(35, 42);

    prompter->answer = true; // Yes: go on with the download
    QVERIFY(!card.ConfirmUnsupportedParameter(QStringLiteral("Slot 3"), Cut));
    prompter->answer = false;
    // The result is the opposite of the answer: Yes gives false, No gives true.
    QVERIFY(card.ConfirmUnsupportedParameter(QStringLiteral("Slot 3"), Cut));

    QCOMPARE(prompter->questions.size(), 2);
    // The question carries the slot label passed in, a name of the card, the row name and the
    // row's value text.
    QCOMPARE(prompter->questions.at(0), QStringLiteral("unsupportpar|Slot 3|TEST|Cut|4.2"));
    QCOMPARE(prompter->defaults.at(0), false); // No is preselected
    // Removes the prompter so later tests do not reach it.
    CQuestionPrompter::Install(nullptr);
}

QTEST_GUILESS_MAIN(TestCardBaseEdit)
#include "tst_cardbase_edit.moc"
