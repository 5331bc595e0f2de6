// The held list of the auto-repeat, tick by tick: when a control with a
// given interval and delay fires, and how a crowded tick is shared out.
#include <climits>
#include <vector>

#include <gtest/gtest.h>

#include "surfaceapp/controls/CAutoRepeatList.h"
#include "surfaceapp/controls/tests/AutoRepeatTestSupport.h"

namespace {

using AutoRepeatTest::Control;

// Intervals and delays are in milliseconds and a tick is 10 ms. The interval is cut to whole
// ticks, so 19 fires at every tick like 10, and 20 at every second one. Delays of 50 and 99 leave
// the first firing to the interval, at tick 10, while 250 counts and fires at tick 25, before the
// interval's 30.
TEST(CAutoRepeatList, TicksAtWhichAControlFires)
{
    struct Case {
        int interval;
        int delay;
        std::vector<int> ticks;  // within the first 80
    };
    std::vector<int> everyTick;
    for (int t = 1; t <= 80; ++t)
        everyTick.push_back(t);
    const Case cases[] = {
        {5, 0, {}},
        {9, 500, {}},
        {0, 0, {}},
        {-10, 0, {}},
        {10, 0, everyTick},
        {19, 0, everyTick},
        {20, 0, {2,  4,  6,  8,  10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32, 34, 36, 38, 40,
                 42, 44, 46, 48, 50, 52, 54, 56, 58, 60, 62, 64, 66, 68, 70, 72, 74, 76, 78, 80}},
        {100, 500, {50, 60, 70, 80}},
        {100, 50, {10, 20, 30, 40, 50, 60, 70, 80}},
        {100, 99, {10, 20, 30, 40, 50, 60, 70, 80}},
        {100, 100, {10, 20, 30, 40, 50, 60, 70, 80}},
        {300, 250, {25, 55}},
        {100, -500, {10, 20, 30, 40, 50, 60, 70, 80}},
        {INT_MAX, INT_MAX, {}},
    };
    for (const Case& c : cases) {
        CAutoRepeatList list;
        // Intervals below 10 ms are refused, so 9 with a delay of 500 is not held at all.
        EXPECT_EQ(list.Add(Control(0), c.interval, c.delay), c.interval >= 10) << c.interval;
        std::vector<int> fired;
        for (int t = 1; t <= 80; ++t) {
            const auto due = list.Tick();
            if (!due.empty()) {
                EXPECT_EQ(due, std::vector<CQVSurfaceControl*>{Control(0)});
                fired.push_back(t);
            }
        }
        EXPECT_EQ(fired, c.ticks) << c.interval << "/" << c.delay;
    }
}

// All twenty come due at tick 2, where the first fifteen fire. The other five follow at tick 3,
// and the first fifteen are due again at tick 4, so the two groups alternate.
TEST(CAutoRepeatList, ACrowdedTickFiresFifteenAndTheRestOnTheNext)
{
    CAutoRepeatList list;
    std::vector<CQVSurfaceControl*> all;
    for (size_t i = 0; i < 20; ++i) {
        ASSERT_TRUE(list.Add(Control(i), 20, 0));
        all.push_back(Control(i));
    }
    EXPECT_TRUE(list.Tick().empty());
    const std::vector<CQVSurfaceControl*> first15(all.begin(), all.begin() + 15);
    const std::vector<CQVSurfaceControl*> last5(all.begin() + 15, all.end());
    EXPECT_EQ(list.Tick(), first15);
    EXPECT_EQ(list.Tick(), last5);
    EXPECT_EQ(list.Tick(), first15);
    EXPECT_EQ(list.Tick(), last5);
}

TEST(CAutoRepeatList, ControlsLeftOutForLongStayDueAndKeepTheirTurn)
{
    // Twenty controls due at every tick: the last five are never reached, and
    // stay due however long that lasts.
    CAutoRepeatList list;
    for (size_t i = 0; i < 20; ++i)
        ASSERT_TRUE(list.Add(Control(i), 10, 0));
    for (int t = 0; t < 1000; ++t)
        ASSERT_EQ(list.Tick().size(), CAutoRepeatList::kMostPerTick);
    // With the first fifteen gone there is room for the five that waited 1000 ticks, and they fire
    // on the very next one in the order they were added.
    for (size_t i = 0; i < 15; ++i)
        ASSERT_TRUE(list.Remove(Control(i)));
    EXPECT_EQ(list.Tick(),
              (std::vector<CQVSurfaceControl*>{Control(15), Control(16), Control(17), Control(18), Control(19)}));
}

TEST(CAutoRepeatList, AddTwiceKeepsOneEntryAndRemoveKeepsTheOrder)
{
    CAutoRepeatList list;
    EXPECT_TRUE(list.Add(Control(0), 10, 0));
    // Had the 50 ms replaced the first interval, Control(0) would be missing from the single tick
    // checked below.
    EXPECT_FALSE(list.Add(Control(0), 50, 0)) << "held already: the first interval stays";
    EXPECT_TRUE(list.Add(Control(1), 10, 0));
    EXPECT_TRUE(list.Add(Control(2), 10, 0));
    EXPECT_EQ(list.Size(), 3u);
    EXPECT_TRUE(list.Remove(Control(1)));
    EXPECT_FALSE(list.Remove(Control(1)));
    // Control(7) was not added; removing it reports false and leaves the list alone.
    EXPECT_FALSE(list.Remove(Control(7)));
    EXPECT_EQ(list.Tick(), (std::vector<CQVSurfaceControl*>{Control(0), Control(2)}));
    list.Clear();
    EXPECT_TRUE(list.Empty());
    EXPECT_TRUE(list.Tick().empty());
}

}  // namespace
