#pragma once

#include "comm/TraceEvent.h"

#include <QLoggingCategory>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

// The logging category of the adapter link; its debug messages (off by default) carry every line
// of the communication trace.
Q_DECLARE_LOGGING_CATEGORY(lcComm)

// Where the communication trace is kept: one sink for the whole process, outliving each link
// (every transfer and monitor step makes its own), taking events from any thread. It keeps the
// last Capacity events; older ones are dropped and counted. Listeners see every event as it is
// added, in order (the command-line front end writes them to a file).
//
// The links record only while the trace is on (a program switched it on, or the "vx.comm"
// category has debug output enabled); when it is off, each hook of a link costs one flag test.
class CTraceSink {
public:
    static constexpr std::size_t Capacity = 10000;
    using Listener = std::function<void(const TraceEvent&)>;

    explicit CTraceSink(std::size_t capacity = Capacity);
    CTraceSink(const CTraceSink&) = delete;
    CTraceSink& operator=(const CTraceSink&) = delete;

    // The sink of the process.
    static CTraceSink& Instance();
    // Whether the links record into the process's sink.
    static bool IsOn() { return s_enabled.load(std::memory_order_relaxed) || lcComm().isDebugEnabled(); }
    // The program's switch.
    static void SetEnabled(bool enabled) { s_enabled.store(enabled, std::memory_order_relaxed); }

    // Stamps the event with the time, the time since the previous one and its sequence number.
    void Add(TraceEvent::Kind kind, const QByteArray& bytes, const QString& detail = QString());
    void AddRequest(const QByteArray& frame) { Add(TraceEvent::Kind::Request, frame); }
    void AddAnswer(const QByteArray& frame) { Add(TraceEvent::Kind::Answer, frame); }
    void AddOutcome(const QString& detail, const QByteArray& bytes = QByteArray()) {
        Add(TraceEvent::Kind::Outcome, bytes, detail);
    }

    // The kept events whose sequence number is greater than after, oldest first.
    std::vector<TraceEvent> EventsAfter(std::uint64_t after = 0) const;
    // Sequence number of the newest event (0 before the first).
    std::uint64_t LastSequence() const;
    // Whether an outcome (a failure of an exchange) was added after that sequence number.
    bool HasFailureAfter(std::uint64_t after) const;
    // Events dropped to keep within the capacity.
    std::uint64_t Dropped() const;
    std::size_t Size() const;
    // The memory the kept events take, approximately (event records and their bytes and texts).
    std::size_t MemoryBytes() const;
    void Clear();

    int AddListener(Listener listener);
    void RemoveListener(int id);

private:
    static std::size_t Footprint(const TraceEvent& event);

    static std::atomic<bool> s_enabled;
    const std::size_t m_capacity;
    mutable std::mutex m_mutex;
    std::deque<TraceEvent> m_events;
    std::uint64_t m_sequence = 0;
    std::uint64_t m_lastFailure = 0;
    std::uint64_t m_dropped = 0;
    std::int64_t m_lastWallMs = 0;
    std::size_t m_memory = 0;
    std::map<int, Listener> m_listeners;
    int m_nextListener = 1;
};
