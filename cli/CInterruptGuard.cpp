/*
 * Installs one handler for SIGINT and SIGTERM that only raises a process-wide atomic flag. The
 * constructor clears the flag and saves the previous handlers, and the destructor puts them back;
 * code polls IsInterrupted while a guard lives.
 */
#include "cli/CInterruptGuard.h"

#include <atomic>

namespace {

// Lock-free, so the handler may set it and other threads may read it.
std::atomic<bool> g_interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free);

// A lock-free relaxed store is the handler's only work, which keeps it fit to run inside a signal
// handler.
extern "C" void OnInterrupt(int) {
    g_interrupted.store(true, std::memory_order_relaxed);
}

} // namespace

CInterruptGuard::CInterruptGuard() {
    g_interrupted.store(false, std::memory_order_relaxed);
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    // With sa_flags 0 there is no SA_RESTART, so a blocking call that the signal interrupts fails
    // with EINTR instead of resuming.
    action.sa_flags = 0;
    sigaction(SIGINT, &action, &m_previousInt);
    sigaction(SIGTERM, &action, &m_previousTerm);
}

CInterruptGuard::~CInterruptGuard() {
    sigaction(SIGINT, &m_previousInt, nullptr);
    sigaction(SIGTERM, &m_previousTerm, nullptr);
}

bool CInterruptGuard::IsInterrupted() {
    return g_interrupted.load(std::memory_order_relaxed);
}

void CInterruptGuard::Clear() {
    g_interrupted.store(false, std::memory_order_relaxed);
}
