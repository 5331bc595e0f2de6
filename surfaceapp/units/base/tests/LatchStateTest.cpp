/*
 * Drives a LatchState through key presses and releases at chosen times and checks what Update
 * answers and the state that follows. The latch reads time through a callback onto a local
 * variable, so each step sets that variable before calling Update. In the steps, events 0 and 1
 * press a key, 2 and 3 release one, and state 3 is the latch. Update answers true only where the
 * state goes from off to on or back.
 */
#include "surfaceapp/units/base/LatchState.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One step: the time it happens at (microseconds), the event, what Update
// answers and the state after it.
struct Step {
    int64_t at;
    int event;
    bool switched;
    uint32_t state;
};

struct Case {
    const char* name;
    std::vector<Step> steps;
};

TEST(LatchState, TapsLatchHoldsAreMomentary)
{
    // The tap time is 250 ms and its end is exclusive: a release at 250000 lets go, one at 90000
    // latches. Pressing a key while latched drops state 3 to that key's own state.
    const Case cases[] = {
        {"a tap under 100 ms latches", {{0, 0, true, 1}, {90000, 2, false, 3}}},
        {"a 400 ms hold lets go on release", {{0, 0, true, 1}, {400000, 2, true, 0}}},
        {"the second key alone, tapped and held",
         {{0, 1, true, 2}, {100000, 3, false, 3}, {200000, 1, false, 2}, {1200000, 3, true, 0}}},
        {"a press while latched measures from the latching press",
         {{0, 0, true, 1}, {50000, 2, false, 3}, {100000, 1, false, 2}, {1000000, 3, true, 0}}},
        {"a second tap soon after the latching press keeps the latch",
         {{0, 0, true, 1}, {50000, 2, false, 3}, {100000, 0, false, 1}, {200000, 2, false, 3}}},
        {"both keys held give the latch, releasing either keeps it",
         {{0, 0, true, 1}, {1000, 1, false, 3}, {500000, 2, false, 3}, {600000, 3, false, 3}}},
        {"the other order", {{0, 1, true, 2}, {1000, 0, false, 3}}},
        {"releases and unknown events while off change nothing",
         {{0, 2, false, 0}, {0, 3, false, 0}, {0, 9, false, 0}}},
        {"exactly the tap time has passed", {{0, 0, true, 1}, {250000, 2, true, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int64_t now = 5000000;
        LatchState latch([&now] { return KyTime(now); });
        const int64_t start = now;
        for (const Step& step : c.steps) {
            now = start + step.at;
            EXPECT_EQ(latch.Update(step.event), step.switched) << "at " << step.at;
            EXPECT_EQ(latch.State(), step.state) << "at " << step.at;
        }
    }
}

// A clock reading forever is never within the tap time; a press stamped
// forever counts as no time passed.
TEST(LatchState, ForeverTimesAtTheTapCheck)
{
    KyTime now(0);
    LatchState latch([&now] { return now; });
    latch.Update(LatchState::kFirstDown);
    // With the clock at forever the tap time counts as over, so the release switches off.
    now = KyTime::Forever();
    EXPECT_FALSE(latch.WithinTapTime());
    EXPECT_TRUE(latch.Update(LatchState::kFirstUp));
    EXPECT_EQ(latch.State(), LatchState::kOff);

    latch.Update(LatchState::kFirstDown);  // stamped forever
    now = KyTime(10000000);
    EXPECT_TRUE(latch.WithinTapTime());
}

}  // namespace
