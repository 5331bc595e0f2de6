// The system's tick clock: it sleeps to a deadline and an interrupt ends a
// sleep at once and every sleep after it.
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "surfaceapp/runtime/KyTickClock.h"

namespace {

// Whether the thread of this process is blocked in the kernel (its state
// in /proc is S: asleep, as a thread waiting on the clock is).
bool ThreadAsleep(pid_t thread)
{
    std::ifstream stat("/proc/self/task/" + std::to_string(thread) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t name = text.rfind(')');  // the state follows the name
    return name != std::string::npos && name + 2 < text.size() && text[name + 2] == 'S';
}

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
        sleeperId = static_cast<pid_t>(::syscall(SYS_gettid));
        slept = clock->SleepUntil(clock->NowMicroseconds() + 3'600'000'000LL);
    });
    // The interrupt has a sleep to end.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((sleeperId == 0 || !ThreadAsleep(sleeperId)) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(sleeperId != 0 && ThreadAsleep(sleeperId)) << "the sleeper never slept";
    clock->Interrupt();
    sleeper.join();
    EXPECT_FALSE(slept);
    EXPECT_FALSE(clock->SleepUntil(clock->NowMicroseconds() + 3'600'000'000LL)) << "later sleeps end at once";
}

}  // namespace
