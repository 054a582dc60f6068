// The commissioning report of the configuration files in tests/data: every slot, every parameter
// the file carries with its value, the DIP-switch marks and the process-data layout, in HTML, CSV
// and PDF (whose text pdftotext reads back), in both languages.
#include "cardmodel/CCardInterface.h"
#include "cardmodel/CCardSlot.h"
#include "cardmodel/CParameterRows.h"
#include "foundation/CPrivateException.h"
#include "foundation/CResourceDatabase.h"
#include "foundation/CResourceManager.h"
#include "foundation/ProgramIdentity.h"
#include "report/CCommissioningReport.h"
#include "report/CReportDocument.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A fixed time of making, so that the tests can look for the report's date line.
const QDateTime Made(QDate(2026, 3, 4), QTime(5, 6));

// Output of a poppler tool, empty when it is not installed.
QString Run(const QString& program, const QStringList& arguments) {
    // Gives the same empty output whether the tool is missing or prints nothing; otherwise it
    // returns whatever standard output exists after waiting at most 60 s.
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty()) {
        return {};
    }
    QProcess process;
    process.start(path, arguments);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Splits one CSV line into its fields (quotes as the report writes them).
QStringList CsvFields(const QString& line) {
    QStringList fields;
    QString field;
    bool quoted = false;
    // Inside quotes, a doubled quote stands for one quote and a single quote ends the quoting;
    // outside, a quote starts quoting and a comma ends the field. So "5"" rack" gives 5" rack, and
    // a comma inside quotes stays in the field.
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c == u'"' && i + 1 < line.size() && line[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            fields << field;
            field.clear();
        } else {
            field += c;
        }
    }
    // The last field has no comma after it, so it is added here: an empty line yields one empty
    // field, and a,b yields two.
    fields << field;
    return fields;
}

bool Reported(const CCardSlot& node, int position) {
    // Position 0 is always reported. Any other position is reported only when its card has a
    // non-zero type code and the scan map's bit at that position's slot number is set, for example
    // bit 3 (value 8) for slot 3.
    const CardRef card = node.GetCardAt(position);
    return position == 0 || (card->GetTypeCode() != 0 &&
                             ((node.GetConfiguredScanMap() >> SlotOrder::SlotAt(position)) & 1u) != 0);
}

} // namespace

class TestReport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    // Each test starts in English again, since pdfText loads another language.
    void init() { LoadLanguage(QStringLiteral("English.lng")); }
    void contentOfTheTestFiles_data();
    void contentOfTheTestFiles();
    void slotStates();
    void csvQuoting_data();
    void csvQuoting();
    void pdfText_data();
    void pdfText();
    void pageImage();
    void formatOfAName_data();
    void formatOfAName();
    void unwritablePathIsAFileFailure();

private:
    static void LoadLanguage(const QString& file) {
        CResourceDatabase& texts = CResourceManager::GetResourceDatabase();
        texts.CreateEmpty();
        texts.Load(file);
    }
    QTemporaryDir m_dir;
};

void TestReport::initTestCase() {
    // Points the configuration tool's identity at the resources in the source tree before any test
    // loads a node or a language.
    QVERIFY(m_dir.isValid());
    ProgramIdentity identity = ProgramIdentity::ConfigurationTool();
    identity.moduleDirectory = QStringLiteral(VX_SOURCE_DIR "/resources/VXSET");
    ProgramIdentity::Set(identity);
}

void TestReport::contentOfTheTestFiles_data() {
    // Adds one row per file in tests/data/config matching models-*, node-* or version-*; with no
    // matching file, nothing runs.
    QTest::addColumn<QString>("file");
    const QDir data(QStringLiteral(VX_TEST_DATA_DIR "/config"));
    for (const QString& name : data.entryList({QStringLiteral("models-*.set"), QStringLiteral("node-*.set"),
                                               QStringLiteral("version-*.set")})) {
        QTest::newRow(qPrintable(name)) << data.filePath(name);
    }
}

void TestReport::contentOfTheTestFiles() {
    QFETCH(QString, file);
    CCardSlot node;
    node.Load(file);
    const CCommissioningReport report(node, QFileInfo(file).fileName(), Made);
    const QString html = report.ToHtml();
    const QStringList csv = report.ToCsv().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);

    QVERIFY(html.contains(QFileInfo(file).fileName()));
    QVERIFY(html.contains(QStringLiteral("2026-03-04 05:06")));
    // Every position of the node, and for every card in use its model and every parameter the
    // file carries, in grid order, with its value; the CSV has the same rows with their fields.
    qsizetype at = 0;
    int line = 1;
    for (int position = 0; position < SlotOrder::Count; ++position) {
        // Every position's caption appears as a table cell, whether reported or not.
        QVERIFY2(
            html.contains(QStringLiteral("<td valign=\"middle\">%1</td>").arg(node.GetSlotCaption(position))),
            qPrintable(node.GetSlotCaption(position)));
        if (!Reported(node, position)) {
            continue;
        }
        const CardRef card = node.GetCardAt(position);
        // Each reported card's heading is searched from the previous match, so cards must appear
        // in position order.
        at = html.indexOf(QStringLiteral("<h3>%1: ").arg(node.GetSlotCaption(position).toHtmlEscaped()), at);
        QVERIFY2(at >= 0, qPrintable(node.GetSlotCaption(position)));
        for (int index = 0; index < card->GetDescriptorCount(); ++index) {
            // Only rows that CParameterRows counts as file rows are expected in the report.
            if (!CParameterRows::IsFileRow(card->GetDescriptor(index))) {
                continue;
            }
            const QString row = QStringLiteral("<td valign=\"middle\">%1</td><td valign=\"middle\">%2</td>")
                                    .arg(card->GetParameterName(index).toHtmlEscaped(),
                                         card->GetValueTextWithUnit(index).toHtmlEscaped());
            const qsizetype found = html.indexOf(row, at);
            // Requiring found > at, strictly after the heading or the previous row, keeps the rows
            // in descriptor order.
            QVERIFY2(found > at, qPrintable(card->GetModelName() + u' ' + card->GetParameterName(index)));
            at = found;

            const QStringList fields = CsvFields(csv.value(line++));
            QCOMPARE(fields.size(), 9);
            // The first field is the slot number that SlotAt gives for the position, not the
            // position itself; fields 2, 3 and 5 are not checked.
            QCOMPARE(fields[0], QString::number(SlotOrder::SlotAt(position)));
            QCOMPARE(fields[1], card->GetModelName());
            QCOMPARE(fields[4], QString::fromLatin1(card->GetDescriptor(index).key));
            QCOMPARE(fields[6], card->GetValueText(index));
            QCOMPARE(fields[7], card->GetUnitText(index));
            // The ninth field is non-empty exactly when the row is locked.
            QCOMPARE(!fields[8].isEmpty(), card->IsLocked(index));
        }
    }
    QCOMPARE(line, csv.size());
    // The process-data layout, line by line.
    for (const QString& layoutLine :
         node.ComposePdoReport().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        QVERIFY2(html.contains(layoutLine.toHtmlEscaped()), qPrintable(layoutLine));
    }
}

void TestReport::slotStates() {
    // A wide card covers the slots after it; a card outside the scan map is not scanned; the rest
    // is empty. None of them gets a card section.
    CCardSlot node;
    node.Load(QStringLiteral(VX_TEST_DATA_DIR "/config/node-every-family.set"));
    const CCommissioningReport report(node, QString(), Made);
    const QString html = report.ToHtml();
    // In node-every-family.set, slot 02 is covered by the card in slot 01. The file name passed is
    // empty, so the report says the node was not saved to a file.
    QVERIFY(html.contains(QStringLiteral("occupied by the card in Slot 01")));
    QVERIFY(!html.contains(QStringLiteral("<h3>Slot 02: ")));
    QVERIFY(html.contains(QStringLiteral("(not saved to a file)")));
    QCOMPARE(report.PageText(2, 7), QStringLiteral("Page 2 of 7"));
}

void TestReport::csvQuoting_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");
    QTest::newRow("plain") << "10.00"
                           << "10.00";
    QTest::newRow("comma") << "0-3,7"
                           << "\"0-3,7\"";
    QTest::newRow("quote") << "5\" rack"
                           << "\"5\"\" rack\"";
    QTest::newRow("line break") << "a\nb"
                                << "\"a\nb\"";
    QTest::newRow("empty") << ""
                           << "";
}

// CsvFields must undo the quoting exactly. A field with a comma, quote or line break is quoted
// with its inner quotes doubled, any other stays as it is, and the round trip gives back one field
// equal to the text.
void TestReport::csvQuoting() {
    QFETCH(QString, text);
    QFETCH(QString, field);
    QCOMPARE(CCommissioningReport::CsvField(text), field);
    QCOMPARE(CsvFields(field), QStringList{text});
}

void TestReport::pdfText_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("slotCaption");
    QTest::newRow("English") << "English.lng"
                             << "Commissioning report"
                             << "Slot 24";
    QTest::newRow("Japanese") << "Japanese.lng"
                              << "コミッショニング報告書"
                              << "スロット 24";
}

void TestReport::pdfText() {
    QFETCH(QString, language);
    QFETCH(QString, title);
    QFETCH(QString, slotCaption);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        QSKIP("pdftotext (poppler-utils) is not installed");
    }
    // The language is loaded only after the skip check; init restores English for the next test.
    LoadLanguage(language);
    CCardSlot node;
    node.Load(QStringLiteral(VX_TEST_DATA_DIR "/config/node-every-family.set"));
    const CCommissioningReport report(node, QStringLiteral("node-every-family.set"), Made);
    const QString path = m_dir.filePath(language + QStringLiteral(".pdf"));
    CReportDocument(report).Write(path, CReportDocument::Format::Pdf);

    const QString text =
        Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // The -layout text goes to standard output (the - argument) and is split on form feeds, which
    // end each page. Dropping empty parts removes the piece after the last page, so pages.size()
    // is the page count passed to PageText.
    const QStringList pages = text.split(u'\f', Qt::SkipEmptyParts);
    QVERIFY(pages.size() > 1);
    // Every page has its header and its number.
    for (int page = 0; page < pages.size(); ++page) {
        QVERIFY2(pages[page].contains(title), qPrintable(QString::number(page)));
        QVERIFY(pages[page].contains(QStringLiteral("node-every-family.set")));
        QVERIFY2(pages[page].contains(report.PageText(page + 1, static_cast<int>(pages.size()))),
                 qPrintable(pages[page].right(200)));
    }
    QVERIFY(text.contains(slotCaption));
    QVERIFY(text.contains(QStringLiteral("VX-E801")));
    QVERIFY(text.contains(QStringLiteral("PDO Input size: ")));
    QVERIFY(text.contains(QStringLiteral("2026-03-04 05:06")));
    // The Japanese glyphs are in the file, not left to the reader's fonts.
    if (language == QLatin1String("Japanese.lng") &&
        !QStandardPaths::findExecutable(QStringLiteral("pdffonts")).isEmpty()) {
        const QStringList fonts = Run(QStringLiteral("pdffonts"), {path}).split(u'\n');
        bool embedded = false;
        for (const QString& font : fonts) {
            // In each font line of pdffonts, the emb column is fifth from the end, since the
            // object number and generation are the last two. value() gives an empty string for
            // short lines such as the header, so those never match.
            const QStringList columns = font.simplified().split(u' ');
            embedded = embedded ||
                       (font.contains(QStringLiteral("CJK")) && columns.value(columns.size() - 5) == u"yes");
        }
        QVERIFY2(embedded, qPrintable(fonts.join(u'\n')));
    }
}

void TestReport::pageImage() {
    CCardSlot node;
    node.Load(QStringLiteral(VX_TEST_DATA_DIR "/config/node-every-family.set"));
    const CCommissioningReport report(node, QStringLiteral("node-every-family.set"), Made);
    const CReportDocument document(report);
    // At 50 dpi, A4 is 210 / 25.4 × 50 ≈ 413.4 by 297 / 25.4 × 50 ≈ 584.6 dots, rounded to 413 ×
    // 585.
    const QImage first = document.PageImage(1, 50);
    // A4 (210 x 297 mm) at 50 dots per inch, with ink on it.
    QCOMPARE(first.size(), QSize(413, 585));
    int ink = 0;
    // Samples every fourth pixel in both directions, 104 × 147 = 15,288 samples, of which more
    // than 500 must be non-white.
    for (int y = 0; y < first.height(); y += 4) {
        for (int x = 0; x < first.width(); x += 4) {
            ink += first.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
        }
    }
    QVERIFY(ink > 500);
    // A page number beyond the report gives a null image.
    QVERIFY(document.PageImage(99, 50).isNull());
}

void TestReport::formatOfAName_data() {
    // The extension is taken from the file name alone and compared without regard to case:
    // a.b/node.html is HTML, /tmp/dir.pdf/node has none, and the bare name csv counts as CSV.
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("known");
    QTest::addColumn<int>("format");
    QTest::newRow("pdf file") << "/tmp/node.pdf" << true << int(CReportDocument::Format::Pdf);
    QTest::newRow("upper case") << "NODE.PDF" << true << int(CReportDocument::Format::Pdf);
    QTest::newRow("html file") << "a.b/node.html" << true << int(CReportDocument::Format::Html);
    QTest::newRow("htm file") << "node.htm" << true << int(CReportDocument::Format::Html);
    QTest::newRow("csv name") << "csv" << true << int(CReportDocument::Format::Csv);
    QTest::newRow("text file") << "node.txt" << false << 0;
    QTest::newRow("no extension") << "/tmp/dir.pdf/node" << false << 0;
}

void TestReport::formatOfAName() {
    QFETCH(QString, name);
    QFETCH(bool, known);
    QFETCH(int, format);
    // found starts as Pdf and is compared only for known names, since nothing is asserted about it
    // otherwise.
    CReportDocument::Format found = CReportDocument::Format::Pdf;
    QCOMPARE(CReportDocument::FormatOf(name, found), known);
    if (known) {
        QCOMPARE(int(found), format);
    }
}

// Reset gives an empty node, which is enough for a report. Write must throw a CPrivateException of
// kind File that names the path; returning normally fails the test.
void TestReport::unwritablePathIsAFileFailure() {
    CCardSlot node;
    node.Reset();
    const CCommissioningReport report(node, QString(), Made);
    // A path below a regular file can never be created.
    QFile blocker(m_dir.filePath(QStringLiteral("blocker")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString path = m_dir.filePath(QStringLiteral("blocker/report.html"));
    try {
        CReportDocument(report).Write(path, CReportDocument::Format::Html);
        QFAIL("no failure");
    } catch (const CPrivateException& error) {
        QCOMPARE(error.kind(), FailureKind::File);
        QVERIFY(error.message().contains(path));
    }
}

QTEST_MAIN(TestReport)
#include "tst_report.moc"
