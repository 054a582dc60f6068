#pragma once

#include <atomic>
#include <cstdint>

// Progress of a transfer: a total and a current count. The worker advances it; the progress
// dialog reads it from the user-interface thread.
class CProgressCounter {
public:
    void SetTotal(std::int32_t total) { m_total.store(total, std::memory_order_relaxed); }
    void SetCurrent(std::int32_t current) { m_current.store(current, std::memory_order_relaxed); }
    void Advance(std::int32_t by = 1) { m_current.fetch_add(by, std::memory_order_relaxed); }
    std::int32_t GetTotal() const { return m_total.load(std::memory_order_relaxed); }
    std::int32_t GetCurrent() const { return m_current.load(std::memory_order_relaxed); }
    void Complete() { SetCurrent(GetTotal()); }

private:
    std::atomic<std::int32_t> m_total{0};
    std::atomic<std::int32_t> m_current{0};
};
