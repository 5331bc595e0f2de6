// A waiting cancel of the work-queue helper against a real worker thread:
// it returns only once a body that runs now has ended, also when an earlier
// cancel without waiting forgot that body's number.
#include <gtest/gtest.h>

#include <thread>

#include "platform/KyEvent.h"
#include "surfaceapp/runtime/KyWorkQueueHelper.h"
#include "surfaceapp/runtime/tests/WorkQueueTestSupport.h"

namespace {

using namespace WorkQueueTest;

TEST(KyWorkQueueHelperCancel, AWaitingCancelWaitsForTheRunningBodyAnEarlierCancelForgot)
{
    Worker w;
    PublishedAppLock published;
    KyWorkQueueHelper helper(&w.thread);
    Trace trace;
    KyEvent entered{0, 0};
    KyEvent release{0, 0};
    ASSERT_TRUE(helper.Post([&] {
        entered.Set();
        release.Wait(-1);
        trace.Add("body-ended");
    }));
    entered.Wait(-1);
    // Forgets the running body's number, as an owner going away does.
    helper.CancelAll(false);

    KyEvent returned{0, 0};
    std::thread waiter([&] {
        helper.CancelAll(true);
        trace.Add("cancel-returned");
        returned.Set();
    });
    // The body still runs: a cancel that returned now would let its owner
    // free what the body uses.
    EXPECT_FALSE(returned.Wait(200)) << "the waiting cancel returned while the body ran";
    release.Set();
    waiter.join();
    EXPECT_EQ(trace.Text(), "body-ended cancel-returned");
}

TEST(KyWorkQueueHelperCancel, AWaitingCancelOnTheQueuesOwnThreadDoesNotWaitForItself)
{
    Worker w;
    PublishedAppLock published;
    KyWorkQueueHelper helper(&w.thread);
    Trace trace;
    ASSERT_TRUE(helper.Post([&] {
        helper.CancelAll(true);
        trace.Add("cancelled-inside");
    }));
    Drain(w.thread);
    EXPECT_EQ(trace.Text(), "cancelled-inside");
}

}  // namespace
