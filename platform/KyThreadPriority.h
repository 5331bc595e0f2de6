// The thread priority scale 1000..1015 and how it maps onto Linux scheduling:
// per-thread nice relative to the process, SCHED_IDLE for the idle level.
#pragma once

#include <cstdint>

struct KyThreadPriorityMapping {
    int32_t first;     // first priority of the row
    int32_t last;      // last priority of the row
    int32_t level;     // the scale's own level (-15 idle .. 15 time critical)
    int32_t niceStep;  // added to the process's nice value
    bool idle;         // run under SCHED_IDLE instead
};

inline constexpr int32_t kKyThreadPriorityNormal = 1005;

inline constexpr KyThreadPriorityMapping kKyThreadPriorityTable[] = {
    {1000, 1000, -15, 0, true},    // idle
    {1001, 1003, -2, 10, false},   // lowest
    {1004, 1004, -1, 5, false},    // below normal
    {1005, 1005, 0, 0, false},     // normal
    {1006, 1006, 1, -5, false},    // above normal
    {1007, 1010, 2, -10, false},   // highest
    {1011, 1015, 15, -20, false},  // time critical
};

// The row of a priority; any value off the scale maps to normal.
constexpr const KyThreadPriorityMapping& KyLookupThreadPriority(int32_t priority)
{
    for (const auto& row : kKyThreadPriorityTable)
        if (priority >= row.first && priority <= row.last)
            return row;
    return KyLookupThreadPriority(kKyThreadPriorityNormal);
}

// Set to "off" in the environment, the idle level runs as the lowest
// (nice) instead of under SCHED_IDLE; set to "normal", as the normal level.
// Unlike an idle thread elsewhere, an idle-class thread on Linux gets next
// to no time while every processor is kept busy, as in a parallel test run,
// and a lowest one little more while many programs keep a few processors
// busy; the test scripts set it.
inline constexpr const char* kKyIdleClassVariable = "RAZEV_IDLE_CLASS";

// Applies a priority to the calling thread. Best effort: the first refusal
// by the system is logged, later ones are silent; none is an error.
void KyApplyThreadPriority(int32_t priority);
