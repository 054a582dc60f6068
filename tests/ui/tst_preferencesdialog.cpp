/*
 * Tests the language preference dialog against real language files. Each case writes the files
 * into a fresh temporary folder, points the program identity at that folder, stores a language
 * file name and runs ChooseLanguage. A ModalDriver callback reads the open list, may move the
 * selection, then presses the button with id 1 or 2. chooseLanguage checks what each program form
 * lists, what is preselected, the returned flag and the stored name afterwards. dialogTexts checks
 * that the caption, label and button texts come from a loaded language file.
 */
#include "foundation/CAppSettings.h"
#include "foundation/CResourceManager.h"
#include "foundation/ProgramIdentity.h"
#include "support/LanguageFixture.h"
#include "support/ModalDriver.h"
#include "ui/CPreferencesDialog.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// The language preference lists the language files beside the running program and hands the
// chosen file back; each case runs the real dialog modally and answers it as a user would.
class TestPreferencesDialog : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void chooseLanguage_data();
    void chooseLanguage();
    void dialogTexts_data();
    void dialogTexts();

private:
    // Made anew in init and released in cleanup, so each data row starts with an empty folder, and
    // QTemporaryDir removes the folder when it is destroyed.
    std::unique_ptr<QTemporaryDir> m_dir;
};

namespace {
// A file of the fixture: "name=application|language", or "name=!text" for a file with that
// raw content.
void WriteFixture(const QDir& dir, const QString& entry) {
    // The name is the text before the first '='; the rest keeps any later '=' signs. For example,
    // "broken.lng=!<root>..." gives the name "broken.lng" and the rest "!<root>...".
    const QString name = entry.section(u'=', 0, 0);
    const QString rest = entry.section(u'=', 1);
    // A leading '!' writes the remaining bytes as they are, bypassing WriteLanguageFile, so
    // unparsable or refused files can be made. A failed QVERIFY here ends only this helper; the
    // failure is still recorded for the running case.
    if (rest.startsWith(u'!')) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(rest.mid(1).toUtf8());
        return;
    }
    // The application name is the part before the first '|' and the language name the part after
    // it, so "nameless.lng=...|" passes an empty language name.
    QVERIFY(WriteLanguageFile(dir.filePath(name), rest.section(u'|', 0, 0), rest.section(u'|', 1)));
}

// Keeps everything of the chosen program's identity except moduleDirectory, which becomes the
// folder the fixtures were written to.
ProgramIdentity Identity(bool launcher, const QString& folder) {
    ProgramIdentity identity = launcher ? ProgramIdentity::Launcher() : ProgramIdentity::ConfigurationTool();
    identity.moduleDirectory = folder;
    return identity;
}
} // namespace

void TestPreferencesDialog::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // An empty resource database at the start of every case keeps the texts loaded by dialogTexts
    // out of the cases that follow.
    CResourceManager::GetResourceDatabase().CreateEmpty();
}

void TestPreferencesDialog::cleanup() {
    m_dir.reset();
}

// Stored in the int column "answer"; chooseLanguage presses button id 1 for Ok and id 2 for
// anything else.
enum Answer { Ok, Cancel };

void TestPreferencesDialog::chooseLanguage_data() {
    QTest::addColumn<bool>("launcher");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("choose"); // list position to pick, -1 to leave the selection as it is
    QTest::addColumn<int>("answer");
    // The expected values follow: the names shown, in list order; the index selected when the
    // dialog opens (-1 for none); ChooseLanguage's return; and the stored file name afterwards.
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<int>("preselected");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("after");

    // The files of both programs share one folder, and each form must list only the files whose
    // application entry is its own. In the first row, "English.lng" is stored, so row 0 is
    // preselected; picking row 1 stores "Japanese.lng".
    const QStringList sideBySide{"English.lng=TOOLDECK|English", "Japanese.lng=TOOLDECK|日本語",
                                 "VXSET-English.lng=VXSET|English (tool)",
                                 "VXSET-Japanese.lng=VXSET|日本語 (tool)"};
    QTest::newRow("launcher lists only its own files")
        << true << sideBySide << "English.lng" << 1 << int(Ok) << QStringList{"English", "日本語"} << 0
        << true << "Japanese.lng";
    QTest::newRow("configuration tool lists only its own files")
        << false << sideBySide << "VXSET-Japanese.lng" << 0 << int(Ok)
        << QStringList{"English (tool)", "日本語 (tool)"} << 1 << true << "VXSET-English.lng";
    // With equal language names, the stored file decides the preselection and the chosen row
    // decides the stored file. Here "A.lng" preselects row 0 and picking row 1 stores "B.lng"; the
    // next row is the mirror case.
    QTest::newRow("same language name twice, the second file chosen")
        << true << QStringList{"A.lng=TOOLDECK|English", "B.lng=TOOLDECK|English"} << "A.lng" << 1 << int(Ok)
        << QStringList{"English", "English"} << 0 << true << "B.lng";
    QTest::newRow("same language name twice, the first file kept")
        << true << QStringList{"A.lng=TOOLDECK|English", "B.lng=TOOLDECK|English"} << "B.lng" << 0 << int(Ok)
        << QStringList{"English", "English"} << 1 << true << "A.lng";
    // The stored name is compared case-sensitively, so nothing is preselected, and OK without a
    // choice keeps "english.lng" as it was stored.
    QTest::newRow("stored name differing in case is not preselected")
        << true << QStringList{"English.lng=TOOLDECK|English"} << "english.lng" << -1 << int(Ok)
        << QStringList{"English"} << -1 << true << "english.lng";
    // Only "Good.lng" survives: the unparsable file, the refused raw file, the file with an empty
    // language name and the well-formed file with a ".txt" name are all left out.
    QTest::newRow("unreadable and refused files are left out")
        << true
        << QStringList{"broken.lng=!<root><application>TOOLDECK", "Good.lng=TOOLDECK|Good",
                       "wrongtype.lng=!<root><application>TOOLDECK</application><filetype>Language</filetype>"
                       "<language>Wrong</language></root>",
                       "nameless.lng=TOOLDECK|", "notes.txt=TOOLDECK|Not a language file"}
        << "Good.lng" << -1 << int(Ok) << QStringList{"Good"} << 0 << true << "Good.lng";
    // With no file of this form's application the list is empty and nothing is selected, yet OK
    // still returns true and the stored name stays.
    QTest::newRow("no acceptable file: OK keeps the language")
        << true << QStringList{"VXSET-English.lng=VXSET|English"} << "English.lng" << -1 << int(Ok)
        << QStringList{} << -1 << true << "English.lng";
    // Cancel returns false and leaves the stored file even though the selection was moved to row
    // 1.
    QTest::newRow("cancel after changing the selection")
        << true << sideBySide << "English.lng" << 1 << int(Cancel) << QStringList{"English", "日本語"} << 0
        << false << "English.lng";
}

void TestPreferencesDialog::chooseLanguage() {
    QFETCH(bool, launcher);
    QFETCH(QStringList, files);
    QFETCH(QString, stored);
    QFETCH(int, choose);
    QFETCH(int, answer);
    QFETCH(QStringList, listed);
    QFETCH(int, preselected);
    QFETCH(bool, result);
    QFETCH(QString, after);

    const QDir dir(m_dir->path());
    for (const QString& entry : files) {
        WriteFixture(dir, entry);
    }
    ProgramIdentity::Set(Identity(launcher, dir.path()));
    CAppSettings settings(launcher ? CAppSettings::Form::Launcher : CAppSettings::Form::ConfigurationTool);
    // Set before the dialog opens, because the preselection is taken from this stored name.
    settings.SetLanguageFile(stored);

    QStringList shown;
    // -2 differs from every expected preselection, including -1, so a callback that never read the
    // list cannot pass.
    int shownSelection = -2;
    ModalDriver<CPreferencesDialog> driver([&](CPreferencesDialog* dialog) {
        auto* list = ControlById<QComboBox>(dialog, CPreferencesDialog::ListControlId());
        // Rejecting ends the modal loop instead of leaving ChooseLanguage waiting; the comparisons
        // below then fail on the empty list.
        if (list == nullptr) {
            dialog->reject();
            return;
        }
        // The list is read before the selection is changed, so shown and shownSelection record the
        // state on opening.
        for (int i = 0; i < list->count(); ++i) {
            shown << list->itemText(i);
        }
        shownSelection = list->currentIndex();
        if (choose >= 0) {
            list->setCurrentIndex(choose);
        }
        ControlById<QPushButton>(dialog, answer == Ok ? 1 : 2)->click();
    });
    CPreferencesDialog dialog;
    const bool chosen = dialog.ChooseLanguage(settings);

    // Without this check, a callback that never ran would leave shown empty and could match the
    // "no acceptable file" row by chance.
    QVERIFY(driver.Acted());
    QCOMPARE(shown, listed);
    QCOMPARE(shownSelection, preselected);
    QCOMPARE(chosen, result);
    QCOMPARE(settings.GetLanguageFile(), after);
    // The entries pair each listed language with its own file.
    QCOMPARE(static_cast<qsizetype>(dialog.Entries().size()), listed.size());
}

void TestPreferencesDialog::dialogTexts_data() {
    QTest::addColumn<bool>("launcher");
    QTest::addColumn<int>("listId");
    QTest::addColumn<int>("labelId");
    // The list and label ids differ between the two forms, so the fixture's label text is keyed by
    // the id of the form under test.
    QTest::newRow("launcher") << true << 1108 << 1109;
    QTest::newRow("configuration tool") << false << 1004 << 1005;
}

void TestPreferencesDialog::dialogTexts() {
    QFETCH(bool, launcher);
    QFETCH(int, listId);
    QFETCH(int, labelId);
    const QString application = launcher ? QStringLiteral("TOOLDECK") : QStringLiteral("VXSET");
    // Text id 0 supplies the caption, and ids 1 and 2 supply the texts of the two buttons that are
    // found by those same ids.
    QVERIFY(WriteLanguageFile(
        m_dir->filePath("Texts.lng"), application, "Texts", {}, 130,
        {{0, "Choose the language"}, {labelId, "Language of the texts:"}, {1, "Apply"}, {2, "Keep"}}));
    ProgramIdentity::Set(Identity(launcher, m_dir->path()));
    // Loaded after the identity points at the test folder, under the same relative name the
    // settings store.
    CResourceManager::GetResourceDatabase().Load("Texts.lng");
    CAppSettings settings;
    settings.SetLanguageFile("Texts.lng");

    QString caption, label, ok, cancel;
    // Starts at -1 so that the expected 0 proves the single listed file was preselected from the
    // stored name.
    int selection = -1;
    ModalDriver<CPreferencesDialog> driver([&](CPreferencesDialog* dialog) {
        caption = dialog->windowTitle();
        if (auto* l = ControlById<QLabel>(dialog, labelId)) {
            label = l->text();
        }
        if (auto* list = ControlById<QComboBox>(dialog, listId)) {
            selection = list->currentIndex();
        }
        ok = ControlById<QPushButton>(dialog, 1)->text();
        cancel = ControlById<QPushButton>(dialog, 2)->text();
        // Rejecting makes ChooseLanguage return false, which is checked just below.
        dialog->reject();
    });
    CPreferencesDialog dialog;
    QVERIFY(!dialog.ChooseLanguage(settings));
    QVERIFY(driver.Acted());
    QCOMPARE(caption, QStringLiteral("Choose the language"));
    QCOMPARE(label, QStringLiteral("Language of the texts:"));
    QCOMPARE(selection, 0);
    QCOMPARE(ok, QStringLiteral("Apply"));
    QCOMPARE(cancel, QStringLiteral("Keep"));
}

QTEST_MAIN(TestPreferencesDialog)
#include "tst_preferencesdialog.moc"
