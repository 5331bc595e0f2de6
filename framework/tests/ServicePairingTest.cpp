// The pairing thread's connects and cancels, keyed by the client module they
// are for: a cancel reaches the connects asked before it and no later one,
// even when a new module was made where the cancelled one lived.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "framework/KyServicePairing.h"
#include "framework/tests/FakeBroker.h"

namespace {

using KyDOF::ClientModule;
using KyDOF::ServicePairing;

// Records each finished connect: for whom, and whether it connected.
class Finishes {
public:
    struct One {
        ClientModule* client;
        bool connected;
    };

    ServicePairing::Finished Callback()
    {
        return [this](const ServicePairing::Request& request, KyDataSocketPtr socket) {
            std::lock_guard<std::mutex> hold(lock_);
            seen_.push_back({request.client, socket != nullptr});
            changed_.notify_all();
        };
    }
    std::vector<One> WaitFor(size_t count)
    {
        std::unique_lock<std::mutex> hold(lock_);
        changed_.wait_for(hold, std::chrono::seconds(10), [&] { return seen_.size() >= count; });
        return seen_;
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<One> seen_;
};

// Only the address of a module is used as its key: a few bytes stand for one.
ClientModule& ModuleAt(void* storage)
{
    return *static_cast<ClientModule*>(storage);
}

TEST(ServicePairing, ACancelDoesNotReachAConnectAskedAfterItForAModuleAtTheSameAddress)
{
    KyServiceSocket listener;
    const KySocketAddress address = BindLoopback(listener, true);
    ASSERT_NE(address.GetPort(), 0);
    alignas(16) static char storage[16];
    ClientModule& module = ModuleAt(storage);

    Finishes finishes;
    ServicePairing pairing(finishes.Callback());
    // The old module's cancel is still queued when the new module's connect
    // is asked: the thread takes both at once.
    pairing.Cancel(module);
    pairing.Add({&module, address, 0});
    const std::vector<Finishes::One> seen = finishes.WaitFor(1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].client, &module);
    EXPECT_TRUE(seen[0].connected) << "the connect asked after the cancel was cancelled";
}

TEST(ServicePairing, ACancelEndsTheConnectAskedBeforeIt)
{
    // A connect that gets no answer runs until it is cancelled.
    KyServiceSocket silent;
    std::vector<KyDataSocket> fillers;
    const KySocketAddress address = SilentLoopback(silent, fillers);
    ASSERT_NE(address.GetPort(), 0);
    alignas(16) static char storage[16];
    ClientModule& module = ModuleAt(storage);

    Finishes finishes;
    ServicePairing pairing(finishes.Callback());
    pairing.Add({&module, address, 0});
    pairing.Cancel(module);
    const std::vector<Finishes::One> seen = finishes.WaitFor(1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FALSE(seen[0].connected);
}

}  // namespace
