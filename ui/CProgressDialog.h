#pragma once

#include "foundation/CResourceManager.h"

#include <QDialog>
#include <QTimer>

class CProgressThreadInterface;
class QLabel;
class QProgressBar;
class QPushButton;

// The small modal window shown while an upload or download runs on its worker thread. It polls
// the worker every 200 ms: the worker's caption, its progress counter on the bar, and whether it
// has ended, which closes the window. Cancel (the button, Escape or the close box) asks the worker
// to stop and keeps the window open until the worker has really ended, so that the worker object
// is never destroyed while its thread runs. The worker posts nothing to the window.
class CProgressDialog : public QDialog, public CResourceManager {
    Q_OBJECT
public:
    static constexpr int DialogId = 131;
    enum ControlId { CancelId = 2, BarId = 1073, TextId = 1074 };
    static constexpr int PollIntervalMs = 200;
    static constexpr int BarMaximum = 10000;

    explicit CProgressDialog(QWidget* parent = nullptr);
    ~CProgressDialog() override;

    // Starts the (suspended) worker and runs the window modally until the worker has ended.
    // Returns the window's result (1 once the worker ended).
    int RunWithThread(CProgressThreadInterface& worker);

    // Shows the failure the worker kept, once it has ended, in an error box. A cancelled transfer
    // keeps no failure and shows nothing.
    static void ReportFailure(QWidget* parent, const CProgressThreadInterface& worker);
    // Bar position of a counter: 10000 * current / total, truncated; 0 while total is 0.
    static int BarPosition(int current, int total);

    QLabel* CaptionLabel() const { return m_caption; }
    QProgressBar* Bar() const { return m_bar; }
    QPushButton* CancelButton() const { return m_cancel; }

public slots:
    // Cancel, Escape and the close box: asks the worker to stop; the window stays open.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // One poll of the worker: end the window once it has ended, else show its caption and counter.
    void Poll();

    CProgressThreadInterface* m_worker = nullptr;
    QTimer m_timer;
    QLabel* m_caption = nullptr;
    QProgressBar* m_bar = nullptr;
    QPushButton* m_cancel = nullptr;
};
