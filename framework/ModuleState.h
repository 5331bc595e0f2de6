// KyDOF::ModuleState: the state word of a client or server module with the
// manual-reset event that wakes those waiting for a state.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/KyEvent.h"

namespace KyDOF {

class ModuleState {
public:
    explicit ModuleState(uint32_t initial) : state_(initial) {}

    uint32_t Get() const { return state_.load(); }
    // Stores the state; false when it was already that state.
    bool Change(uint32_t state) { return state_.exchange(state) != state; }
    // Wakes the waiters; called after the listener has heard the change.
    void Signal() { event_.Set(); }

    // Waits until the state is reached; each wait on the event is bounded by
    // milliseconds (-1: no limit), and every state change starts a new one.
    bool WaitFor(uint32_t state, int32_t milliseconds)
    {
        while (state_.load() != state) {
            if (!event_.Wait(milliseconds))
                return false;
            event_.Reset();
        }
        return true;
    }

private:
    std::atomic<uint32_t> state_;
    KyEvent event_{0, 0, "KyDOF module state"};
};

}  // namespace KyDOF
