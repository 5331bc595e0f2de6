// The system's tick clock: it sleeps to a deadline and an interrupt ends a
// sleep at once and every sleep after it.
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "platform/KyTickClock.h"
#include "surfaceapp/runtime/tests/ThreadState.h"

namespace {

TEST(KyTickClock, SleepsToTheDeadlineAndInterruptEndsEverySleep)
{
    auto clock = KyTickClock::MakeSteady();
    // A sleep that returns true has reached its deadline on the clock itself.
    const int64_t deadline = clock->NowMicroseconds() + 2000;
    EXPECT_TRUE(clock->SleepUntil(deadline));
    EXPECT_GE(clock->NowMicroseconds(), deadline);
    EXPECT_TRUE(clock->SleepUntil(deadline - 2000)) << "a deadline passed already";

    bool slept = true;
    std::atomic<pid_t> sleeperId{0};
    std::thread sleeper([&] {
        sleeperId = ThreadState::CurrentId();
        slept = clock->SleepUntil(clock->NowMicroseconds() + 3'600'000'000LL);
    });
    // The interrupt has a sleep to end.
    while (sleeperId == 0)
        std::this_thread::yield();
    EXPECT_TRUE(ThreadState::AwaitAsleep(sleeperId)) << "the sleeper never slept";
    clock->Interrupt();
    sleeper.join();
    EXPECT_FALSE(slept);
    EXPECT_FALSE(clock->SleepUntil(clock->NowMicroseconds() + 3'600'000'000LL)) << "later sleeps end at once";
}

}  // namespace
