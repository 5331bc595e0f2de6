// The strip context's defaults and its copy; the acceleration context's
// step with time stamps that run backwards; the relative knob steps.
#include <gtest/gtest.h>

#include "surfaceapp/knobsets/CStripContext.h"
#include "surfaceapp/knobsets/KnobAcceleration.h"

namespace {

TEST(StripContextTest, StartsOnNoKnobSetWithNoSectionSelected)
{
    const CStripContext context;
    EXPECT_EQ(context.knobSetId, -1);
    EXPECT_EQ(context.flagBytes[1], 255);
    EXPECT_EQ(context.SelectedSection(), -1);
    EXPECT_FALSE(context.ConfigurationMode());
}

TEST(StripContextTest, ACopyIsIndependentOfItsSource)
{
    CStripContext source;
    source.key = "/5";
    source.displayName = u"PAN";
    // The two pages differ so that PageOfMode can show which one it picked: 1 in configuration
    // mode, where page would give 2.
    source.page = 2;
    source.alternatePage = 1;
    source.knobFlags = {0, 1};
    source.secondFlags = {0, 2};
    source.knobSetId = 11041;
    // CopyFrom names neither the selected section nor the configuration mode, so both must reach
    // the copy inside a field that it does assign.
    source.SetSelectedSection(5);
    source.SetConfigurationMode(true);
    source.wideLabel = u"label";
    CStripContext copy;
    copy.CopyFrom(source);
    EXPECT_EQ(copy.key, "/5");
    EXPECT_EQ(copy.displayName, u"PAN");
    EXPECT_EQ(copy.page, 2);
    EXPECT_EQ(copy.alternatePage, 1);
    EXPECT_EQ(copy.knobFlags, source.knobFlags);
    EXPECT_EQ(copy.secondFlags, source.secondFlags);
    EXPECT_EQ(copy.knobSetId, 11041);
    EXPECT_EQ(copy.SelectedSection(), 5);
    EXPECT_TRUE(copy.ConfigurationMode());
    EXPECT_EQ(copy.PageOfMode(), 1) << "the configuration layer shows the alternate page";
    EXPECT_EQ(copy.wideLabel, u"label");
    // Changing the copy after the comparisons shows that the key and the flags share no storage
    // with the source.
    copy.key.clear();
    copy.knobFlags[1] = 0;
    EXPECT_EQ(source.key, "/5");
    EXPECT_EQ(source.knobFlags[1], 1);
}

TEST(StripContextTest, AnAccelerationStepRunningBackwardsMovesNothingAndTakesTheTimeStamp)
{
    // The previous stamp is 500 and the new one 400, so the step takes the path that skips
    // KnobAcceleration and yields 0.
    CKnobAccelerationContext backwards{500, 0, 400};
    EXPECT_EQ(KnobAccelerationStep(backwards, 5, 48, 100), 0);
    EXPECT_EQ(backwards.previousTimeStamp, 400u);
    // Slow turning: one step a tick, the remainder kept in the context.
    CKnobAccelerationContext slow{0, 0, 1000};
    // Three of 192 counts are 5.625 degrees in one second, below the 45 degree limit, and reach
    // (160) is below the 1000 steps, so the ticks come back unchanged.
    EXPECT_EQ(KnobAccelerationStep(slow, 3, 192, 1000), 3);
    EXPECT_EQ(slow.previousTimeStamp, 1000u);
    EXPECT_EQ(slow.Remainder(), 0.0f);
}

}  // namespace

namespace {

TEST(KnobStepsTest, TheRemainderCarriesTheFractionOfEveryTurn)
{
    struct Row {
        int32_t delta, size, divisor, remainderBefore;
        int32_t steps, remainderAfter;
    };
    // Each row follows delta * size + remainder, divided by divisor and rounded down: 100 + 44 =
    // 144 gives 3 and 0, while -100 + 12 = -88 gives -2 and 8. A zero divisor yields no steps and
    // keeps the remainder, and 60000 steps are limited to 32767.
    const Row rows[] = {
        {1, 100, 48, 0, 2, 4},    {1, 100, 48, 4, 2, 8}, {1, 100, 48, 44, 3, 0}, {-1, 100, 48, 12, -2, 8},
        {5, 100, 48, 47, 11, 19}, {1, 100, 0, 7, 0, 7},  {0, 100, 48, 5, 0, 5},  {2, 30000, 1, 0, 32767, 0},
    };
    for (const Row& row : rows) {
        int32_t remainder = row.remainderBefore;
        EXPECT_EQ(ScaleKnobSteps(row.delta, row.size, row.divisor, remainder), row.steps)
            << row.delta << " of " << row.size << " / " << row.divisor << " from " << row.remainderBefore;
        EXPECT_EQ(remainder, row.remainderAfter) << row.delta << " of " << row.size << " from " << row.remainderBefore;
    }
    // Forward turns never carry more than a divisor less one, and lose no step.
    int32_t remainder = 0;
    int32_t total = 0;
    for (int i = 0; i < 1000; ++i) {
        total += ScaleKnobSteps(1, 100, 48, remainder);
        ASSERT_GE(remainder, 0);
        ASSERT_LE(remainder, 47);
    }
    // 100000 / 48 is 2083 whole steps; dropping the fraction on each turn would give only 2 * 1000
    // = 2000.
    EXPECT_EQ(total, 1000 * 100 / 48);
}

}  // namespace
