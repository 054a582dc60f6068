/*
 * Runs one job on a worker thread while the calling thread polls it every 50 ms under an interrupt
 * guard. Each poll turns a pending interrupt into a single cancel request and redraws the progress
 * line when the percentage changes. The worker's outcome travels through locals and is copied to
 * the members only after the join, so the getters must be read after Run returns.
 */
#include "cli/CLinkJob.h"

#include "cli/CConsole.h"
#include "cli/CInterruptGuard.h"
#include "foundation/CPrivateException.h"
#include "transfer/CProgressCounter.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

CLinkJob::CLinkJob(CConsole& console, std::function<void()> requestCancel)
    : m_console(console), m_requestCancel(std::move(requestCancel)) {}

void CLinkJob::ShowProgress(const CProgressCounter* counter, const QString& caption) {
    m_counter = counter;
    m_caption = caption;
}

// Earlier results are reset first, so the getters describe only this run.
bool CLinkJob::Run(const std::function<void()>& job) {
    CInterruptGuard guard;
    m_cancelled = false;
    m_failure.clear();
    m_failureKind = FailureKind::Unspecified;
    m_unexpected = false;

    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    bool failed = false;
    bool unexpected = false;
    QString failure;
    FailureKind kind = FailureKind::Unspecified;
    // The lambda captures the locals by reference; they stay alive because the thread is joined
    // below before Run returns.
    std::thread worker([&] {
        try {
            job();
        } catch (const CPrivateException& error) {
            failed = true;
            failure = error.message();
            kind = error.kind();
        } catch (const std::exception& error) {
            failed = true;
            unexpected = true;
            failure = QString::fromLocal8Bit(error.what());
        }
        std::lock_guard lock(mutex);
        done = true;
        finished.notify_all();
    });

    int lastPercent = -1;
    for (;;) {
        {
            std::unique_lock lock(mutex);
            if (finished.wait_for(lock, std::chrono::milliseconds(50), [&] { return done; })) {
                break;
            }
        }
        if (CInterruptGuard::IsInterrupted() && !m_cancelled) {
            // Set before the link is told, so that the failure the cancel provokes counts as cancelled.
            m_cancelled = true;
            if (m_requestCancel) {
                m_requestCancel();
            }
        }
        if (m_counter) {
            const std::int32_t total = m_counter->GetTotal();
            const std::int32_t current = m_counter->GetCurrent();
            // Example: current 37 of total 120 gives 3700 / 120 = 30. The 64-bit product keeps
            // large counts from overflowing, a total of 0 or less shows 0, and a current above
            // total is capped at 100.
            const int percent =
                total <= 0
                    ? 0
                    : static_cast<int>(std::min<std::int64_t>(100, std::int64_t(current) * 100 / total));
            if (percent != lastPercent) {
                m_console.Progress(m_caption, percent);
                lastPercent = percent;
            }
        }
    }
    worker.join();
    // The final 100 is drawn only when a progress line was started and the job ended well, so a
    // failed or cancelled transfer never looks complete.
    if (m_counter && lastPercent >= 0 && !failed && !m_cancelled) {
        m_console.Progress(m_caption, 100);
    }
    m_console.EndProgress();
    if (m_cancelled) {
        return false;
    }
    if (failed) {
        // An empty text means a cancel that this job did not ask for; it is still no success.
        m_failure = failure;
        m_failureKind = kind;
        m_unexpected = unexpected;
        return false;
    }
    return true;
}
