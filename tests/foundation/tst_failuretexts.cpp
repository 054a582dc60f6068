// The failures of opening a port and of reading or writing a file: the system's error number
// decides the message, and both language files carry every message with the file or port named.
#include "cardmodel/CCardSlot.h"
#include "comm/CSerialIO.h"
#include "foundation/CFileFailure.h"
#include "foundation/CResourceManager.h"
#include "foundation/ProgramIdentity.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <unistd.h>

// Runs with the configuration tool's identity and its English texts, both set in initTestCase.
// Tests that switch language load English again at their end, so later tests compare against
// English texts.
class TestFailureTexts : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void errorNumbers_data();
    void errorNumbers();
    void fileFailures_data();
    void fileFailures();
    void missingFileIsNotDamaged();
    void unwritableTarget_data();
    void unwritableTarget();

private:
    static void LoadLanguage(const QString& file);
    QTemporaryDir m_dir;
};

// Every call starts with CreateEmpty on the shared database and then loads a file named without a
// folder. initTestCase sets moduleDirectory before the first call.
void TestFailureTexts::LoadLanguage(const QString& file) {
    CResourceDatabase& texts = CResourceManager::GetResourceDatabase();
    texts.CreateEmpty();
    texts.Load(file);
}

void TestFailureTexts::initTestCase() {
    QVERIFY(m_dir.isValid());
    ProgramIdentity identity = ProgramIdentity::ConfigurationTool();
    // VX_SOURCE_DIR is joined to the path by string-literal concatenation, so the texts are read
    // from the resources folder of the source tree.
    identity.moduleDirectory = QStringLiteral(VX_SOURCE_DIR "/resources/VXSET");
    ProgramIdentity::Set(identity);
    LoadLanguage(QStringLiteral("English.lng"));
}

void TestFailureTexts::errorNumbers_data() {
    // "port" is classified through CSerialIO. "read" and "write" go through CFileFailure, with the
    // writing flag set only for "write".
    QTest::addColumn<QString>("what"); // port, read, write
    QTest::addColumn<int>("errorNumber");
    QTest::addColumn<QString>("key");
    // Several error numbers share one key: ENOENT and ENODEV both give serio.notfound, and ENOSPC
    // and EDQUOT both give fileerr.diskfull. EIO covers a number with no case of its own.
    QTest::newRow("port: no such device") << "port" << ENOENT << "serio.notfound";
    QTest::newRow("port: device gone") << "port" << ENODEV << "serio.notfound";
    QTest::newRow("port: no permission") << "port" << EACCES << "serio.noaccess";
    QTest::newRow("port: not permitted") << "port" << EPERM << "serio.noaccess";
    QTest::newRow("port: busy") << "port" << EBUSY << "serio.busy";
    QTest::newRow("port: other cause") << "port" << EIO << "serio.openerr";
    // The same number gives a different key by direction: ENOENT is fileerr.missing when reading
    // but fileerr.nofolder when writing.
    QTest::newRow("read: missing") << "read" << ENOENT << "fileerr.missing";
    QTest::newRow("read: no permission") << "read" << EACCES << "fileerr.noread";
    QTest::newRow("read: a folder") << "read" << EISDIR << "fileerr.folder";
    QTest::newRow("read: other cause") << "read" << EIO << "fileerr.otherread";
    QTest::newRow("write: folder missing") << "write" << ENOENT << "fileerr.nofolder";
    QTest::newRow("write: no permission") << "write" << EACCES << "fileerr.nowrite";
    QTest::newRow("write: read-only file system") << "write" << EROFS << "fileerr.readonly";
    QTest::newRow("write: disk full") << "write" << ENOSPC << "fileerr.diskfull";
    QTest::newRow("write: quota") << "write" << EDQUOT << "fileerr.diskfull";
    QTest::newRow("write: other cause") << "write" << EIO << "fileerr.otherwrite";
}

void TestFailureTexts::errorNumbers() {
    QFETCH(QString, what);
    QFETCH(int, errorNumber);
    QFETCH(QString, key);
    const bool writing = what == QLatin1String("write");
    // CauseOf classifies the number and CauseKey turns the class into a message key. For files,
    // writing is passed to both calls.
    const QString found = what == QLatin1String("port")
                              ? CSerialIO::CauseKey(CSerialIO::CauseOf(errorNumber))
                              : CFileFailure::CauseKey(CFileFailure::CauseOf(errorNumber, writing), writing);
    QCOMPARE(found, key);
    // Both languages name the port or the file in the message.
    const QString named = QStringLiteral("/home/engineer/node-7.set");
    for (const QString& language : {QStringLiteral("English.lng"), QStringLiteral("Japanese.lng")}) {
        LoadLanguage(language);
        const QString text =
            CResourceManager::FormatMessageText(key, {named, named, QStringLiteral("dialout")});
        QVERIFY2(text.contains(named), qPrintable(language + QStringLiteral(": ") + text));
        // For the no-access port message, the text must also carry the usermod command with the
        // dialout group.
        if (key == QLatin1String("serio.noaccess")) {
            QVERIFY2(text.contains(QStringLiteral("usermod -aG dialout")), qPrintable(text));
        }
    }
    // Restores English so that the rows and tests that follow compare against English texts.
    LoadLanguage(QStringLiteral("English.lng"));
}

void TestFailureTexts::fileFailures_data() {
    // Paths are relative to m_dir. Each row names either something fileFailures creates or
    // something that does not exist.
    QTest::addColumn<QString>("path"); // below the test folder
    QTest::addColumn<bool>("writing");
    QTest::addColumn<QString>("key");
    QTest::newRow("open a missing file") << "missing.set" << false << "fileerr.missing";
    QTest::newRow("open a folder") << "folder" << false << "fileerr.folder";
    QTest::newRow("save into a missing folder") << "nowhere/node.set" << true << "fileerr.nofolder";
    QTest::newRow("save over a folder") << "folder" << true << "fileerr.folder";
    // The permission rows are added only when not running as root, because root's access ignores
    // these permission bits and the load or save would succeed.
    if (::geteuid() != 0) {
        QTest::newRow("save over a read-only file") << "readonly.set" << true << "fileerr.readonly";
        QTest::newRow("open a file without permission") << "secret.set" << false << "fileerr.noread";
    }
}

void TestFailureTexts::fileFailures() {
    QFETCH(QString, path);
    QFETCH(bool, writing);
    QFETCH(QString, key);
    // mkpath also succeeds when the folder already exists, so every row can call it.
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("folder")));
    CCardSlot node;
    node.Reset();
    // The two files are written only on the first row, from a reset slot. Later rows find them and
    // skip the save, which they could not do anyway once the permissions below are set.
    for (const char* name : {"readonly.set", "secret.set"}) {
        const QString file = m_dir.filePath(QLatin1String(name));
        if (!QFile::exists(file)) {
            node.Save(file);
        }
    }
    // readonly.set becomes owner-read-only and secret.set owner-write-only, which gives the write
    // and read failures of the two permission rows.
    QFile::setPermissions(m_dir.filePath(QStringLiteral("readonly.set")), QFileDevice::ReadOwner);
    QFile::setPermissions(m_dir.filePath(QStringLiteral("secret.set")), QFileDevice::WriteOwner);

    const QString full = m_dir.filePath(path);
    try {
        if (writing) {
            node.Save(full);
        } else {
            node.Load(full);
        }
        // Reached only when neither call threw; every row expects a failure.
        QFAIL("no failure");
    } catch (const CPrivateException& error) {
        QCOMPARE(error.kind(), FailureKind::File);
        // The expected message inserts the path with native separators and an empty second insert.
        QCOMPARE(error.message(),
                 CResourceManager::FormatMessageText(key, {QDir::toNativeSeparators(full), QString()}));
    }
}

void TestFailureTexts::missingFileIsNotDamaged() {
    // A missing file says so; the text about a damaged file is kept for what cannot be parsed.
    const QString missing = m_dir.filePath(QStringLiteral("gone.set"));
    const QString broken = m_dir.filePath(QStringLiteral("broken.set"));
    // The file holds the start of an XML document that is never closed, so it exists and opens but
    // cannot be parsed.
    QFile file(broken);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<root><application>VXSET");
    file.close();
    CCardSlot node;
    // This call only checks that the type is thrown. The next call catches the exception to look
    // at its text; it has no QFAIL of its own because this line already proves the throw.
    QVERIFY_THROWS_EXCEPTION(CPrivateException, node.Load(missing));
    try {
        node.Load(missing);
    } catch (const CPrivateException& error) {
        QVERIFY2(error.message().contains(QStringLiteral("does not exist")), qPrintable(error.message()));
    }
    try {
        node.Load(broken);
        QFAIL("loaded a broken file");
    } catch (const CPrivateException& error) {
        // illfileerr is formatted without inserts, so the expected message names no file.
        QCOMPARE(error.message(), CResourceManager::FormatMessageText(QStringLiteral("illfileerr")));
    }
}

void TestFailureTexts::unwritableTarget_data() {
    QTest::addColumn<QString>("path");
    // An empty key means CheckWritable must return an empty string, that is, the target can be
    // written.
    QTest::addColumn<QString>("key"); // empty: can be written
    QTest::newRow("new file in an existing folder") << "new.set"
                                                    << "";
    QTest::newRow("folder missing") << "nowhere/new.set"
                                    << "fileerr.nofolder";
    QTest::newRow("a folder") << "folder"
                              << "fileerr.folder";
}

void TestFailureTexts::unwritableTarget() {
    QFETCH(QString, path);
    QFETCH(QString, key);
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("folder")));
    const QString full = m_dir.filePath(path);
    const QString expected =
        key.isEmpty() ? QString()
                      : CResourceManager::FormatMessageText(key, {QDir::toNativeSeparators(full), QString()});
    QCOMPARE(CFileFailure::CheckWritable(full), expected);
}

QTEST_GUILESS_MAIN(TestFailureTexts)
#include "tst_failuretexts.moc"
