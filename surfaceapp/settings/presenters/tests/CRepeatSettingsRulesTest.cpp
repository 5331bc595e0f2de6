// The auto-repeat dialog's rules: the mode and numbers a stored repeat opens
// with, the fields each mode enables, and what OK writes back.
#include "surfaceapp/settings/presenters/CRepeatSettingsRules.h"

#include <gtest/gtest.h>

namespace {

using namespace CRepeatSettingsRules;

TEST(CRepeatSettingsRulesTest, AStoredRepeatOpensInItsModeAndOkWritesItsPeriod)
{
    struct Case {
        Stored stored;
        Shown shown;
        Stored accepted;
    };
    const Case cases[] = {
        {{false, 100, 300}, {kNoRepeat, 10, 1, 500}, {false, 0, 0}},
        {{true, 16, 200}, {kAsFastAsPossible, 10, 1, 200}, {true, 16, 200}},
        {{true, 3, 200}, {kAsFastAsPossible, 10, 1, 200}, {true, 16, 200}},
        {{true, 1000, 500}, {kOnceEvery, 10, 1, 500}, {true, 1000, 500}},
        {{true, 2500, 500}, {kOnceEvery, 10, 2, 500}, {true, 2000, 500}},
        {{true, 40, 500}, {kTimesPerSecond, 25, 1, 500}, {true, 40, 500}},
        {{true, 700, 500}, {kTimesPerSecond, 2, 1, 500}, {true, 500, 500}},
        {{true, 17, 500}, {kTimesPerSecond, 30, 1, 500}, {true, 33, 500}},
        {{true, 100, 0}, {kTimesPerSecond, 10, 1, 1}, {true, 100, 1}},
        {{true, 100, 5000}, {kTimesPerSecond, 10, 1, 1000}, {true, 100, 1000}},
        {{true, 99000, 500}, {kOnceEvery, 10, 30, 500}, {true, 30000, 500}},
    };
    for (const Case& c : cases) {
        const Shown shown = Open(c.stored);
        EXPECT_EQ(shown.mode, c.shown.mode) << c.stored.period;
        EXPECT_EQ(shown.timesPerSecond, c.shown.timesPerSecond) << c.stored.period;
        EXPECT_EQ(shown.seconds, c.shown.seconds) << c.stored.period;
        EXPECT_EQ(shown.delay, c.shown.delay) << c.stored.period;
        const Stored accepted = Accept(shown);
        EXPECT_EQ(accepted.enabled, c.accepted.enabled) << c.stored.period;
        EXPECT_EQ(accepted.period, c.accepted.period) << c.stored.period;
        EXPECT_EQ(accepted.delay, c.accepted.delay) << c.stored.period;
    }
}

TEST(CRepeatSettingsRulesTest, EveryRateFromTwoToThirtyReadsBackAsItself)
{
    for (int32_t rate = 2; rate <= 30; ++rate) {
        Shown shown;
        shown.mode = kTimesPerSecond;
        shown.timesPerSecond = rate;
        const Stored stored = Accept(shown);
        EXPECT_EQ(Open(stored).mode, kTimesPerSecond) << rate;
        EXPECT_EQ(Open(stored).timesPerSecond, rate) << rate;
    }
}

TEST(CRepeatSettingsRulesTest, EachModeEnablesItsOwnFields)
{
    struct Case {
        int32_t mode;
        Enabled on;
    };
    const Case cases[] = {
        {kNoRepeat, {false, false, false}},
        {kAsFastAsPossible, {false, false, true}},
        {kTimesPerSecond, {true, false, true}},
        {kOnceEvery, {false, true, true}},
    };
    for (const Case& c : cases) {
        const Enabled on = EnabledFor(c.mode);
        EXPECT_EQ(on.timesPerSecond, c.on.timesPerSecond) << c.mode;
        EXPECT_EQ(on.seconds, c.on.seconds) << c.mode;
        EXPECT_EQ(on.delay, c.on.delay) << c.mode;
    }
}

TEST(CRepeatSettingsRulesTest, NoRepeatWritesOffWithNoDelayAndNoPeriod)
{
    const Stored stored = Accept({kNoRepeat, 25, 3, 700});
    EXPECT_FALSE(stored.enabled);
    EXPECT_EQ(stored.delay, 0);
    EXPECT_EQ(stored.period, 0);
}

}  // namespace
