// The server module's object table: finding a stub's index, emptying an
// entry without moving the others, and a cleared stub that a dispatch in
// progress still finishes in but no later request reaches.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "framework/TransportTimeouts.h"
#include "framework/tests/LinkTestSupport.h"

namespace {

TEST(ServerModuleStubTable, ClearingAnEntryKeepsTheOtherIndexes)
{
    EchoStub first, second, third;
    KyDOF::ServerModule module("RAZEV_Test", "table", 1005);
    ASSERT_EQ(module.RegisterStub(&first), 0u);
    ASSERT_EQ(module.RegisterStub(&second), 1u);

    uint32_t index = 99;
    ASSERT_TRUE(module.FindStub(&second, index));
    EXPECT_EQ(index, 1u);
    EXPECT_FALSE(module.FindStub(&third, index));
    EXPECT_FALSE(module.FindStub(nullptr, index));

    EXPECT_TRUE(module.ClearStub(0));
    EXPECT_FALSE(module.ClearStub(2)) << "beyond the table";
    EXPECT_FALSE(module.FindStub(&first, index));
    EXPECT_EQ(module.GetStub(0), nullptr);
    ASSERT_TRUE(module.FindStub(&second, index));
    EXPECT_EQ(index, 1u);
    // The emptied index stays taken.
    EXPECT_EQ(module.RegisterStub(&third), 2u);
    EXPECT_EQ(module.StubCount(), 3u);
}

TEST(ServerModuleStubTable, AClearedStubFinishesItsDispatchAndGetsNoMore)
{
    constexpr int kDispatchMilliseconds = 300;
    EchoStub slow(kDispatchMilliseconds);
    KyDOF::ServerModule module("RAZEV_Test", "clear", 1005);
    module.SetUseSharedLock(true);
    module.RegisterStub(&slow);
    const uint16_t port = ServeEcho(module);
    ASSERT_NE(port, 0);
    SteadyCaller caller(port);
    ASSERT_TRUE(caller.Connected());

    auto first = std::async(std::launch::async, [&] {
        double milliseconds = 0;
        return caller.Call(milliseconds);
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (slow.started.load() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(slow.started.load(), 1);
    ASSERT_TRUE(module.ClearStub(0));
    // The dispatch that had begun ended before the entry was emptied.
    EXPECT_EQ(slow.executed.load(), 1);
    EXPECT_TRUE(first.get());

    // Nothing answers at the emptied index: the caller gives up after its wait.
    const uint32_t before = KyDOF::SetThreadTimeoutOverride(KyDOF::kShortReceiveTimeout, 500);
    double milliseconds = 0;
    EXPECT_FALSE(caller.Call(milliseconds));
    KyDOF::SetThreadTimeoutOverride(KyDOF::kShortReceiveTimeout, before);
    EXPECT_EQ(slow.started.load(), 1);
    module.StopReceiving();
}

}  // namespace
