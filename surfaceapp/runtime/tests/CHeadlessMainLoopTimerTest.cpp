// The headless main loop's timers on a driven clock: several periods
// missed fire once, a timer may stop itself or another as it fires, and
// one may end the run.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/tests/DrivenTickClock.h"
#include "surfaceapp/runtime/CHeadlessMainLoop.h"

namespace {

class CHeadlessMainLoopTimerTest : public testing::Test {
protected:
    std::shared_ptr<DrivenTickClock> clock_ = std::make_shared<DrivenTickClock>();
    CHeadlessMainLoop loop_{clock_};
};

TEST_F(CHeadlessMainLoopTimerTest, MissedPeriodsFireOnceAndTheTimersRunOnTheLoop)
{
    ASSERT_TRUE(loop_.IsReady());
    EXPECT_EQ(loop_.StartTimer(10, nullptr), 0u) << "nothing to call";
    std::vector<int64_t> fired;
    const int64_t start = clock_->NowMicroseconds();
    const uint64_t late = loop_.StartTimer(10, [&] { fired.push_back(clock_->NowMicroseconds() - start); });
    const uint64_t zero = loop_.StartTimer(0, [] {});
    EXPECT_EQ(loop_.TimerPeriod(zero), 1u) << "at least a millisecond";
    loop_.StopTimer(zero);
    loop_.StopTimer(12345);  // unknown: nothing

    // Each round: the clock moves, then a wake-up, answered after the
    // timers due have fired, ends the run.
    const auto round = [&](int64_t microseconds) {
        clock_->Advance(microseconds);
        loop_.Wake();
        return loop_.Run([&] { loop_.Quit(5); });
    };
    EXPECT_EQ(round(35'000), 5);
    EXPECT_EQ(fired, (std::vector<int64_t>{35'000})) << "three periods missed, one tick";
    EXPECT_EQ(round(5'000), 5);
    EXPECT_EQ(fired, (std::vector<int64_t>{35'000, 40'000})) << "back on the period's beat";
    EXPECT_EQ(round(9'000), 5);
    EXPECT_EQ(fired.size(), 2u);
    EXPECT_EQ(loop_.TimerPeriod(late), 10u);
}

TEST_F(CHeadlessMainLoopTimerTest, ATimerStopsItselfOrTheNextOrEndsTheRun)
{
    uint64_t self = 0;
    uint64_t other = 0;
    int selfTicks = 0;
    int otherTicks = 0;
    self = loop_.StartTimer(5, [&] {
        ++selfTicks;
        loop_.StopTimer(self);
        loop_.StopTimer(other);
    });
    other = loop_.StartTimer(5, [&] { ++otherTicks; });
    int enderTicks = 0;
    loop_.StartTimer(20, [&] {
        ++enderTicks;
        loop_.Quit(9);
    });
    clock_->Advance(20'000);
    EXPECT_EQ(loop_.Run([] {}), 9);
    EXPECT_EQ(selfTicks, 1);
    EXPECT_EQ(otherTicks, 0) << "stopped before its turn";
    EXPECT_EQ(enderTicks, 1);
    EXPECT_EQ(loop_.TimerPeriod(self), 0u);
}

}  // namespace
