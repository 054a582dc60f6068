/*
 * Tests the launcher dialog CTOOLDECKDlg through RecordingDialog, a subclass that records message
 * boxes and document openings instead of showing them and answers questions from a script.
 * initTestCase points every settings scope and XDG_RUNTIME_DIR at temporary folders once. Before
 * each test, init clears the stored launcher settings, builds a fresh launcher folder holding
 * copies of the delivered language files, makes it the module folder and stores English as the
 * display language. The tests then drive the dialog by control ids and compare its texts with the
 * shared resource database. The areas covered are language files, tool stepping, the
 * single-instance lock, starting a tool (VX_FAKE_TOOL plus signal files), closing, the Enter key,
 * the about entry, language change and the fieldbus path.
 */
#include "foundation/CAppSettings.h"
#include "foundation/CResourceManager.h"
#include "foundation/MessageInserts.h"
#include "foundation/ProgramIdentity.h"
#include "foundation/VersionInfo.h"
#include "launcher/CTOOLDECKDlg.h"
#include "support/LanguageFixture.h"
#include "support/ModalDriver.h"
#include "ui/CAboutDlg.h"
#include "ui/CPreferencesDialog.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLockFile>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

// The launcher's dialog with its message boxes and the desktop's "open" recorded instead of shown.
class RecordingDialog : public CTOOLDECKDlg {
public:
    using CTOOLDECKDlg::CTOOLDECKDlg;

    // One recorded message box: its text and the icon it would have had.
    struct Message {
        QString text;
        QMessageBox::Icon icon;
    };
    // Filled in the order ShowMessage is called; tests count it to prove that no further box
    // appeared.
    QList<Message> messages;
    // Answers to the next questions; OK when none is left.
    QList<int> answers;
    // Paths handed to OpenDocument, in call order.
    QStringList opened;

protected:
    // Records the message and returns the next scripted answer, or Ok once the script is used up.
    // The allowed buttons are ignored. Example: with answers {Cancel}, the first question gets
    // Cancel and any later one gets Ok.
    int ShowMessage(const QString& text, QMessageBox::Icon icon, QMessageBox::StandardButtons) override {
        messages.append({text, icon});
        return answers.isEmpty() ? int(QMessageBox::Ok) : answers.takeFirst();
    }
    // Only records the path, so no external viewer is started during the tests.
    void OpenDocument(const QString& path) override { opened << path; }
};

// QTest runs each private slot. A slot ending in _data supplies the rows for the slot of the same
// name, and init runs before every test.
class TestTOOLDECKDlg : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void shippedLanguageFiles_data();
    void shippedLanguageFiles();
    void visibilityAndStepping_data();
    void visibilityAndStepping();
    void secondLauncherRefused();
    void lockOfEndedLauncherTakenOver();
    void toolCannotBeStarted_data();
    void toolCannotBeStarted();
    void toolStartedAndWaitedFor();
    void closeQuestion_data();
    void closeQuestion();
    void enterKey_data();
    void enterKey();
    void aboutEntry_data();
    void aboutEntry();
    void languageChange();
    void fieldbusDefinition_data();
    void fieldbusDefinition();

private:
    // A fresh launcher folder holding the delivered language files; becomes the module folder.
    std::unique_ptr<QTemporaryDir> NewLauncherFolder();
    // Makes a launcher identity whose module folder is the given one. Dialogs created afterwards
    // find their language files there, and the tool program under VXSET/VXSET, as the tests rely
    // on.
    static void UseLauncherFolder(const QString& folder);
    // Writes the display language into the launcher's user settings. The dialog reads this value
    // when it is initialized.
    static void StoreLanguage(const QString& file);

    // Receives every QSettings scope and format for the whole run.
    QTemporaryDir m_settings;
    // Serves as XDG_RUNTIME_DIR, which holds the launcher's instance lock.
    QTemporaryDir m_runtime;
    // Replaced by init before each test. Assigning a new folder deletes the previous one with its
    // contents.
    std::unique_ptr<QTemporaryDir> m_folder;
};

namespace {
// Ends in a slash because file names are appended to it directly.
const QString Delivered = QStringLiteral(VX_SOURCE_DIR "/resources/TOOLDECK/");

// Looks up a message in whatever language was last loaded into the shared database. Once a dialog
// has been initialized, that is the dialog's language.
QString Text(const char* key) {
    return CResourceManager::GetResourceDatabase().GetMessageText(QString::fromLatin1(key));
}

// Returns the positions, in ascending order, whose tool button exists and is not hidden. The
// button id is IdFirstTool plus the position. isHidden is used instead of isVisible, so the result
// is also right before the dialog is shown.
QList<int> ShownPositions(CTOOLDECKDlg& dialog) {
    QList<int> shown;
    for (int position = 0; position < CTOOLDECKDlg::ToolCount; ++position) {
        auto* button = ControlById<QPushButton>(&dialog, CTOOLDECKDlg::IdFirstTool + position);
        if (button != nullptr && !button->isHidden()) {
            shown << position;
        }
    }
    return shown;
}

// Creates the parent folders, then copies the file and gives the owner read, write and execute
// rights. It returns false if the copy fails, for example when the target already exists.
bool Executable(const QString& source, const QString& target) {
    QDir().mkpath(QFileInfo(target).path());
    return QFile::copy(source, target) &&
           QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}
} // namespace

void TestTOOLDECKDlg::initTestCase() {
    // Both temporary folders must exist before anything is redirected into them.
    QVERIFY(m_settings.isValid() && m_runtime.isValid());
    // Settings and the instance lock never touch the real user's files.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    // All four scope and format combinations are redirected, so no QSettings object this test
    // creates reads real machine or user values.
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, m_settings.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settings.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, m_settings.path());
    // The launcher builds its lock path from this variable, and the next check confirms it.
    qputenv("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
    QVERIFY(CTOOLDECKDlg::LockFilePath().startsWith(m_runtime.path()));
}

void TestTOOLDECKDlg::init() {
    // Removes the language choice and anything else stored by the previous test.
    QSettings(QSettings::UserScope, "NORVEL", "TOOLDECK").clear();
    // The old folder is deleted only here, after the previous test's dialogs are gone.
    m_folder = NewLauncherFolder();
    QVERIFY(m_folder != nullptr);
    // Each test starts in English unless it stores another file afterwards.
    StoreLanguage("English.lng");
}

std::unique_ptr<QTemporaryDir> TestTOOLDECKDlg::NewLauncherFolder() {
    auto folder = std::make_unique<QTemporaryDir>();
    if (!folder->isValid()) {
        return nullptr;
    }
    // Only these two files are copied, so a fresh folder never contains a tool program. Starting a
    // tool therefore fails unless a test installs one.
    for (const char* name : {"English.lng", "Japanese.lng"}) {
        const QString target = folder->filePath(QString::fromLatin1(name));
        if (!QFile::copy(Delivered + QString::fromLatin1(name), target)) {
            return nullptr;
        }
        // Makes the copies writable, because some tests rewrite English.lng in place.
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    }
    // Every later dialog in the test uses this folder until the test chooses another.
    UseLauncherFolder(folder->path());
    return folder;
}

void TestTOOLDECKDlg::UseLauncherFolder(const QString& folder) {
    // Starts from the launcher identity, so only the module folder differs from the real launcher.
    ProgramIdentity identity = ProgramIdentity::Launcher();
    identity.moduleDirectory = folder;
    ProgramIdentity::Set(identity);
}

void TestTOOLDECKDlg::StoreLanguage(const QString& file) {
    QSettings(QSettings::UserScope, "NORVEL", "TOOLDECK").setValue("Settings/DisplayLanguage", file);
}

void TestTOOLDECKDlg::shippedLanguageFiles_data() {
    QTest::addColumn<QString>("file");
    QTest::newRow("English") << "English.lng";
    QTest::newRow("Japanese") << "Japanese.lng";
}

// Every text the launcher looks up is present in both delivered language files, and the inserts
// and the fieldbus definition path they hold work.
void TestTOOLDECKDlg::shippedLanguageFiles() {
    // Loads the file straight into an emptied database, independent of any dialog.
    QFETCH(QString, file);
    CResourceDatabase& db = CResourceManager::GetResourceDatabase();
    db.CreateEmpty();
    db.Load(file);
    QVERIFY(!db.GetLanguage().isEmpty());

    // Message keys the launcher uses directly. The tools' description keys are added next.
    QStringList keys{"aboutbox",       "double_boot",   "AppExeSelectErr", "AppExeOpenErr",
                     "AppExeStartErr", "AppExePathErr", "AppClose",        "FIELDBUS_DEFINITION"};
    // Covers the description key of every table entry, including tools that are not offered.
    for (const auto& entry : CTOOLDECKDlg::StandardToolTable()) {
        keys << QString::fromLatin1(entry.commentKey);
    }
    for (const QString& key : keys) {
        QVERIFY2(!db.GetMessageText(key).isEmpty(), qPrintable(key));
    }
    // Each pair is a dialog number with the control numbers whose GUI text must be present in the
    // file.
    const QList<QPair<int, QList<int>>> dialogs{
        {102, {0, 1, 2, 1101, 1104, 1105, 1106, 1001, 1008, 1010, 1011, 1013}},
        {100, {0, 1}},
        {130, {0, 1, 2, 1109}}};
    for (const auto& [dialog, controls] : dialogs) {
        for (int control : controls) {
            QVERIFY2(!db.GetGuiText(dialog, control).isEmpty(),
                     qPrintable(QStringLiteral("%1/%2").arg(dialog).arg(control)));
        }
    }

    // A sample program path. The inserts are checked only for whether they appear in the text, not
    // where.
    const QString path = QStringLiteral("/opt/vx/VXSET/VXSET");
    QVERIFY(FormatInserts(db.GetMessageText("AppExeOpenErr"), {path}).contains(path));
    const QString started =
        FormatInserts(db.GetMessageText("AppExeStartErr"), {path, QStringLiteral("denied")});
    QVERIFY(started.contains(path) && started.contains("denied"));
    // A numeric insert: the text must show the number 259 for the path-length message.
    const QString tooLong = FormatInserts(db.GetMessageText("AppExePathErr"), {path, 259LL});
    QVERIFY(tooLong.contains(path) && tooLong.contains("259"));

    QString fieldbus = db.GetMessageText("FIELDBUS_DEFINITION");
    // The definition is a relative path with Windows separators. Once the separators are converted
    // and the path is appended to the resources folder, the file must exist.
    QVERIFY(fieldbus.startsWith(u'\\'));
    fieldbus.replace(u'\\', u'/');
    QVERIFY2(QFileInfo::exists(QStringLiteral(VX_SOURCE_DIR "/resources") + fieldbus), qPrintable(fieldbus));
}

void TestTOOLDECKDlg::visibilityAndStepping_data() {
    QTest::addColumn<QString>("language");
    // Used to turn one table entry into a Japanese-only tool for a row.
    QTest::addColumn<int>("japaneseOnly"); // position of an extra tool offered only in Japanese, or -1
    QTest::addColumn<QList<int>>("shown");
    QTest::addColumn<QList<int>>("commands");
    // Holds one more entry than commands: the start position, then the position after each click.
    QTest::addColumn<QList<int>>("positions"); // the first tool, then the tool after each command

    const int back = CTOOLDECKDlg::IdBack;
    const int forward = CTOOLDECKDlg::IdForward;
    // Forward steps through the shown positions in order, 7 to 9 to 10, then wraps back to 7.
    QTest::newRow("English: forward wraps to the first tool")
        << "English.lng" << -1 << QList<int>{7, 9, 10} << QList<int>{forward, forward, forward}
        << QList<int>{7, 9, 10, 7};
    // Back from 7 wraps to 10, then goes to 9 and returns to 7.
    QTest::newRow("English: back wraps to the last tool")
        << "English.lng" << -1 << QList<int>{7, 9, 10} << QList<int>{back, back, back}
        << QList<int>{7, 10, 9, 7};
    QTest::newRow("Japanese: the same tools") << "Japanese.lng" << -1 << QList<int>{7, 9, 10}
                                              << QList<int>{forward, back, back} << QList<int>{7, 9, 7, 10};
    // The rows expect the ids 1011 and 1008 to show positions 10 and 7. Clicking a tool button
    // only selects that tool.
    QTest::newRow("a tool button shows that tool")
        << "English.lng" << -1 << QList<int>{7, 9, 10} << QList<int>{1011, forward, 1008}
        << QList<int>{7, 10, 7, 7};
    // Position 3 is enabled for Japanese only, so in English it is skipped both ways: back from 7
    // goes to 10 and forward from 10 goes to 7.
    QTest::newRow("Japanese-only tool left out in English")
        << "English.lng" << 3 << QList<int>{7, 9, 10} << QList<int>{back, forward} << QList<int>{7, 10, 7};
    // In Japanese, position 3 comes first: forward cycles 3, 7, 9, 10 and back to 3, and back from
    // 3 wraps to 10.
    QTest::newRow("Japanese-only tool shown in Japanese")
        << "Japanese.lng" << 3 << QList<int>{3, 7, 9, 10}
        << QList<int>{forward, forward, forward, forward, back} << QList<int>{3, 7, 9, 10, 3, 10};
    // The lowercase copy holds Japanese texts but does not have the exact name, so position 3
    // stays hidden.
    QTest::newRow("only the exact name Japanese.lng counts")
        << "japanese.lng" << 3 << QList<int>{7, 9, 10} << QList<int>{back} << QList<int>{7, 10};
}

void TestTOOLDECKDlg::visibilityAndStepping() {
    QFETCH(QString, language);
    QFETCH(int, japaneseOnly);
    QFETCH(QList<int>, shown);
    QFETCH(QList<int>, commands);
    QFETCH(QList<int>, positions);

    // Creates the lowercase file that the last row selects, so that its language can be loaded.
    QVERIFY(QFile::copy(m_folder->filePath("Japanese.lng"), m_folder->filePath("japanese.lng")));
    StoreLanguage(language);
    CTOOLDECKDlg::ToolTable table = CTOOLDECKDlg::StandardToolTable();
    if (japaneseOnly >= 0) {
        // offered together with everyLanguage false makes the entry appear only when Japanese.lng
        // is the language.
        table[static_cast<std::size_t>(japaneseOnly)].offered = true;
        table[static_cast<std::size_t>(japaneseOnly)].everyLanguage = false;
    }
    // The dialog works on this modified copy, not on the standard table.
    RecordingDialog dialog(nullptr, table);
    QVERIFY(dialog.Initialize());
    QCOMPARE(ShownPositions(dialog), shown);

    auto* name = ControlById<QLabel>(&dialog, CTOOLDECKDlg::IdToolName);
    auto* description = ControlById<QLabel>(&dialog, CTOOLDECKDlg::IdDescription);
    auto* picture = ControlById<QLabel>(&dialog, CTOOLDECKDlg::IdPicture);
    // Step 0 checks the start position. Every later step first clicks commands[step - 1].
    for (int step = 0; step <= commands.size(); ++step) {
        if (step > 0) {
            ControlById<QPushButton>(&dialog, commands[step - 1])->click();
        }
        const int position = positions[step];
        QCOMPARE(dialog.CurrentPosition(), position);
        // The name comes from the table itself, while the description comes from the language file
        // through the entry's key.
        const auto& entry = table[static_cast<std::size_t>(position)];
        QCOMPARE(name->text(), QString::fromLatin1(entry.name));
        QCOMPARE(description->text(), Text(entry.commentKey));
        QVERIFY(!description->text().isEmpty());
        QVERIFY(!picture->pixmap().isNull());
    }
    // Showing a tool never starts it.
    QVERIFY(!dialog.IsToolRunning());
    // No message means stepping never produced an error or a question.
    QVERIFY(dialog.messages.isEmpty());
}

void TestTOOLDECKDlg::secondLauncherRefused() {
    {
        // Holds the instance lock for as long as this scope lasts.
        RecordingDialog first;
        QVERIFY(first.Initialize());
        RecordingDialog second;
        // A second launcher refuses to start and shows one informational message, while the first
        // one shows nothing.
        QVERIFY(!second.Initialize());
        QCOMPARE(second.messages.size(), 1);
        QCOMPARE(second.messages[0].text, Text("double_boot"));
        QCOMPARE(second.messages[0].icon, QMessageBox::Information);
        QVERIFY(first.messages.isEmpty());
    }
    // Once the first launcher has ended, the next one runs.
    RecordingDialog next;
    // Leaving the scope destroyed both dialogs and released the lock, so initialization succeeds
    // again.
    QVERIFY(next.Initialize());
    QVERIFY(next.messages.isEmpty());
}

void TestTOOLDECKDlg::lockOfEndedLauncherTakenOver() {
    // A lock file left by a launcher that ended abnormally names a process that no longer runs.
    QByteArray content;
    {
        RecordingDialog dialog;
        QVERIFY(dialog.Initialize());
        // Reads the lock file while its owner is still alive.
        QFile lock(CTOOLDECKDlg::LockFilePath());
        QVERIFY(lock.open(QIODevice::ReadOnly));
        content = lock.readAll();
    }
    // A normal end of the launcher removes the lock file.
    QVERIFY(!QFile::exists(CTOOLDECKDlg::LockFilePath()));
    QList<QByteArray> lines = content.split('\n');
    // Only the first line is replaced. The remaining lines, at least three in all, stay as the
    // launcher wrote them.
    QVERIFY(lines.size() >= 3);
    lines[0] = "4194303";
    {
        QFile lock(CTOOLDECKDlg::LockFilePath());
        QVERIFY(lock.open(QIODevice::WriteOnly));
        // Puts the altered file back where a live launcher would have left it.
        lock.write(lines.join('\n'));
    }
    RecordingDialog dialog;
    // The stale lock is taken over silently instead of being reported as a second launcher.
    QVERIFY(dialog.Initialize());
    QVERIFY(dialog.messages.isEmpty());
}

void TestTOOLDECKDlg::toolCannotBeStarted_data() {
    QTest::addColumn<QString>("situation");
    // The test compares only the start of the message, because the message then names the path.
    QTest::addColumn<QString>("expected"); // beginning of the message
    QTest::newRow("program missing") << "missing"
                                     << "The program file of the tool was not found:";
    QTest::newRow("folder in place of the program") << "folder"
                                                    << "The program file of the tool was not found:";
    QTest::newRow("program not executable") << "not executable"
                                            << "The tool could not be started:";
    QTest::newRow("path too long, program present") << "long path"
                                                    << "The path of the tool is longer than 259 characters";
}

// The "missing" situation creates nothing, so the program path simply does not exist.
void TestTOOLDECKDlg::toolCannotBeStarted() {
    QFETCH(QString, situation);
    QFETCH(QString, expected);

    QString folder = m_folder->path();
    if (situation == "long path") {
        // Deep enough that the tool's path exceeds the limit; the tool itself is there.
        folder += QStringLiteral("/%1/%1/%1/%1/%1").arg(QString(50, u'd'));
        QVERIFY(QDir().mkpath(folder));
        // The new module folder also needs a language file so the dialog can initialize there.
        QVERIFY(QFile::copy(m_folder->filePath("English.lng"), folder + "/English.lng"));
        UseLauncherFolder(folder);
    }
    // Uses native separators, because the message must contain the path in exactly this form.
    const QString tool = QDir::toNativeSeparators(folder + "/VXSET/VXSET");
    if (situation == "folder") {
        QVERIFY(QDir().mkpath(tool));
    } else if (situation == "not executable") {
        QVERIFY(Executable(QStringLiteral(VX_FAKE_TOOL), tool));
        // Removes the execute right again, so the file exists but cannot be run.
        QVERIFY(QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner));
    } else if (situation == "long path") {
        QVERIFY(Executable(QStringLiteral(VX_FAKE_TOOL), tool));
        // Confirms that the length alone causes the failure, since the program is present and
        // executable.
        QVERIFY(tool.size() > CTOOLDECKDlg::MaxStartPathLength);
    }

    RecordingDialog dialog;
    QVERIFY(dialog.Initialize());
    dialog.show();
    // Position 7 is the tool started from VXSET/VXSET below the launcher folder.
    QCOMPARE(dialog.CurrentPosition(), 7);
    ControlById<QPushButton>(&dialog, CTOOLDECKDlg::IdStart)->click();
    // QTRY keeps polling, so a failure reported after the click returns is still caught.
    QTRY_COMPARE(dialog.messages.size(), 1);
    QVERIFY2(dialog.messages[0].text.startsWith(expected), qPrintable(dialog.messages[0].text));
    QVERIFY(dialog.messages[0].text.contains(tool));
    QCOMPARE(dialog.messages[0].icon, QMessageBox::Critical);
    // The launcher stays usable.
    QTRY_VERIFY(!dialog.IsToolRunning());
    QVERIFY(dialog.isVisible());
    QVERIFY(dialog.isEnabled());
    // Gives a late second report time to arrive before the count is checked again.
    QTest::qWait(50);
    QCOMPARE(dialog.messages.size(), 1);
}

void TestTOOLDECKDlg::toolStartedAndWaitedFor() {
    QTemporaryDir signals_;
    QVERIFY(signals_.isValid());
    // The started child inherits this variable and uses the folder for its "started" and "release"
    // signal files.
    qputenv("VX_FAKE_TOOL_DIR", signals_.path().toLocal8Bit());
    // Installs the fake tool at the program path of position 7.
    QVERIFY(Executable(QStringLiteral(VX_FAKE_TOOL), m_folder->filePath("VXSET/VXSET")));

    RecordingDialog dialog;
    QVERIFY(dialog.Initialize());
    dialog.show();
    QSignalSpy ended(&dialog, &CTOOLDECKDlg::toolEnded);
    ControlById<QPushButton>(&dialog, CTOOLDECKDlg::IdStart)->click();

    // The tool runs, started without arguments; the launcher waits hidden and disabled.
    QTRY_VERIFY(QFile::exists(signals_.filePath("started")));
    QFile started(signals_.filePath("started"));
    QVERIFY(started.open(QIODevice::ReadOnly));
    // The fake tool writes its argument count, so "0" means it was started without arguments.
    QCOMPARE(started.readAll().trimmed(), QByteArray("0"));
    QTRY_VERIFY(dialog.isHidden());
    QVERIFY(!dialog.isEnabled());
    QVERIFY(dialog.IsToolRunning());

    // Another launcher is refused while this one waits hidden.
    {
        RecordingDialog second;
        // The waiting launcher still holds the lock.
        QVERIFY(!second.Initialize());
        QCOMPARE(second.messages.size(), 1);
        QCOMPARE(second.messages[0].text, Text("double_boot"));
    }

    // Texts changed meanwhile are applied when the launcher comes back.
    QVERIFY(WriteLanguageFile(m_folder->filePath("English.lng"), "TOOLDECK", "English",
                              {{"VXSET_comment", "Changed description"}}, CTOOLDECKDlg::DialogId,
                              {{CTOOLDECKDlg::IdStart, "Start again"}}));
    // Creating the empty release file lets the fake tool exit with 0. Without it the tool gives up
    // on its own after about a minute.
    QFile release(signals_.filePath("release"));
    QVERIFY(release.open(QIODevice::WriteOnly));
    release.close();

    // Exactly one toolEnded signal is expected once the child process has exited.
    QTRY_COMPARE(ended.count(), 1);
    QVERIFY(dialog.isVisible());
    QVERIFY(dialog.isEnabled());
    QVERIFY(!dialog.IsToolRunning());
    QCOMPARE(ControlById<QPushButton>(&dialog, CTOOLDECKDlg::IdStart)->text(), QStringLiteral("Start again"));
    QCOMPARE(ControlById<QLabel>(&dialog, CTOOLDECKDlg::IdDescription)->text(),
             QStringLiteral("Changed description"));
    // The selected tool survives the round trip and the reload of texts.
    QCOMPARE(dialog.CurrentPosition(), 7);
    QVERIFY(dialog.messages.isEmpty());
}

void TestTOOLDECKDlg::closeQuestion_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("ends");
    // Produces six rows, each way of closing paired with OK and with Cancel.
    for (const char* how : {"exit button", "window closed", "escape"}) {
        QTest::addRow("%s, OK", how) << how << int(QMessageBox::Ok) << true;
        QTest::addRow("%s, Cancel", how) << how << int(QMessageBox::Cancel) << false;
    }
}

void TestTOOLDECKDlg::closeQuestion() {
    QFETCH(QString, how);
    QFETCH(int, answer);
    QFETCH(bool, ends);

    RecordingDialog dialog;
    QVERIFY(dialog.Initialize());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QSignalSpy finished(&dialog, &QDialog::finished);
    // The scripted answer is given to the single close question.
    dialog.answers << answer;
    if (how == "exit button") {
        ControlById<QPushButton>(&dialog, CTOOLDECKDlg::IdExit)->click();
    } else if (how == "window closed") {
        // close() returns true only when the answer allowed the dialog to close.
        QCOMPARE(dialog.close(), ends);
    } else {
        QTest::keyClick(&dialog, Qt::Key_Escape);
    }
    QCOMPARE(dialog.messages.size(), 1);
    QCOMPARE(dialog.messages[0].text, Text("AppClose"));
    QCOMPARE(dialog.messages[0].icon, QMessageBox::Question);
    // finished is emitted only when the dialog really ends.
    QCOMPARE(finished.count(), ends ? 1 : 0);
    QCOMPARE(dialog.isVisible(), !ends);
}

void TestTOOLDECKDlg::enterKey_data() {
    // Zero stands for the about tool button, which is not a push button.
    QTest::addColumn<int>("focused"); // control with the keyboard focus; 0: the about button
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("opened");
    // Exit asks the close question, and the scripted Cancel keeps the launcher open.
    QTest::newRow("Exit asks to close") << int(CTOOLDECKDlg::IdExit) << "AppClose" << 7 << false;
    QTest::newRow("Fieldbus opens the definition") << int(CTOOLDECKDlg::IdFieldbus) << "" << 7 << true;
    QTest::newRow("tool button shows its tool") << CTOOLDECKDlg::IdFirstTool + 10 << "" << 10 << false;
    QTest::newRow("next steps forward") << int(CTOOLDECKDlg::IdForward) << "" << 9 << false;
    // The fresh folder has no tool program, so Start ends with the not-found message for position
    // 7.
    QTest::newRow("Start starts the tool") << int(CTOOLDECKDlg::IdStart) << "AppExeOpenErr" << 7 << false;
    // With focus on the about button, Enter falls back to Start.
    QTest::newRow("no push button focused starts the tool") << 0 << "AppExeOpenErr" << 7 << false;
}

// Enter presses the push button that has the keyboard focus; Start runs only when no push button
// has it.
void TestTOOLDECKDlg::enterKey() {
    QFETCH(int, focused);
    QFETCH(QString, message);
    QFETCH(int, position);
    QFETCH(bool, opened);
    RecordingDialog dialog;
    QVERIFY(dialog.Initialize());
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // Answers a possible close question with Cancel, so the dialog stays visible for the final
    // checks.
    dialog.answers << int(QMessageBox::Cancel);
    // findChild returns the first tool button it finds, which is assumed to be the about button.
    QWidget* target = focused == 0 ? static_cast<QWidget*>(dialog.findChild<QToolButton*>())
                                   : ControlById<QPushButton>(&dialog, focused);
    QVERIFY(target != nullptr && target->isVisible());
    target->setFocus();
    // Focus changes may be applied late, so the test waits until the focus actually lands on the
    // target.
    QTRY_COMPARE(QApplication::focusWidget(), target);
    QTest::keyClick(target, Qt::Key_Return);

    QCOMPARE(dialog.messages.size(), message.isEmpty() ? 0 : 1);
    if (!message.isEmpty()) {
        // The text up to its first insert.
        const QString text = Text(message.toLatin1().constData()).section(u'%', 0, 0);
        QVERIFY(!text.isEmpty());
        QVERIFY(dialog.messages[0].text.startsWith(text));
    }
    // Only the tool button and Next rows change the position from the initial 7.
    QCOMPARE(dialog.CurrentPosition(), position);
    QCOMPARE(dialog.opened.size(), opened ? 1 : 0);
    QVERIFY(dialog.isVisible());
}

void TestTOOLDECKDlg::aboutEntry_data() {
    QTest::addColumn<QString>("aboutText"); // empty: the language file has no "aboutbox"
    QTest::newRow("about entry offered") << "&About the launcher...";
    QTest::newRow("no about text, no entry") << "";
}

void TestTOOLDECKDlg::aboutEntry() {
    QFETCH(QString, aboutText);
    QMap<QString, QString> messages;
    if (!aboutText.isEmpty()) {
        messages.insert("aboutbox", aboutText);
    }
    // Writes the language file with or without the about text, and the next line makes it the
    // display language.
    QVERIFY(WriteLanguageFile(m_folder->filePath("About.lng"), "TOOLDECK", "About", messages));
    StoreLanguage("About.lng");

    RecordingDialog dialog;
    QVERIFY(dialog.Initialize());
    auto* button = dialog.findChild<QToolButton*>();
    QVERIFY(button != nullptr);
    if (aboutText.isEmpty()) {
        // Without the text there is no action, no dialog-level action and no visible button.
        QVERIFY(dialog.AboutAction() == nullptr);
        QVERIFY(dialog.actions().isEmpty());
        QVERIFY(button->isHidden());
        return;
    }
    QVERIFY(dialog.AboutAction() != nullptr);
    QCOMPARE(dialog.AboutAction()->text(), aboutText);
    QCOMPARE(dialog.actions().size(), 1);
    QVERIFY(!button->isHidden());

    // The entry opens the about box with the launcher's version line.
    QString versionLine;
    // The driver acts on the about box once it is shown modally. Accepting the box ends the modal
    // run, so the click below returns.
    ModalDriver<CAboutDlg> driver([&](CAboutDlg* about) {
        versionLine = ControlById<QLabel>(about, CAboutDlg::VersionControlId())->text();
        about->accept();
    });
    button->click();
    // Fails if the about box never appeared.
    QVERIFY(driver.Acted());
    // The version line is the launcher's own product version line.
    QCOMPARE(versionLine, GetProductVersionLine());
    QVERIFY(!versionLine.isEmpty());
}

void TestTOOLDECKDlg::languageChange() {
    // The Plain file carries no about text, as the later checks rely on.
    QVERIFY(WriteLanguageFile(m_folder->filePath("Plain.lng"), "TOOLDECK", "Plain"));
    RecordingDialog dialog;
    QVERIFY(dialog.Initialize());
    dialog.show();
    auto* start = ControlById<QPushButton>(&dialog, CTOOLDECKDlg::IdStart);
    auto* preferences = ControlById<QPushButton>(&dialog, CTOOLDECKDlg::IdPreferences);
    // "&Start" is the English label from init's language.
    QCOMPARE(start->text(), QStringLiteral("&Start"));

    // Picks the language of that name in the preference dialog, or cancels it.
    auto choose = [&](const QString& language, bool ok) {
        ModalDriver<CPreferencesDialog> driver([&](CPreferencesDialog* preferencesDialog) {
            auto* list = ControlById<QComboBox>(preferencesDialog, CPreferencesDialog::ListControlId());
            list->setCurrentIndex(list->findText(language));
            ControlById<QPushButton>(preferencesDialog, ok ? 1 : 2)->click();
        });
        preferences->click();
        return driver.Acted();
    };

    // "日本語" is the displayed name of Japanese.lng, as the next checks show.
    QVERIFY(choose("日本語", true));
    // Stored where the configuration tool reads it.
    CAppSettings tool(CAppSettings::Form::ConfigurationTool);
    tool.Load();
    QCOMPARE(tool.GetLanguageFile(), QStringLiteral("Japanese.lng"));
    QCOMPARE(dialog.Settings().GetLanguageFile(), QStringLiteral("Japanese.lng"));
    // The labels are reloaded at once, without reopening the dialog.
    QCOMPARE(start->text(), QStringLiteral("起動(&S)"));
    QCOMPARE(ControlById<QLabel>(&dialog, CTOOLDECKDlg::IdDescription)->text(), Text("VXSET_comment"));
    QVERIFY(Text("VXSET_comment").contains(QStringLiteral("設定ツール")));
    QCOMPARE(dialog.AboutAction()->text(), Text("aboutbox"));
    QCOMPARE(dialog.actions().size(), 1);
    // A language change keeps the selected tool.
    QCOMPARE(dialog.CurrentPosition(), 7);

    // Cancel changes nothing.
    ControlById<QPushButton>(&dialog, CTOOLDECKDlg::IdForward)->click();
    QVERIFY(choose("English", false));
    tool.Load();
    QCOMPARE(tool.GetLanguageFile(), QStringLiteral("Japanese.lng"));
    QCOMPARE(start->text(), QStringLiteral("起動(&S)"));
    QCOMPARE(dialog.CurrentPosition(), 9);

    // A language without an about text removes the entry; the next one brings exactly one back.
    QVERIFY(choose("Plain", true));
    QVERIFY(dialog.AboutAction() == nullptr);
    QVERIFY(dialog.actions().isEmpty());
    QVERIFY(choose("English", true));
    QCOMPARE(dialog.AboutAction()->text(), QStringLiteral("&About TOOLDECK..."));
    // A count of one proves that switching back did not add a second action.
    QCOMPARE(dialog.actions().size(), 1);
    QCOMPARE(start->text(), QStringLiteral("&Start"));
    QVERIFY(dialog.messages.isEmpty());
}

void TestTOOLDECKDlg::fieldbusDefinition_data() {
    QTest::addColumn<QString>("definition"); // empty: the language file has no such text
    QTest::addColumn<QString>("opened");     // below the launcher's folder
    // Backslashes become slashes, and the leading separator is dropped relative to the launcher
    // folder.
    QTest::newRow("Windows separators") << "\\FIELDBUS\\index.html"
                                        << "FIELDBUS/index.html";
    QTest::newRow("forward slashes") << "/manuals/fieldbus"
                                     << "manuals/fieldbus";
    // With no text, the launcher folder itself is opened.
    QTest::newRow("no path named, the launcher's folder") << ""
                                                          << "";
}

void TestTOOLDECKDlg::fieldbusDefinition() {
    QFETCH(QString, definition);
    QFETCH(QString, opened);
    QMap<QString, QString> messages;
    if (!definition.isEmpty()) {
        messages.insert("FIELDBUS_DEFINITION", definition);
    }
    QVERIFY(WriteLanguageFile(m_folder->filePath("Fieldbus.lng"), "TOOLDECK", "Fieldbus", messages));
    StoreLanguage("Fieldbus.lng");

    RecordingDialog dialog;
    QVERIFY(dialog.Initialize());
    ControlById<QPushButton>(&dialog, CTOOLDECKDlg::IdFieldbus)->click();
    // cleanPath removes the doubled or trailing slash. For an empty definition, the expected path
    // is the folder itself.
    QCOMPARE(dialog.opened, QStringList{QDir::cleanPath(m_folder->path() + u'/' + opened)});
    QVERIFY(dialog.messages.isEmpty());
}

// QTEST_MAIN supplies main, creates the application object and runs the slots above.
QTEST_MAIN(TestTOOLDECKDlg)
#include "tst_tooldeckdlg.moc"
