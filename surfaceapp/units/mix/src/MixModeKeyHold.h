// MixModeKeyHold: the timer behind the mix unit's knob-mode keys. A press
// arms it; 1.1 s later, while the key is still held (the personality's
// count of mode-key events has not moved), the other three mode keys of
// that unit blink three times at 80 ms, each round handed to the owner as
// a call it posts to the worker queue. One thread ("Mode Key Hold") serves
// every press and is joined when the timer goes, so no hold outlives its
// personality; a round never takes the global application lock, so a
// shut-down that joins it under that lock cannot wait on it.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/KyThreadCrashReport.h"
#include "platform/KyTickClock.h"

class SurfaceInfoMU;

class MixModeKeyHold : private KyThreadCrashReport {
public:
    static constexpr int64_t kLongPressMicroseconds = 1'100'000;
    static constexpr int64_t kBlinkMicroseconds = 80'000;
    static constexpr int kBlinkRounds = 6;

    // One press: the unit's index among the mix units, the mode key's
    // number (3 to 6), the event count after the press and its time.
    struct Press {
        int32_t unit = -1;
        int32_t key = -1;
        int32_t count = 0;
        int64_t time = 0;
        // The unit itself, which a round reaches only while it exists.
        std::weak_ptr<SurfaceInfoMU> unitObject;
    };
    // A round: (press, on). Called on the timer's thread with the timer's
    // lock held, under which Stale is also decided.
    using Round = std::function<void(const Press& press, bool on)>;

    MixModeKeyHold(std::unique_ptr<KyTickClock> clock, Round round);
    // Ends the thread and joins it; a sleep ends at once.
    ~MixModeKeyHold() override;
    MixModeKeyHold(const MixModeKeyHold&) = delete;
    MixModeKeyHold& operator=(const MixModeKeyHold&) = delete;

    KyTickClock& Clock() { return *clock_; }
    // Counts a press or release of a mode key and runs then, under the
    // timer's lock, what must not interleave with a round (cancelling the
    // posted rounds); the new count.
    int32_t CountEvent(const std::function<void()>& underLock);
    // Arms the timer for a press counted by CountEvent. A later press
    // replaces an earlier one that has not fallen due.
    void Arm(const Press& press);
    int32_t EventCount();

private:
    void Run() override;
    // Sleeps until deadline; false once the timer stops.
    bool SleepUntil(int64_t deadline);

    const std::unique_ptr<KyTickClock> clock_;
    const Round round_;
    std::mutex lock_;  // a leaf but for the queue locks a round's posts take
    std::condition_variable armed_;
    std::optional<Press> pending_;
    int32_t count_ = 0;
    bool stop_ = false;
};
