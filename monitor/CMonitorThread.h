#pragma once

#include "cardmodel/CCardSlot.h"
#include "monitor/CObservable.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

class CADPCOMInterface;

// Polls the node for the monitor window: one device exchange per command taken from its queue,
// a live copy of the node's cards in its own slot model, and a notification of its observers after
// every command. The lock serialises every use of the port and of the slot model between this
// thread and the user-interface thread; the port is open only while the lock is held.
class CMonitorThread : public CObservable {
public:
    enum Command : int { Quit = 0, Scan = 1, WriteBack = 2 };

    explicit CMonitorThread(CADPCOMInterface* protocol = nullptr);
    ~CMonitorThread() override;
    CMonitorThread(const CMonitorThread&) = delete;
    CMonitorThread& operator=(const CMonitorThread&) = delete;

    void SetProtocol(CADPCOMInterface* protocol) { m_protocol = protocol; }
    // Starts the thread; notifications are sent from then on.
    void Resume();
    // Queues a command; returns at once.
    void PostCommand(int command, int argument);
    // Writes the changed values of the card (its live write-back) as the next command.
    void RequestWrite(int argument, CardRef card);
    // The lock, held through a scoped guard only: std::unique_lock lock(thread), or with
    // std::try_to_lock when the caller must not wait. The guard releases it also on failure.
    void lock() { m_lock.lock(); }
    bool try_lock() { return m_lock.try_lock(); }
    void unlock() { m_lock.unlock(); }
    // Stops notifying, cancels a pending wait on the port, ends the thread and waits for it.
    void Stop();

    // Read while holding the lock (or from an observer's notification).
    const CCardSlot& GetSlots() const { return m_slots; }
    // For the user-interface thread's own exchanges (loop test, output writes): only while it
    // holds the lock.
    CCardSlot& LockedSlots() { return m_slots; }
    bool HasFailed() const { return m_failed.load(); }
    int GetCurrentCommand() const { return m_currentCommand.load(); }

private:
    void Loop();
    void Execute(int command, int argument);

    CCardSlot m_slots;
    std::mutex m_lock;
    std::atomic<bool> m_notifyEnabled{false};
    std::atomic<bool> m_failed{false};
    std::atomic<int> m_currentCommand{0};
    CardRef m_cardToWrite;
    int m_writeArgument = 0;
    CADPCOMInterface* m_protocol;

    std::mutex m_queueMutex;
    std::condition_variable m_queueReady;
    std::deque<std::pair<int, int>> m_queue;
    std::thread m_thread;
};
