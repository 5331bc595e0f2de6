#include "surfaceapp/controls/CAutoRepeatList.h"

#include <algorithm>

namespace {

// A delay of fewer ticks than this gives way to the interval.
constexpr int32_t kLeastDelayTicks = 10;

}  // namespace

bool CAutoRepeatList::Add(CQVSurfaceControl* control, int32_t intervalMs, int32_t delayMs)
{
    if (intervalMs < kTickMilliseconds)
        return false;
    if (Holds(control))
        return false;
    const int32_t reload = intervalMs / kTickMilliseconds;
    const int32_t delay = delayMs / kTickMilliseconds;
    entries_.push_back({control, delay >= kLeastDelayTicks ? delay : reload, reload});
    return true;
}

bool CAutoRepeatList::Remove(const CQVSurfaceControl* control)
{
    const auto held = Find(control);
    if (held == entries_.end())
        return false;
    entries_.erase(held);
    return true;
}

bool CAutoRepeatList::Holds(const CQVSurfaceControl* control) const
{
    return std::any_of(entries_.begin(), entries_.end(), [control](const Entry& e) { return e.control == control; });
}

std::vector<CAutoRepeatList::Entry>::iterator CAutoRepeatList::Find(const CQVSurfaceControl* control)
{
    return std::find_if(entries_.begin(), entries_.end(), [control](const Entry& e) { return e.control == control; });
}

std::vector<CQVSurfaceControl*> CAutoRepeatList::Tick()
{
    std::vector<CQVSurfaceControl*> due;
    for (Entry& entry : entries_) {
        // A due control left out by a full tick stays at zero until its turn
        // (counting on would run the count out of range in the end).
        if (entry.countdown > 0)
            --entry.countdown;
        if (entry.countdown <= 0 && due.size() < kMostPerTick) {
            due.push_back(entry.control);
            entry.countdown = entry.reload;
        }
    }
    return due;
}
