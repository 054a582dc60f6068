#include "ui/CTraceWindow.h"

#include "comm/CTraceSink.h"
#include "foundation/VersionInfo.h"
#include "ui/CMessageBox.h"
#include "ui/SETDlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
// The accessible name of a control: its text without the mnemonic marks.
QString PlainText(QString text) {
    text.remove(QRegularExpression(QStringLiteral("\\(&.\\)")));
    return text.remove(u'&');
}
} // namespace

CTraceWindow::CTraceWindow(QWidget* parent) : CTraceWindow(CTraceSink::Instance(), parent) {}

CTraceWindow::CTraceWindow(CTraceSink& sink, QWidget* parent) : QDialog(parent), m_sink(sink) {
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
    m_view = new QPlainTextEdit(this);
    m_view->setReadOnly(true);
    m_view->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_view->setMaximumBlockCount(static_cast<int>(CTraceSink::Capacity));
    m_view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_failuresOnly = new QCheckBox(this);
    m_copy = new QPushButton(this);
    m_save = new QPushButton(this);
    m_clear = new QPushButton(this);
    m_close = new QPushButton(this);
    m_count = new QLabel(this);
    for (QPushButton* button : {m_copy, m_save, m_clear, m_close}) {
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
    connect(m_close, &QPushButton::clicked, this, &QDialog::close);
    resize(860, 420);
}

void CTraceWindow::ApplyTexts() {
    CResourceDatabase& texts = GetResourceDatabase();
    const auto text = [&texts](const char* key) { return texts.GetMessageText(QString::fromLatin1(key)); };
    setWindowTitle(text("trace.title") + QStringLiteral(" - ") + GetProductTitle());
    m_view->setAccessibleName(text("trace.lines"));
    const std::pair<QAbstractButton*, const char*> labels[] = {{m_failuresOnly, "trace.failuresonly"},
                                                               {m_copy, "trace.copy"},
                                                               {m_save, "trace.save"},
                                                               {m_clear, "trace.clear"},
                                                               {m_close, "trace.close"}};
    for (const auto& [button, key] : labels) {
        button->setText(text(key));
        button->setAccessibleName(PlainText(text(key)));
    }
    ShowCount();
}

void CTraceWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Refresh();
    m_timer.start();
}

void CTraceWindow::hideEvent(QHideEvent* event) {
    m_timer.stop();
    QDialog::hideEvent(event);
}

void CTraceWindow::Refresh() {
    const std::vector<TraceEvent> events = m_sink.EventsAfter(m_lastSequence);
    if (events.empty()) {
        return;
    }
    m_lastSequence = events.back().sequence;
    const bool failuresOnly = m_failuresOnly->isChecked();
    QStringList lines;
    for (const TraceEvent& event : events) {
        if (!failuresOnly || event.IsFailure()) {
            lines.append(event.Text());
        }
    }
    if (!lines.isEmpty()) {
        // Follows the newest line unless the user scrolled up to read.
        QScrollBar* bar = m_view->verticalScrollBar();
        const bool atEnd = bar->value() == bar->maximum();
        m_view->appendPlainText(lines.join(u'\n'));
        if (atEnd) {
            bar->setValue(bar->maximum());
        }
    }
    ShowCount();
}

void CTraceWindow::Rebuild() {
    m_view->clear();
    m_lastSequence = 0;
    Refresh();
    ShowCount();
}

void CTraceWindow::ShowCount() {
    const int shown = m_view->document()->isEmpty() ? 0 : m_view->document()->blockCount();
    m_count->setText(
        FormatMessageText(QStringLiteral("trace.count"),
                          {static_cast<long long>(shown), static_cast<long long>(m_sink.Dropped())}));
}

void CTraceWindow::OnCopy() {
    const QString selected = m_view->textCursor().selectedText();
    // A selection across lines carries paragraph separators; the clipboard gets line ends.
    QApplication::clipboard()->setText(selected.isEmpty()
                                           ? m_view->toPlainText()
                                           : QString(selected).replace(QChar::ParagraphSeparator, u'\n'));
}

QString CTraceWindow::ChooseSaveFile() {
    QFileDialog dialog(this, PlainText(GetResourceDatabase().GetMessageText(QStringLiteral("trace.save"))));
    dialog.setNameFilter(
        SETDlg::FileDialogFilter(GetResourceDatabase().GetMessageText(QStringLiteral("trace.savefilter"))));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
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
    QString text = m_view->toPlainText();
    if (!text.isEmpty()) {
        text += u'\n';
    }
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text) ||
        file.write(text.toUtf8()) < 0 || !file.flush()) {
        CMessageBox::Error(this,
                           FormatMessageText(QStringLiteral("trace.saveerr"), {path, file.errorString()}));
        return false;
    }
    return true;
}

void CTraceWindow::OnClear() {
    m_sink.Clear();
    m_view->clear();
    ShowCount();
}
