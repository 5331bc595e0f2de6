#include "platform/KyCompactLock.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

// Threads that increment a plain counter under the lock lose no increment:
// the hold excludes, and every unlock wakes a sleeper (a lost wake-up hangs
// the test).
TEST(KyCompactLock, ExcludesAndWakesWaitersUnderContention)
{
    KyCompactLock lock;
    int64_t counter = 0;
    constexpr int kThreads = 8;
    constexpr int kRounds = 20000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) {
                std::lock_guard<KyCompactLock> hold(lock);
                ++counter;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(counter, int64_t{kThreads} * kRounds);
    EXPECT_TRUE(lock.try_lock()) << "the lock is free once every thread let go";
    lock.unlock();
}

TEST(KyCompactLock, TryLockFailsWhileAnotherThreadHolds)
{
    KyCompactLock lock;
    lock.lock();
    bool taken = true;
    std::thread other([&] { taken = lock.try_lock(); });
    other.join();
    EXPECT_FALSE(taken);
    lock.unlock();
    std::thread again([&] {
        taken = lock.try_lock();
        if (taken)
            lock.unlock();
    });
    again.join();
    EXPECT_TRUE(taken);
}
