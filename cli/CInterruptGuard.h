#pragma once

#include <csignal>

// Catches Ctrl-C (SIGINT) and SIGTERM while it lives, so that a running transfer can be cancelled
// cleanly instead of the process dying with the port in the middle of a frame. The signal only sets
// a flag; the code that waits on the transfer polls it and asks the adapter link to cancel.
// The previous handlers come back when the guard ends.
class CInterruptGuard {
public:
    CInterruptGuard();
    ~CInterruptGuard();
    CInterruptGuard(const CInterruptGuard&) = delete;
    CInterruptGuard& operator=(const CInterruptGuard&) = delete;

    static bool IsInterrupted();
    static void Clear();

private:
    struct sigaction m_previousInt {};
    struct sigaction m_previousTerm {};
};
