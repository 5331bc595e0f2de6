// Discovery over the real DNS-SD daemon: a simulated unit announced by its
// announcer is found by the sniffer, its claim follows the link, and its
// service on the second type is the same unit. Runs in the test namespace.
#include "surfaceapp/units/SurfaceSniffer.h"

#include "platform/KyText.h"
#include "platform/KyThread.h"
#include "surfaceapp/hardware/HardwareAppHooks.h"
#include "surfaceapp/runtime/KyAppLock.h"
#include "surfaceapp/runtime/KyWorkerThread.h"
#include "surfaceapp/unitsim/SimAnnouncer.h"
#include "surfaceapp/unitsim/SimUnit.h"
#include "surfaceapp/unitsim/tests/WaitFor.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

namespace {

using UnitSimTest::WaitFor;

class PeerHooks : public HardwareAppHooks {
public:
    std::atomic<int> updates{0};
    void ProcessInfoReplyFromSurface(const std::shared_ptr<LinkedUnit>&) override {}
    void ConnectionEnded(const std::shared_ptr<LinkedUnit>&) override {}
    void MySurfacesChanged() override {}
    void HandleMACAddressMismatch(const std::shared_ptr<LinkedUnit>&) override {}
    void Alert(const std::string&, const std::string&, const std::string&, const std::string&) override {}
    void QueueAllSurfaceListUpdate(bool) override { ++updates; }
    void HandleNetworkServiceRemovalForSurface(const std::string& name) override
    {
        std::lock_guard<std::mutex> guard(mutex_);
        removed_.push_back(name);
    }
    int Removed(const std::string& name)
    {
        std::lock_guard<std::mutex> guard(mutex_);
        return int(std::count(removed_.begin(), removed_.end(), name));
    }

private:
    std::mutex mutex_;
    std::vector<std::string> removed_;
};

TEST(SurfaceDiscoveryPeerTest, AnnouncedSimulatorBecomesOneUnitWhoseClaimFollowsItsLink)
{
    setenv("AVAHI_COMPAT_NOWARN", "1", 1);
    KyWorkerThread worker("QV Worker Thread");
    worker.Start();
    KyWorkQueue::SetQueue(0, &worker);
    KyPublishGlobalAppLock(true);
    SetMainThreadId();
    auto hooks = std::make_shared<PeerHooks>();
    PublishHardwareAppHooks(hooks);
    {
        // A hardware address and a name of this run alone.
        const uint32_t pid = uint32_t(getpid());
        const std::array<uint8_t, 6> mac{0x02,        0x5A, uint8_t(pid >> 24), uint8_t(pid >> 16), uint8_t(pid >> 8),
                                         uint8_t(pid)};
        const std::string lmac = UnitSim::SimAnnouncer::MacText(mac);
        const std::string label = "Desk " + std::to_string(pid);
        const std::string instance = UnitSim::SimAnnouncer::InstanceName(2, label);

        UnitSim::SimAnnouncer announcer;
        UnitSim::SimUnit sim(2, [](const std::string&) {});
        sim.SetMac(mac);
        sim.SetName(label);
        sim.SetClaimHandlers(
            [&](const std::string& host, const std::array<uint8_t, 6>& hostMac) { announcer.Claim(host, hostMac); },
            [&] { announcer.Free(); });
        ASSERT_TRUE(sim.Start(0));
        ASSERT_TRUE(announcer.Announce(instance, sim.Port(), mac));
        // The same unit on the other type, and services that are no units.
        KyDNSServices others;
        others.Start();
        ASSERT_NE(others.Register(SurfaceSniffer::kProxyType, KyWideString(instance.c_str()), sim.Port(),
                                  {{"lmac", lmac}}, 0),
                  nullptr);
        ASSERT_NE(others.Register(SurfaceSniffer::kDeviceType, KyWideString(("ZI Ziv no lmac " + label).c_str()),
                                  sim.Port(), {{"hmac", lmac}}, 0),
                  nullptr);
        ASSERT_NE(others.Register(SurfaceSniffer::kDeviceType, KyWideString(("Foo " + label).c_str()), sim.Port(),
                                  {{"lmac", "02-00-00-00-00-01"}}, 0),
                  nullptr);

        QV2SurfaceList all;
        SurfaceSniffer sniffer(all);
        sniffer.Start();
        std::shared_ptr<SurfaceInfo> unit;
        ASSERT_TRUE(WaitFor([&] {
            unit = all.GetSurfaceByID("MAC:" + lmac);
            return unit->GetSerial() != SurfaceInfo::kNoSerial;
        }));
        EXPECT_EQ(unit->GetName(), instance);
        EXPECT_EQ(unit->GetClaimedBy(), "*available*");
        EXPECT_FALSE(unit->IsClaimed());

        // Connected and asked for its information, the unit names this
        // computer in its TXT record; at the link's end it is free again.
        ASSERT_EQ(unit->AllocConnection(unit, 0), kSurfaceConnected);
        unit->GetConnection()->SendInfoRequest();
        ASSERT_TRUE(WaitFor([&] { return unit->IsClaimed(); }));
        EXPECT_NE(unit->GetClaimedBy(), "*available*");
        unit->DestroySurfaceResourcesPart1Worker();
        ASSERT_TRUE(WaitFor([&] { return !unit->IsClaimed(); }));
        EXPECT_EQ(unit->GetClaimedBy(), "*available*");
        SurfaceInfo::DestroySurfaceResourcesPart2Main(unit);

        // Nothing else of this run became a unit.
        std::vector<std::shared_ptr<SurfaceInfo>> units;
        all.CopyUnderLock(units);
        EXPECT_EQ(std::count_if(units.begin(), units.end(),
                                [&](const auto& u) { return u->GetName().find(label) != std::string::npos; }),
                  1);

        // The simulator goes: its service's removal is reported.
        sim.Stop();
        announcer.Stop();
        others.Stop();
        ASSERT_TRUE(WaitFor([&] { return hooks->Removed(instance) >= 1; }));
        sniffer.Stop();
    }
    PublishHardwareAppHooks(nullptr);
    KyPublishGlobalAppLock(false);
    worker.Stop(false, true);
    KyWorkQueue::SetQueue(0, nullptr);
}

}  // namespace
