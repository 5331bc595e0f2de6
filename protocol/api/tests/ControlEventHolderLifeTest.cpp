// Control events raised on a surface or a processor while its client
// destroys it: the destruction waits for a handler that another thread is
// in, a raise that starts after it reaches nothing, and a handler may destroy
// the holder it was called on. A remote call under way on one of its
// controls holds the holder too. Each case runs for both holders.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/KyLock.h"
#include "protocol/api/KyControlLegacy.h"
#include "protocol/api/KyProcessorLegacy.h"
#include "protocol/api/KySurfaceLegacy.h"
#include "protocol/core/KyObjectCallLease.h"
#include "protocol/core/RazevHandleTable.h"
#include "protocol/model/ImplKyControl.h"

namespace {

enum class Side { kSurface, kProcessor };

std::string SideName(const testing::TestParamInfo<Side>& info)
{
    return info.param == Side::kSurface ? "Surface" : "Processor";
}

// A flag that one thread raises and another waits for.
class Signal {
public:
    void Raise()
    {
        {
            std::lock_guard<std::mutex> hold(lock_);
            raised_ = true;
        }
        changed_.notify_all();
    }
    void Wait()
    {
        std::unique_lock<std::mutex> hold(lock_);
        changed_.wait(hold, [this] { return raised_; });
    }
    // True when raised within the time.
    bool WaitFor(std::chrono::milliseconds time)
    {
        std::unique_lock<std::mutex> hold(lock_);
        return changed_.wait_for(hold, time, [this] { return raised_; });
    }
    bool Raised()
    {
        std::lock_guard<std::mutex> hold(lock_);
        return raised_;
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    bool raised_ = false;
};

class ControlEventHolderLifeTest : public testing::TestWithParam<Side> {
protected:
    std::unique_ptr<KyControlHolder> NewHolder()
    {
        if (GetParam() == Side::kSurface)
            return std::make_unique<KySurfaceLegacy>();
        return std::make_unique<KyProcessorLegacy>();
    }
    // A control event on the holder of control_, as a receive thread raises
    // one.
    void Raise()
    {
        ImplKyControl& control = control_.Implementation();
        if (GetParam() == Side::kSurface)
            control.RaiseOnSurface(kEVT_Frozen, nullptr, ImplKyControl::kDataNone);
        else
            control.RaiseOnProcessor(kEVT_Frozen, nullptr, ImplKyControl::kDataNone);
    }

    // The call leases the control as a remote call does (through the
    // table) and takes the holder's lock once it has given the destruction
    // the time to end: were the destruction not to wait, it would end well
    // within it, and the lock is then left alone.
    void ExpectTheDestructionToWaitForACallOnTheControl(bool takeOutFirst)
    {
        std::unique_ptr<KyControlHolder> holder = NewHolder();
        ASSERT_EQ(holder->AddControl(control_), 0);
        Signal leased;
        Signal destroyed;
        bool leaseTaken = false;
        KyLock* holderLock = nullptr;
        bool destroyedInCall = true;
        bool lockedInCall = false;
        std::thread receiver([&] {
            KyObjectCallLease call;
            leaseTaken = RazevHandleTable::LeaseForCall(control_.Implementation().GetRemoteHandle(), call) == 0 &&
                         static_cast<bool>(call);
            holderLock = leaseTaken ? control_.Implementation().GetObjectLock() : nullptr;
            leased.Raise();
            if (holderLock == nullptr)
                return;
            destroyedInCall = destroyed.WaitFor(std::chrono::milliseconds(500));
            if (!destroyedInCall) {
                KyScopedLock hold(*holderLock);
                lockedInCall = true;
            }
        });
        leased.Wait();
        if (takeOutFirst) {
            EXPECT_EQ(holder->RemoveControl(control_), 0);
        }
        holder.reset();
        destroyed.Raise();
        receiver.join();
        ASSERT_TRUE(leaseTaken);
        ASSERT_NE(holderLock, nullptr) << "a held control borrows its holder's lock";
        EXPECT_FALSE(destroyedInCall) << "the holder went while a call on its control was under way";
        EXPECT_TRUE(lockedInCall);
        EXPECT_EQ(control_.Implementation().GetObjectLock(), nullptr) << "the control names no holder any more";
    }

    // The control outlives every holder it is given.
    KyControlLegacy control_{kCTL_Slider, u"slider"};
};

TEST_P(ControlEventHolderLifeTest, DestroyingTheHolderWaitsForTheHandlerAnotherThreadIsIn)
{
    std::unique_ptr<KyControlHolder> holder = NewHolder();
    KyControlHolder* const raw = holder.get();
    raw->SetClientWrapper(raw);
    ASSERT_EQ(raw->AddControl(control_), 0);
    Signal entered;
    Signal destroying;
    Signal destroyed;
    bool destroyedInHandler = true;
    void* wrapperInHandler = nullptr;
    raw->RegisterOnControlCallback([&](int32_t, int32_t, int32_t, int32_t, KyContainerControl*, KyNodeEventPayload) {
        entered.Raise();
        destroying.Wait();
        // The destruction has begun; it cannot end while this handler runs.
        // The wait only gives a destruction that does not wait the time to
        // end, so that the read below finds the holder gone.
        destroyedInHandler = destroyed.WaitFor(std::chrono::milliseconds(500));
        wrapperInHandler = raw->GetClientWrapper();
    });

    std::thread receiver([this] { Raise(); });
    entered.Wait();
    destroying.Raise();
    holder.reset();
    destroyed.Raise();
    receiver.join();
    EXPECT_FALSE(destroyedInHandler) << "the holder went while its handler ran";
    EXPECT_EQ(wrapperInHandler, raw);
}

TEST_P(ControlEventHolderLifeTest, HoldersComeAndGoWhileAReceiveThreadRaisesEventsOnTheirControl)
{
    constexpr int kRounds = 100;
    std::atomic<bool> stop{false};
    std::atomic<int> heard{0};
    std::thread receiver([&] {
        while (!stop.load())
            Raise();
    });
    for (int round = 0; round < kRounds; ++round) {
        std::unique_ptr<KyControlHolder> holder = NewHolder();
        KyControlHolder* const raw = holder.get();
        raw->SetClientWrapper(raw);
        Signal reached;
        raw->RegisterOnControlCallback(
            [&heard, &reached, raw](int32_t, int32_t, int32_t, int32_t, KyContainerControl*, KyNodeEventPayload) {
                // The handler reads the holder it was raised on.
                if (raw->GetClientWrapper() == raw)
                    heard.fetch_add(1);
                reached.Raise();
            });
        ASSERT_EQ(raw->AddControl(control_), 0);
        // Events reach this holder before it goes.
        reached.Wait();
        holder.reset();
    }
    stop.store(true);
    receiver.join();
    EXPECT_GE(heard.load(), kRounds);

    // With its last holder gone, a raise finds none.
    const int before = heard.load();
    Raise();
    EXPECT_EQ(heard.load(), before);
}

// A remote call on a control (a value from a peer) reaches the control's
// holder through the control: it takes the holder's lock. The holder's
// destruction must not end while such a call is under way, also when the
// client took the control out of the holder first (it still names it).
TEST_P(ControlEventHolderLifeTest, DestroyingTheHolderWaitsForACallUnderWayOnItsControl)
{
    ExpectTheDestructionToWaitForACallOnTheControl(false);
}

TEST_P(ControlEventHolderLifeTest, DestroyingTheHolderWaitsForACallUnderWayOnAControlTakenOutOfIt)
{
    ExpectTheDestructionToWaitForACallOnTheControl(true);
}

// The client's state in the C-callback test: the callback destroys the
// holder it is called on.
struct SelfDestroying {
    std::unique_ptr<KyControlHolder> holder;
    int calls = 0;
};

void DestroyTheCaller(void* wrapper, tEVT, uint32_t, uint32_t, uint32_t, void*, tKyCallbackArg*)
{
    auto* state = static_cast<SelfDestroying*>(wrapper);
    ++state->calls;
    state->holder.reset();
}

TEST_P(ControlEventHolderLifeTest, AHandlerMayDestroyTheHolderItIsCalledOn)
{
    SelfDestroying state;
    state.holder = NewHolder();
    state.holder->SetClientWrapper(&state);
    ASSERT_EQ(state.holder->AddControl(control_), 0);
    ASSERT_EQ(state.holder->RegisterOnControlCallback(&DestroyTheCaller), 0);

    // From a receive thread: the destruction waits for no other thread and
    // the raise returns to a holder that is gone.
    std::thread receiver([this] { Raise(); });
    receiver.join();
    EXPECT_EQ(state.calls, 1);
    EXPECT_EQ(state.holder, nullptr);
    Raise();
    EXPECT_EQ(state.calls, 1) << "no holder is left to hear it";
}

INSTANTIATE_TEST_SUITE_P(Holders, ControlEventHolderLifeTest, testing::Values(Side::kSurface, Side::kProcessor),
                         SideName);

}  // namespace
