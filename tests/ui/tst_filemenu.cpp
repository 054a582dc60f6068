// The File menu of the main window: its entries and keys, the title with the mark of unsaved
// changes, Save to the file in use, the recent files across a restart, a file named on the command
// line or dropped on the window, and the report export.
#include "UiTestEnvironment.h"
#include "cardmodel/CCardInterface.h"
#include "cardmodel/CIOCardType.h"
#include "ui/CParameterListCtrl.h"
#include "ui/CSlotList.h"
#include "ui/CSystemPortListSource.h"
#include "ui/CVXSETApp.h"
#include "ui/SETDlg.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPrinter>
#include <QTest>
#include <QUrl>

namespace {

class FileDialog : public SETDlg {
public:
    FileDialog() : SETDlg(std::make_unique<CSystemPortListSource>(PortList::Sources{})) {}
    // Text that the save dialog hook hands back as the chosen file; it starts empty, and an empty
    // answer acts as a cancelled dialog, so Save returns false.
    QString savePath;
    // Each call of ChooseSaveFile adds one, so a test can tell whether Save asked for a name or
    // wrote the file in use without asking.
    int saveDialogs = 0;
    // Where the print dialog sends the pages (a PDF file); empty: the user cancels it.
    QString printFile;

protected:
    // Returning false stands for a cancelled print dialog; the caller then writes no file, as
    // printSendsTheReportPages checks.
    bool ChoosePrinter(QPrinter& printer) override {
        if (printFile.isEmpty()) {
            return false;
        }
        // PDF output to a named file lets the test find the pages on disk and check their header.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printFile);
        return true;
    }
    // The count goes up before the answer is returned, so a cancelled (empty) answer is counted
    // too.
    QString ChooseSaveFile() override {
        ++saveDialogs;
        return savePath;
    }
};

// A configuration file with a card in slot 0 whose type code tells the files apart.
QString WriteFile(const UiTestEnvironment& env, const QString& name, int typeCode = 1) {
    // Reset gives an empty node before slot 0 gets its card; each call writes a file of its own,
    // so the type code is what tells two files apart.
    CCardSlot node;
    node.Reset();
    // The slot number goes through SlotOrder::IndexOf, the same mapping the dialog uses for its
    // rows.
    node.SetCard(SlotOrder::IndexOf(0), CIOCardType().CreateByCode(typeCode));
    const QString path = env.Path(name);
    // The returned path is the one handed to Save, so tests that compare it with GetFilePath pass
    // it through QFileInfo::absoluteFilePath first.
    node.Save(path);
    return path;
}

} // namespace

// Each test function gets a new UiTestEnvironment from init, which cleanup destroys, so its
// collected messages and save questions start empty in every test.
class TestFileMenu : public QObject {
    Q_OBJECT
private slots:
    void init() { m_env = std::make_unique<UiTestEnvironment>(); }
    void cleanup() { m_env.reset(); }
    void menuEntriesAndKeys();
    void titleCarriesTheMarkOfUnsavedChanges();
    void onlyAnEditThatChangesAValueIsAChange();
    void saveUsesTheFileInUse();
    void recentFilesSurviveARestart();
    void fileOnTheCommandLine_data();
    void fileOnTheCommandLine();
    void droppedFileIsOpened();
    void printSendsTheReportPages();
    void exportReport_data();
    void exportReport();

private:
    std::unique_ptr<UiTestEnvironment> m_env;
};

// Each plain entry of the File menu adds its key as PortableText, the same on every platform;
// separators and submenus such as the recent menu are skipped.
void TestFileMenu::menuEntriesAndKeys() {
    FileDialog dialog;
    // File comes first in the menu bar.
    QCOMPARE(dialog.MenuBar()->actions().first(), dialog.FileMenu()->menuAction());
    QStringList keys;
    for (QAction* action : dialog.FileMenu()->actions()) {
        if (!action->isSeparator() && !action->menu()) {
            keys << action->shortcut().toString(QKeySequence::PortableText);
        }
    }
    // Five plain entries in this order; the fourth has no key and gives the empty string.
    QCOMPARE(keys, (QStringList{"Ctrl+O", "Ctrl+S", "Ctrl+Shift+S", "", "Ctrl+P"}));
    // Without recent files the recent menu is there but greyed.
    QVERIFY(!dialog.RecentMenu()->isEnabled());
}

void TestFileMenu::titleCarriesTheMarkOfUnsavedChanges() {
    FileDialog dialog;
    // Qt shows the [*] placeholder only while windowModified is set, so before any save the title
    // holds no file name at all.
    QVERIFY(dialog.windowTitle().endsWith(QStringLiteral("[*] - VXSET")));
    QVERIFY(!dialog.isWindowModified());
    // A card placed is a change.
    dialog.PlaceCard(SETDlg::CardCommandBase);
    QVERIFY(dialog.IsModified());
    QVERIFY(dialog.isWindowModified());
    const QString path = m_env->Path(QStringLiteral("titled.set"));
    QVERIFY(dialog.SaveFile(path));
    // After SaveFile the title starts with the file name alone, not the whole path, and the mark
    // is cleared.
    QCOMPARE(dialog.windowTitle(), QStringLiteral("titled.set[*] - VXSET"));
    QVERIFY(!dialog.isWindowModified());
}

void TestFileMenu::onlyAnEditThatChangesAValueIsAChange() {
    FileDialog dialog;
    QVERIFY(dialog.OpenFile(WriteFile(*m_env, QStringLiteral("edited.set"), 1)));
    // Selecting slot 0's row puts that slot's card into the parameter grid.
    dialog.SlotList()->SelectRow(SlotOrder::IndexOf(0));
    const CardRef card = dialog.Slots().GetCard(0);
    // The grid works on the dialog's own card object, not a copy, so a value stepped on card shows
    // as the grid's change.
    QCOMPARE(dialog.Grid()->GetCard(), card);
    // The grid reports every commit attempt; one that the card refused changed nothing.
    dialog.Update(dialog.Grid());
    QVERIFY(!dialog.IsModified());
    int row = -1;
    // The loop stops at the first unlocked Number16 descriptor, a value that StepValue can change.
    for (int index = 0; index < card->GetDescriptorCount() && row < 0; ++index) {
        if (card->GetDescriptor(index).type == ParameterType::Number16 && !card->IsLocked(index)) {
            row = index;
        }
    }
    QVERIFY(row >= 0);
    // Stepping the value by one is a real change, so the same Update call now marks the
    // configuration modified.
    card->StepValue(row, 1);
    dialog.Update(dialog.Grid());
    QVERIFY(dialog.IsModified());
}

void TestFileMenu::saveUsesTheFileInUse() {
    FileDialog dialog;
    // No file yet: Save asks for a name; a cancelled name saves nothing.
    QVERIFY(!dialog.Save());
    QCOMPARE(dialog.saveDialogs, 1);
    dialog.savePath = m_env->Path(QStringLiteral("first.set"));
    QVERIFY(dialog.Save());
    QCOMPARE(dialog.saveDialogs, 2);
    // Then it writes the file in use without asking.
    dialog.Slots().SetCard(SlotOrder::IndexOf(7), CIOCardType().CreateByCode(5));
    dialog.SetModified(true);
    // With a file in use, Save writes it without calling the dialog hook again and clears the
    // modified flag.
    QVERIFY(dialog.Save());
    QCOMPARE(dialog.saveDialogs, 2);
    QVERIFY(!dialog.IsModified());
    // Reading the file back into a separate CCardSlot proves slot 7 reached the disk, not just the
    // dialog.
    CCardSlot saved;
    saved.Load(dialog.savePath);
    QCOMPARE(saved.GetCard(7)->GetTypeCode(), 5);
}

void TestFileMenu::recentFilesSurviveARestart() {
    QStringList written;
    // Prepending puts file-9 at written[0] and file-0 at written[9].
    for (int i = 0; i < 10; ++i) {
        written.prepend(
            QFileInfo(WriteFile(*m_env, QStringLiteral("file-%1.set").arg(i))).absoluteFilePath());
    }
    {
        FileDialog dialog;
        // Opening from written[9] down to written[0] opens file-0 first and file-9 last, so the
        // newest-first recent list matches written.
        for (int i = 9; i >= 0; --i) {
            QVERIFY(dialog.OpenFile(written[i]));
        }
        // Opened again: to the top, not twice.
        QVERIFY(dialog.OpenFile(written[3]));
    }
    // The list keeps MaxRecentFiles entries, with the file opened again moved to the top: [file-9,
    // file-8, file-7, file-6, …] becomes [file-6, file-9, file-8, file-7, …].
    QStringList expected = written.mid(0, SETDlg::MaxRecentFiles);
    expected.move(3, 0);

    // The first dialog was destroyed at the end of the block above, so this one must read the list
    // back from stored settings.
    FileDialog restarted;
    QCOMPARE(restarted.RecentFiles(), expected);
    const QList<QAction*> entries = restarted.RecentMenu()->actions();
    QCOMPARE(entries.size(), SETDlg::MaxRecentFiles);
    QCOMPARE(entries[1]->data().toString(), expected[1]);
    // Entries are numbered from 1 with a mnemonic, so the second one starts with "&2 ".
    QVERIFY(entries[1]->text().startsWith(QStringLiteral("&2 ")));
    // Choosing an entry opens that file.
    entries[1]->trigger();
    QCOMPARE(restarted.GetFilePath(), expected[1]);
}

void TestFileMenu::fileOnTheCommandLine_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<int>("messages");
    QTest::newRow("a file") << QStringList{"vxset", "node.set"} << true << 0;
    QTest::newRow("options before the file") << QStringList{"vxset", "--verbose", "node.set"} << true << 0;
    QTest::newRow("no file") << QStringList{"vxset"} << false << 0;
    // Only a named file that does not exist gives a message; no file at all opens nothing and
    // stays silent.
    QTest::newRow("a file that is not there") << QStringList{"vxset", "missing.set"} << false << 1;
}

void TestFileMenu::fileOnTheCommandLine() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, opened);
    QFETCH(int, messages);
    // Every row writes node.set with type code 10, so an opened file is known by slot 0.
    WriteFile(*m_env, QStringLiteral("node.set"), 10);
    // Only arguments ending in .set become full paths in the environment's folder; the program
    // name and options stay as they are.
    for (QString& argument : arguments) {
        if (argument.endsWith(QLatin1String(".set"))) {
            argument = m_env->Path(argument);
        }
    }
    FileDialog dialog;
    QCOMPARE(CVXSETApp::OpenFromArguments(dialog, arguments), opened);
    QCOMPARE(m_env->messages.size(), messages);
    // When nothing is opened, slot 0 holds a card of type code 0.
    QCOMPARE(dialog.Slots().GetCard(0)->GetTypeCode(), opened ? 10 : 0);
    QCOMPARE(dialog.GetFilePath().isEmpty(), !opened);
    QVERIFY(!dialog.IsModified());
}

void TestFileMenu::droppedFileIsOpened() {
    const QString path = WriteFile(*m_env, QStringLiteral("dropped.set"), 12);
    FileDialog dialog;
    dialog.show();
    // The dialog must be shown and exposed so that the drag and drop events reach a real window.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    QMimeData text;
    text.setText(QStringLiteral("not a file"));
    // Data carrying only text names no file, so the drag must be refused.
    QDragEnterEvent refused(QPoint(10, 10), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &refused);
    QVERIFY(!refused.isAccepted());

    QMimeData file;
    file.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &file, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &enter);
    QVERIFY(enter.isAccepted());
    // A changed configuration is asked about first; Cancel keeps it.
    dialog.SetModified(true);
    m_env->saveAnswer = CMessageBox::SaveChoice::Cancel;
    QDropEvent cancelled(QPointF(10, 10), Qt::CopyAction, &file, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &cancelled);
    // QTRY waits because the question and the opening may come after sendEvent returns.
    QTRY_COMPARE(m_env->saveQuestions.size(), 1);
    QCOMPARE(dialog.Slots().GetCard(0)->GetTypeCode(), 0);

    m_env->saveAnswer = CMessageBox::SaveChoice::Discard;
    // A fresh drag enter comes before the second drop, as a real drag would send.
    QDragEnterEvent again(QPoint(10, 10), Qt::CopyAction, &file, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &again);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &file, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &drop);
    // Discard answers the second question, after which the dropped file replaces the configuration
    // and becomes the file in use.
    QTRY_COMPARE(m_env->saveQuestions.size(), 2);
    QTRY_COMPARE(dialog.Slots().GetCard(0)->GetTypeCode(), 12);
    QCOMPARE(dialog.GetFilePath(), QFileInfo(path).absoluteFilePath());
}

void TestFileMenu::printSendsTheReportPages() {
    FileDialog dialog;
    QVERIFY(dialog.OpenFile(WriteFile(*m_env, QStringLiteral("printed.set"))));
    // A cancelled print dialog prints nothing.
    dialog.OnPrint();
    // No PDF exists after the cancelled print, since ChoosePrinter returned false.
    const QString pages = m_env->Path(QStringLiteral("printed.pdf"));
    QVERIFY(!QFileInfo::exists(pages));
    dialog.printFile = pages;
    dialog.OnPrint();
    QCOMPARE(m_env->messages.size(), 0);
    QFile file(pages);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The first five bytes show that PDF pages were written.
    QCOMPARE(file.read(5), QByteArray("%PDF-"));
}

void TestFileMenu::exportReport_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("written");
    QTest::newRow("HTML") << "report.html" << true;
    QTest::newRow("CSV") << "report.csv" << true;
    QTest::newRow("PDF") << "report.pdf" << true;
    // An extension the export does not handle writes no file and gives exactly one message.
    QTest::newRow("unknown extension") << "report.doc" << false;
}

void TestFileMenu::exportReport() {
    QFETCH(QString, name);
    QFETCH(bool, written);
    // The program's own texts, so that the report and its messages read as they do for a user.
    QVERIFY(QFile::copy(QStringLiteral(VX_SOURCE_DIR "/resources/VXSET/English.lng"),
                        m_env->Path(QStringLiteral("English.lng"))));
    FileDialog dialog;
    // The language is named by file name only; it was copied into the environment's folder just
    // above.
    dialog.ChangeLanguage(QStringLiteral("English.lng"));
    QVERIFY(dialog.OpenFile(WriteFile(*m_env, QStringLiteral("exported.set"))));
    const QString path = m_env->Path(name);
    QCOMPARE(dialog.ExportReport(path), written);
    QCOMPARE(QFileInfo::exists(path), written);
    QCOMPARE(m_env->messages.size(), written ? 0 : 1);
    if (written) {
        // More than 100 bytes shows the report holds more than an empty frame.
        QVERIFY(QFileInfo(path).size() > 100);
    }
}

QTEST_MAIN(TestFileMenu)
#include "tst_filemenu.moc"
