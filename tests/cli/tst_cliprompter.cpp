// The questions that card code asks during a download, answered by "vxset-cli download".
#include "CliTestSupport.h"
#include "cli/CConsole.h"
#include "cli/CInterruptGuard.h"
#include "cli/CTerminalPrompter.h"

#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <unistd.h>

// Tests CTerminalPrompter through a real CConsole whose input descriptor is the read end of a
// pipe, so each row controls exactly which bytes the prompter can read before end of input.
class TestCliPrompter : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void answers_data();
    void answers();
    void ctrlCWhileAskingAnswersNo();

private:
    // Holds the language loaded in initTestCase, so it must live as long as the test object.
    QTemporaryDir m_dir;
};

void TestCliPrompter::initTestCase() {
    QVERIFY(m_dir.isValid());
    // Loaded once for all rows; the expected texts in answers_data are the ones this language
    // produces.
    QVERIFY(LoadCliLanguage(m_dir.path()));
}

void TestCliPrompter::answers_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<bool>("defaultYes");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("shown");

    // The mode travels as an int because a data column needs a type the metatype system knows, and
    // the enum is cast back in answers().
    const int ask = int(CTerminalPrompter::Mode::Ask);
    QTest::newRow("--yes answers yes") << int(CTerminalPrompter::Mode::AnswerYes) << QByteArray() << false
                                       << true << "Write anyway?\nAnswered yes.\n";
    QTest::newRow("no terminal refuses") << int(CTerminalPrompter::Mode::Refuse) << QByteArray() << true
                                         << false << "Write anyway?\nAnswered no: no terminal.\n";
    // In Ask mode the question is followed by a hint whose capital letter marks the default, here
    // "[y/N]" for defaultYes false; the typed answer is never echoed into the error stream.
    QTest::newRow("yes") << ask << QByteArray("yes\n") << false << true << "Write anyway?\n[y/N] ";
    QTest::newRow("Y in capitals") << ask << QByteArray("Y\n") << false << true << "Write anyway?\n[y/N] ";
    QTest::newRow("no") << ask << QByteArray("n\n") << true << false << "Write anyway?\n[Y/n] ";
    QTest::newRow("empty answer takes the default no")
        << ask << QByteArray("\n") << false << false << "Write anyway?\n[y/N] ";
    // Blank space before the newline counts as an empty answer, so the default (yes) is taken.
    QTest::newRow("empty answer takes the default yes")
        << ask << QByteArray("  \n") << true << true << "Write anyway?\n[Y/n] ";
    // "maybe" is neither yes nor no, so the hint is printed a second time and the next line "y"
    // decides.
    QTest::newRow("unclear answer asks again")
        << ask << QByteArray("maybe\ny\n") << false << true << "Write anyway?\n[y/N] [y/N] ";
    // "ye" ends without a newline before end of input, so the partial word is not taken as yes; a
    // newline is written to end the open prompt line.
    QTest::newRow("end of input is no")
        << ask << QByteArray("ye") << false << false << "Write anyway?\n[y/N] \n";
}

void TestCliPrompter::answers() {
    QFETCH(int, mode);
    QFETCH(QByteArray, input);
    QFETCH(bool, defaultYes);
    QFETCH(bool, yes);
    QFETCH(QString, shown);

    // The whole input is written and the write end closed before asking, so reads see the row's
    // bytes and then end of input; the short inputs fit in the pipe buffer, so the write cannot
    // block.
    int fds[2];
    QCOMPARE(::pipe(fds), 0);
    QCOMPARE(::write(fds[1], input.constData(), size_t(input.size())), ssize_t(input.size()));
    ::close(fds[1]);
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    CConsole console(outStream, errStream, fds[0], true, false);
    CTerminalPrompter prompter(console, CTerminalPrompter::Mode(mode));
    QCOMPARE(prompter.AskYesNo(QStringLiteral("Write anyway?"), defaultYes), yes);
    // WasRefused is the inverse of the answer in every row, including --yes and the no-terminal
    // mode.
    QCOMPARE(prompter.WasRefused(), !yes);
    QCOMPARE(err, shown);
    // All prompter text goes to the error stream; the output stream stays empty.
    QVERIFY(out.isEmpty());
    ::close(fds[0]);
}

void TestCliPrompter::ctrlCWhileAskingAnswersNo() {
    int fds[2];
    QCOMPARE(::pipe(fds), 0);
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    CConsole console(outStream, errStream, fds[0], true, false);
    CTerminalPrompter prompter(console, CTerminalPrompter::Mode::Ask);
    {
        // The guard is scoped, so the interrupt handling lasts only for the question; std::raise
        // runs the handler before it returns, so the flag is already set on the next line.
        CInterruptGuard guard;
        // Nobody types; Ctrl-C arrives while the question waits.
        std::raise(SIGINT);
        QVERIFY(CInterruptGuard::IsInterrupted());
        // The write end stays open and nothing is written, so a plain read would wait forever; the
        // answer comes back no, even though the default is yes, so the prompter checks the
        // interrupt flag instead of waiting.
        QVERIFY(!prompter.AskYesNo(QStringLiteral("Write anyway?"), true));
    }
    // The refusal is still recorded after the guard has left scope.
    QVERIFY(prompter.WasRefused());
    ::close(fds[0]);
    ::close(fds[1]);
}

QTEST_GUILESS_MAIN(TestCliPrompter)
#include "tst_cliprompter.moc"
