/*
 * A non-modal window that shows the trace sink's events through a CTraceModel. While the window is
 * visible, a timer calls Refresh. Refresh fetches only the events after the last sequence seen,
 * drops non-failures when the filter is on, appends the rest and stays at the bottom if the view
 * was there. Toggling the failure filter rebuilds the model from sequence 0. Copy, Save and Clear
 * work on the model's lines, and Clear also empties the sink.
 */
#include "ui/CTraceWindow.h"

#include "comm/CTraceSink.h"
#include "foundation/VersionInfo.h"
#include "ui/CMessageBox.h"
#include "ui/CTraceModel.h"
#include "ui/SETDlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// The accessible name of a control: its text without the mnemonic marks.
QString PlainText(QString text) {
    // Removes mnemonic groups such as "(&S)" whole, then any remaining '&'. Example: "Save(&S)"
    // becomes "Save" and "&Copy" becomes "Copy".
    text.remove(QRegularExpression(QStringLiteral("\\(&.\\)")));
    return text.remove(u'&');
}
} // namespace

// This constructor uses the shared sink instance; the other constructor takes any sink.
CTraceWindow::CTraceWindow(QWidget* parent) : CTraceWindow(CTraceSink::Instance(), parent) {}

CTraceWindow::CTraceWindow(CTraceSink& sink, QWidget* parent) : QDialog(parent), m_sink(sink) {
    // The widgets must exist before ApplyTexts sets their texts. The timer starts only in
    // showEvent.
    BuildWindow();
    ApplyTexts();
    m_timer.setInterval(RefreshIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &CTraceWindow::Refresh);
}

CTraceWindow::~CTraceWindow() = default;

void CTraceWindow::BuildWindow() {
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setModal(false);
    // The model's capacity equals the sink's, so the window can hold every line the sink keeps.
    m_model = new CTraceModel(CTraceSink::Capacity, this);
    m_view = new QTableView(this);
    m_view->setModel(m_model);
    // A fixed-width font keeps times and bytes aligned from row to row.
    m_view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setWordWrap(false);
    m_view->setShowGrid(false);
    m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->verticalHeader()->setDefaultSectionSize(QFontMetrics(m_view->font()).height() + 4);
    m_view->horizontalHeader()->setStretchLastSection(true);
    // The filter sends the copy shortcut to OnCopy as whole lines instead of letting the view
    // handle it.
    m_view->installEventFilter(this);
    // Widths that fit a time, a delay of seconds, the direction and most meanings; the bytes take
    // the rest.
    const QFontMetrics metrics(m_view->font());
    m_view->setColumnWidth(CTraceModel::TimeColumn,
                           metrics.horizontalAdvance(QStringLiteral("00:00:00.000")) + 16);
    m_view->setColumnWidth(CTraceModel::DeltaColumn,
                           metrics.horizontalAdvance(QStringLiteral("+00000")) + 16);
    m_view->setColumnWidth(CTraceModel::DirectionColumn, metrics.horizontalAdvance(QStringLiteral("<")) + 24);
    m_view->setColumnWidth(
        CTraceModel::MeaningColumn,
        metrics.horizontalAdvance(QStringLiteral("ReadMultiple 31 40 20 status 00 access 00 = 0000 0000")) +
            16);
    m_failuresOnly = new QCheckBox(this);
    m_copy = new QPushButton(this);
    m_save = new QPushButton(this);
    m_clear = new QPushButton(this);
    m_close = new QPushButton(this);
    m_count = new QLabel(this);
    for (QPushButton* button : {m_copy, m_save, m_clear, m_close}) {
        // No button is auto-default, so Enter does not press Copy, Save, Clear or Close.
        button->setAutoDefault(false);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_failuresOnly);
    buttons->addSpacing(12);
    buttons->addWidget(m_count, 1);
    buttons->addWidget(m_copy);
    buttons->addWidget(m_save);
    buttons->addWidget(m_clear);
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_view, 1);
    layout->addLayout(buttons);
    // The tab order follows the layout: the table, the filter, then the buttons from left to
    // right.
    setTabOrder(m_view, m_failuresOnly);
    setTabOrder(m_failuresOnly, m_copy);
    setTabOrder(m_copy, m_save);
    setTabOrder(m_save, m_clear);
    setTabOrder(m_clear, m_close);

    // The filter acts on every change of its state, from the mouse, the keyboard or the program.
    connect(m_failuresOnly, &QCheckBox::toggled, this, &CTraceWindow::Rebuild);
    connect(m_copy, &QPushButton::clicked, this, &CTraceWindow::OnCopy);
    connect(m_save, &QPushButton::clicked, this, &CTraceWindow::OnSave);
    connect(m_clear, &QPushButton::clicked, this, &CTraceWindow::OnClear);
    // Close hides the window, and hideEvent then stops the timer.
    connect(m_close, &QPushButton::clicked, this, &QDialog::close);
    resize(860, 420);
}

void CTraceWindow::ApplyTexts() {
    CResourceDatabase& texts = GetResourceDatabase();
    const auto text = [&texts](const char* key) { return texts.GetMessageText(QString::fromLatin1(key)); };
    // The title has the form "<trace title> - <product title>".
    setWindowTitle(text("trace.title") + QStringLiteral(" - ") + GetProductTitle());
    m_view->setAccessibleName(text("trace.lines"));
    m_model->SetTitles({text("trace.coltime"), text("trace.coldelta"), text("trace.coldirection"),
                        text("trace.colmeaning"), text("trace.colbytes")});
    // The narrow columns grow to their titles.
    for (const int column :
         {CTraceModel::TimeColumn, CTraceModel::DeltaColumn, CTraceModel::DirectionColumn}) {
        // Titles in the current language can be wider than the widths set in BuildWindow. These
        // columns only ever grow, whichever language comes next.
        m_view->setColumnWidth(column, std::max(m_view->columnWidth(column),
                                                m_view->horizontalHeader()->sectionSizeHint(column)));
    }
    const std::pair<QAbstractButton*, const char*> labels[] = {{m_failuresOnly, "trace.failuresonly"},
                                                               {m_copy, "trace.copy"},
                                                               {m_save, "trace.save"},
                                                               {m_clear, "trace.clear"},
                                                               {m_close, "trace.close"}};
    for (const auto& [button, key] : labels) {
        button->setText(text(key));
        // The accessible name drops the mnemonic marks, so a screen reader does not read the '&'.
        button->setAccessibleName(PlainText(text(key)));
    }
    // The count text also comes from the resources, so it is rewritten in the new language.
    ShowCount();
}

void CTraceWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Refreshing on show picks up events that arrived while the window was hidden and the timer
    // was stopped.
    Refresh();
    m_timer.start();
}

bool CTraceWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_view && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        OnCopy();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void CTraceWindow::hideEvent(QHideEvent* event) {
    m_timer.stop();
    QDialog::hideEvent(event);
}

void CTraceWindow::Refresh() {
    std::vector<TraceEvent> events = m_sink.EventsAfter(m_lastSequence);
    if (events.empty()) {
        return;
    }
    // The sequence moves to the newest fetched event before filtering, so events the filter drops
    // are not fetched again.
    m_lastSequence = events.back().sequence;
    if (m_failuresOnly->isChecked()) {
        std::erase_if(events, [](const TraceEvent& event) { return !event.IsFailure(); });
    }
    // Follows the newest row unless the user scrolled up to read.
    QScrollBar* bar = m_view->verticalScrollBar();
    // The scroll position is checked before appending, because appending raises the scroll bar's
    // maximum.
    const bool atEnd = bar->value() == bar->maximum();
    m_model->Append(events);
    if (atEnd) {
        m_view->scrollToBottom();
    }
    ShowCount();
}

void CTraceWindow::Rebuild() {
    m_model->Clear();
    // Clearing the model and resetting the sequence makes Refresh refill the model from the sink
    // under the filter's new state.
    m_lastSequence = 0;
    Refresh();
    // ShowCount runs again because Refresh returns early, without updating the count, when the
    // sink returns nothing.
    ShowCount();
}

void CTraceWindow::ShowCount() {
    m_count->setText(
        FormatMessageText(QStringLiteral("trace.count"), {static_cast<long long>(m_model->rowCount()),
                                                          static_cast<long long>(m_sink.Dropped())}));
}

QStringList CTraceWindow::Lines() const {
    QStringList lines;
    // Only the model's rows are included, so with the filter on these are the failure lines alone.
    for (int row = 0; row < m_model->rowCount(); ++row) {
        lines << m_model->LineText(row);
    }
    return lines;
}

void CTraceWindow::OnCopy() {
    QModelIndexList selected = m_view->selectionModel()->selectedRows();
    QStringList lines;
    // With no selection, every line is copied.
    if (selected.isEmpty()) {
        lines = Lines();
    } else {
        // Sorting puts the lines in table order. Example: rows selected as 7 then 2 are copied as
        // 2, then 7.
        std::sort(selected.begin(), selected.end());
        for (const QModelIndex& index : selected) {
            lines << m_model->LineText(index.row());
        }
    }
    // Every line ends with a newline; an empty model puts empty text on the clipboard.
    QApplication::clipboard()->setText(lines.isEmpty() ? QString() : lines.join(u'\n') + u'\n');
}

QString CTraceWindow::ChooseSaveFile() {
    QFileDialog dialog(this, PlainText(GetResourceDatabase().GetMessageText(QStringLiteral("trace.save"))));
    dialog.setNameFilter(
        SETDlg::FileDialogFilter(GetResourceDatabase().GetMessageText(QStringLiteral("trace.savefilter"))));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // "txt" is added when the user types a name without a suffix.
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    // Cancelling returns an empty path, and OnSave then does nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().first();
}

void CTraceWindow::OnSave() {
    const QString path = ChooseSaveFile();
    if (!path.isEmpty()) {
        SaveTo(path);
    }
}

bool CTraceWindow::SaveTo(const QString& path) {
    QFile file(path);
    const QStringList lines = Lines();
    const QString text = lines.isEmpty() ? QString() : lines.join(u'\n') + u'\n';
    // The lines are written as UTF-8 in text mode. A failed open, write or flush shows the path
    // and the file's error text and returns false. An empty trace produces an empty file without
    // error.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text) ||
        file.write(text.toUtf8()) < 0 || !file.flush()) {
        CMessageBox::Error(this,
                           FormatMessageText(QStringLiteral("trace.saveerr"), {path, file.errorString()}));
        return false;
    }
    return true;
}

void CTraceWindow::OnClear() {
    // The sink is emptied too, so a later Rebuild cannot bring the cleared lines back.
    // m_lastSequence is kept, so Refresh then fetches only newer events.
    m_sink.Clear();
    m_model->Clear();
    ShowCount();
}
