#pragma once

#include "foundation/CResourceManager.h"
#include "foundation/FailureKind.h"

#include <QString>
#include <atomic>
#include <functional>

class CConsole;
class CProgressCounter;

// One exchange with a node, run on a worker thread while the calling thread waits for it, as VXSET
// waits in its progress dialog: every 50 ms the waiting thread looks for Ctrl-C, which it turns
// into a cancel request on the adapter link (the card being written leaves its setting mode, a
// pending read ends at once), and refreshes the progress line on a terminal. A failure is kept for
// the caller; after a cancel the failure it provokes is discarded.
class CLinkJob : public CResourceManager {
public:
    // requestCancel is called once, from the waiting thread, when Ctrl-C is pressed.
    CLinkJob(CConsole& console, std::function<void()> requestCancel);

    // Progress shown while the job runs (only when the error stream is a terminal).
    void ShowProgress(const CProgressCounter* counter, const QString& caption);

    // Runs the job to its end. Returns true when it succeeded and was not cancelled.
    bool Run(const std::function<void()>& job);

    bool WasCancelled() const { return m_cancelled.load(); }
    // The message of the failure; empty after success or a cancel.
    const QString& Failure() const { return m_failure; }
    // The kind of the failure, as set where it was raised.
    FailureKind GetFailureKind() const { return m_failureKind; }
    // Whether the failure was not one of the program's own (an exception of the runtime).
    bool WasUnexpected() const { return m_unexpected; }

private:
    CConsole& m_console;
    std::function<void()> m_requestCancel;
    const CProgressCounter* m_counter = nullptr;
    QString m_caption;
    std::atomic<bool> m_cancelled{false};
    QString m_failure;
    FailureKind m_failureKind = FailureKind::Unspecified;
    bool m_unexpected = false;
};
