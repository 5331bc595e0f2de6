// CAutoRepeatList: the controls held down for auto-repeat, each with its
// countdown in ticks of 10 ms, and the choice of those due at a tick.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CQVSurfaceControl;

class CAutoRepeatList {
public:
    static constexpr int32_t kTickMilliseconds = 10;
    // At most this many controls fire in one tick; the others wait for the next.
    static constexpr size_t kMostPerTick = 15;

    CAutoRepeatList() { entries_.reserve(16); }

    // Holds control, repeating every intervalMs after delayMs (the interval
    // again when the delay is below 100 ms). False, nothing held, for an
    // interval below one tick or a control already held.
    bool Add(CQVSurfaceControl* control, int32_t intervalMs, int32_t delayMs);
    // Lets control go, keeping the order of the others; false when not held.
    bool Remove(const CQVSurfaceControl* control);
    void Clear() { entries_.clear(); }
    bool Holds(const CQVSurfaceControl* control) const;
    bool Empty() const { return entries_.empty(); }
    size_t Size() const { return entries_.size(); }

    // One tick: counts every control down and returns those due, in list
    // order, at most kMostPerTick; a due control left out stays due.
    std::vector<CQVSurfaceControl*> Tick();

private:
    struct Entry {
        CQVSurfaceControl* control;
        int32_t countdown;
        int32_t reload;
    };
    std::vector<Entry>::iterator Find(const CQVSurfaceControl* control);
    std::vector<Entry> entries_;
};
