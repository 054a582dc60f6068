/*
 * Tests the version helpers that read the process-wide ProgramIdentity. It also tests how
 * CPrivateException copies its message into a fixed buffer and which status codes
 * CMessageFormatter gives text for. The identity tests call ProgramIdentity::Set before reading,
 * because the Get functions report whatever identity was set last. The tests therefore depend on
 * call order, not on the build's own strings, except in moduleDirectory.
 */
#include "foundation/CMessageFormatter.h"
#include "foundation/CPrivateException.h"
#include "foundation/ProgramIdentity.h"
#include "foundation/VersionInfo.h"

#include <QCoreApplication>
#include <QTest>
#include <cerrno>

class TestVersionInfo : public QObject {
    Q_OBJECT
private slots:
    void titles_data();
    void titles();
    void moduleDirectory();
    void errorMessageBuffer_data();
    void errorMessageBuffer();
    void formatterTexts_data();
    void formatterTexts();
};

void TestVersionInfo::titles_data() {
    QTest::addColumn<bool>("launcher");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("copyright");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("line");
    // For the configuration tool, the title is the product name followed by "SET" ("VX" gives
    // "VXSET"). The line is "<title> Version <version>", written even when the version is empty.
    QTest::newRow("tool") << false << "VX"
                          << "3.22"
                          << "(C)"
                          << "VXSET"
                          << "VXSET Version 3.22";
    QTest::newRow("tool without version") << false << "VX"
                                          << ""
                                          << ""
                                          << "VXSET"
                                          << "VXSET Version ";
    QTest::newRow("tool without name") << false << ""
                                       << "1.0"
                                       << ""
                                       << "SET"
                                       << "SET Version 1.0";
    // For the launcher, the title is the product name as it is. The version line is empty unless
    // both the name and the version are set.
    QTest::newRow("launcher") << true << "TOOLDECK"
                              << "2.1"
                              << ""
                              << "TOOLDECK"
                              << "TOOLDECK Version 2.1";
    QTest::newRow("launcher without version") << true << "TOOLDECK"
                                              << ""
                                              << ""
                                              << "TOOLDECK"
                                              << "";
    QTest::newRow("launcher without name") << true << ""
                                           << "2.1"
                                           << ""
                                           << ""
                                           << "";
}

void TestVersionInfo::titles() {
    QFETCH(bool, launcher);
    QFETCH(QString, name);
    QFETCH(QString, version);
    QFETCH(QString, copyright);
    QFETCH(QString, title);
    QFETCH(QString, line);
    ProgramIdentity identity = launcher ? ProgramIdentity::Launcher() : ProgramIdentity::ConfigurationTool();
    identity.productName = name;
    identity.productVersion = version;
    identity.legalCopyright = copyright;
    ProgramIdentity::Set(identity);
    QCOMPARE(GetProductTitle(), title);
    QCOMPARE(GetProductVersionLine(), line);
    QCOMPARE(GetLegalCopyright(), copyright);
    // The "Comments" entry is empty for every identity in these rows.
    QCOMPARE(GetVersionString(QStringLiteral("Comments")), QString());
}

void TestVersionInfo::moduleDirectory() {
    ProgramIdentity::Set(ProgramIdentity::ConfigurationTool());
    // The module directory is the application directory, with no trailing slash.
    QCOMPARE(GetModuleDirectory(), QCoreApplication::applicationDirPath());
    QVERIFY(!GetModuleDirectory().endsWith(u'/'));
    // The compiled-in product strings give the program's name.
    QCOMPARE(GetProductTitle(), QStringLiteral("VXSET"));
    ProgramIdentity::Set(ProgramIdentity::Launcher());
    QCOMPARE(GetProductTitle(), QStringLiteral("TOOLDECK"));
}

void TestVersionInfo::errorMessageBuffer_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<unsigned>("size");
    QTest::addColumn<QString>("expected");
    // size counts the terminating null: size 4 copies "abc" plus the terminator, and size 1 leaves
    // room only for the terminator.
    QTest::newRow("size 1") << "abc" << 1u << "";
    QTest::newRow("cut to size - 1") << "abcdef" << 4u << "abc";
    QTest::newRow("fits") << "abc" << 10u << "abc";
    QTest::newRow("empty message") << "" << 5u << "";
}

void TestVersionInfo::errorMessageBuffer() {
    QFETCH(QString, message);
    QFETCH(unsigned, size);
    QFETCH(QString, expected);
    const CPrivateException error(message);
    char16_t buffer[16];
    // The buffer is filled with '#' first. fromUtf16 reads up to the first null, so the comparison
    // also proves that the terminator was written.
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    unsigned help = 77;
    // The call succeeds even when the message is cut, and it leaves the help value at 77.
    QVERIFY(error.GetErrorMessage(buffer, size, &help));
    QCOMPARE(QString::fromUtf16(buffer), expected);
    QCOMPARE(help, 77u);
}

void TestVersionInfo::formatterTexts_data() {
    QTest::addColumn<quint32>("code");
    QTest::addColumn<bool>("hasText");
    // StatusFalse and a known errno such as ENOENT have text. An unknown errno, an unknown code
    // and 0 give none.
    QTest::newRow("no node") << quint32(CMessageFormatter::StatusFalse) << true;
    QTest::newRow("system error") << CMessageFormatter::FromErrno(ENOENT) << true;
    QTest::newRow("unknown system error") << CMessageFormatter::FromErrno(9999) << false;
    QTest::newRow("unknown code") << quint32(0x12345678) << false;
    QTest::newRow("success") << quint32(0) << false;
}

void TestVersionInfo::formatterTexts() {
    QFETCH(quint32, code);
    QFETCH(bool, hasText);
    const CMessageFormatter formatter(code);
    QCOMPARE(!formatter.text().isEmpty(), hasText);
    // An exception built from a formatter carries exactly the formatter's text, including the
    // empty text.
    QCOMPARE(CPrivateException(formatter).message(), formatter.text());
}

QTEST_GUILESS_MAIN(TestVersionInfo)
#include "tst_versioninfo.moc"
