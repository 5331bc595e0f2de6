#include "platform/KyEvent.h"
#include "platform/KySemaphore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

// Starts n threads that each wait once (without limit) on the event and count
// how many got through; waits until all are blocked in the event.
struct Waiters {
    KyEvent& event;
    std::atomic<int> entered{0};
    std::atomic<int> passed{0};
    std::vector<std::thread> threads;

    Waiters(KyEvent& e, int n) : event(e)
    {
        for (int i = 0; i < n; ++i)
            threads.emplace_back([this] {
                ++entered;
                if (event.Wait(-1))
                    ++passed;
            });
        while (entered.load() < n)
            std::this_thread::yield();
    }
    // Polls until the count reaches want or a generous deadline passes.
    bool AwaitPassed(int want)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (passed.load() < want && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return passed.load() >= want;
    }
    ~Waiters()
    {
        for (auto& t : threads)
            t.join();
    }
};

}  // namespace

TEST(KyEvent, InitialStateOneSignalsAnythingElseStartsClear)
{
    struct Case {
        int32_t autoReset, initial;
        bool firstWait;
    };
    for (const Case& c : {Case{0, 1, true}, Case{1, 1, true}, Case{0, 0, false}, Case{1, 2, false}, Case{0, 2, false},
                          Case{0, -1, false}}) {
        KyEvent event(c.autoReset, c.initial);
        EXPECT_EQ(event.Wait(0), c.firstWait) << c.autoReset << "/" << c.initial;
    }
}

TEST(KyEvent, ManualResetLetsEveryWaiterThroughUntilReset)
{
    KyEvent event(0, 0, "manual");
    EXPECT_EQ(event.GetName(), "manual");
    {
        Waiters waiters(event, 4);
        event.Set();
        EXPECT_TRUE(waiters.AwaitPassed(4));
    }
    EXPECT_TRUE(event.Wait(0));
    EXPECT_TRUE(event.Wait(0)) << "a manual-reset event stays set";
    event.Reset();
    EXPECT_FALSE(event.Wait(0));
}

TEST(KyEvent, AutoResetLetsExactlyOneWaiterThroughPerSet)
{
    KyEvent event(1, 0);
    Waiters waiters(event, 4);
    event.Set();
    ASSERT_TRUE(waiters.AwaitPassed(1));
    // Once one waiter is through the event is clear again: a poll fails and
    // no second waiter has passed on the same set.
    EXPECT_FALSE(event.Wait(0));
    EXPECT_EQ(waiters.passed.load(), 1);
    for (int i = 2; i <= 4; ++i) {
        event.Set();
        ASSERT_TRUE(waiters.AwaitPassed(i));
        EXPECT_EQ(waiters.passed.load(), i);
    }
}

TEST(KyEvent, AutoResetSetTwiceWithoutWaitersStillReleasesOne)
{
    KyEvent event(1, 0);
    event.Set();
    event.Set();
    EXPECT_TRUE(event.Wait(0));
    EXPECT_FALSE(event.Wait(0));
}

TEST(KyEvent, TimedWaitReturnsFalseOnTimeout)
{
    KyEvent event(1, 0);
    EXPECT_FALSE(event.Wait(0));
    EXPECT_FALSE(event.Wait(20));
}

TEST(KyEvent, TimedWaitSeesASetFromAnotherThread)
{
    KyEvent event(1, 0);
    std::thread setter([&] { event.Set(); });
    EXPECT_TRUE(event.Wait(10000));
    setter.join();
}

TEST(KyEvent, MicrosecondWaitEndsAtItsTimeOrOnASet)
{
    KyEvent event(1, 0);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(event.WaitMicroseconds(1500));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::microseconds(1500));
    std::thread setter([&] { event.Set(); });
    EXPECT_TRUE(event.WaitMicroseconds(10000000));
    setter.join();
    EXPECT_FALSE(event.WaitMicroseconds(0)) << "the successful wait cleared the auto-reset event";
}

TEST(KySemaphore, CountsDownAndTimesOutWhenEmpty)
{
    KySemaphore sem(2, 3);
    EXPECT_EQ(sem.GetName(), "unnamed");
    EXPECT_TRUE(sem.Wait(0));
    EXPECT_TRUE(sem.Wait(-1));
    EXPECT_FALSE(sem.Wait(0));
    EXPECT_FALSE(sem.Wait(20));
}

TEST(KySemaphore, PostBeyondMaximumIsRefusedAndLeavesTheCount)
{
    KySemaphore sem(0, 2);
    EXPECT_FALSE(sem.Post());
    EXPECT_FALSE(sem.Post());
    EXPECT_TRUE(sem.Post()) << "the count is at its maximum";
    EXPECT_TRUE(sem.Wait(0));
    EXPECT_TRUE(sem.Wait(0));
    EXPECT_FALSE(sem.Wait(0)) << "the refused post must not have added a count";
}

TEST(KySemaphore, CreateRejectsImpossibleCountsAndThenHasNoSemaphore)
{
    struct Case {
        int32_t initial, maximum;
    };
    for (const Case& c : {Case{0, 0}, Case{3, 2}, Case{-1, 5}, Case{0, -1}}) {
        KySemaphore sem(1, 1);
        EXPECT_TRUE(sem.Create(c.initial, c.maximum)) << c.initial << "/" << c.maximum;
        EXPECT_TRUE(sem.Post()) << "no semaphore: post fails";
        EXPECT_FALSE(sem.Wait(0)) << "no semaphore: no count can be taken";
    }
    KySemaphore sem(0, 1);
    EXPECT_FALSE(sem.Create(1, 1));
    EXPECT_TRUE(sem.Wait(0));
}

TEST(KySemaphore, WaiterWakesOnPostFromAnotherThread)
{
    KySemaphore sem(0, 1);
    std::thread poster([&] { sem.Post(); });
    EXPECT_TRUE(sem.Wait(10000));
    poster.join();
}
