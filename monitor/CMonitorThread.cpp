/*
 * Runs the monitor's worker thread. Commands posted from any thread wait in a queue with its own
 * mutex, and the single worker takes them in order. Each command runs under the port lock, with
 * the port connected only for that command. Posts made before Resume wait until Resume starts the
 * thread. Stop turns off notification, cancels a port wait, queues Quit behind pending commands
 * and joins the thread.
 */
#include "monitor/CMonitorThread.h"

#include "cardmodel/CCardInterface.h"
#include "comm/CADPCOMInterface.h"
#include "foundation/CPrivateException.h"

CMonitorThread::CMonitorThread(CADPCOMInterface* protocol) : m_protocol(protocol) {
    m_slots.Reset();
}

CMonitorThread::~CMonitorThread() {
    if (m_thread.joinable()) {
        Stop();
    }
}

void CMonitorThread::Resume() {
    // A second call while the thread runs does nothing; after Stop has joined the thread, Resume
    // starts a new one.
    if (m_thread.joinable()) {
        return;
    }
    m_notifyEnabled.store(true);
    m_thread = std::thread([this] { Loop(); });
}

void CMonitorThread::PostCommand(int command, int argument) {
    {
        std::lock_guard guard(m_queueMutex);
        m_queue.emplace_back(command, argument);
    }
    // Notified after the guard is released, so the woken worker does not block on the mutex.
    m_queueReady.notify_one();
}

void CMonitorThread::RequestWrite(int argument, CardRef card) {
    {
        // The card to write is only read by command 2, which runs after this post.
        std::lock_guard guard(m_queueMutex);
        m_writeArgument = argument;
        m_cardToWrite = std::move(card);
        m_queue.emplace_back(WriteBack, 0);
    }
    m_queueReady.notify_one();
}

void CMonitorThread::Stop() {
    // Cleared first, so commands still ahead of Quit run without notifying observers during
    // shutdown.
    m_notifyEnabled.store(false);
    if (m_protocol != nullptr) {
        m_protocol->RequestCancel();
    }
    PostCommand(Quit, 0);
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void CMonitorThread::Loop() {
    for (;;) {
        std::pair<int, int> next;
        {
            std::unique_lock guard(m_queueMutex);
            // The predicate covers spurious wakeups; the worker sleeps while the queue is empty.
            m_queueReady.wait(guard, [this] { return !m_queue.empty(); });
            next = m_queue.front();
            m_queue.pop_front();
        }
        if (next.first == Quit) {
            return;
        }
        Execute(next.first, next.second);
    }
}

void CMonitorThread::Execute(int command, int argument) {
    // Set before the lock is taken, so readers see a command that is still waiting for the
    // user-interface thread to release the lock.
    m_currentCommand.store(command);
    std::lock_guard lock(m_lock);
    try {
        if (m_protocol == nullptr) {
            throw CPrivateException();
        }
        m_protocol->Connect();
        if (command == Scan) {
            m_slots.ScanStep(*m_protocol, argument);
        } else if (command == WriteBack) {
            CardRef card;
            int writeArgument = 0;
            {
                std::lock_guard guard(m_queueMutex);
                // Read under the queue mutex, because RequestWrite sets these fields from another
                // thread.
                card = m_cardToWrite;
                writeArgument = m_writeArgument;
            }
            if (card) {
                card->Download(writeArgument, *m_protocol, true);
            }
        }
        m_failed.store(false);
    } catch (const std::exception&) {
        // Failures are never shown: a failed scan starts again from an empty picture.
        if (command == Scan) {
            // A fresh model, reset as in the constructor, so observers see an empty node and not a
            // half-finished scan.
            m_slots = CCardSlot();
            m_slots.Reset();
        }
        m_failed.store(true);
    }
    if (m_notifyEnabled.load()) {
        Notify();
    }
    // Disconnect follows the notification, so observers run while the lock is held and the port is
    // still connected.
    if (m_protocol != nullptr) {
        m_protocol->Disconnect();
    }
}
