// The user's workstations over the namespace's DNS-SD daemon, with the
// simulated workstation: a workstation is listed only once DNS-SD has found
// it, once; its link binds it to this process's service, asks whether it is
// bound and unbinds it; the search for a host id finds the workstation that
// advertises it. The workstation contexts by host id connect to it, and
// their injectors reach its key and mouse injectors, also once connected
// again, while an injector held from before sends nothing; the list of
// available workstations shows it until it goes. Runs inside the test
// namespace.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "dof_comm/tests/OwnHostId.h"
#include "dof_comm/tests/ProbeProcess.h"
#include "framework/BonjORB.h"
#include "platform/KyNetworkAdapter.h"
#include "platform/KyText.h"
#include "surfaceapp/app/CSurfaceNetworkService.h"
#include "surfaceapp/app/CWorkstationList.h"
#include "surfaceapp/app/src/CWorkstationContext.h"
#include "surfaceapp/runtime/KyAppLock.h"
#include "surfaceapp/runtime/KyWorkQueue.h"
#include "surfaceapp/service/include/DOF_QV2.h"

namespace {

constexpr int kDeadlineMilliseconds = 10000;
// Another computer's host id, of this test program alone.
const std::string kSimHostId = TestHostId(0x45);

class WorkstationListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KyDOF::BonjORB::Create();
        service_ = std::make_unique<CSurfaceNetworkService>();
        const std::string name = "wslist" + std::to_string(getpid());
        sim_ = std::make_unique<ProbeProcess>(std::vector<std::string>{"--host-id", kSimHostId, "--name", name},
                                              std::vector<std::string>{}, RAZEV_WORKSTATION_SIM_PATH, true);
        ASSERT_FALSE(SimLine("\"kind\":\"ready\"").empty());
        simInstance_ = "RAZEV_Workstation " + name;
        // Found once DNS-SD has reported and resolved it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDeadlineMilliseconds);
        while (!Found() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_TRUE(Found()) << simInstance_;
    }
    void TearDown() override
    {
        CWorkstationContext::ClearAll();
        sim_.reset();
        service_.reset();
        KyDOF::BonjORB::Destroy();
    }

    bool Found()
    {
        for (const CFoundWorkstation& found : CWorkstationList::FindAll()) {
            if (found.instanceName == simInstance_ && found.hostId == kSimHostId)
                return true;
        }
        return false;
    }
    // The next line of the workstation that holds the text, or empty.
    std::string SimLine(const std::string& text) { return sim_->WaitForLineWith(text, kDeadlineMilliseconds); }

    std::unique_ptr<CSurfaceNetworkService> service_;
    std::unique_ptr<ProbeProcess> sim_;
    std::string simInstance_;
};

TEST_F(WorkstationListTest, ListsFoundWorkstationsOnceAndLinksThem)
{
    CWorkstationList list;
    EXPECT_FALSE(list.Add("RAZEV_Workstation nobody")) << "DNS-SD has not found it";
    ASSERT_TRUE(list.Add(simInstance_));
    EXPECT_FALSE(list.Add(simInstance_)) << "listed already";
    EXPECT_EQ(list.NextKey(""), simInstance_);
    EXPECT_EQ(list.NextKey(simInstance_), "");

    KyScopedLock global(KyGlobalAppLock());
    QVWorkstationContext* context = list.Find(simInstance_);
    ASSERT_NE(context, nullptr);
    EXPECT_FALSE(context->IsConnectedAndBound());
    const std::string ours = service_->Service().GetInstanceName();
    EXPECT_TRUE(context->Bind(ours));
    EXPECT_NE(SimLine("\"method\":\"BindToQV\"").find("\"bound\":true"), std::string::npos);
    EXPECT_TRUE(context->IsConnectedAndBound());
    EXPECT_EQ(context->HostName(), KyGetHostName()) << "as the workstation tells it";
    context->Unbind();
    EXPECT_FALSE(SimLine("\"method\":\"UnbindFromQV\"").empty());

    list.Remove(simInstance_);
    EXPECT_EQ(list.Find(simInstance_), nullptr);
}

TEST_F(WorkstationListTest, SearchForAHostIdFindsTheWorkstationThatAdvertisesIt)
{
    EXPECT_EQ(service_->BindLocalWorkstation("02-00-5E-00-00-01"), CNetworkService::kLocalWorkstationNotFound);
    // Found: listed among the user's workstations and bound, which leaves
    // the workstation alone while no node manager exists.
    EXPECT_EQ(service_->BindLocalWorkstation(kSimHostId), 0);
    KyScopedLock global(KyGlobalAppLock());
    EXPECT_EQ(service_->Service().BoundKey(), "");
    EXPECT_NE(service_->Service().RemoveWorkstation(simInstance_), DOF_QV2::kNoContext) << "it was listed";
}

TEST_F(WorkstationListTest, TheInjectorOfAConnectedWorkstationReachesItsInjectors)
{
    ASSERT_TRUE(CWorkstationContext::ConnectWorkstation(kSimHostId));
    EXPECT_FALSE(SimLine("\"method\":\"GetKeyInjectorIndex\"").empty());
    CWorkstationContext& context = CWorkstationContext::FindContext(kSimHostId);
    EXPECT_TRUE(context.IsContextConnected());
    EXPECT_EQ(context.InstanceId(), simInstance_);
    EXPECT_EQ(context.GetWorkstationNameA(), KyNarrowString(KyGetHostName()));
    EXPECT_EQ(context.RemoteKind(), 2) << "the workstation's revision";
    const std::shared_ptr<CInjector> injector = context.Injector();
    ASSERT_FALSE(injector->IsNullInjector());

    struct Case {
        std::function<void(CInjector&)> send;
        std::string expected;  // the start of the workstation's line after "call"
    };
    const std::vector<Case> cases = {
        {[](CInjector& i) { i.InjectKeyEvent(true, 0x41, 1, 7); },
         R"("object":"keys","method":"InjectKeyUp","number":2,"key":{"vk":65,"flags":1,"extra":7})"},
        {[](CInjector& i) { i.InjectKeyEvent(false, 0x0D, 0, 0); },
         R"("object":"keys","method":"InjectKeyDown","number":3,"key":{"vk":13,"flags":0,"extra":0})"},
        {[](CInjector& i) { i.SyncToggleKeysState(1, 0, 2); },
         R"("object":"keys","method":"SyncToggleKeysState","number":0,"caps":true,"num":false,"scroll":true)"},
        {[](CInjector& i) {
             i.InjectKeySequence({CKeyRecord{0, 5, 0, 0x11}, CKeyRecord{CKeyRecord::kRelease, 0, 9, 0x11}});
         },
         R"("object":"keys","method":"InjectKeySequence","number":1,)"
         R"("keys":[{"vk":17,"flags":0,"extra":5},{"vk":17,"flags":2,"extra":0}])"},
        {[](CInjector& i) { i.SendKeyMethod4(); }, R"("object":"keys","method":"ResetKeys","number":4)"},
        {[](CInjector& i) { i.InjectMouseEvent(uint32_t(-3), 4, 0x800, uint32_t(-120)); },
         R"("object":"mouse","method":"InjectMouseEvent","number":0,"x":-3,"y":4,"flags":2048,"data":-120)"},
        {[](CInjector& i) { i.SetMouseDoubleClickSpeed(500); },
         R"("object":"mouse","method":"SetMouseDoubleClickSpeed","number":1,"speed":500)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        c.send(*injector);
        const std::string line = SimLine("\"kind\":\"call\"");
        EXPECT_NE(line.find(c.expected), std::string::npos) << line;
    }

    // The current workstation's injector is the one the key commands use.
    CWorkstationContext::SetCurrentWorkstation(kSimHostId);
    EXPECT_EQ(context.KeyContext().GetInjector(), injector);
    EXPECT_EQ(GetCurrentWorkstationInjector(), injector);
    std::string next = "stale";
    CWorkstationContext::NextWorkstationName(CWorkstationContext::CurrentWorkstation(), next, kSimHostId);
    EXPECT_EQ(next, "") << "the only workstation";
    EXPECT_TRUE(CWorkstationContext::ConnectWorkstation(kSimHostId)) << "connected already";
}

TEST_F(WorkstationListTest, AContextConnectedAgainHasANewInjectorAndTheHeldOneSendsNothing)
{
    ASSERT_TRUE(CWorkstationContext::ConnectWorkstation(kSimHostId));
    CWorkstationContext::SetCurrentWorkstation(kSimHostId);
    CWorkstationContext& context = CWorkstationContext::FindContext(kSimHostId);
    // The ways a registered context gets its link again: over the module it
    // holds, or after a disconnect, through the registry.
    struct Way {
        const char* name;
        std::function<bool()> reconnect;
    };
    const std::vector<Way> ways = {
        {"connected over its module", [&] { return context.Connect(); }},
        {"disconnected, then connected through the registry",
         [&] {
             context.Disconnect();
             EXPECT_TRUE(context.Injector()->IsNullInjector());
             EXPECT_FALSE(context.IsContextConnected());
             return CWorkstationContext::ConnectWorkstation(kSimHostId);
         }},
    };
    uint32_t key = 0x41;
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        const std::shared_ptr<CInjector> held = context.Injector();
        ASSERT_FALSE(held->IsNullInjector());
        ASSERT_TRUE(way.reconnect());
        EXPECT_TRUE(context.IsContextConnected());
        const std::shared_ptr<CInjector> again = context.Injector();
        ASSERT_FALSE(again->IsNullInjector());
        EXPECT_NE(again, held);
        EXPECT_EQ(context.KeyContext().GetInjector(), again);
        // The held injector's module is gone: it must not reach for it, and
        // only the new one's key arrives.
        held->InjectKeyEvent(false, key, 0, 0);
        held->InjectMouseEvent(1, 1, 0, 0);
        again->InjectKeyEvent(false, key + 1, 0, 0);
        const std::string line = SimLine("\"method\":\"InjectKeyDown\"");
        EXPECT_NE(line.find("\"vk\":" + std::to_string(key + 1) + ","), std::string::npos) << line;
        key += 2;
    }
    EXPECT_EQ(GetCurrentWorkstationInjector(), context.Injector()) << "the key commands' slot follows the registry";
}

TEST_F(WorkstationListTest, AConnectedContextBindsTheSurfaceAndUnbindsIt)
{
    ASSERT_TRUE(CWorkstationContext::ConnectWorkstation(kSimHostId));
    CWorkstationContext& context = CWorkstationContext::FindContext(kSimHostId);
    EXPECT_EQ(context.IsConnected(), 0) << "no surface bound yet";
    EXPECT_FALSE(context.UnbindSurface()) << "nothing to unbind";
    KyScopedLock global(KyGlobalAppLock());
    ASSERT_TRUE(context.Bind(service_->Service().GetInstanceName()));
    EXPECT_NE(SimLine("\"method\":\"BindToQV\"").find("\"bound\":true"), std::string::npos);
    EXPECT_TRUE(context.IsBound());
    EXPECT_EQ(context.IsConnected(), 1);
    EXPECT_TRUE(context.UnbindSurface());
    EXPECT_FALSE(SimLine("\"method\":\"UnbindFromQV\"").empty());
    EXPECT_FALSE(context.IsBound());
}

TEST_F(WorkstationListTest, AProbeReachesTheWorkstationWithoutRegisteringIt)
{
    EXPECT_TRUE(CWorkstationContext::ProbeWorkstation(kSimHostId));
    EXPECT_TRUE(CWorkstationContext::FindContext(kSimHostId).GetHostId().empty());
    std::string instance;
    EXPECT_TRUE(findWorkstationInstanceID(kSimHostId, instance));
    EXPECT_EQ(instance, simInstance_);
}

TEST_F(WorkstationListTest, TheAvailableListShowsTheWorkstationUntilItGoes)
{
    // Other tests' workstations may come and go meanwhile: only this one's
    // record is looked at.
    WSList list;
    const auto ours = [&list]() -> std::shared_ptr<RazevWSInfo> {
        std::vector<std::shared_ptr<RazevWSInfo>> items;
        list.CopyUnderLock(items);
        size_t found = 0;
        std::shared_ptr<RazevWSInfo> record;
        for (const auto& item : items) {
            if (item->hostId == kSimHostId) {
                ++found;
                record = item;
            }
        }
        EXPECT_LE(found, 1u) << "one record per host id";
        return record;
    };
    EXPECT_FALSE(list.UpdateListWithAllAvailable()) << "an update that only adds";
    const std::shared_ptr<RazevWSInfo> sim = ours();
    ASSERT_NE(sim, nullptr);
    EXPECT_EQ(sim->backendVersion, "2.6");
    EXPECT_EQ(sim->instanceId, simInstance_);
    EXPECT_EQ(sim->hostName.find(".local."), std::string::npos) << sim->hostName;
    EXPECT_FALSE(sim->hostName.empty());
    EXPECT_TRUE(sim->present);
    EXPECT_TRUE(sim->reachable);
    EXPECT_FALSE(sim->IsLocalHost()) << "not the current workstation";
    list.UpdateListWithAllAvailable();
    EXPECT_EQ(ours(), sim) << "a record that stays is kept";
    ASSERT_TRUE(CWorkstationContext::ConnectWorkstation(kSimHostId));
    CWorkstationContext::SetCurrentWorkstation(kSimHostId);
    EXPECT_TRUE(sim->IsLocalHost()) << "the current workstation";
    CWorkstationContext::SetCurrentWorkstation("");
    EXPECT_FALSE(sim->IsLocalHost());

    sim_.reset();
    bool gone = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDeadlineMilliseconds);
    while (!gone && std::chrono::steady_clock::now() < deadline) {
        const bool removed = list.UpdateListWithAllAvailable();
        gone = ours() == nullptr;
        if (gone)
            EXPECT_TRUE(removed) << "the update that removed it says so";
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(gone);
}

}  // namespace
