/*
 * Keeps the process-wide communication trace. Add stamps each event with a sequence number, the
 * wall time and the gap since the previous event, then passes it to the debug log and to every
 * listener before appending it to a deque trimmed to the capacity. All of this happens under one
 * mutex, which every reader also takes, so the events, the counters and the memory estimate are
 * always read together.
 */
#include "comm/CTraceSink.h"

#include <QDateTime>
#include <algorithm>

Q_LOGGING_CATEGORY(lcComm, "vx.comm", QtInfoMsg)

std::atomic<bool> CTraceSink::s_enabled{false};

// A capacity of 0 is raised to 1, so the newest event is always kept.
CTraceSink::CTraceSink(std::size_t capacity) : m_capacity(std::max<std::size_t>(capacity, 1)) {}

CTraceSink& CTraceSink::Instance() {
    static CTraceSink sink;
    return sink;
}

std::size_t CTraceSink::Footprint(const TraceEvent& event) {
    return sizeof(TraceEvent) + static_cast<std::size_t>(event.bytes.capacity()) +
           static_cast<std::size_t>(event.detail.capacity()) * sizeof(QChar);
}

void CTraceSink::Add(TraceEvent::Kind kind, const QByteArray& bytes, const QString& detail) {
    const std::int64_t now = QDateTime::currentMSecsSinceEpoch();
    const std::lock_guard<std::mutex> lock(m_mutex);
    TraceEvent event;
    event.sequence = ++m_sequence;
    event.wallMs = now;
    // The first event gets a gap of 0. The clock is read before the lock is taken, so a concurrent
    // caller can add a later sequence with an earlier time; the gap is then clamped to 0 instead
    // of going negative.
    event.sinceMs = m_lastWallMs == 0 ? 0 : std::max<std::int64_t>(now - m_lastWallMs, 0);
    event.kind = kind;
    event.bytes = bytes;
    event.detail = detail;
    m_lastWallMs = now;
    if (kind == TraceEvent::Kind::Outcome) {
        m_lastFailure = event.sequence;
    }
    if (lcComm().isDebugEnabled()) {
        qCDebug(lcComm).noquote() << event.Text();
    }
    // Listeners run while the mutex is held, so they see events in sequence order. A listener that
    // calls back into this sink would block on the same mutex.
    for (const auto& [id, listener] : m_listeners) {
        listener(event);
    }
    m_memory += Footprint(event);
    m_events.push_back(std::move(event));
    // Example with capacity 3: adding the fourth event drops event 1, subtracts its footprint and
    // raises the dropped count to 1.
    while (m_events.size() > m_capacity) {
        m_memory -= Footprint(m_events.front());
        m_events.pop_front();
        ++m_dropped;
    }
}

std::vector<TraceEvent> CTraceSink::EventsAfter(std::uint64_t after) const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    // Sequence numbers are consecutive, so the first event to give is found by subtraction.
    std::vector<TraceEvent> events;
    if (m_events.empty() || m_events.back().sequence <= after) {
        return events;
    }
    const std::uint64_t first = m_events.front().sequence;
    // Example: with kept events 5..9 and after = 6, skip is 2 and the result is 7, 8, 9. Any after
    // below 5 returns every kept event.
    const std::size_t skip = after < first ? 0 : static_cast<std::size_t>(after - first + 1);
    events.assign(m_events.begin() + static_cast<std::ptrdiff_t>(skip), m_events.end());
    return events;
}

std::uint64_t CTraceSink::LastSequence() const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_sequence;
}

bool CTraceSink::HasFailureAfter(std::uint64_t after) const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_lastFailure > after;
}

std::uint64_t CTraceSink::Dropped() const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_dropped;
}

std::size_t CTraceSink::Size() const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_events.size();
}

std::size_t CTraceSink::MemoryBytes() const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_memory;
}

void CTraceSink::Clear() {
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_events.clear();
    m_dropped = 0;
    m_memory = 0;
}

int CTraceSink::AddListener(Listener listener) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    const int id = m_nextListener++;
    m_listeners.emplace(id, std::move(listener));
    return id;
}

void CTraceSink::RemoveListener(int id) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_listeners.erase(id);
}
