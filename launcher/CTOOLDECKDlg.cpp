/*
 * Runs the launcher's main dialog, which shows one tool of a fixed table at a time, lets the user
 * step through the tools the current language offers, and starts the chosen tool as a separate
 * process. Initialize must run once before the dialog is shown: it loads the settings and the
 * language and takes a per-user lock that stops a second launcher. m_current indexes the table and
 * drives ShowCurrentTool. While a tool runs the dialog is disabled and hidden; when the tool ends,
 * the dialog returns and reloads its texts.
 */
#include "launcher/CTOOLDECKDlg.h"

#include "foundation/CPrivateException.h"
#include "foundation/CResourceDatabase.h"
#include "foundation/MessageInserts.h"
#include "foundation/VersionInfo.h"
#include "ui/CAboutDlg.h"
#include "ui/CPreferencesDialog.h"
#include "ui/CQtTranslations.h"
#include "ui/MessageBoxKind.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLockFile>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Each row gives the executable name, its button's control id, its picture number, the message key
// of its description, whether it is offered, and whether it is offered in every language. Because
// IsAcceptable requires offered, only the VXSET, KAPSET and LAMSET rows are ever shown here, and
// they are shown in every language.
constexpr CTOOLDECKDlg::ToolTable Tools{{
    {"ALPLINK", 1001, 158, "ALPLINK_comment", false, false},
    {"BETLINK", 1002, 159, "BETLINK_comment", false, false},
    {"GAMSET", 1003, 160, "GAMSET_comment", false, false},
    {"DELLINK", 1004, 161, "DELLINK_comment", false, false},
    {"EPSLINK", 1005, 162, "EPSLINK_comment", false, false},
    {"ZETSET", 1006, 163, "ZETSET_comment", false, false},
    {"ZETLINK", 1007, 164, "ZETLINK_comment", false, false},
    {"VXSET", 1008, 165, "VXSET_comment", true, true},
    {"IOTSET", 1009, 166, "IOTSET_comment", false, false},
    {"KAPSET", 1010, 167, "KAPSET_comment", true, true},
    {"LAMSET", 1011, 168, "LAMSET_comment", true, true},
    {"MUSET", 1012, 157, "MUSET_comment", false, false},
    {"NUSET", 1013, 169, "NUSET_comment", false, false},
}};

// Stepping through the tools ends only because some tool is shown in every language.
constexpr bool HasToolForEveryLanguage(const CTOOLDECKDlg::ToolTable& table) {
    for (const auto& entry : table) {
        if (entry.offered && entry.everyLanguage) {
            return true;
        }
    }
    return false;
}
// The check runs at compile time, so an edit of the standard table that leaves no tool offered in
// every language fails to build, instead of making StepBack or StepForward cycle without end.
static_assert(HasToolForEveryLanguage(Tools), "the launcher needs a tool offered in every language");

// The language file with which the tools offered only in Japanese are shown (exact name).
const QString JapaneseLanguageFile = QStringLiteral("Japanese.lng");
// The lock file that marks a running launcher sits under this name in the runtime folder; see
// LockFilePath.
const QString LockFileName = QStringLiteral("TOOLDECK-MUTEX.lock");

QFont LauncherFont(int pointSize) {
    QFont font;
    // A Japanese sans-serif face, so that both languages read alike; any sans-serif stands in.
    font.setFamilies({QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Noto Sans JP"),
                      QStringLiteral("IPAexGothic"), QStringLiteral("IPAGothic")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(pointSize);
    return font;
}

QPushButton* Button(QWidget* parent, int id, const QString& text) {
    auto* button = new QPushButton(text, parent);
    // The id stored as a property is what the shared click handler reads back to choose the
    // command in OnCommand.
    button->setProperty(CResourceDatabase::ControlIdProperty, id);
    // Enter presses the push button that has the keyboard focus; only when none has it does Enter
    // reach the default button (Start).
    button->setAutoDefault(true);
    return button;
}

QLabel* Label(QWidget* parent, int id) {
    auto* label = new QLabel(parent);
    label->setProperty(CResourceDatabase::ControlIdProperty, id);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

const CTOOLDECKDlg::ToolTable& CTOOLDECKDlg::StandardToolTable() {
    return Tools;
}

QString CTOOLDECKDlg::LockFilePath() {
    // The lock lives in the per-user runtime folder. When the platform has no such folder, the
    // empty path makes Initialize run without the single-instance check.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) {
        return {};
    }
    return folder + QLatin1Char('/') + LockFileName;
}

// The constructor only builds the widgets and connects them; the settings, the language file and
// the instance lock are left until Initialize.
CTOOLDECKDlg::CTOOLDECKDlg(QWidget* parent, const ToolTable& table)
    : QDialog(parent), m_table(table), m_settings(CAppSettings::Form::Launcher), m_stepFont(LauncherFont(48)),
      m_nameFont(LauncherFont(36)), m_descriptionFont(LauncherFont(18)),
      m_back(Button(this, IdBack, QStringLiteral("<"))),
      m_forward(Button(this, IdForward, QStringLiteral(">"))), m_name(Label(this, IdToolName)),
      m_picture(Label(this, IdPicture)), m_description(Label(this, IdDescription)),
      m_start(Button(this, IdStart, tr("Start"))),
      m_fieldbus(Button(this, IdFieldbus, tr("Fieldbus definition"))),
      m_preferences(Button(this, IdPreferences, tr("Language..."))), m_exit(Button(this, IdExit, tr("Exit"))),
      m_aboutButton(new QToolButton(this)) {
    // A plain window with a minimize and a close button, but no maximize or help button.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    auto* toolRow = new QHBoxLayout;
    toolRow->addStretch(1);
    // One button is made per table row, in table order, and each passes its own buttonId to
    // OnCommand, so tool clicks go through the same dispatch as the commands.
    for (int position = 0; position < ToolCount; ++position) {
        const ToolEntry& entry = m_table[static_cast<std::size_t>(position)];
        QPushButton* button = Button(this, entry.buttonId, QString::fromLatin1(entry.name));
        m_toolButtons[static_cast<std::size_t>(position)] = button;
        toolRow->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this, id = entry.buttonId] { OnCommand(id); });
    }
    toolRow->addStretch(1);

    m_back->setFont(m_stepFont);
    m_forward->setFont(m_stepFont);
    m_name->setFont(m_nameFont);
    m_description->setFont(m_descriptionFont);
    m_description->setWordWrap(true);
    m_description->setMinimumSize(560, 150);
    m_description->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_picture->setMinimumSize(128, 128);

    auto* shown = new QVBoxLayout;
    shown->addWidget(m_name);
    shown->addWidget(m_picture);
    shown->addWidget(m_description, 1);
    auto* toolArea = new QHBoxLayout;
    toolArea->addWidget(m_back);
    toolArea->addLayout(shown, 1);
    toolArea->addWidget(m_forward);

    // The about entry has no control identifier of the dialog: its text is the message
    // "aboutbox", set whenever the language changes.
    m_aboutButton->setAutoRaise(true);
    // The about button stays hidden until UpdateAboutEntry finds an 'aboutbox' text.
    m_aboutButton->hide();
    m_start->setDefault(true);
    auto* commandRow = new QHBoxLayout;
    commandRow->addWidget(m_aboutButton);
    commandRow->addStretch(1);
    commandRow->addWidget(m_start);
    commandRow->addWidget(m_fieldbus);
    commandRow->addWidget(m_preferences);
    commandRow->addWidget(m_exit);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(toolRow);
    layout->addLayout(toolArea, 1);
    layout->addLayout(commandRow);

    // Keyboard order as the window reads: the tools, the tool shown, then the commands.
    QWidget* previous = m_toolButtons.front();
    for (QWidget* next : std::initializer_list<QWidget*>{m_back, m_forward, m_aboutButton, m_start,
                                                         m_fieldbus, m_preferences, m_exit}) {
        setTabOrder(previous, next);
        previous = next;
    }

    // The command buttons share one handler that reads each button's id property back, so the ids
    // given to Button decide what OnCommand does.
    for (QPushButton* button : {m_back, m_forward, m_start, m_fieldbus, m_preferences, m_exit}) {
        connect(button, &QPushButton::clicked, this, [this, button] {
            OnCommand(button->property(CResourceDatabase::ControlIdProperty).toInt());
        });
    }
}

CTOOLDECKDlg::~CTOOLDECKDlg() {
    // Only a process that is still running is given up; a finished one is destroyed with the
    // unique_ptr as usual.
    if (m_tool != nullptr && m_tool->state() != QProcess::NotRunning) {
        // A started tool runs on independently of the launcher: destroying its process object
        // would end it, so the object is given up instead.
        m_tool->disconnect(this);
        static_cast<void>(m_tool.release());
    }
}

bool CTOOLDECKDlg::Initialize() {
    setWindowIcon(QApplication::windowIcon());
    setWindowTitle(GetProductTitle());
    // The settings load before RecomputeVisibility, because which tools are acceptable depends on
    // the language file stored in them.
    m_settings.Load();
    m_name->clear();
    m_description->clear();
    RecomputeVisibility();

    GetResourceDatabase().CreateEmpty();
    // The language loads before the lock check, so the 'double_boot' message appears in the user's
    // language.
    ReloadLanguage();

    const QString lockPath = LockFilePath();
    if (!lockPath.isEmpty()) {
        auto lock = std::make_unique<QLockFile>(lockPath);
        // Only a lock held by a live launcher counts; one left behind by a launcher that ended
        // abnormally is taken over.
        lock->setStaleLockTime(0);
        // tryLock waits up to 100 ms. On success the lock moves into a member, so it stays held
        // until the dialog is destroyed.
        if (lock->tryLock(100)) {
            m_instanceLock = std::move(lock);
        } else if (lock->error() == QLockFile::LockFailedError) {
            ShowMessage(GetResourceDatabase().GetMessageText(QStringLiteral("double_boot")),
                        QMessageBox::Information);
            return false;
        } else {
            // The lock cannot be made at all (no runtime folder, no permission): that is no sign
            // of another launcher, so this one runs without the check.
            qWarning("TOOLDECK: cannot create the instance lock %s", qPrintable(lockPath));
        }
    } else {
        qWarning("TOOLDECK: no runtime folder for the instance lock");
    }

    // The about entry is set up last, once the launcher knows it will run.
    UpdateAboutEntry();
    return true;
}

bool CTOOLDECKDlg::IsAcceptable(int position) const {
    const ToolEntry& entry = m_table[static_cast<std::size_t>(position)];
    // A tool counts only if it is offered, and, unless it is marked for every language, only while
    // the selected language file is exactly Japanese.lng.
    return entry.offered && (entry.everyLanguage || m_settings.GetLanguageFile() == JapaneseLanguageFile);
}

void CTOOLDECKDlg::RecomputeVisibility() {
    // m_current is reset to the first acceptable position, or stays NoTool if there is none, so
    // the tool shown before a language change is not kept.
    m_current = NoTool;
    for (int position = 0; position < ToolCount; ++position) {
        const bool acceptable = IsAcceptable(position);
        m_toolButtons[static_cast<std::size_t>(position)]->setVisible(acceptable);
        if (acceptable && m_current == NoTool) {
            m_current = position;
        }
    }
}

void CTOOLDECKDlg::ReloadLanguage() {
    try {
        GetResourceDatabase().Load(m_settings.GetLanguageFile());
    } catch (const CPrivateException& error) {
        // A load failure is reported but does not stop the launcher: the texts below still come
        // from whatever the database holds. A cancel shows nothing.
        if (!error.isCancel()) {
            ShowMessage(error.message(), QMessageBox::Critical);
        }
    }
    // Qt's own buttons speak the language of the language file too.
    CQtTranslations::Apply(GetResourceDatabase().GetLanguage());
    GetResourceDatabase().ApplyDialogTexts(DialogId, this);
    // The arrows show no words: assistive technology hears what they do.
    m_back->setAccessibleName(GetResourceDatabase().GetMessageText(QStringLiteral("acc.previoustool")));
    m_forward->setAccessibleName(GetResourceDatabase().GetMessageText(QStringLiteral("acc.nexttool")));
    // The shown tool is redrawn so its description follows the language just loaded.
    ShowCurrentTool();
}

void CTOOLDECKDlg::ShowCurrentTool() {
    // NoTool, or any index outside the table, clears the name and description and leaves the
    // picture as it was.
    if (m_current < 0 || m_current >= ToolCount) {
        m_name->clear();
        m_description->clear();
        return;
    }
    const ToolEntry& entry = m_table[static_cast<std::size_t>(m_current)];
    m_name->setFont(m_nameFont);
    m_name->setText(QString::fromLatin1(entry.name));
    m_description->setFont(m_descriptionFont);
    m_description->setText(GetResourceDatabase().GetMessageText(QString::fromLatin1(entry.commentKey)));
    QPixmap picture;
    // A picture that cannot be loaded leaves the previous one in place.
    if (picture.load(QStringLiteral(":/tooldeck/pictures/%1.png").arg(entry.pictureId))) {
        m_picture->setPixmap(picture);
    }
    // The picture's accessible name and description mirror the name and description shown.
    m_picture->setAccessibleName(m_name->text());
    m_picture->setAccessibleDescription(m_description->text());
}

void CTOOLDECKDlg::StepBack() {
    do {
        // From the first position or from NoTool it wraps to the last, then keeps stepping past
        // tools that are not acceptable. With the standard table, where positions 7, 9 and 10 are
        // acceptable, stepping back from 7 goes 6 down to 0, then 12, 11 and stops at 10.
        m_current = (m_current == 0 || m_current == NoTool) ? ToolCount - 1 : m_current - 1;
    } while (!IsAcceptable(m_current));
}

void CTOOLDECKDlg::StepForward() {
    do {
        // From the last position it wraps to 0. With the standard table, stepping forward from 10
        // goes 11, 12, then 0 up to 7.
        m_current = (m_current < ToolCount - 1) ? m_current + 1 : 0;
    } while (!IsAcceptable(m_current));
}

void CTOOLDECKDlg::OnCommand(int id) {
    // Tool ids are recognised by range and then matched against the table; a click shows that
    // tool, and an id in the range with no matching row changes nothing.
    if (id >= IdFirstTool && id < IdFirstTool + ToolCount) {
        for (int position = 0; position < ToolCount; ++position) {
            if (m_table[static_cast<std::size_t>(position)].buttonId == id) {
                m_current = position;
                ShowCurrentTool();
            }
        }
        return;
    }
    switch (id) {
    case IdBack:
        StepBack();
        ShowCurrentTool();
        break;
    case IdForward:
        StepForward();
        ShowCurrentTool();
        break;
    case IdStart:
        StartCurrentTool();
        break;
    case IdFieldbus:
        OpenFieldbusDefinition();
        break;
    case IdPreferences:
        ChangeLanguage();
        break;
    case IdExit:
        AskClose();
        break;
    default:
        break;
    }
}

void CTOOLDECKDlg::OnSysCommand(int id) {
    // Any value from AboutCommand to AboutCommand + 15 opens the about box; the about action
    // itself sends AboutCommand.
    if (id >= AboutCommand && id <= AboutCommand + 15) {
        CAboutDlg about(this);
        about.exec();
    }
}

// Escape and the window's close button reach reject, so routing them through AskClose makes them
// ask for confirmation just as Exit does.
void CTOOLDECKDlg::reject() {
    AskClose();
}

void CTOOLDECKDlg::AskClose() {
    if (ShowMessage(GetResourceDatabase().GetMessageText(QStringLiteral("AppClose")), QMessageBox::Question,
                    QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok) {
        // done emits finished, which CTOOLDECKApp::Run connects to quit, so confirming ends the
        // program.
        done(QDialog::Rejected);
    }
}

QString CTOOLDECKDlg::ToolPath(const ToolEntry& entry) const {
    const QString name = QString::fromLatin1(entry.name);
    // Each tool is looked for in a subfolder of its own name beside the launcher, as in
    // folder/VXSET/VXSET, with .exe added on Windows.
    QString path = GetModuleDirectory() + QLatin1Char('/') + name + QLatin1Char('/') + name;
#ifdef Q_OS_WIN
    path += QStringLiteral(".exe");
#endif
    return QDir::toNativeSeparators(path);
}

QString CTOOLDECKDlg::MessageText(const QString& key, const QString& fallback,
                                  const std::vector<InsertArg>& args) const {
    QString pattern = GetResourceDatabase().GetMessageText(key);
    // A missing or empty message text falls back to the built-in English pattern, so the inserts
    // are still shown.
    if (pattern.isEmpty()) {
        pattern = fallback;
    }
    return FormatInserts(pattern, args);
}

void CTOOLDECKDlg::StartCurrentTool() {
    // A Start while a process object exists is ignored.
    if (m_tool != nullptr) {
        return;
    }
    if (m_current == NoTool) {
        ShowMessage(GetResourceDatabase().GetMessageText(QStringLiteral("AppExeSelectErr")),
                    QMessageBox::Warning);
        return;
    }
    const QString path = ToolPath(m_table[static_cast<std::size_t>(m_current)]);
    // A path is never shortened: a shortened path could name another program.
    if (path.size() > MaxStartPathLength) {
        // %1 is the path and %2 the limit, matching the order of the arguments.
        ShowMessage(MessageText(QStringLiteral("AppExePathErr"),
                                QStringLiteral("The path of the tool is too long to start it (at most %2!d! "
                                               "characters):%n%1!s!"),
                                {path, static_cast<long long>(MaxStartPathLength)}),
                    QMessageBox::Critical);
        return;
    }
    // Only an existing regular file is started; a missing tool, or a folder of that name, gives
    // AppExeOpenErr with the path as %1.
    if (!QFileInfo(path).isFile()) {
        ShowMessage(
            FormatInserts(GetResourceDatabase().GetMessageText(QStringLiteral("AppExeOpenErr")), {path}),
            QMessageBox::Critical);
        return;
    }

    // The dialog is disabled before the start is requested, so no command arrives until the tool
    // fails to start or ends and the dialog is enabled again.
    setEnabled(false);
    m_tool = std::make_unique<QProcess>();
    m_tool->setProgram(path);
    m_tool->setArguments({});
    // The tool writes to the launcher's terminal, if any, and reads nothing from it.
    m_tool->setProcessChannelMode(QProcess::ForwardedChannels);
    m_tool->setStandardInputFile(QProcess::nullDevice());
    connect(m_tool.get(), &QProcess::started, this, &CTOOLDECKDlg::OnToolStarted);
    // Only FailedToStart is acted on here; the null check skips the call once m_tool has been
    // given up.
    connect(m_tool.get(), &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart && m_tool != nullptr) {
            OnToolFailedToStart(m_tool->errorString());
        }
    });
    connect(m_tool.get(), &QProcess::finished, this, &CTOOLDECKDlg::OnToolEnded);
    // start returns at once, and the outcome arrives later through started or errorOccurred.
    m_tool->start(QIODevice::ReadOnly);
}

void CTOOLDECKDlg::OnToolStarted() {
    hide();
}

void CTOOLDECKDlg::OnToolFailedToStart(const QString& reason) {
    const QString path = m_tool->program();
    // The program path is read first. The object is then released and deleted later, because this
    // runs inside a signal that the process object itself emitted.
    m_tool.release()->deleteLater();
    setEnabled(true);
    show();
    ShowMessage(MessageText(QStringLiteral("AppExeStartErr"),
                            QStringLiteral("The tool could not be started:%n%1!s!%n%n%2!s!"), {path, reason}),
                QMessageBox::Critical);
}

void CTOOLDECKDlg::OnToolEnded() {
    if (m_tool != nullptr) {
        // finished is emitted by the process object itself, so it too is deleted later and not at
        // once.
        m_tool.release()->deleteLater();
    }
    setEnabled(true);
    show();
    raise();
    activateWindow();
    // The texts are reloaded from the language file before toolEnded is emitted, which comes last,
    // once the dialog is visible and active again.
    ReloadLanguage();
    emit toolEnded();
}

void CTOOLDECKDlg::OpenFieldbusDefinition() {
    // The language file names the path below the launcher's folder with either separator; without
    // a path the launcher's folder itself is opened.
    QString relative = GetResourceDatabase().GetMessageText(QStringLiteral("FIELDBUS_DEFINITION"));
    // Backslashes become slashes, and cleanPath removes doubled separators and '.' parts, so
    // 'doc\\bus.pdf' opens folder/doc/bus.pdf.
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    OpenDocument(QDir::cleanPath(GetModuleDirectory() + QLatin1Char('/') + relative));
}

void CTOOLDECKDlg::OpenDocument(const QString& path) {
    // The file is handed to the desktop's handler for its type.
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void CTOOLDECKDlg::ChangeLanguage() {
    CPreferencesDialog dialog(this);
    // Nothing changes unless the user confirms a language in the preferences dialog.
    if (!dialog.ChooseLanguage(m_settings)) {
        return;
    }
    // The choice is saved first, and the texts, the about entry, the visible tools and the shown
    // tool follow in that order. RecomputeVisibility needs the new language file to decide the
    // Japanese-only tools, and it resets m_current, so ShowCurrentTool runs again after it.
    m_settings.Save();
    ReloadLanguage();
    UpdateAboutEntry();
    RecomputeVisibility();
    ShowCurrentTool();
}

void CTOOLDECKDlg::UpdateAboutEntry() {
    // The old action is removed and deleted on every call, so each language change leaves at most
    // one about action.
    if (m_aboutAction != nullptr) {
        removeAction(m_aboutAction);
        delete m_aboutAction;
        m_aboutAction = nullptr;
    }
    const QString text = GetResourceDatabase().GetMessageText(QStringLiteral("aboutbox"));
    // A language file with no aboutbox text hides the about button, and no action is left for the
    // context menu.
    if (text.isEmpty()) {
        m_aboutButton->hide();
        return;
    }
    m_aboutAction = new QAction(text, this);
    m_aboutAction->setData(AboutCommand);
    connect(m_aboutAction, &QAction::triggered, this, [this] { OnSysCommand(AboutCommand); });
    // Offered as a button and in the window's context menu.
    addAction(m_aboutAction);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    m_aboutButton->setDefaultAction(m_aboutAction);
    m_aboutButton->show();
}

int CTOOLDECKDlg::ShowMessage(const QString& text, QMessageBox::Icon icon,
                              QMessageBox::StandardButtons buttons) {
    // Every message box carries the product title as its caption and is modal to the dialog. The
    // result is the standard button pressed, which AskClose compares with Ok.
    QMessageBox box(icon, GetProductTitle(), text, buttons, this);
    DescribeMessageBoxKind(box);
    return box.exec();
}
