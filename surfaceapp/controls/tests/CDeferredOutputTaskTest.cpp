// The deferred-output task on a driven clock: a flush per 40 ms period,
// however often a control was queued in it, and a stop that ends the sleep.
#include <gtest/gtest.h>

#include "platform/tests/DrivenTickClock.h"
#include "surfaceapp/controls/CDeferredOutput.h"
#include "surfaceapp/controls/tests/ControlTestSupport.h"

namespace {

TEST(CDeferredOutputTask, FlushesWhatWasQueuedOncePerPeriod)
{
    ControlTest::TestControl label("Label", nullptr, CQVSurfaceControl::kTypeSmartSwitch);
    auto clock = std::make_unique<DrivenTickClock>();
    DrivenTickClock& time = *clock;
    CDeferredOutputTask task(std::move(clock));
    task.Start();
    ASSERT_TRUE(time.AwaitSleeper());
    for (int i = 0; i < 3; ++i)
        label.DeferOutput();
    time.Advance(39'999);
    ASSERT_TRUE(time.AwaitSleeper());
    EXPECT_EQ(label.flushes_, 0);
    time.Advance(1);
    ASSERT_TRUE(time.AwaitSleeper());
    EXPECT_EQ(label.flushes_, 1);
    time.Advance(CDeferredOutputTask::kPeriodMicroseconds);
    ASSERT_TRUE(time.AwaitSleeper());
    EXPECT_EQ(label.flushes_, 1) << "nothing queued";
    task.Stop();
}

}  // namespace
