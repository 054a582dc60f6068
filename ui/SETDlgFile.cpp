// The File menu of the main window: open, save, save as, the recent files, the commissioning
// report (export and print), the guard that asks before changed work is set aside, files given
// on the command line or dropped on the window.
#include "ui/SETDlg.h"

#include "cardmodel/CCardInterface.h"
#include "foundation/CPrivateException.h"
#include "foundation/CResourceDatabase.h"
#include "foundation/VersionInfo.h"
#include "report/CCommissioningReport.h"
#include "report/CReportDocument.h"
#include "ui/CMessageBox.h"
#include "ui/CParameterListCtrl.h"

#include <QAction>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSettings>
#include <QUrl>

namespace {

// Profile value of the recent files, newest first.
const QString RecentFilesKey = QStringLiteral("Settings/RecentFiles");

// Each call opens a fresh QSettings on the user's profile for this tool, so the recent files list
// is read and written through the same store.
QSettings Profile() {
    return QSettings(QSettings::UserScope, QStringLiteral("NORVEL"), QStringLiteral("VXSET"));
}

// Looks the key up among the loaded language's message texts and falls back to the built-in
// English when that text is empty, so a menu entry is never blank.
QString MenuText(const char* key, const char* fallback) {
    const QString text = CResourceManager::GetResourceDatabase().GetMessageText(QString::fromLatin1(key));
    return text.isEmpty() ? QString::fromLatin1(fallback) : text;
}

// The first local file among dropped URLs, empty when there is none.
QString DroppedFile(const QMimeData* data) {
    // A null drop or one without URLs yields the empty string, which the drag and drop handlers
    // take as "nothing to open".
    if (data == nullptr || !data->hasUrls()) {
        return {};
    }
    for (const QUrl& url : data->urls()) {
        // Only an existing regular file on the local disk counts: dropping a folder and then a
        // file returns the file, and remote URLs are skipped.
        if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile()) {
            return url.toLocalFile();
        }
    }
    return {};
}

} // namespace

void SETDlg::BuildFileMenu() {
    // The texts given here are placeholders; ApplyFileTexts replaces them with the loaded
    // language's texts.
    m_fileMenu = m_menuBar->addMenu(QStringLiteral("&File"));
    m_openAction = m_fileMenu->addAction(QString(), this, &SETDlg::OnOpenFile);
    m_openAction->setShortcut(QKeySequence::Open);
    m_recentMenu = m_fileMenu->addMenu(QString());
    m_fileMenu->addSeparator();
    m_saveAction = m_fileMenu->addAction(QString(), this, [this] { Save(); });
    m_saveAction->setShortcut(QKeySequence::Save);
    m_saveAsAction = m_fileMenu->addAction(QString(), this, &SETDlg::OnSaveAs);
    m_saveAsAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    m_fileMenu->addSeparator();
    m_exportAction = m_fileMenu->addAction(QString(), this, &SETDlg::OnExportReport);
    m_printAction = m_fileMenu->addAction(QString(), this, &SETDlg::OnPrint);
    m_printAction->setShortcut(QKeySequence::Print);
    // The shortcuts work wherever the focus is in the window.
    for (QAction* action : m_fileMenu->actions()) {
        action->setShortcutContext(Qt::WindowShortcut);
        // Adding each action to the dialog as well makes its shortcut respond while the menu is
        // closed.
        addAction(action);
    }
    // Turns on dragEnterEvent and dropEvent below.
    setAcceptDrops(true);
}

// Called again after a language change: the recent menu is rebuilt and the title is redone because
// the untitled name is a translated text.
void SETDlg::ApplyFileTexts() {
    m_fileMenu->setTitle(MenuText("file.menu", "&File"));
    m_openAction->setText(MenuText("file.open", "&Open..."));
    m_recentMenu->setTitle(MenuText("file.recent", "Open &Recent"));
    m_saveAction->setText(MenuText("file.save", "&Save"));
    m_saveAsAction->setText(MenuText("file.saveas", "Save &As..."));
    m_exportAction->setText(MenuText("file.export", "&Export Report..."));
    m_printAction->setText(MenuText("file.print", "&Print Report..."));
    if (QPushButton* compare = Button(CompareId)) {
        compare->setText(MenuText("compare.button", "Compare"));
    }
    FillRecentMenu();
    UpdateTitle();
}

QString SETDlg::DocumentName() const {
    return m_filePath.isEmpty() ? MenuText("file.untitled", "Untitled") : QFileInfo(m_filePath).fileName();
}

void SETDlg::UpdateTitle() {
    // "[*]" is where the window shows its mark of unsaved changes.
    setWindowTitle(QStringLiteral("%1[*] - %2").arg(DocumentName(), GetProductTitle()));
    setWindowModified(m_modified);
}

void SETDlg::SetModified(bool modified) {
    m_modified = modified;
    UpdateTitle();
}

// Returns true when nothing is unsaved, when the user discards, or when the save succeeds. A
// cancelled question or a failed or cancelled save returns false, and the caller keeps the current
// work.
bool SETDlg::MaySetAside() {
    if (!m_modified) {
        return true;
    }
    switch (AskSaveChanges()) {
    case SaveChoice::Save:
        return Save();
    case SaveChoice::Discard:
        return true;
    case SaveChoice::Cancel:
        break;
    }
    return false;
}

SETDlg::SaveChoice SETDlg::AskSaveChanges() {
    return CMessageBox::AskSaveChanges(this,
                                       FormatMessageText(QStringLiteral("savechanges"), {DocumentName()}));
}

bool SETDlg::Save() {
    // An untitled document goes through the save dialog first; cancelling that dialog gives an
    // empty path and returns false without writing.
    if (m_filePath.isEmpty()) {
        const QString path = ChooseSaveFile();
        return !path.isEmpty() && SaveFile(path);
    }
    return SaveFile(m_filePath);
}

void SETDlg::OnSaveAs() {
    const QString path = ChooseSaveFile();
    if (!path.isEmpty()) {
        SaveFile(path);
    }
}

bool SETDlg::OpenWithGuard(const QString& path) {
    // The && keeps the file from opening until the changed work has been saved or discarded.
    return MaySetAside() && OpenFile(path);
}

QStringList SETDlg::RecentFiles() const {
    // The cap also holds when the profile contains more entries than MaxRecentFiles.
    return Profile().value(RecentFilesKey).toStringList().mid(0, MaxRecentFiles);
}

void SETDlg::AddRecentFile(const QString& path) {
    // Storing the absolute path keeps one file reached by different relative paths from being
    // listed twice.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QStringList files = RecentFiles();
    files.removeAll(absolute);
    // Removing then prepending moves a file already listed to the top: adding b to [a, b, c] gives
    // [b, a, c].
    files.prepend(absolute);
    // Trimming after the prepend drops the oldest entry once the list is full.
    Profile().setValue(RecentFilesKey, files.mid(0, MaxRecentFiles));
    FillRecentMenu();
}

void SETDlg::FillRecentMenu() {
    // Each entry is a new action, so the old ones are cleared before the list is refilled.
    m_recentMenu->clear();
    const QStringList files = RecentFiles();
    int number = 0;
    for (const QString& file : files) {
        ++number;
        // "&1 name" gives each entry a key; the full path is in the status tip and the tool tip.
        QAction* action = m_recentMenu->addAction(QStringLiteral("&%1 %2").arg(number).arg(
            QFileInfo(file).fileName().replace(u'&', QLatin1String("&&"))));
        action->setData(file);
        action->setToolTip(QDir::toNativeSeparators(file));
        action->setStatusTip(QDir::toNativeSeparators(file));
        // The path is captured by value so each entry opens its own file, and going through
        // OpenWithGuard asks about unsaved work first.
        connect(action, &QAction::triggered, this, [this, file] { OpenWithGuard(file); });
    }
    m_recentMenu->setToolTipsVisible(true);
    m_recentMenu->setEnabled(!files.isEmpty());
}

QString SETDlg::ChooseReportFile() {
    const QString filter = FileDialogFilter(MenuText(
        "reportfilter", "PDF document (*.pdf)|*.pdf|HTML page (*.html)|*.html|CSV table (*.csv)|*.csv||"));
    QString start;
    if (!m_filePath.isEmpty()) {
        const QFileInfo file(m_filePath);
        // Proposes the document's folder and base name with .pdf: /work/plant.set gives
        // /work/plant.pdf. An untitled document starts with no name.
        start = file.absoluteDir().filePath(file.completeBaseName() + QStringLiteral(".pdf"));
    }
    // The dialog title is the export menu text without its key mark and dots: "&Export Report..."
    // becomes "Export Report".
    QFileDialog dialog(this, m_exportAction->text().remove(u'&').remove(QLatin1String("...")), start, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().first();
}

bool SETDlg::ExportReport(const QString& path) {
    CReportDocument::Format format = CReportDocument::Format::Pdf;
    // The format comes from the chosen path. When FormatOf refuses it, the user is told and
    // nothing is written.
    if (!CReportDocument::FormatOf(path, format)) {
        CMessageBox::Error(
            this, FormatMessageText(QStringLiteral("report.badformat"), {QFileInfo(path).fileName()}));
        return false;
    }
    // The report lists the current slots, the document's file name (empty when untitled) and the
    // time of export.
    const CCommissioningReport report(m_slots,
                                      m_filePath.isEmpty() ? QString() : QFileInfo(m_filePath).fileName(),
                                      QDateTime::currentDateTime());
    try {
        CReportDocument(report).Write(path, format);
    } catch (const CPrivateException& error) {
        CMessageBox::Error(this, error.message());
        return false;
    }
    return true;
}

void SETDlg::OnExportReport() {
    const QString path = ChooseReportFile();
    if (!path.isEmpty()) {
        ExportReport(path);
    }
}

bool SETDlg::ChoosePrinter(QPrinter& printer) {
    QPrintDialog dialog(&printer, this);
    return dialog.exec() == QDialog::Accepted;
}

void SETDlg::OnPrint() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    // Page size and name are set before the print dialog, so the dialog opens with them and the
    // user can change them.
    printer.setDocName(DocumentName());
    if (!ChoosePrinter(printer)) {
        return;
    }
    const CCommissioningReport report(m_slots,
                                      m_filePath.isEmpty() ? QString() : QFileInfo(m_filePath).fileName(),
                                      QDateTime::currentDateTime());
    // A zero result from Paint is reported as a layout error.
    if (CReportDocument(report).Paint(printer) == 0) {
        CMessageBox::Error(this, FormatMessageText(QStringLiteral("report.layouterr")));
    }
}

void SETDlg::RememberShownCard() {
    m_shownWords.clear();
    // Snapshots all RegisterImage::Size registers of the card shown in the grid, from address 0
    // up. With no card shown, the snapshot stays empty.
    if (const CardRef& card = m_grid->GetCard()) {
        m_shownWords.reserve(RegisterImage::Size);
        for (int address = 0; address < RegisterImage::Size; ++address) {
            m_shownWords.push_back(card->GetRegister(address));
        }
    }
}

bool SETDlg::ShownCardChanged() {
    // Moving the old snapshot out lets RememberShownCard take a new one, which also becomes the
    // baseline for the next call. Going from no card to a card also counts as changed.
    const std::vector<std::uint16_t> before = std::move(m_shownWords);
    RememberShownCard();
    return m_shownWords != before;
}

void SETDlg::closeEvent(QCloseEvent* event) {
    if (!MaySetAside()) {
        // Ignoring the event keeps the window open with its unsaved work.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void SETDlg::dragEnterEvent(QDragEnterEvent* event) {
    if (!DroppedFile(event->mimeData()).isEmpty()) {
        // Accepting only when a local file is present makes the cursor show that other drops are
        // refused.
        event->acceptProposedAction();
    }
}

void SETDlg::dropEvent(QDropEvent* event) {
    const QString file = DroppedFile(event->mimeData());
    if (file.isEmpty()) {
        return;
    }
    event->acceptProposedAction();
    // The drop ends before the question is asked, so that the dragging program is not held.
    QMetaObject::invokeMethod(
        this, [this, file] { OpenWithGuard(file); }, Qt::QueuedConnection);
}
