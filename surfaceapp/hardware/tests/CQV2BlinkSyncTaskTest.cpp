// The blink synchronisation thread on a driven clock: one send per 6 s from
// its start, none before, and a stop that ends the sleep.
#include <atomic>
#include <memory>

#include <gtest/gtest.h>

#include "platform/tests/DrivenTickClock.h"
#include "surfaceapp/hardware/CQV2BlinkSyncTask.h"

namespace {

// A task on a driven clock, started and asleep toward its first send.
class BlinkSyncTaskTest : public ::testing::Test {
protected:
    BlinkSyncTaskTest()
    {
        auto clock = std::make_unique<DrivenTickClock>();
        time_ = clock.get();
        task_ = std::make_unique<CQV2BlinkSyncTask>([this] { ++sends_; }, std::move(clock));
        task_->Start();
        EXPECT_TRUE(time_->AwaitSleeper());
    }

    std::atomic<int> sends_{0};
    DrivenTickClock* time_ = nullptr;
    std::unique_ptr<CQV2BlinkSyncTask> task_;
};

TEST_F(BlinkSyncTaskTest, SendsEverySixSecondsFromItsStart)
{
    struct Step {
        int64_t advance;
        int sends;
    };
    for (const Step& step : {Step{5'999'999, 0}, Step{1, 1}, Step{3'000'000, 1}, Step{3'000'000, 2},
                             Step{12'000'000, 3}, Step{5'999'999, 3}, Step{1, 4}}) {
        time_->Advance(step.advance);
        ASSERT_TRUE(time_->AwaitSleeper());
        EXPECT_EQ(sends_.load(), step.sends) << "after " << step.advance;
    }
    task_->Stop();
    EXPECT_EQ(sends_.load(), 4);
}

TEST_F(BlinkSyncTaskTest, StopEndsTheSleepWithoutTheClockMovingAndSendsNothing)
{
    task_->Stop();  // the driven clock never reaches the deadline: only the stop can end the sleep
    EXPECT_EQ(sends_.load(), 0);
}

}  // namespace
