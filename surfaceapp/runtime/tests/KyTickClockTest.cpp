// The system's tick clock: it sleeps to a deadline and an interrupt ends a
// sleep at once and every sleep after it.
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "surfaceapp/runtime/KyTickClock.h"

namespace {

TEST(KyTickClock, SleepsToTheDeadlineAndInterruptEndsEverySleep)
{
    auto clock = KyTickClock::MakeSteady();
    const int64_t start = clock->NowMicroseconds();
    EXPECT_TRUE(clock->SleepUntil(start + 2000));
    EXPECT_GE(clock->NowMicroseconds(), start + 2000);
    EXPECT_TRUE(clock->SleepUntil(start)) << "a deadline passed already";

    bool slept = true;
    std::thread sleeper([&] { slept = clock->SleepUntil(clock->NowMicroseconds() + 3'600'000'000LL); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    clock->Interrupt();
    sleeper.join();
    EXPECT_FALSE(slept);
    EXPECT_FALSE(clock->SleepUntil(clock->NowMicroseconds() + 3'600'000'000LL)) << "later sleeps end at once";
}

}  // namespace
