// SteppingTickClock: a KyTickClock whose time moves only when a test
// advances it or something sleeps on it: a sleep moves the time to its
// deadline at once and is kept in the list of pauses.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/KyTickClock.h"

class SteppingTickClock : public KyTickClock {
public:
    int64_t NowMicroseconds() override { return m_now.load(); }
    bool SleepUntil(int64_t deadline) override
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        const int64_t now = m_now.load();
        m_pauses.push_back(deadline > now ? deadline - now : 0);
        if (deadline > now)
            m_now.store(deadline);
        return true;
    }
    void Interrupt() override {}

    void AdvanceMs(int64_t milliseconds) { m_now.fetch_add(milliseconds * 1000); }
    // The pauses taken since the last call, in microseconds.
    std::vector<int64_t> TakePauses()
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        std::vector<int64_t> taken;
        taken.swap(m_pauses);
        return taken;
    }

private:
    std::atomic<int64_t> m_now{1'000'000'000};
    std::mutex m_mutex;  // a leaf
    std::vector<int64_t> m_pauses;
};
