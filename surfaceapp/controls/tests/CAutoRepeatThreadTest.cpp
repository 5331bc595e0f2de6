// The auto-repeat thread on a driven clock and a real worker queue: what it
// delivers per tick, that it does not tick while nothing is held, and how a
// new work queue ends every repeat.
#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

#include <gtest/gtest.h>

#include "platform/tests/DrivenTickClock.h"
#include "surfaceapp/commandsets/tests/CommandTestSupport.h"
#include "surfaceapp/controls/CAutoRepeatThread.h"
#include "surfaceapp/controls/CQVSurfaceControlSwitch.h"
#include "surfaceapp/controls/tests/AutoRepeatTestSupport.h"
#include "surfaceapp/runtime/tests/WorkQueueTestSupport.h"

namespace {

using AutoRepeatTest::Control;
using Controls = std::vector<CQVSurfaceControl*>;

// Real time to wait before a thread that does not go to sleep on the driven clock counts as idle.
constexpr auto kIdleLook = std::chrono::milliseconds(100);

// Runs a repeat thread whose time moves only when the test advances the clock, and collects what
// it delivers through a real worker queue. Each entry in delivered_ is one delivery with the
// controls due in it; a tick with nothing due adds none.
class AutoRepeatThreadTest : public ::testing::Test {
protected:
    AutoRepeatThreadTest()
    {
        auto clock = std::make_unique<DrivenTickClock>();
        // The thread object takes over the clock, so this plain pointer is valid only as long as
        // repeat_ lives.
        clock_ = clock.get();
        repeat_ = std::make_unique<CAutoRepeatThread>(
            [this](const Controls& due) {
                EXPECT_TRUE(worker_.thread.IsOwnerThread()) << "deliveries run on the worker queue";
                std::lock_guard<std::mutex> held(mutex_);
                delivered_.push_back(due);
            },
            std::move(clock), &worker_.thread);
        // Starts the thread itself; the overload with a control is what puts something on the held
        // list.
        repeat_->Start();
    }
    // Shut down before the members go, since the delivery callback uses the mutex, the list and
    // the worker.
    ~AutoRepeatThreadTest() override { repeat_->Shutdown(); }

    // One tick: the clock moves 10 ms; returns once the thread sleeps again
    // (or, with idle, once it has had the time to) and the worker ran what
    // the tick posted.
    void Tick(bool idle = false)
    {
        clock_->Advance(CAutoRepeatThread::kTickMicroseconds);
        if (idle)
            EXPECT_FALSE(clock_->AwaitSleeper(kIdleLook)) << "the thread ticks while nothing is held";
        else
            ASSERT_TRUE(clock_->AwaitSleeper());
        // Waits for the posted delivery, so a test can read the result straight after the tick.
        WorkQueueTest::Drain(worker_.thread);
    }

    std::vector<Controls> Delivered()
    {
        // Returns a copy made under the lock, because deliveries are added on the worker's thread.
        std::lock_guard<std::mutex> held(mutex_);
        return delivered_;
    }

    // Members are destroyed in reverse order, so the worker, declared first, outlives repeat_,
    // which posts to it.
    WorkQueueTest::Worker worker_;
    WorkQueueTest::PublishedAppLock lock_;
    DrivenTickClock* clock_ = nullptr;
    std::mutex mutex_;
    std::vector<Controls> delivered_;
    std::unique_ptr<CAutoRepeatThread> repeat_;
};

TEST_F(AutoRepeatThreadTest, ATenMillisecondControlRepeatsEveryTickUntilItIsReleased)
{
    EXPECT_FALSE(clock_->AwaitSleeper(kIdleLook)) << "idle at the start: the thread waits at its gate";
    repeat_->Start(Control(0), 5, 0);
    EXPECT_FALSE(clock_->AwaitSleeper(kIdleLook)) << "an interval of 5 ms never repeats";
    EXPECT_EQ(repeat_->HeldCount(), 0u);

    repeat_->Start(Control(1), 10, 0);
    ASSERT_TRUE(clock_->AwaitSleeper());
    for (int t = 0; t < 3; ++t)
        Tick();
    // Three ticks give three separate deliveries of the one control, none of them merged.
    EXPECT_EQ(Delivered(), (std::vector<Controls>(3, Controls{Control(1)})));

    repeat_->Stop(Control(1));
    // This tick wakes the thread from the sleep it was in when the control was stopped; finding
    // nothing held, it does not sleep on the clock again. The second tick shows that it stays so.
    Tick(true);
    Tick(true);
    EXPECT_EQ(Delivered().size(), 3u);
    EXPECT_EQ(CAutoRepeatThread::Instance(), repeat_.get());
}

TEST_F(AutoRepeatThreadTest, IntervalAndDelayAndACrowdedTick)
{
    repeat_->Start(Control(0), 100, 500);
    ASSERT_TRUE(clock_->AwaitSleeper());
    std::vector<int> fired;
    for (int t = 1; t <= 70; ++t) {
        Tick();
        // A tick fired if the number of deliveries grew. The first comes after the 500 ms delay at
        // tick 50, then one each 100 ms.
        if (Delivered().size() > fired.size())
            fired.push_back(t);
    }
    EXPECT_EQ(fired, (std::vector<int>{50, 60, 70}));

    repeat_->Stop(Control(0));
    // Brings the thread back to idle first, so the AwaitSleeper after the new starts sees a fresh
    // sleep and not the old one.
    Tick(true);
    for (size_t i = 0; i < 20; ++i)
        repeat_->Start(Control(i), 20, 0);
    ASSERT_TRUE(clock_->AwaitSleeper());
    Tick();
    Tick();
    Tick();
    const std::vector<Controls> delivered = Delivered();
    // Three deliveries from the first part and two from the crowded one: nothing at the first
    // tick, fifteen controls at the second, the other five at the third.
    ASSERT_EQ(delivered.size(), 5u);
    EXPECT_EQ(delivered[3].size(), 15u);
    EXPECT_EQ(delivered[3].front(), Control(0));
    EXPECT_EQ(delivered[4], (Controls{Control(15), Control(16), Control(17), Control(18), Control(19)}));
}

TEST_F(AutoRepeatThreadTest, AttachWorkQueueEndsEveryRepeatAndLeavesTheThreadIdle)
{
    repeat_->Start(Control(0), 10, 0);
    repeat_->Start(Control(1), 30, 0);
    ASSERT_TRUE(clock_->AwaitSleeper());
    Tick();
    repeat_->AttachWorkQueue();
    // Both controls leave the list, including Control(1), whose 30 ms had not yet run out and
    // which was never delivered.
    EXPECT_EQ(repeat_->HeldCount(), 0u);
    Tick(true);
    EXPECT_EQ(Delivered(), (std::vector<Controls>{{Control(0)}}));

    // Held again, it repeats through the new helper.
    repeat_->Start(Control(1), 10, 0);
    ASSERT_TRUE(clock_->AwaitSleeper());
    Tick();
    EXPECT_EQ(Delivered().size(), 2u);
}

// The order matters: the worker is held, the tick posts its delivery behind it, the control is
// stopped, and only then is the worker let go. The delivery therefore has to look at the held list
// when it runs, not just when it is posted.
TEST_F(AutoRepeatThreadTest, ARepeatPostedBeforeTheReleaseIsDropped)
{
    repeat_->Start(Control(0), 10, 0);
    ASSERT_TRUE(clock_->AwaitSleeper());
    WorkQueueTest::Trace trace;
    WorkQueueTest::Gate gate;
    gate.Hold(worker_.thread, trace);
    clock_->Advance(CAutoRepeatThread::kTickMicroseconds);  // posts behind the held worker
    ASSERT_TRUE(clock_->AwaitSleeper());
    repeat_->Stop(Control(0));
    gate.release.Set();
    WorkQueueTest::Drain(worker_.thread);
    EXPECT_TRUE(Delivered().empty());
}

// A key that repeats every tick and counts its presses and releases.
class RepeatingKey : public CQVSurfaceControlSwitch {
public:
    // The members press_ and release_ are declared further down but are initialised before this
    // body runs, so they can be put into the set here. Slot 0 takes the release and slot 1 the
    // press.
    RepeatingKey() : CQVSurfaceControlSwitch("Key", nullptr, false)
    {
        auto set = std::make_shared<CQVSwitchCommandSet>(this);
        set->SetCommand(0, release_, false);
        set->SetCommand(1, press_, false);
        SetCommandSet(0, set);
    }
    // Repeats at the shortest interval the list accepts, and on layer 0 only.
    int32_t GetRepeatFrequency(int layer) const override { return layer == 0 ? 10 : 0; }
    int32_t GetRepeatDelay(int) const override { return 0; }

    std::shared_ptr<CommandTest::CountingCommand> press_ = std::make_shared<CommandTest::CountingCommand>();
    std::shared_ptr<CommandTest::CountingCommand> release_ = std::make_shared<CommandTest::CountingCommand>();
};

TEST(AutoRepeatThreadDelivery, HeldKeysArePressedAndReleasedAndLeaveWhenDestroyed)
{
    WorkQueueTest::Worker worker;
    WorkQueueTest::PublishedAppLock lock;
    auto clock = std::make_unique<DrivenTickClock>();
    DrivenTickClock& time = *clock;
    // Without a callback the thread uses its own delivery, which presses and releases the control.
    CAutoRepeatThread repeat(std::move(clock), &worker.thread);
    repeat.Start();
    auto key = std::make_unique<RepeatingKey>();
    CQVSurfaceControlSwitch plain("Plain", nullptr, false);
    repeat.Start(&plain);
    EXPECT_EQ(repeat.HeldCount(), 0u) << "a plain switch keeps no repeat values";
    repeat.Start(key.get());
    ASSERT_TRUE(time.AwaitSleeper());
    for (int t = 0; t < 2; ++t) {
        time.Advance(CAutoRepeatThread::kTickMicroseconds);
        ASSERT_TRUE(time.AwaitSleeper());
        WorkQueueTest::Drain(worker.thread);
    }
    // Two ticks, each with a full press and release.
    EXPECT_EQ(key->press_->performed_, 2);
    EXPECT_EQ(key->release_->performed_, 2);
    // Destroying a held key takes it off the list, so later ticks do not reach a dead control.
    key.reset();
    EXPECT_EQ(repeat.HeldCount(), 0u);
    repeat.Shutdown();
}

TEST(AutoRepeatThreadLifetime, ShutdownEndsAWaitAtTheGateAndTheInstanceGoesWithIt)
{
    {
        CAutoRepeatThread repeat([](const Controls&) {}, std::make_unique<DrivenTickClock>());
        EXPECT_EQ(CAutoRepeatThread::Instance(), &repeat);
        CAutoRepeatThread second([](const Controls&) {}, std::make_unique<DrivenTickClock>());
        EXPECT_EQ(CAutoRepeatThread::Instance(), &repeat) << "the first one made stays the process's";
        // Nothing is held, so the thread waits at its gate and not on the clock; Shutdown has to
        // end that wait too.
        repeat.Start();
        repeat.Shutdown();
    }
    // Leaving the scope destroys both, and the one registered as the instance clears it.
    EXPECT_EQ(CAutoRepeatThread::Instance(), nullptr);
}

}  // namespace
