/*
 * Tests CResourceDatabase against a language file copied into a temporary directory, which is made
 * the module directory of the program identity. Load is then given bare file names. Before each
 * test, init() empties the shared database and loads TestVXSET.lng, so every test starts from the
 * same document. Table rows drive lookups of the language name, dialog texts, messages, parameter
 * and list texts, list item values, and the header checks that accept or refuse a file. Further
 * tests cover failed loads, a database that was never loaded, writing dialog texts onto QObject
 * properties, and lookups from several threads at once.
 */
#include "foundation/CPrivateException.h"
#include "foundation/CResourceDatabase.h"
#include "foundation/ProgramIdentity.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <thread>
#include <vector>

// A control stand-in with a declared text property and a control identifier.
class LabelObject : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
public:
    LabelObject(QObject* parent, int id, const QString& text) : QObject(parent), m_text(text) {
        // ApplyDialogTexts matches a child to a GUI text through the identifier stored under this
        // property.
        setProperty(CResourceDatabase::ControlIdProperty, id);
    }
    QString text() const { return m_text; }
    void setText(const QString& text) { m_text = text; }

private:
    QString m_text;
};

namespace {
// Builds the smallest document the header check looks at: application, file type and language
// name. It adds one message whose text is the language name, so a test can see which document is
// loaded.
QByteArray Header(const QByteArray& application, const QByteArray& filetype, const QByteArray& language) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><root><application>" + application +
           "</application><filetype>" + filetype + "</filetype><language>" + language +
           "</language><message><text name=\"k\">" + language + "</text></message></root>";
}
} // namespace

class TestResourceDatabase : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void lookups_data();
    void lookups();
    void listItemValue_data();
    void listItemValue();
    void headerChecks_data();
    void headerChecks();
    void failedLoadKeepsPreviousLanguage();
    void lookupsBeforeAnyDocumentAreEmpty();
    void applyDialogTexts();
    void concurrentLookups();

private:
    void Write(const QString& name, const QByteArray& content);
    // Lives for the whole test case and holds both the copied language file and the candidate
    // files written by headerChecks.
    QTemporaryDir m_dir;
    // Shared by every test and reset by init() before each one.
    CResourceDatabase m_db;
};

void TestResourceDatabase::initTestCase() {
    QVERIFY(m_dir.isValid());
    // Under this identity, headers naming VXSET are accepted and those naming TOOLDECK are
    // refused, as headerChecks shows.
    ProgramIdentity identity = ProgramIdentity::ConfigurationTool();
    identity.moduleDirectory = m_dir.path();
    ProgramIdentity::Set(identity);
    // Copied next to the candidates so Load finds it by bare name, just as it finds files written
    // by Write.
    QVERIFY(
        QFile::copy(QStringLiteral(VX_TEST_DATA_DIR "/lang/TestVXSET.lng"), m_dir.filePath("TestVXSET.lng")));
}

void TestResourceDatabase::init() {
    // CreateEmpty runs first so a document left by an earlier test, even a refused one, cannot
    // carry into the next test.
    m_db.CreateEmpty();
    m_db.Load(QStringLiteral("TestVXSET.lng"));
}

void TestResourceDatabase::Write(const QString& name, const QByteArray& content) {
    // The QFile closes when it leaves scope, so the content is on disk before the caller's Load
    // reads it.
    QFile file(m_dir.filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// kind picks the lookup method. a and b are the key or the model and list name. n is the control
// identifier for "gui" rows and the item value for "listtext" rows.
void TestResourceDatabase::lookups_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("expected");
    QTest::newRow("language") << "language"
                              << ""
                              << "" << 0 << "Test English";
    // Control identifier 0 of dialog 102 returns the dialog caption.
    QTest::newRow("dialog caption") << "gui"
                                    << ""
                                    << "" << 0 << "Main caption";
    QTest::newRow("dialog control") << "gui"
                                    << ""
                                    << "" << 1002 << "Download";
    // A control with no text gives an empty string, not an exception.
    QTest::newRow("dialog control missing") << "gui"
                                            << ""
                                            << "" << 1003 << "";
    // The key appears in more than one message section, and the text from the first one is
    // returned.
    QTest::newRow("message first section wins") << "message"
                                                << "aboutbox"
                                                << "" << 0 << "About VXSET...";
    QTest::newRow("message missing") << "message"
                                     << "nokey"
                                     << "" << 0 << "";
    QTest::newRow("message key with apostrophe") << "message"
                                                 << "it's"
                                                 << "" << 0 << "";
    QTest::newRow("parameter text") << "parameter"
                                    << "VX-A134"
                                    << "cut" << 0 << "Low cut";
    QTest::newRow("parameter other model") << "parameter"
                                           << "VX-A102"
                                           << "cut" << 0 << "";
    // n is matched against each item's value: the item whose value is 3 gives "4 to 20 mA".
    QTest::newRow("list text by item value") << "listtext"
                                             << "VX-A134"
                                             << "range" << 3 << "4 to 20 mA";
    QTest::newRow("list text plain form") << "listtext"
                                          << "VX-A134"
                                          << "dipsw" << 1 << "Software";
    // The item at position 2 has an empty value, so it is matched by position and its plain text
    // is returned.
    QTest::newRow("list text falls back to plain") << "listtext"
                                                   << "VX-A134"
                                                   << "range" << 2 << "plain two";
    // No item has value 0, even though position 0 exists, so the result is empty.
    QTest::newRow("list text value not position") << "listtext"
                                                  << "VX-A134"
                                                  << "range" << 0 << "";
    QTest::newRow("list text missing") << "listtext"
                                       << "VX-A134"
                                       << "dipsw" << 5 << "";
}

void TestResourceDatabase::lookups() {
    QFETCH(QString, kind);
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, n);
    QFETCH(QString, expected);
    QString result;
    if (kind == QLatin1String("language")) {
        result = m_db.GetLanguage();
    } else if (kind == QLatin1String("gui")) {
        // Every "gui" row reads dialog 102. n = 0 selects the caption, and any other n selects a
        // control.
        result = m_db.GetGuiText(102, n);
    } else if (kind == QLatin1String("message")) {
        result = m_db.GetMessageText(a);
    } else if (kind == QLatin1String("parameter")) {
        result = m_db.GetParameterText(a, b);
    } else {
        result = m_db.GetListItemText(a, b, n);
    }
    QCOMPARE(result, expected);
}

void TestResourceDatabase::listItemValue_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("expected");
    QTest::newRow("item value") << "range" << 0 << 3;
    // The item written in hex parses to 0, so position 1 reports 0 rather than -1.
    QTest::newRow("item value written in hex reads 0") << "range" << 1 << 0;
    // An empty item value falls back to the position itself, which is 2 here.
    QTest::newRow("empty item value falls back to plain text") << "range" << 2 << 2;
    // -1 marks a position past the end of the list, or a list that does not exist.
    QTest::newRow("past the end") << "range" << 3 << -1;
    QTest::newRow("plain list position") << "dipsw" << 1 << 1;
    QTest::newRow("plain list past the end") << "dipsw" << 2 << -1;
    QTest::newRow("unknown list") << "nolist" << 0 << -1;
}

void TestResourceDatabase::listItemValue() {
    QFETCH(QString, list);
    QFETCH(int, position);
    QFETCH(int, expected);
    QCOMPARE(m_db.GetListItemValue(QStringLiteral("VX-A134"), list, position), expected);
}

void TestResourceDatabase::headerChecks_data() {
    QTest::addColumn<QByteArray>("content");
    // reason is the text expected after the fixed "Can't read resource file" prefix, and it is
    // empty when the file must be accepted. lookupAfter is the language reported once the load
    // attempt is over.
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("lookupAfter");
    QTest::newRow("accepted") << Header("VXSET", "language", "Deutsch") << QString() << "Deutsch";
    QTest::newRow("other program") << Header("TOOLDECK", "language", "Other") << "Illegal format"
                                   << "Other";
    QTest::newRow("file type case") << Header("VXSET", "Language", "Case") << "Illegal format"
                                    << "Case";
    QTest::newRow("empty language")
        << QByteArray("<root><application>VXSET</application><filetype>language</filetype><language/></root>")
        << "Illegal format"
        << "";
    QTest::newRow("no header") << QByteArray("<root/>") << "Illegal format"
                               << "";
    // A file that cannot be parsed leaves the document from init() in place, so the language is
    // still "Test English".
    QTest::newRow("not well-formed") << QByteArray("<root>") << "CXmlReaderWriter::Load failed"
                                     << "Test English";
}

void TestResourceDatabase::headerChecks() {
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    QFETCH(QString, lookupAfter);
    Write(QStringLiteral("candidate.lng"), content);
    try {
        m_db.Load(QStringLiteral("candidate.lng"));
        // If Load returns normally, the row must not expect a failure.
        QVERIFY(reason.isEmpty());
    } catch (const CPrivateException& error) {
        // The message is the file name quoted on the first line, then a line break, then the
        // reason.
        QCOMPARE(error.message(), QStringLiteral("Can't read resource file \"candidate.lng\".\n") + reason);
    }
    // A file refused by its header stays loaded; one that cannot be parsed leaves the old one.
    QCOMPARE(m_db.GetLanguage(), lookupAfter);
}

void TestResourceDatabase::failedLoadKeepsPreviousLanguage() {
    try {
        // A missing file fails the same way as an unparsable one, with the reader's failure text
        // as the reason.
        m_db.Load(QStringLiteral("NoSuchFile.lng"));
        QFAIL("loading a missing file must fail");
    } catch (const CPrivateException& error) {
        QCOMPARE(
            error.message(),
            QStringLiteral("Can't read resource file \"NoSuchFile.lng\".\nCXmlReaderWriter::Load failed"));
    }
    // The document loaded by init() survives the failed load.
    QCOMPARE(m_db.GetGuiText(102, 1001), QStringLiteral("Upload"));
    m_db.CreateEmpty();
    QVERIFY_THROWS_EXCEPTION(CPrivateException, m_db.Load(QStringLiteral("NoSuchFile.lng")));
    // After CreateEmpty and another failed load, there is no document left, so the lookup is
    // empty.
    QCOMPARE(m_db.GetGuiText(102, 1001), QString());
}

void TestResourceDatabase::lookupsBeforeAnyDocumentAreEmpty() {
    // A database on which CreateEmpty and Load were never called: the language is empty and item
    // values are -1.
    CResourceDatabase fresh;
    QCOMPARE(fresh.GetLanguage(), QString());
    QCOMPARE(fresh.GetListItemValue(QStringLiteral("VX-A134"), QStringLiteral("range"), 0), -1);
}

void TestResourceDatabase::applyDialogTexts() {
    QObject dialog;
    dialog.setProperty("windowTitle", QStringLiteral("built-in"));
    LabelObject upload(&dialog, 1001, QStringLiteral("Up"));
    LabelObject unknown(&dialog, 1999, QStringLiteral("kept"));
    QObject group(&dialog);
    LabelObject nested(&group, 1002, QStringLiteral("nested"));
    // Sets windowTitle to the caption, with control identifier 0, and sets each direct child's
    // text property from its control identifier.
    m_db.ApplyDialogTexts(102, &dialog);
    QCOMPARE(dialog.property("windowTitle").toString(), QStringLiteral("Main caption"));
    QCOMPARE(upload.text(), QStringLiteral("Upload"));
    // Identifier 1999 has no text in the dialog, so the child keeps its own text.
    QCOMPARE(unknown.text(), QStringLiteral("kept"));
    // Only direct children are visited.
    QCOMPARE(nested.text(), QStringLiteral("nested"));
}

void TestResourceDatabase::concurrentLookups() {
    std::vector<std::thread> threads;
    std::atomic<int> mismatches{0};
    // Four threads each read the same list text and message 300 times. Any wrong answer is counted
    // in the atomic counter, not checked inside the thread.
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 300; ++i) {
                if (m_db.GetListItemText(QStringLiteral("VX-A134"), QStringLiteral("range"), 3) !=
                        QStringLiteral("4 to 20 mA") ||
                    m_db.GetMessageText(QStringLiteral("unitma")) != QStringLiteral("mA")) {
                    ++mismatches;
                }
            }
        });
    }
    // All threads are joined before the count is read, so every increment is included.
    for (auto& thread : threads) {
        thread.join();
    }
    QCOMPARE(mismatches.load(), 0);
}

QTEST_GUILESS_MAIN(TestResourceDatabase)
#include "tst_resourcedatabase.moc"
