// KyObjectState: the state word a library object carries, so that code that
// reaches an object through a shared or weak reference can tell whether it is
// still alive. Liveness is never judged by probing whether memory is
// readable: a caller that does not own an object holds a std::weak_ptr to it,
// locks that (which keeps the memory), and then asks the state word.
#pragma once

#include <atomic>
#include <cstdint>

enum tKyObjectState : uint32_t {
    kKyObjectAlive = 0xF00DF00D,
    kKyObjectDying = 0xF00DBEEF,
    kKyObjectDead = 0xDEADBEEF,
};

class KyObjectState {
public:
    KyObjectState() = default;
    KyObjectState(const KyObjectState&) = delete;
    KyObjectState& operator=(const KyObjectState&) = delete;
    ~KyObjectState() { m_state.store(kKyObjectDead, std::memory_order_release); }

    bool IsAlive() const { return Get() == kKyObjectAlive; }
    uint32_t Get() const { return m_state.load(std::memory_order_acquire); }

    // Moves an alive object to "being destroyed"; true only for the one
    // caller that made the move, so destruction starts exactly once.
    bool BeginDestroy()
    {
        uint32_t alive = kKyObjectAlive;
        return m_state.compare_exchange_strong(alive, kKyObjectDying, std::memory_order_acq_rel);
    }
    void EndDestroy() { m_state.store(kKyObjectDead, std::memory_order_release); }

private:
    std::atomic<uint32_t> m_state{kKyObjectAlive};
};
