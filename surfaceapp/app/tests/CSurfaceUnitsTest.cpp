// The manager's part of the units with a unit linked to a listening socket
// of this process: the ends its link reports queue one removal, which takes
// the unit out of use and lets a later end queue again.
#include "surfaceapp/app/CSurfaceUnits.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "platform/KyThread.h"
#include "surfaceapp/app/tests/UnitListener.h"
#include "surfaceapp/runtime/KyAppLock.h"
#include "surfaceapp/runtime/KyWorkerThread.h"
#include "surfaceapp/units/UnitTypes.h"

namespace {

template <typename Condition>
bool WaitFor(Condition condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

TEST(CSurfaceUnitsTest, LinkEndsQueueOneRemovalUntilItRan)
{
    SetMainThreadId();
    KyPublishGlobalAppLock(true);
    KyWorkerThread worker("QV Worker Thread");
    worker.Start();
    KyWorkQueue::SetQueue(0, &worker);
    {
        CSurfaceUnits units([](const std::string&, const std::string&, const std::string&, const std::string&) {});
        UnitListener listener;
        ASSERT_NE(listener.Port(), 0);
        KySocketAddress address(127, 0, 0, 1);
        address.SetPort(listener.Port(), false);
        std::shared_ptr<SurfaceInfo> unit =
            SurfaceUnits::Create("ZI Ziv Sim (Desk A)", "MAC:00-1A-2B-3C-4D-5E", address);
        ASSERT_TRUE(unit);
        units.MySurfaces().Add(unit);
        ASSERT_EQ(unit->AllocConnection(unit, 0), kSurfaceConnected);

        // The worker is busy: both ends arrive before the removal can run.
        std::promise<void> release;
        std::promise<void> busy;
        std::shared_future<void> released = release.get_future().share();
        KyWorkQueue::RunOnQueue(std::make_shared<KyAutoWorkerCommand>([released, &busy] {
                                    busy.set_value();
                                    released.wait();
                                }),
                                0);
        busy.get_future().wait();
        units.ConnectionEnded(unit);
        const int32_t pending = unit->GetPendingRemovalId();
        EXPECT_GE(pending, 0);
        units.ConnectionEnded(unit);
        EXPECT_EQ(unit->GetPendingRemovalId(), pending);
        EXPECT_EQ(worker.PendingCount(), 1u);
        release.set_value();

        ASSERT_TRUE(WaitFor([&] { return units.MySurfaces().Count() == 0; }));
        ASSERT_TRUE(WaitFor([&] { return unit->GetPendingRemovalId() == SurfaceInfo::kNoPendingRemoval; }));
        EXPECT_FALSE(unit->IsConnected());
        // Out of use, a late end of the same link queues nothing.
        units.ConnectionEnded(unit);
        EXPECT_EQ(unit->GetPendingRemovalId(), SurfaceInfo::kNoPendingRemoval);
        SurfaceInfo::DestroySurfaceResourcesPart2Main(unit);
        worker.Stop(false, true);
    }
    KyWorkQueue::SetQueue(0, nullptr);
    KyPublishGlobalAppLock(false);
}

}  // namespace
