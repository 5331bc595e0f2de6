// The server module's shared-lock mark: with it a request is dispatched
// under the process-wide dispatch lock, without it not; registering a stub
// takes the lock too; and the run wrapper set for the receive thread runs
// its body.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "framework/tests/LinkTestSupport.h"

namespace {

// An echo stub that notes whether another thread could take the dispatch
// lock while a request was being dispatched.
class LockProbeStub : public EchoStub {
public:
    int32_t Dispatch(KyDOF::RPCPacket& packet) override
    {
        std::thread other([&] {
            KyLock& lock = KyDOF::ServerModule::DispatchLock();
            const bool taken = lock.TryLock();
            if (taken)
                lock.Unlock();
            dispatchLockWasFree.store(taken ? 1 : 0);
        });
        other.join();
        return EchoStub::Dispatch(packet);
    }
    std::atomic<int> dispatchLockWasFree{-1};
};

class SharedLockTest : public ::testing::TestWithParam<bool> {};

TEST_P(SharedLockTest, RequestsAreDispatchedUnderTheDispatchLockOnlyWithTheMark)
{
    const bool shared = GetParam();
    LockProbeStub stub;
    KyDOF::ServerModule module("RAZEV_Test", "shared", 1005);
    module.SetUseSharedLock(shared);
    EXPECT_EQ(module.UsesSharedLock(), shared);
    module.RegisterStub(&stub);
    const uint16_t port = ServeEcho(module);
    ASSERT_NE(port, 0);
    {
        SteadyCaller caller(port);
        ASSERT_TRUE(caller.Connected());
        double milliseconds = 0;
        ASSERT_TRUE(caller.Call(milliseconds));
    }
    EXPECT_EQ(stub.dispatchLockWasFree.load(), shared ? 0 : 1);
    module.StopReceiving();
}

INSTANTIATE_TEST_SUITE_P(Mark, SharedLockTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Set" : "Clear");
                         });

TEST(SharedLockRegistration, RegisteringAStubWaitsForTheDispatchLockWithTheMark)
{
    EchoStub stub;
    KyDOF::ServerModule module("RAZEV_Test", "register", 1005);
    module.SetUseSharedLock(true);
    KyLock& lock = KyDOF::ServerModule::DispatchLock();
    lock.Lock();
    auto registered = std::async(std::launch::async, [&] { return module.RegisterStub(&stub); });
    // Nothing can signal that the registration is waiting; it must not end
    // while the lock is held.
    EXPECT_EQ(registered.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    lock.Unlock();
    EXPECT_EQ(registered.get(), 0u);
    EXPECT_EQ(module.StubCount(), 1u);
}

class RecordingRunWrapper : public KyThreadRunWrapper {
public:
    explicit RecordingRunWrapper(std::promise<void>& ran) : ran_(ran) {}
    void Run(KyThread& thread) override
    {
        ran_.set_value();
        thread.Run();
    }

private:
    std::promise<void>& ran_;
};

TEST(ServerModuleRunWrapper, TheWrapperSetBeforeTheStartRunsTheReceiveThread)
{
    std::promise<void> ran;
    KyDOF::ServerModule module("RAZEV_Test", "wrapper", 1005);
    module.SetThreadRunWrapper(std::make_unique<RecordingRunWrapper>(ran));
    ASSERT_NE(ServeEcho(module), 0);
    EXPECT_EQ(ran.get_future().wait_for(std::chrono::seconds(5)), std::future_status::ready);
    // A wrapper set while the thread runs waits for the next start.
    std::promise<void> next;
    module.SetThreadRunWrapper(std::make_unique<RecordingRunWrapper>(next));
    module.StopReceiving();
    ASSERT_NE(ServeEcho(module), 0);
    EXPECT_EQ(next.get_future().wait_for(std::chrono::seconds(5)), std::future_status::ready);
    module.StopReceiving();
}

}  // namespace
