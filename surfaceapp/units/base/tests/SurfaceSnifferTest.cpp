/*
 * Drives the sniffer through a fake DNS-SD library and checks what it leaves in the unit list and
 * which hook calls it makes. A test delivers browse, resolve and query results in the order a
 * service passes through them. The sniffer turns them into units in all_ and calls on the hooks,
 * which are recorded as strings. The deliveries are handled asynchronously, so a test waits for an
 * operation to start or a call to arrive before it checks a result.
 */
#include "surfaceapp/units/base/SurfaceSniffer.h"

#include "framework/tests/FakeDNSSD.h"
#include "surfaceapp/hardware/HardwareAppHooks.h"
#include "surfaceapp/units/UnitTypes.h"
#include "surfaceapp/unitsim/tests/WaitFor.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace {

using Kind = FakeDNSSD::Kind;
using UnitSimTest::WaitFor;

class DiscoveryHooks : public HardwareAppHooks {
public:
    void ProcessInfoReplyFromSurface(const std::shared_ptr<LinkedUnit>&) override {}
    void ConnectionEnded(const std::shared_ptr<LinkedUnit>&) override {}
    void MySurfacesChanged() override {}
    void HandleMACAddressMismatch(const std::shared_ptr<LinkedUnit>&) override {}
    void Alert(const std::string&, const std::string&, const std::string&, const std::string&) override {}
    // The flag is folded into the text, so one list shows both the order of the calls and whether
    // an update was for a new unit.
    void QueueAllSurfaceListUpdate(bool newUnit) override { Add(newUnit ? "update new" : "update"); }
    void HandleNetworkServiceRemovalForSurface(const std::string& name) override { Add("removed " + name); }

    // Returns a copy made under the lock, so a test can poll it while the sniffer is still adding
    // calls.
    std::vector<std::string> Calls()
    {
        std::lock_guard<std::mutex> guard(mutex_);
        return calls_;
    }

private:
    void Add(const std::string& call)
    {
        std::lock_guard<std::mutex> guard(mutex_);
        calls_.push_back(call);
    }
    std::mutex mutex_;
    std::vector<std::string> calls_;
};

// The sniffer over the fake DNS-SD library, browsing both unit types.
class SurfaceSnifferTest : public ::testing::Test {
protected:
    SurfaceSnifferTest()
    {
        // The hooks are published before Start, so no call from the sniffer can come too early to
        // be recorded.
        PublishHardwareAppHooks(hooks_);
        auto library = std::make_unique<FakeDNSSD>();
        // The raw pointer is taken before ownership moves to the sniffer. It, and the operations
        // it hands out, are used only while sniffer_ lives.
        fake_ = library.get();
        sniffer_ = std::make_unique<SurfaceSniffer>(all_, SurfaceUnits::Create, std::move(library));
        sniffer_->Start();
        const auto browses = fake_->Operations(Kind::Browse);
        EXPECT_EQ(browses.size(), 2u);
        // The two browses are told apart only by their starting order, which BrowsesBothUnitTypes
        // pins. With another count both pointers stay null.
        if (browses.size() == 2) {
            device_ = browses[0];
            proxy_ = browses[1];
        }
    }
    ~SurfaceSnifferTest() override
    {
        // The sniffer goes first, while the hooks are still published and the list it was given
        // still exists.
        sniffer_.reset();
        PublishHardwareAppHooks(nullptr);
    }

    // A service found, resolved with its TXT record, then given an address
    // (none for {}). Returns the service's TXT query.
    FakeDNSSD::Operation* Announce(FakeDNSSD::Operation* browse, const std::string& name, const KyTXTMap& txt,
                                   std::vector<uint8_t> ipv4 = {127, 0, 0, 1})
    {
        // Counted before the delivery, so the wait is for this service's resolve and not an
        // earlier one: with one resolve already started, it waits for the second.
        const size_t resolves = fake_->Operations(Kind::Resolve).size();
        fake_->DeliverBrowse(browse, kKyDNSSDFlagsAdd, 1, name, browse->type);
        EXPECT_TRUE(fake_->WaitStarted(Kind::Resolve, resolves + 1));
        FakeDNSSD::Operation* resolve = fake_->Last(Kind::Resolve);
        const size_t queries = fake_->Operations(Kind::Query).size();
        fake_->DeliverResolve(resolve, name + "." + browse->type + "local.", "unit.local.", htons(5000),
                              KyBuildTXTRecord(txt));
        // A resolve is followed by two queries, the address first and the TXT record second. If
        // two queries ran before, this service's are at indexes 2 and 3.
        EXPECT_TRUE(fake_->WaitStarted(Kind::Query, queries + 2));
        const auto all = fake_->Operations(Kind::Query);
        FakeDNSSD::Operation* address = all[queries];
        FakeDNSSD::Operation* txtQuery = all[queries + 1];
        // With no address the query stays open and unanswered, which is how a service still
        // waiting for its address is played.
        if (!ipv4.empty()) {
            fake_->DeliverQuery(address, kKyDNSSDFlagsAdd, kKyDNSSDTypeA, ipv4);
            EXPECT_TRUE(fake_->WaitProcessed(address));
        }
        return txtQuery;
    }
    void ChangeTXT(FakeDNSSD::Operation* txtQuery, const KyTXTMap& txt)
    {
        fake_->DeliverQuery(txtQuery, kKyDNSSDFlagsAdd, kKyDNSSDTypeTXT, KyBuildTXTRecord(txt));
        EXPECT_TRUE(fake_->WaitProcessed(txtQuery));
    }
    // Waits for at least that many calls, so a caller adds the number it expects to the count it
    // took beforehand.
    bool CallsReach(size_t count)
    {
        return WaitFor([&] { return hooks_->Calls().size() >= count; });
    }

    std::shared_ptr<DiscoveryHooks> hooks_ = std::make_shared<DiscoveryHooks>();
    QV2SurfaceList all_;
    FakeDNSSD* fake_ = nullptr;
    FakeDNSSD::Operation* device_ = nullptr;
    FakeDNSSD::Operation* proxy_ = nullptr;
    std::unique_ptr<SurfaceSniffer> sniffer_;
};

TEST_F(SurfaceSnifferTest, BrowsesBothUnitTypes)
{
    ASSERT_NE(proxy_, nullptr);
    EXPECT_EQ(device_->type, "_RazevProxyDevice._tcp.");
    EXPECT_EQ(proxy_->type, "_RazevProxy._tcp.");
    EXPECT_TRUE(sniffer_->IsRunning());
}

TEST_F(SurfaceSnifferTest, OneAddressOnBothTypesIsOneAvailableUnitWhoseClaimFollowsItsTXT)
{
    ASSERT_NE(proxy_, nullptr);
    const KyTXTMap free{{"lmac", "00-1a-2b-3c-4d-5e"}};
    FakeDNSSD::Operation* txt = Announce(device_, "ZI Ziv Sim (Desk A)", free);
    ASSERT_TRUE(CallsReach(1));
    // The resolve brought the TXT record without an address: only the
    // address completes the record, once.
    EXPECT_EQ(hooks_->Calls(), std::vector<std::string>{"update new"});
    ASSERT_EQ(all_.Count(), 1);
    std::shared_ptr<SurfaceInfo> unit = all_.GetAt(0);
    // The id is "MAC:" followed by the lmac text in capitals, although the record gave it in lower
    // case.
    EXPECT_EQ(unit->GetMACAddress(), "MAC:00-1A-2B-3C-4D-5E");
    EXPECT_EQ(unit->GetType(), 2u);
    EXPECT_TRUE(unit->IsSimulated());
    EXPECT_FALSE(unit->IsClaimed());
    EXPECT_EQ(unit->GetClaimedBy(), "*available*");
    EXPECT_EQ(unit->GetAddressText(false), "127.0.0.1");

    // The proxy service has the same name, lmac and address, so it joins the existing unit: a
    // plain update, and the count stays 1.
    const size_t before = hooks_->Calls().size();
    Announce(proxy_, "ZI Ziv Sim (Desk A)", free);
    ASSERT_TRUE(CallsReach(before + 1));
    EXPECT_EQ(hooks_->Calls().back(), "update");
    EXPECT_EQ(all_.Count(), 1);

    // A release is an update that may take the unit, as a new unit's is.
    struct Step {
        const char* name;
        KyTXTMap txt;
        bool claimed;
        const char* by;
        const char* call;
        // The running total after the step, not the step's own share: it stays 1 in the last row,
        // where nothing more is released.
        uint32_t releases;
    };
    // The rows build on one another and must keep their order. The second row has no host and
    // expects the name left by the first; the third is a release only because the second was
    // claimed. A record with hmac means claimed, one without it means free.
    const Step steps[] = {
        {"claimed",
         {{"lmac", "00-1a-2b-3c-4d-5e"}, {"hmac", "10-20-30-40-50-60"}, {"host", "studio-pc"}},
         true,
         "studio-pc",
         "update",
         0},
        {"claimed without a host keeps the name",
         {{"lmac", "00-1a-2b-3c-4d-5e"}, {"hmac", "10-20-30-40-50-60"}},
         true,
         "studio-pc",
         "update",
         0},
        {"freed", free, false, "*available*", "update new", 1},
        {"still free", free, false, "*available*", "update", 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const size_t calls = hooks_->Calls().size();
        // This is the TXT query of the device service; the proxy service's record is left as it
        // was announced.
        ChangeTXT(txt, step.txt);
        ASSERT_TRUE(CallsReach(calls + 1));
        EXPECT_EQ(hooks_->Calls().back(), step.call);
        EXPECT_EQ(unit->IsClaimed(), step.claimed);
        EXPECT_EQ(unit->GetClaimedBy(), step.by);
        EXPECT_EQ(unit->GetReleaseCount(), step.releases);
    }
    EXPECT_EQ(all_.Count(), 1);
}

TEST_F(SurfaceSnifferTest, ServicesThatAreNoUnitsMakeNone)
{
    struct Case {
        const char* name;
        KyTXTMap txt;
        std::vector<uint8_t> ipv4;
    };
    // Each row lacks one thing a unit needs: the lmac entry, a known name, an address, and an
    // address other than 0.0.0.0.
    const Case cases[] = {
        {"ZI Ziv (no lmac)", {{"hmac", "10-20-30-40-50-60"}}, {127, 0, 0, 1}},
        {"Foo Unit", {{"lmac", "00-00-00-00-00-01"}}, {127, 0, 0, 1}},
        {"ZI Ziv (no address yet)", {{"lmac", "00-00-00-00-00-02"}}, {}},
        {"ZI Ziv (address 0)", {{"lmac", "00-00-00-00-00-03"}}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
        Announce(device_, c.name, c.txt, c.ipv4);
    // Known to have run: a real unit after them is reported.
    Announce(device_, "VO Rizizavuv Evi", {{"lmac", "00-00-00-00-00-04"}});
    ASSERT_TRUE(CallsReach(1));
    // One call in all, the last service's: none of the four before it caused even a plain update.
    EXPECT_EQ(hooks_->Calls(), std::vector<std::string>{"update new"});
    ASSERT_EQ(all_.Count(), 1);
    // This service came through the same browse type and address as the simulated unit of the
    // earlier test, so the type and the simulated flag follow from its name.
    EXPECT_EQ(all_.GetAt(0)->GetType(), 4u);
    EXPECT_FALSE(all_.GetAt(0)->IsSimulated());
}

TEST_F(SurfaceSnifferTest, GoneServiceIsReportedByName)
{
    Announce(device_, "ZI Ziv (Desk B)", {{"lmac", "00-00-00-00-00-05"}});
    ASSERT_TRUE(CallsReach(1));
    // Flags without the add bit mean that the service has gone.
    fake_->DeliverBrowse(device_, 0, 1, "ZI Ziv (Desk B)", device_->type);
    // Calling back() needs a list that is not empty, which the wait for the first call has
    // ensured.
    ASSERT_TRUE(WaitFor([&] { return hooks_->Calls().back() == "removed ZI Ziv (Desk B)"; }));
    // Discovery keeps the unit: what a gone service means is the manager's.
    EXPECT_EQ(all_.Count(), 1);
}

}  // namespace
