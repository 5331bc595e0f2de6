#include "platform/KyLock.h"

#include <gtest/gtest.h>

#include <thread>

// These tests exercise what the thread-safety analysis does not model
// (recursive holds, a second Release), so it is off for this file.
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wthread-safety-analysis"
#endif

TEST(KyMutex, HoldingThreadLocksAgainAndOthersWaitForEveryUnlock)
{
    KyMutex mutex("depth");
    ASSERT_TRUE(mutex.Lock());
    ASSERT_TRUE(mutex.Lock());
    EXPECT_EQ(mutex.GetDepth(), 2);

    auto tryFromOther = [&mutex] {
        bool taken = false;
        std::thread other([&] {
            taken = mutex.TryLock();
            if (taken)
                mutex.Unlock();
        });
        other.join();
        return taken;
    };
    EXPECT_FALSE(tryFromOther());
    EXPECT_EQ(mutex.GetDepth(), 2) << "a refused TryLock must not touch the depth";

    mutex.Unlock();
    EXPECT_EQ(mutex.GetDepth(), 1);
    EXPECT_FALSE(tryFromOther()) << "one hold is still outstanding";
    mutex.Unlock();
    EXPECT_EQ(mutex.GetDepth(), 0);
    EXPECT_TRUE(tryFromOther());
}

TEST(KyMutex, NamesDefaultAndPassOnToTheMutexOfALock)
{
    EXPECT_EQ(KyMutex().GetName(), "unnamed");
    KyLock unnamed;
    EXPECT_EQ(unnamed.GetName(), "KyLock");
    EXPECT_EQ(unnamed.GetMutex().GetName(), "unnamed");
    KyLock named("Pool");
    EXPECT_EQ(named.GetName(), "Pool");
    EXPECT_EQ(named.GetMutex().GetName(), "Pool");
}

TEST(KyScopedLock, HoldsForTheBlockAndReleasesOnceOnEarlyRelease)
{
    KyLock lock("guarded");
    {
        KyScopedLock guard(lock);
        EXPECT_TRUE(guard.Owns());
        EXPECT_EQ(lock.GetMutex().GetDepth(), 1);
        guard.Release();
        EXPECT_FALSE(guard.Owns());
        EXPECT_EQ(lock.GetMutex().GetDepth(), 0);
        guard.Release();
        EXPECT_EQ(lock.GetMutex().GetDepth(), 0);
    }
    EXPECT_EQ(lock.GetMutex().GetDepth(), 0) << "scope exit after release must not unlock again";

    try {
        KyScopedLock guard(lock);
        throw 1;
    } catch (int) {
    }
    EXPECT_EQ(lock.GetMutex().GetDepth(), 0);
    EXPECT_TRUE(lock.TryLock());
    lock.Unlock();
}

TEST(KyScopedLock, ExcludesOtherThreads)
{
    KyLock lock("counter");
    int64_t counter = 0;
    auto work = [&] {
        for (int i = 0; i < 20000; ++i) {
            KyScopedLock guard(lock);
            ++counter;
        }
    };
    std::thread a(work), b(work), c(work);
    a.join();
    b.join();
    c.join();
    EXPECT_EQ(counter, 60000);
}
