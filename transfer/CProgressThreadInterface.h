#pragma once

#include "foundation/CPrivateException.h"
#include "transfer/CProgressCounter.h"

#include <QString>
#include <atomic>
#include <memory>
#include <optional>
#include <thread>

// A transfer that runs on a worker thread of its own under a progress dialog. The worker posts
// nothing: the dialog polls the counter and IsFinished(); a failure is kept for the caller and
// read only after the worker has ended. The object outlives its thread.
class CProgressThreadInterface {
public:
    CProgressThreadInterface() = default;
    virtual ~CProgressThreadInterface();
    CProgressThreadInterface(const CProgressThreadInterface&) = delete;
    CProgressThreadInterface& operator=(const CProgressThreadInterface&) = delete;

    // Starts the thread (the worker is created suspended until then).
    void Resume();
    // True once the thread body has returned.
    bool IsFinished() const { return m_finished.load(std::memory_order_acquire); }
    // Waits for the thread to end.
    void Join();

    virtual QString GetCaption() const { return {}; }
    // Called from the user-interface thread: marks the transfer cancelled.
    virtual void Cancel() { m_cancelled.store(true, std::memory_order_release); }
    bool IsCancelled() const { return m_cancelled.load(std::memory_order_acquire); }

    const CProgressCounter& GetCounter() const { return m_counter; }
    // The stored failure; only meaningful after IsFinished().
    const std::optional<CPrivateException>& GetFailure() const { return m_failure; }

protected:
    // The thread body.
    virtual void Run() {}
    CProgressCounter& Counter() { return m_counter; }
    // Keeps a failure unless the transfer was cancelled (a cancel's failures are never shown).
    void StoreFailure(const CPrivateException& failure);

private:
    std::atomic<bool> m_cancelled{false};
    std::atomic<bool> m_finished{false};
    std::optional<CPrivateException> m_failure;
    CProgressCounter m_counter;
    std::thread m_thread;
};
