// The manager's periodic threads on driven clocks: made, started and
// stopped in the start-up's and the stop's order; the filtered output
// thread's object made and deleted, never started.
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/tests/DrivenTickClock.h"
#include "surfaceapp/app/CSurfaceThreads.h"
#include "surfaceapp/app/tests/ThreadNames.h"
#include "surfaceapp/controls/CAutoRepeatThread.h"
#include "surfaceapp/controls/CDeferredOutput.h"
#include "surfaceapp/controls/CFilteredOutputThread.h"
#include "surfaceapp/controls/CQVSurfaceControlOutputs.h"

namespace {

// A control that counts its flushes.
class FlushCounter : public CQVSurfaceControlMeter {
public:
    FlushCounter() : CQVSurfaceControlMeter("Meter", nullptr) {}
    void FlushOutput() override { ++flushes_; }
    // Atomic because the flush comes from the deferred output thread while the test thread reads
    // the count.
    std::atomic<int> flushes_{0};
};

// Each name here is 15 characters, the longest Linux keeps for a thread, so a longer spelling
// would never match.
constexpr const char* kRepeat = "Auto Repeat Thr";
constexpr const char* kDeferred = "Deferred Output";
constexpr const char* kBlink = "Blink Sync Thre";

TEST(SurfaceThreadsTest, StartUpMakesAndStartsEachThreadAndTheStopEndsThemAll)
{
    std::vector<DrivenTickClock*> clocks;
    // The caller owns each clock and the vector only borrows it, so a pointer is good only while
    // its owner keeps the clock. Clocks are stored in the order they are asked for: index 1
    // belongs to the deferred output and index 2 to the blinking.
    CSurfaceThreads threads([&clocks] {
        auto clock = std::make_unique<DrivenTickClock>();
        clocks.push_back(clock.get());
        return clock;
    });
    // Clears an instance left by earlier code in this process, so finding one below proves that
    // MakeBeforeUnits made it.
    CFilteredOutputThread::DestroyInstance();

    threads.MakeBeforeUnits();
    ASSERT_NE(CAutoRepeatThread::Instance(), nullptr);
    ASSERT_TRUE(CFilteredOutputThread::InstanceExists());
    EXPECT_FALSE(CFilteredOutputThread::Instance().IsRunning());
    EXPECT_EQ(ThreadTest::Names().count(kRepeat), 0u) << "made, not started, before the units";

    threads.StartDeferredOutput();
    ASSERT_EQ(clocks.size(), 2u);
    DrivenTickClock& deferred = *clocks[1];
    // Time moves only once the thread sleeps on its clock. The second wait, after the advance,
    // shows that the pass is over, so the count of 1 is settled when it is read.
    ASSERT_TRUE(deferred.AwaitSleeper());
    FlushCounter control;
    control.DeferOutput();
    deferred.Advance(CDeferredOutputTask::kPeriodMicroseconds);
    ASSERT_TRUE(deferred.AwaitSleeper());
    EXPECT_EQ(control.flushes_.load(), 1);

    std::atomic<int> blinks{0};
    threads.StartWithUnits([&blinks] { ++blinks; });
    ASSERT_EQ(clocks.size(), 3u);
    DrivenTickClock& blink = *clocks[2];
    ASSERT_TRUE(blink.AwaitSleeper());
    blink.Advance(6'000'000);
    ASSERT_TRUE(blink.AwaitSleeper());
    EXPECT_EQ(blinks.load(), 1);
    EXPECT_TRUE(ThreadTest::Await(kRepeat));
    EXPECT_TRUE(ThreadTest::Await(kDeferred));
    EXPECT_TRUE(ThreadTest::Await(kBlink));
    EXPECT_EQ(ThreadTest::Names().count("Filtered Output"), 0u) << "nothing starts the smoothing";

    threads.Stop();
    EXPECT_TRUE(ThreadTest::AwaitGone(kRepeat));
    EXPECT_TRUE(ThreadTest::AwaitGone(kDeferred));
    EXPECT_TRUE(ThreadTest::AwaitGone(kBlink));
    EXPECT_EQ(CAutoRepeatThread::Instance(), nullptr);
    EXPECT_TRUE(CFilteredOutputThread::InstanceExists()) << "deleted by the shut-down, after the stop";
    // Stop leaves this object in place, so it takes a separate call after it.
    threads.DestroyFilteredOutput();
    EXPECT_FALSE(CFilteredOutputThread::InstanceExists());
}

TEST(SurfaceThreadsTest, DestroyedWithoutAStopEndsWhatRuns)
{
    {
        // Nothing advances these clocks, so the threads cannot end by time passing; leaving the
        // block has to end them.
        CSurfaceThreads threads([] { return std::make_unique<DrivenTickClock>(); });
        threads.MakeBeforeUnits();
        threads.StartDeferredOutput();
        threads.StartWithUnits([] {});
        EXPECT_TRUE(ThreadTest::Await(kBlink));
        EXPECT_TRUE(ThreadTest::Await(kRepeat));
    }
    EXPECT_TRUE(ThreadTest::AwaitGone(kRepeat));
    EXPECT_TRUE(ThreadTest::AwaitGone(kDeferred));
    EXPECT_TRUE(ThreadTest::AwaitGone(kBlink));
    // Unlike Stop alone, destruction also deletes the filtered output object.
    EXPECT_FALSE(CFilteredOutputThread::InstanceExists());
}

}  // namespace
