// A handler called off the user-interface thread runs later on it, through
// the main-thread queue, and a call posted for a page that has gone since
// does nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/KyProcess.h"
#include "surfaceapp/runtime/KyWorkQueue.h"
#include "surfaceapp/settings/presenters/CMainQueuePost.h"

namespace {

class MainQueuePostTest : public ::testing::Test {
protected:
    MainQueuePostTest()
    {
        queue_.SetOwnerThreadId(KyGetCurrentThreadId());
        KyWorkQueue::SetQueue(1, &queue_);
    }
    ~MainQueuePostTest() override { KyWorkQueue::SetQueue(1, nullptr); }

    KyWorkQueue queue_{"test main queue", [](KyWorkQueue*) {}, KyWorkQueue::kWakeByFunction};
};

TEST_F(MainQueuePostTest, OnTheUserInterfaceThreadTheCallRunsAtOnce)
{
    auto page = std::make_shared<int>(0);
    uint32_t ranOn = 0;
    ASSERT_TRUE(CMainQueuePost::RunOnUserInterfaceThread(page, [&] { ranOn = KyGetCurrentThreadId(); }));
    EXPECT_EQ(ranOn, KyGetCurrentThreadId());
}

TEST_F(MainQueuePostTest, FromAnotherThreadTheCallRunsWhenTheQueueIsDrained)
{
    auto page = std::make_shared<int>(0);
    std::atomic<uint32_t> ranOn{0};
    std::thread([&] {
        EXPECT_FALSE(CMainQueuePost::OnUserInterfaceThread());
        EXPECT_TRUE(CMainQueuePost::RunOnUserInterfaceThread(page, [&] { ranOn = KyGetCurrentThreadId(); }));
    }).join();
    EXPECT_EQ(ranOn.load(), 0u);
    queue_.ProcessCommands();
    EXPECT_EQ(ranOn.load(), KyGetCurrentThreadId());
}

TEST_F(MainQueuePostTest, ACallPostedForAPageThatWentDoesNothing)
{
    auto page = std::make_shared<int>(0);
    auto alive = std::make_shared<bool>(true);
    bool ran = false;
    std::thread([&] { CMainQueuePost::RunOnUserInterfaceThread(page, [&ran, alive] { ran = *alive; }); }).join();
    page.reset();
    alive.reset();
    queue_.ProcessCommands();
    EXPECT_FALSE(ran);
}

TEST(MainQueuePostWithoutQueueTest, WithoutTheQueueAPostIsRefused)
{
    ASSERT_EQ(KyWorkQueue::GetQueue(1), nullptr);
    auto page = std::make_shared<int>(0);
    bool ran = false;
    std::thread([&] { EXPECT_FALSE(CMainQueuePost::RunOnUserInterfaceThread(page, [&] { ran = true; })); }).join();
    EXPECT_FALSE(ran);
}

}  // namespace
