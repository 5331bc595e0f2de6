// Discovery over the real DNS-SD daemon: a simulated unit announced by its
// announcer is found by the sniffer, its claim follows the link, and its
// service on the second type is the same unit; a simulated unit on a
// loopback address and host name of its own is found at that address.
// Runs in the test namespace.
#include "surfaceapp/units/base/SurfaceSniffer.h"

#include "platform/KyText.h"
#include "platform/KyThread.h"
#include "surfaceapp/hardware/HardwareAppHooks.h"
#include "surfaceapp/runtime/KyAppLock.h"
#include "surfaceapp/runtime/KyWorkerThread.h"
#include "surfaceapp/units/UnitTypes.h"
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

// The worker queue, the global application lock and the hooks of the
// hardware layer, as the application has them.
class SurfaceDiscoveryPeerTest : public ::testing::Test {
protected:
    SurfaceDiscoveryPeerTest()
    {
        setenv("AVAHI_COMPAT_NOWARN", "1", 1);
        worker_.Start();
        KyWorkQueue::SetQueue(0, &worker_);
        KyPublishGlobalAppLock(true);
        SetMainThreadId();
        PublishHardwareAppHooks(hooks_);
    }
    ~SurfaceDiscoveryPeerTest() override
    {
        PublishHardwareAppHooks(nullptr);
        KyPublishGlobalAppLock(false);
        worker_.Stop(false, true);
        KyWorkQueue::SetQueue(0, nullptr);
    }

    KyWorkerThread worker_{"QV Worker Thread"};
    std::shared_ptr<PeerHooks> hooks_ = std::make_shared<PeerHooks>();
};

TEST_F(SurfaceDiscoveryPeerTest, AnnouncedSimulatorBecomesOneUnitWhoseClaimFollowsItsLink)
{
    const std::shared_ptr<PeerHooks>& hooks = hooks_;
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
        SurfaceSniffer sniffer(all, SurfaceUnits::Create);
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
}

// A transport unit's simulator is no simulated unit by its name: beside
// other units on 127.0.0.1 it takes a loopback address of its own, which
// its service names through a host name of its own.
TEST_F(SurfaceDiscoveryPeerTest, SimulatorOnAnAddressOfItsOwnIsFoundThere)
{
    const uint32_t pid = uint32_t(getpid());
    const std::array<uint8_t, 6> mac{0x02,        0x5B, uint8_t(pid >> 24), uint8_t(pid >> 16), uint8_t(pid >> 8),
                                     uint8_t(pid)};
    const KySocketAddress address(127, 77, uint8_t(pid >> 8), uint8_t(pid));
    const std::string host = "razev-discovery-" + std::to_string(pid) + ".local";
    const std::string instance = UnitSim::SimAnnouncer::InstanceName(4, "Deck " + std::to_string(pid));

    UnitSim::SimAnnouncer announcer;
    UnitSim::SimUnit sim(4, [](const std::string&) {});
    sim.SetMac(mac);
    ASSERT_FALSE(sim.Start(0, 0x0A000001)) << "no address outside 127.0.0.0/8";
    ASSERT_TRUE(sim.Start(0, address.GetAddress()));
    ASSERT_TRUE(announcer.Announce(instance, sim.Port(), mac, host, address));

    QV2SurfaceList all;
    SurfaceSniffer sniffer(all, SurfaceUnits::Create);
    sniffer.Start();
    std::shared_ptr<SurfaceInfo> unit;
    ASSERT_TRUE(WaitFor([&] {
        unit = all.GetSurfaceByID("MAC:" + UnitSim::SimAnnouncer::MacText(mac));
        return unit->GetSerial() != SurfaceInfo::kNoSerial;
    }));
    EXPECT_EQ(unit->GetType(), 4u);
    EXPECT_FALSE(unit->IsSimulated());
    EXPECT_EQ(unit->GetAddressText(false), address.ToString(false));
    ASSERT_EQ(unit->AllocConnection(unit, 0), kSurfaceConnected);
    ASSERT_TRUE(WaitFor([&] { return sim.Linked(); }));
    unit->DestroySurfaceResourcesPart1Worker();
    SurfaceInfo::DestroySurfaceResourcesPart2Main(unit);
    sim.Stop();
    announcer.Stop();
    sniffer.Stop();
}

}  // namespace
