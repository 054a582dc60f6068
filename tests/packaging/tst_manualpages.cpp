/*
 * Runs each program with --help, and vxset-cli also with every listed command followed by --help,
 * and collects the long options from their standard output with one regular expression. That set
 * must equal the set found in the program's manual page under docs/man. The vxset-cli page must
 * also have one .SS heading per command, in the order the help lists them. Empty help output, a
 * page that cannot be read, or a program still running after a minute fails the check.
 */
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

// The manual pages say what the programs' --help says: the same options and, for the command line
// front end, the same commands.
class TestManualPages : public QObject {
    Q_OBJECT
private slots:
    void optionsAsInTheHelp_data();
    void optionsAsInTheHelp();
    void commandsAsInTheHelp();
};

namespace {
// Returns an empty string when the page cannot be opened, which the tests reject with isEmpty.
QString ManualPage(const QString& command) {
    QFile file(QStringLiteral(VX_SOURCE_DIR "/docs/man/%1.1").arg(command));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Closing the write channel gives the program end-of-file on its input. A program still running
// after 60 s is killed and yields an empty string. Only standard output is returned.
QString Help(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.closeWriteChannel();
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return QString();
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Long options named in a text; the manual page writes their dashes as "\-".
QSet<QString> Options(QString text) {
    text.replace(QLatin1String("\\-"), QLatin1String("-"));
    QSet<QString> options;
    // The look-behind rejects dashes that follow a letter or another dash, and the name must begin
    // and end with a letter. So --help and --port-name match, a--b and --x do not, --dry- yields
    // --dry, and the set drops repeats.
    static const QRegularExpression option(QStringLiteral("(?<![\\w-])--[a-z][a-z-]*[a-z]"));
    for (auto match = option.globalMatch(text); match.hasNext();) {
        options.insert(match.next().captured());
    }
    return options;
}

// The commands of vxset-cli as its help lists them ("  name    summary" under "Commands:").
QStringList CliCommands(const QString& help) {
    QStringList commands;
    // Takes the text between the first "Commands:" line and the next blank line, and is empty
    // without that heading. From a line such as "  scan    Reads the node", the trimmed first
    // word, scan, is kept.
    const QString section =
        help.section(QLatin1String("Commands:\n"), 1).section(QLatin1String("\n\n"), 0, 0);
    for (const QString& line : section.split(u'\n', Qt::SkipEmptyParts)) {
        commands << line.trimmed().section(u' ', 0, 0);
    }
    return commands;
}

const QString Cli = QStringLiteral(VX_BINARY_DIR "/bin/VXSET/vxset-cli");
const QString Simulator = QStringLiteral(VX_BINARY_DIR "/bin/vxnode-sim");
} // namespace

void TestManualPages::optionsAsInTheHelp_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("program");
    QTest::newRow("vxnode-sim") << "vxnode-sim" << Simulator;
    QTest::newRow("vxset-cli") << "vxset-cli" << Cli;
}

void TestManualPages::optionsAsInTheHelp() {
    QFETCH(QString, page);
    QFETCH(QString, program);
    QString help = Help(program, {QStringLiteral("--help")});
    QVERIFY2(!help.isEmpty(), qPrintable(program));
    if (page == QLatin1String("vxset-cli")) {
        // The options of every command are in that command's help.
        for (const QString& command : CliCommands(help)) {
            help += Help(program, {command, QStringLiteral("--help")});
        }
    }
    const QString manual = ManualPage(page);
    QVERIFY(!manual.isEmpty());
    const QSet<QString> inHelp = Options(help);
    const QSet<QString> inManual = Options(manual);
    // The differences are taken on copies, since subtract changes the set it is called on.
    QVERIFY2(inHelp == inManual,
             qPrintable(QStringLiteral("only in --help: %1; only in the manual page: %2")
                            .arg(QStringList(QSet<QString>(inHelp).subtract(inManual).values()).join(u' '),
                                 QStringList(QSet<QString>(inManual).subtract(inHelp).values()).join(u' '))));
}

void TestManualPages::commandsAsInTheHelp() {
    const QStringList commands = CliCommands(Help(Cli, {QStringLiteral("--help")}));
    // More than five commands shows the help was parsed. The headings are compared as a list, so
    // order and repeats count too.
    QVERIFY(commands.size() > 5);
    QStringList inManual;
    // MultilineOption makes ^ and $ match at each line, and the dashes are unescaped first so that
    // a heading's name compares with the help as written.
    static const QRegularExpression heading(QStringLiteral("^\\.SS (\\S+)$"),
                                            QRegularExpression::MultilineOption);
    const QString manual =
        ManualPage(QStringLiteral("vxset-cli")).replace(QLatin1String("\\-"), QLatin1String("-"));
    for (auto match = heading.globalMatch(manual); match.hasNext();) {
        inManual << match.next().captured(1);
    }
    QCOMPARE(inManual, commands);
}

QTEST_GUILESS_MAIN(TestManualPages)
#include "tst_manualpages.moc"
