/*
 * Tests CXmlReaderWriter through its public calls by writing XML files into one temporary folder
 * and reading the saved bytes back. Each test builds or loads a document, runs GetText,
 * AppendTextElement or Save, and then compares either the exact file bytes or the text a path
 * selects. Data-driven rows cover how paths match, which inputs Load must refuse, and which
 * failures must throw CPrivateException. The failure tests also check that a refused Load keeps
 * the document already loaded, and that a refused Save keeps the file already on disk.
 */
#include "foundation/CPrivateException.h"
#include "foundation/CXmlReaderWriter.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
// If the open fails, QVERIFY records the failure and returns from this helper only, so the calling
// test goes on. The QFile destructor closes the file and flushes the bytes before the caller loads
// it.
void WriteFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}
// Returns an empty array when the file cannot be opened, so a comparison against expected bytes
// fails instead of aborting the test.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}
// Each part of this document serves one getText row: two slots whose no attributes differ only by
// a leading zero, two items told apart by a child's value, an empty element, and mixed content.
const QByteArray Sample = R"(<?xml version="1.0" encoding="utf-8"?>
<root><slot no="12"><type>VX-A134</type><parameter item="20">5</parameter><parameter item="21">-3</parameter></slot>
<slot no="012"><type>leading zero</type></slot>
<item><value>7</value><text>seven</text></item>
<item><value>8</value><text>eight</text></item>
<empty/><nested>a<b>b</b>c</nested></root>)";
} // namespace

class TestXmlReaderWriter : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init before each test function. m_dir belongs to the test object, so every
    // test and row shares one folder, and file names such as sample.xml are rewritten each time.
    void init() { QVERIFY(m_dir.isValid()); }
    void createAndSaveHoldsDeclarationAndRoot();
    void getText_data();
    void getText();
    void getTextFailures_data();
    void getTextFailures();
    void failedLoadKeepsDocument_data();
    void failedLoadKeepsDocument();
    void appendElementsRoundTrip();
    void appendToMissingParentCreatesNothing();
    void saveFailureKeepsOldFile();
    void saveWritesUtf8Text();

private:
    QTemporaryDir m_dir;
};

// The expected bytes put the declaration and a self-closing root on one line, so Save must add no
// newline or indentation.
void TestXmlReaderWriter::createAndSaveHoldsDeclarationAndRoot() {
    CXmlReaderWriter xml;
    xml.CreateDocument(QStringLiteral("root"));
    const QString path = m_dir.filePath(QStringLiteral("empty.xml"));
    xml.Save(path);
    QCOMPARE(ReadFile(path), QByteArray(R"(<?xml version="1.0" encoding="utf-8"?><root/>)"));
}

void TestXmlReaderWriter::getText_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("child element") << "/root/slot/type"
                                   << "VX-A134";
    QTest::newRow("attribute predicate") << "/root/slot[@no='12']/parameter[@item='21']"
                                         << "-3";
    // As a number, '012' would equal 12 and match the first slot, giving VX-A134. Expecting
    // "leading zero" requires a string comparison.
    QTest::newRow("string compare leading zero") << "/root/slot[@no='012']/type"
                                                 << "leading zero";
    // Without a predicate, three parameters match. The first in document order, item 20 with value
    // 5, is taken.
    QTest::newRow("first of several") << "/root/slot/parameter"
                                      << "5";
    QTest::newRow("child value predicate") << "/root/item[value=\"8\"]/text"
                                           << "eight";
    // An element with no text yields an empty string, not an exception.
    QTest::newRow("element without text") << "/root/empty"
                                          << "";
    // The text of every descendant is joined in order: "a" + "b" + "c" gives "abc".
    QTest::newRow("mixed content") << "/root/nested"
                                   << "abc";
}

void TestXmlReaderWriter::getText() {
    QFETCH(QString, path);
    QFETCH(QString, expected);
    const QString file = m_dir.filePath(QStringLiteral("sample.xml"));
    WriteFile(file, Sample);
    CXmlReaderWriter xml;
    xml.Load(file);
    QCOMPARE(xml.GetText(path), expected);
}

void TestXmlReaderWriter::getTextFailures_data() {
    QTest::addColumn<QString>("path");
    QTest::newRow("no match") << "/root/missing";
    // The leading space makes ' 12' differ from "12" as a string, so no slot matches.
    QTest::newRow("numeric literal is not string equal") << "/root/slot[@no=' 12']/type";
    QTest::newRow("invalid path") << "/root/slot[@no='12'";
    // The apostrophe inside the key ends the literal early and leaves the path malformed.
    QTest::newRow("apostrophe in key") << "/root/slot[@no='1'2']";
    // count() yields a number rather than elements, so there is no node to take text from.
    QTest::newRow("not a node set") << "count(/root/slot)";
}

void TestXmlReaderWriter::getTextFailures() {
    QFETCH(QString, path);
    const QString file = m_dir.filePath(QStringLiteral("sample.xml"));
    WriteFile(file, Sample);
    CXmlReaderWriter xml;
    xml.Load(file);
    try {
        xml.GetText(path);
        QFAIL("GetText must throw when the path selects nothing");
    } catch (const CPrivateException& error) {
        // Each refusal must carry a non-empty message.
        QVERIFY(!error.message().isEmpty());
    }
}

void TestXmlReaderWriter::failedLoadKeepsDocument_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("exists");
    // exists false means bad.xml is only removed and never written, unlike the empty-file row,
    // which writes zero bytes.
    QTest::newRow("missing file") << QByteArray() << false;
    QTest::newRow("not well-formed") << QByteArray("<root><a></root>") << true;
    QTest::newRow("empty file") << QByteArray() << true;
    QTest::newRow("two document elements") << QByteArray("<root/><root/>") << true;
    QTest::newRow("text only") << QByteArray("hello") << true;
}

// Loads the good sample first, then expects the bad load to throw, then reads from the first
// document to show that a refused Load leaves it in place.
void TestXmlReaderWriter::failedLoadKeepsDocument() {
    QFETCH(QByteArray, content);
    QFETCH(bool, exists);
    const QString good = m_dir.filePath(QStringLiteral("sample.xml"));
    WriteFile(good, Sample);
    const QString bad = m_dir.filePath(QStringLiteral("bad.xml"));
    // The folder is shared across rows, so a bad.xml left by an earlier row must go before the
    // missing-file case.
    QFile::remove(bad);
    if (exists) {
        WriteFile(bad, content);
    }
    CXmlReaderWriter xml;
    xml.Load(good);
    try {
        xml.Load(bad);
        QFAIL("Load must fail");
    } catch (const CPrivateException& error) {
        QCOMPARE(error.message(), QStringLiteral("CXmlReaderWriter::Load failed"));
        // Every refusal, whether from a missing file or a parse error, is reported with the same
        // message and FailureKind::File.
        QCOMPARE(error.kind(), FailureKind::File);
    }
    QCOMPARE(xml.GetText(QStringLiteral("/root/slot/type")), QStringLiteral("VX-A134"));
}

// AppendTextElement takes a parent path, an element name, a text, and optionally one attribute
// name and value. An empty text leaves the slot as an open element, so the next call can find it
// by its attribute and nest a parameter inside it.
void TestXmlReaderWriter::appendElementsRoundTrip() {
    CXmlReaderWriter xml;
    xml.CreateDocument(QStringLiteral("root"));
    xml.AppendTextElement(QStringLiteral("/root"), QStringLiteral("application"), QStringLiteral("VXSET"));
    xml.AppendTextElement(QStringLiteral("/root"), QStringLiteral("slot"), QString(), QStringLiteral("no"),
                          QStringLiteral("63"));
    xml.AppendTextElement(QStringLiteral("/root/slot[@no='63']"), QStringLiteral("parameter"),
                          QStringLiteral("-1"), QStringLiteral("item"), QStringLiteral("20"));
    const QString path = m_dir.filePath(QStringLiteral("out.xml"));
    xml.Save(path);
    QCOMPARE(ReadFile(path),
             QByteArray(R"(<?xml version="1.0" encoding="utf-8"?><root><application>VXSET</application>)"
                        R"(<slot no="63"><parameter item="20">-1</parameter></slot></root>)"));

    // A fresh reader loads the saved file, proving the appended structure and attribute values
    // survive a round trip.
    CXmlReaderWriter back;
    back.Load(path);
    QCOMPARE(back.GetText(QStringLiteral("/root/slot[@no='63']/parameter[@item='20']")),
             QStringLiteral("-1"));
    // Saving a loaded document keeps its declaration and adds nothing.
    const QString again = m_dir.filePath(QStringLiteral("again.xml"));
    back.Save(again);
    QCOMPARE(ReadFile(again), ReadFile(path));
}

// The parent path matches nothing, so the append must throw. The following //type search, which
// covers the whole document, must also throw, showing no element was added anywhere.
void TestXmlReaderWriter::appendToMissingParentCreatesNothing() {
    CXmlReaderWriter xml;
    xml.CreateDocument(QStringLiteral("root"));
    QVERIFY_THROWS_EXCEPTION(CPrivateException,
                             xml.AppendTextElement(QStringLiteral("/root/slot[@no='1']"),
                                                   QStringLiteral("type"), QStringLiteral("x"),
                                                   QStringLiteral("a"), QStringLiteral("b")));
    QVERIFY_THROWS_EXCEPTION(CPrivateException, xml.GetText(QStringLiteral("//type")));
}

void TestXmlReaderWriter::saveFailureKeepsOldFile() {
    const QString path = m_dir.filePath(QStringLiteral("keep.xml"));
    WriteFile(path, Sample);
    CXmlReaderWriter xml;
    xml.CreateDocument(QStringLiteral("root"));
    // A target inside a folder that does not exist cannot be written.
    QVERIFY_THROWS_EXCEPTION(CPrivateException,
                             xml.Save(m_dir.filePath(QStringLiteral("no/such/dir/x.xml"))));
    // A read-only folder refuses the temporary file; the existing file stays as it was.
    const QString lockedDir = m_dir.filePath(QStringLiteral("locked"));
    QVERIFY(QDir().mkpath(lockedDir));
    const QString locked = lockedDir + QStringLiteral("/keep.xml");
    WriteFile(locked, Sample);
    // Leaves the folder readable and enterable but not writable.
    QFile::setPermissions(lockedDir, QFile::ReadOwner | QFile::ExeOwner);
    // Some accounts can write despite the permission bits. In that case the permission is restored
    // and the test skips, because the refusal cannot be provoked.
    if (QFileInfo(lockedDir).isWritable()) {
        QFile::setPermissions(lockedDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QSKIP("running with privileges that ignore folder permissions");
    }
    QVERIFY_THROWS_EXCEPTION(CPrivateException, xml.Save(locked));
    // Restores write permission so the file can be read and the temporary folder can be removed at
    // teardown.
    QFile::setPermissions(lockedDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(ReadFile(locked), Sample);
}

void TestXmlReaderWriter::saveWritesUtf8Text() {
    CXmlReaderWriter xml;
    xml.CreateDocument(QStringLiteral("root"));
    xml.AppendTextElement(QStringLiteral("/root"), QStringLiteral("language"), QStringLiteral("日本語 <&>"));
    const QString path = m_dir.filePath(QStringLiteral("utf8.xml"));
    xml.Save(path);
    // The saved bytes must hold the Japanese characters as written in the source and the three
    // markup characters as entities. The reload must then turn them back into the same text.
    QVERIFY(ReadFile(path).contains("日本語 &lt;&amp;&gt;"));
    CXmlReaderWriter back;
    back.Load(path);
    QCOMPARE(back.GetText(QStringLiteral("/root/language")), QStringLiteral("日本語 <&>"));
}

// QTEST_GUILESS_MAIN starts a QCoreApplication without a GUI. The moc include is needed because
// the Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestXmlReaderWriter)
#include "tst_xmlreaderwriter.moc"
