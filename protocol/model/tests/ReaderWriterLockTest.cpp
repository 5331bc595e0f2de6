// The remote-call lock: readers exclude the writer, a reader that timed out
// holds nothing, the exclusive holder's own calls do not wait for it, and
// node command 2 neither hangs on a second hold nor frees a reader.
#include <gtest/gtest.h>

#include <future>

#include "protocol/core/KyReaderWriterLock.h"
#include "protocol/model/KyBatchSendManager.h"

namespace {

// Runs body on another thread and returns its result.
template <typename Body>
auto OnOtherThread(Body body)
{
    return std::async(std::launch::async, body).get();
}

TEST(ReaderWriterLock, ReadersKeepTheWriterOutUntilTheLastLeaves)
{
    KyReaderWriterLock lock;
    ASSERT_TRUE(lock.LockShared(-1));
    ASSERT_TRUE(OnOtherThread([&] { return lock.LockShared(-1); }));  // a second reader joins at once
    EXPECT_EQ(lock.GetReaderCount(), 2);
    EXPECT_FALSE(OnOtherThread([&] { return lock.TryLockExclusive(); }));
    lock.Unlock();
    EXPECT_FALSE(OnOtherThread([&] { return lock.TryLockExclusive(); }));
    lock.Unlock();
    EXPECT_EQ(lock.GetReaderCount(), 0);
    ASSERT_TRUE(OnOtherThread([&] { return lock.TryLockExclusive(); }));
    EXPECT_TRUE(lock.IsExclusive());
    lock.Unlock();
    EXPECT_FALSE(lock.IsExclusive());
    EXPECT_TRUE(lock.TryLockExclusive());
    lock.Unlock();
}

TEST(ReaderWriterLock, ReaderThatTimedOutHoldsNothing)
{
    KyReaderWriterLock lock;
    ASSERT_TRUE(lock.LockExclusive());
    EXPECT_FALSE(OnOtherThread([&] { return lock.LockShared(5); }));
    EXPECT_EQ(lock.GetReaderCount(), 0);
    // Had the first reader stayed counted, this one would pass the writer.
    EXPECT_FALSE(OnOtherThread([&] { return lock.LockShared(5); }));
    lock.Unlock();
    EXPECT_TRUE(OnOtherThread([&] {
        const bool taken = lock.LockShared(-1);
        lock.Unlock();
        return taken;
    }));
    EXPECT_TRUE(lock.TryLockExclusive());
    lock.Unlock();
}

TEST(ReaderWriterLock, ExclusiveHolderTakesTheSharedSideAtOnce)
{
    KyReaderWriterLock lock;
    ASSERT_TRUE(lock.TryLockExclusive());
    ASSERT_TRUE(lock.LockShared(-1));  // would wait for itself
    lock.Unlock();                     // gives back the shared hold only
    EXPECT_TRUE(lock.IsExclusive());
    EXPECT_FALSE(OnOtherThread([&] { return lock.TryLockExclusive(); }));
    lock.Unlock();
    EXPECT_TRUE(OnOtherThread([&] {
        const bool taken = lock.TryLockExclusive();
        lock.Unlock();
        return taken;
    }));
}

TEST(ReaderWriterLock, NodeCommandHoldIsOneHoldAndReleasesOnlyItself)
{
    KyBatchSendManager manager;
    KyReaderWriterLock& lock = manager.GetRemoteCallLock();
    // Giving back what the command does not hold leaves a delivered call's
    // shared side in place.
    manager.Suspend();
    manager.HoldExclusive(false);
    EXPECT_EQ(lock.GetReaderCount(), 1);
    EXPECT_FALSE(OnOtherThread([&] { return lock.TryLockExclusive(); }));
    manager.Resume();

    manager.HoldExclusive(true);
    manager.HoldExclusive(true);  // a second hold must not wait for the first
    EXPECT_TRUE(lock.IsExclusive());
    EXPECT_FALSE(OnOtherThread([&] { return lock.LockShared(0); }));
    manager.HoldExclusive(false);
    EXPECT_FALSE(lock.IsExclusive());
    EXPECT_TRUE(OnOtherThread([&] {
        const bool taken = lock.LockShared(0);
        lock.Unlock();
        return taken;
    }));
}

}  // namespace
