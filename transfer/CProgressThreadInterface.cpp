/*
 * Starts the worker thread at most once, marks it finished after the body returns, and joins it
 * before destruction; failures that arrive after a cancel are dropped.
 */
#include "transfer/CProgressThreadInterface.h"

CProgressThreadInterface::~CProgressThreadInterface() {
    Join();
}

void CProgressThreadInterface::Resume() {
    // A second Resume, or one after the body has finished, starts nothing.
    if (m_thread.joinable() || IsFinished()) {
        return;
    }
    m_thread = std::thread([this] {
        Run();
        // The release store pairs with IsFinished's acquire, so a caller that sees true also sees
        // the stored failure and results.
        m_finished.store(true, std::memory_order_release);
    });
}

void CProgressThreadInterface::Join() {
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void CProgressThreadInterface::StoreFailure(const CPrivateException& failure) {
    if (IsCancelled()) {
        return;
    }
    m_failure = failure;
}
