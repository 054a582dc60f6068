/*
 * Runs a modal progress window around a worker thread object. RunWithThread resumes the worker and
 * enters exec, and a 200 ms timer calls Poll. Poll copies the worker's caption and counter into
 * the label and bar, and it ends the window with result 1 only after the worker reports that it
 * has finished. Cancel, Escape and the close box all lead to reject, which only asks the worker to
 * cancel, so the window then closes through Poll. m_worker is set only while RunWithThread runs,
 * so Poll and reject do nothing outside it.
 */
#include "ui/CProgressDialog.h"

#include "foundation/CResourceDatabase.h"
#include "transfer/CProgressThreadInterface.h"
#include "ui/CMessageBox.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

CProgressDialog::CProgressDialog(QWidget* parent) : QDialog(parent) {
    // The window has a title and a close box but no minimize or maximize buttons; the close box
    // leads to closeEvent.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Data transfer"));
    setModal(true);

    m_caption = new QLabel(this);
    m_caption->setProperty(CResourceDatabase::ControlIdProperty, TextId);
    m_caption->setTextFormat(Qt::PlainText);
    m_bar = new QProgressBar(this);
    m_bar->setProperty(CResourceDatabase::ControlIdProperty, BarId);
    // The bar has 10000 steps, so each step is one hundredth of a percent of the counter's total.
    m_bar->setRange(0, BarMaximum);
    m_bar->setValue(0);
    m_bar->setTextVisible(false);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setProperty(CResourceDatabase::ControlIdProperty, CancelId);
    // No default button: Enter does nothing in this window.
    m_cancel->setAutoDefault(false);
    m_cancel->setDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, &CProgressDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_caption);
    layout->addWidget(m_bar);
    layout->addLayout(buttons);

    const QFontMetrics metrics = fontMetrics();
    // The minimum width is about 60 average characters of the dialog's font.
    setMinimumWidth(metrics.averageCharWidth() * 60);

    m_timer.setInterval(PollIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &CProgressDialog::Poll);
}

CProgressDialog::~CProgressDialog() {
    m_timer.stop();
}

int CProgressDialog::RunWithThread(CProgressThreadInterface& worker) {
    // m_worker must be set before the first Poll and before exec, because Poll and reject both
    // test it.
    m_worker = &worker;
    GetResourceDatabase().ApplyDialogTexts(DialogId, this);
    worker.Resume();
    // This first poll fills the caption and bar before the window appears. If the worker has
    // already finished, isVisible is still false, so Poll returns without done(1). The single-shot
    // poll below ends the window once exec has shown it.
    Poll();
    m_timer.start();
    // A worker that ends at once is noticed as soon as the window's own loop runs.
    QTimer::singleShot(0, this, &CProgressDialog::Poll);
    const int result = exec();
    // Once exec returns, the timer stops and m_worker is cleared, so a late tick or reject touches
    // no worker.
    m_timer.stop();
    m_worker = nullptr;
    return result;
}

void CProgressDialog::Poll() {
    if (m_worker == nullptr) {
        return;
    }
    if (m_worker->IsFinished()) {
        // done is called only while the window is shown; an earlier poll returns, and a later one
        // closes the window.
        if (isVisible()) {
            m_timer.stop();
            // The timer stops first, so no further poll runs while the window closes with the
            // result RunWithThread returns.
            done(1);
        }
        return;
    }
    const QString caption = m_worker->GetCaption();
    // Text is written only when it changed, so a poll with nothing new leaves the label alone.
    if (m_caption->text() != caption) {
        m_caption->setText(caption);
    }
    const int position = BarPosition(m_worker->GetCounter().GetCurrent(), m_worker->GetCounter().GetTotal());
    // The bar clamps positions above its end.
    const int shown = std::min(position, BarMaximum);
    if (m_bar->value() != shown) {
        m_bar->setValue(shown);
    }
}

// The product is computed in double and then truncated, so 10000 * current cannot overflow an int.
// Example: current 3, total 8 gives 30000 / 8 = 3750. A total of 0 gives 0 instead of dividing by
// zero.
int CProgressDialog::BarPosition(int current, int total) {
    if (total == 0) {
        return 0;
    }
    return static_cast<int>(static_cast<double>(BarMaximum) * current / total);
}

void CProgressDialog::reject() {
    // Cancel is asked only of a running worker; a finished worker is left alone.
    if (m_worker != nullptr && !m_worker->IsFinished()) {
        m_worker->Cancel();
    }
    // The window closes at the first poll after the worker has ended.
}

void CProgressDialog::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    // Return and Enter are consumed, so QDialog's default-button handling never ends the window.
    // Escape goes through reject like the Cancel button.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        return;
    case Qt::Key_Escape:
        reject();
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void CProgressDialog::closeEvent(QCloseEvent* event) {
    // The window ends only through the poll that sees the worker ended.
    reject();
    // Ignoring the event keeps the window open.
    event->ignore();
}

void CProgressDialog::ReportFailure(QWidget* parent, const CProgressThreadInterface& worker) {
    // Nothing is shown for a worker that is still running or that kept no failure.
    if (!worker.IsFinished() || !worker.GetFailure()) {
        return;
    }
    CMessageBox::Error(parent, worker.GetFailure()->message());
}
