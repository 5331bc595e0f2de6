// LatchState: a modifier key pair that is momentary while held and latches
// on when tapped. Fed with the keys' presses and releases, it tells when
// the modifier switched between off and on.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/KyTime.h"

class LatchState {
public:
    // Events: 0 first key pressed, 1 second key pressed, 2 first key
    // released, 3 second key released.
    static constexpr int kFirstDown = 0;
    static constexpr int kSecondDown = 1;
    static constexpr int kFirstUp = 2;
    static constexpr int kSecondUp = 3;
    // States: 0 off, 1 first key held, 2 second key held, 3 latched on.
    static constexpr uint32_t kOff = 0;
    static constexpr uint32_t kFirstHeld = 1;
    static constexpr uint32_t kSecondHeld = 2;
    static constexpr uint32_t kLatched = 3;
    static constexpr int64_t kTapMicroseconds = 250000;

    using Clock = std::function<KyTime()>;
    // Reads the monotonic clock.
    static KyTime MonotonicNow();

    explicit LatchState(Clock clock = MonotonicNow) : clock_(std::move(clock)) {}

    // True when the modifier switched between off and on.
    bool Update(int event);
    // True while less than the tap time passed since the last stamped press.
    bool WithinTapTime() const;
    uint32_t State() const { return state_; }

private:
    Clock clock_;
    KyTime pressTime_;
    uint32_t state_ = kOff;
};
