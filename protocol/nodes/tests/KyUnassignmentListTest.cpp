// The unassignment list: one unassignment per node id at a time; a caller
// that waits returns only after the running one has ended.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "protocol/nodes/KyUnassignmentList.h"

TEST(KyUnassignmentListTest, ASecondBeginOfTheSameIdIsRefusedUntilTheFirstEnds)
{
    KyLock lock("test unassignment list");
    KyUnassignmentList list(lock);
    EXPECT_TRUE(list.Begin(7, false));
    EXPECT_FALSE(list.Begin(7, false));
    EXPECT_TRUE(list.Contains(7));
    EXPECT_TRUE(list.Begin(8, false));  // another node is independent
    list.End(7);
    EXPECT_FALSE(list.Contains(7));
    EXPECT_TRUE(list.Contains(8));
    EXPECT_TRUE(list.Begin(7, false));  // a later unassignment runs again
}

TEST(KyUnassignmentListTest, AWaitingBeginReturnsOnlyAfterTheRunningOneEnded)
{
    KyLock lock("test unassignment list");
    KyUnassignmentList list(lock);
    bool sawWait = false;
    // The ender may win the race and end before the waiter looks; then the
    // waiter is admitted, and the round is repeated.
    for (int round = 0; round < 50 && !sawWait; ++round) {
        ASSERT_TRUE(list.Begin(3, false));
        std::atomic<bool> ended{false};
        std::promise<void> waiting;
        std::thread ender([&] {
            waiting.get_future().wait();
            ended = true;
            list.End(3);
        });
        waiting.set_value();
        const bool admitted = list.Begin(3, true);
        const bool endedFirst = ended;
        ender.join();
        if (admitted) {
            list.End(3);
            continue;
        }
        sawWait = true;
        EXPECT_TRUE(endedFirst);
        EXPECT_FALSE(list.Contains(3));  // the waiter did not add it
    }
    EXPECT_TRUE(sawWait);
}

TEST(KyUnassignmentListTest, ScopeEndsOnlyWhatItBegan)
{
    KyLock lock("test unassignment list");
    KyUnassignmentList list(lock);
    {
        KyUnassignmentScope first(list, 4, false);
        EXPECT_TRUE(first.Admitted());
        {
            KyUnassignmentScope second(list, 4, false);
            EXPECT_FALSE(second.Admitted());
        }
        EXPECT_TRUE(list.Contains(4));  // the refused scope left it alone
    }
    EXPECT_FALSE(list.Contains(4));
}
