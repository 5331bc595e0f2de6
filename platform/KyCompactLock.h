// KyCompactLock: a non-recursive lock in one 32-bit word, for objects made by
// the thousand (one per attribute store) where a std::mutex would be the
// larger part of the object. Waiters sleep on the word (futex), so a long
// hold costs no spinning. Usable with std::lock_guard.
#pragma once

#include <atomic>
#include <cstdint>

class KyCompactLock {
public:
    KyCompactLock() = default;
    KyCompactLock(const KyCompactLock&) = delete;
    KyCompactLock& operator=(const KyCompactLock&) = delete;

    void lock()
    {
        uint32_t seen = kFree;
        if (m_state.compare_exchange_strong(seen, kHeld, std::memory_order_acquire, std::memory_order_relaxed))
            return;
        // From here on the word says that someone may be waiting, so the
        // holder's unlock wakes one.
        if (seen != kWaited)
            seen = m_state.exchange(kWaited, std::memory_order_acquire);
        while (seen != kFree) {
            m_state.wait(kWaited, std::memory_order_relaxed);
            seen = m_state.exchange(kWaited, std::memory_order_acquire);
        }
    }

    bool try_lock()
    {
        uint32_t seen = kFree;
        return m_state.compare_exchange_strong(seen, kHeld, std::memory_order_acquire, std::memory_order_relaxed);
    }

    void unlock()
    {
        if (m_state.exchange(kFree, std::memory_order_release) == kWaited)
            m_state.notify_one();
    }

private:
    static constexpr uint32_t kFree = 0;
    static constexpr uint32_t kHeld = 1;
    static constexpr uint32_t kWaited = 2;  // held, and a thread may sleep on it

    std::atomic<uint32_t> m_state{kFree};
};
