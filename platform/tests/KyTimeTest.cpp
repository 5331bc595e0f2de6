/*
 * Checks how sleeps are split into steps and rounded, and that the clock does not run backwards.
 */
#include "platform/KyTime.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// Collects the step lengths in milliseconds that the callback receives, so no real sleeping is
// needed.
std::vector<int64_t> Steps(int64_t microseconds)
{
    std::vector<int64_t> steps;
    KyForEachSleepStep(KyTime(microseconds), [&](int64_t ms) { steps.push_back(ms); });
    return steps;
}
}  // namespace

TEST(KyTime, SleepGoesInWholeSecondsThenTheRestRoundedUpToMilliseconds)
{
    using V = std::vector<int64_t>;
    EXPECT_EQ(Steps(2500000), (V{1000, 1000, 500}));
    EXPECT_EQ(Steps(999), (V{1}));
    // A whole number of seconds still ends with a step of 0, whereas a time of zero or less gives
    // no step.
    EXPECT_EQ(Steps(1000000), (V{1000, 0}));
    EXPECT_EQ(Steps(1000001), (V{1000, 1}));
    EXPECT_EQ(Steps(0), V{});
    EXPECT_EQ(Steps(-5), V{});
}

TEST(KyTime, NowNeverDecreasesAndClearsForever)
{
    KyTime t = KyTime::Forever();
    EXPECT_TRUE(t.forever);
    int64_t previous = KyTime::Now(t);
    EXPECT_FALSE(t.forever);
    EXPECT_EQ(previous, t.microseconds);
    EXPECT_GT(previous, 0);
    for (int i = 0; i < 10000; ++i) {
        KyTime next;
        const int64_t now = KyTime::Now(next);
        // Equal readings are allowed, since two calls may fall within the same microsecond.
        ASSERT_GE(now, previous);
        previous = now;
    }
}

TEST(KyTime, MicrosecondSleepsRoundUpToWholeMilliseconds)
{
    struct Case {
        int32_t microseconds;
        int64_t milliseconds;
    };
    // The values match (n + 999) / 1000 cut toward zero: 1001 gives 2 and -1 gives 0. At INT32_MAX
    // the sum no longer fits 32 bits.
    const Case cases[] = {
        {0, 0}, {1, 1}, {1000, 1}, {1001, 2}, {100000, 100}, {-1, 0}, {INT32_MAX, 2147484}, {INT32_MIN, -2147482}};
    for (const Case& c : cases)
        EXPECT_EQ(KySleepMicrosecondsToMilliseconds(c.microseconds), c.milliseconds) << c.microseconds;
}
