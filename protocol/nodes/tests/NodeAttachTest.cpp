// Publishing a node and attaching surface nodes to it. The processor node is
// reached over TCP; the attaching surface node is published through DNS-SD
// (the avahi-daemon of the test namespace), so the processor node's proxy to
// it is a real one. Publishing without a daemon gives up in bounded time.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "dof_comm/IDOF_KyNodeLocal.h"
#include "dof_comm/KyNodeService.h"
#include "framework/BonjORB.h"
#include "framework/tests/FakeBroker.h"
#include "protocol/core/KyAttributes.h"
#include "protocol/core/KyStatus.h"
#include "protocol/nodes/tests/NodeBrowserLink.h"

namespace {

class NodeAttachTest : public NodeBrowserLink {
protected:
    NodeAttachTest() { KyDOF::BonjORB::Create(); }
    ~NodeAttachTest() override
    {
        surface.reset();
        KyDOF::BonjORB::Destroy();
    }

    void SetUp() override
    {
        NodeBrowserLink::SetUp();
        surface = std::make_unique<TestNode>(surfaceClient, 0x7777);
        ASSERT_EQ(surface->RegisterInstance(1005), 0) << "needs the test namespace's avahi-daemon";
        node.Attributes().SetAttribute(4, tString(u"Host/ProcApp"), 0);
    }

    int32_t Attach(const tString& tuid, const tString& persistenceId, int32_t nodeId, std::string& instance,
                   tString& fullId, int32_t& processorNodeId)
    {
        return proxy.AttachToNode(surface->GetInstanceName(), tuid, persistenceId, nodeId, "DeskClass", "DeskType",
                                  instance, fullId, processorNodeId);
    }
    int32_t Attach(const tString& tuid, const tString& persistenceId, int32_t nodeId)
    {
        std::string instance;
        tString fullId;
        int32_t processorNodeId = 0;
        return Attach(tuid, persistenceId, nodeId, instance, fullId, processorNodeId);
    }
    std::vector<std::string> AttachedIds()
    {
        std::vector<std::string> ids;
        for (const KyAttachedNode& a : node.Attached())
            ids.push_back(KyNarrowString(a.persistenceId) + ":" + std::to_string(a.nodeId));
        return ids;
    }

    FakeNodeClient surfaceClient;
    std::unique_ptr<TestNode> surface;
};

TEST_F(NodeAttachTest, PublishedNodeCarriesItsHostIdInItsName)
{
    const std::string& name = surface->GetInstanceName();
    EXPECT_EQ(name.rfind(std::string(KyDOF::kNodeBrowserServiceType) + " " + KyDOF::KyHostId() + " ", 0), 0u) << name;
    EXPECT_EQ(surface->GetHostId(), KyDOF::KyHostId());
    EXPECT_FALSE(surface->GetHostName().empty());
    EXPECT_TRUE(surface->Module().UsesSharedLock());
    // Publishing again replaces the first registration.
    ASSERT_EQ(surface->RegisterInstance(1005), 0);
    IDOF_KyNodeLocal again(surface->GetInstanceName());
    int32_t count = -1;
    EXPECT_EQ(again.GetContainedProcessorCount(count), 0);
    EXPECT_EQ(count, 0);
}

TEST_F(NodeAttachTest, AttachRecordsTheNodeAndStartsItsUpkeep)
{
    std::string instance;
    tString fullId;
    int32_t processorNodeId = 0;
    ASSERT_EQ(Attach(u"tuid-1", u"Unit", 0x10, instance, fullId, processorNodeId), 0);
    EXPECT_EQ(fullId, u"Host/ProcApp");
    EXPECT_EQ(processorNodeId, kNodeId);
    EXPECT_EQ(instance, node.GetInstanceName());
    const KyAttachedNodes attached = node.Attached();
    ASSERT_EQ(attached.size(), 1u);
    EXPECT_EQ(attached[0].tuid, u"tuid-1");
    EXPECT_EQ(attached[0].nodeId, 0x10);
    ASSERT_NE(attached[0].proxy, nullptr);
    EXPECT_NE(attached[0].proxy->GetClientModule(), nullptr) << "the record's proxy reaches the surface node";
    EXPECT_EQ(node.Calls(),
              (std::vector<std::string>{"testConnection tuid-1", "DoSendAllTables tuid-1", "DoSendKnobMapSets tuid-1 0",
                                        "RemoteSetAllMeterInfo", "EnableHeartbeat 1"}));
    const std::vector<RecordedNodeEvent> events = client.Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].event, DOF_KyNodeBrowser::kEVT_NODE_SurfaceID);
    EXPECT_EQ(events[0].first, "DeskClass");
    EXPECT_EQ(events[0].second, "DeskType");
}

TEST_F(NodeAttachTest, RefusedFrozenAndAcceptedAttaches)
{
    node.frozenMark = true;
    EXPECT_EQ(Attach(u"t", u"Unit", 1), KyStatus::kAttachWhileFrozen);
    EXPECT_TRUE(client.Events().empty()) << "a frozen node does not ask its client";
    node.frozenMark = false;
    client.Answer(DOF_KyNodeBrowser::kEVT_NODE_SurfaceID, {44, 7});
    EXPECT_EQ(Attach(u"t", u"Unit", 1), KyStatus::kAttachRefused);
    EXPECT_TRUE(node.Attached().empty());
    EXPECT_EQ(Attach(u"t", u"Unit", 1), 0) << "an answer other than 44 accepts";
    EXPECT_EQ(node.Attached().size(), 1u);
}

TEST_F(NodeAttachTest, ReattachReplacesOnlyTheSameWholePersistenceId)
{
    ASSERT_EQ(Attach(u"t2", u"Unit2", 2), 0);
    ASSERT_EQ(Attach(u"t1", u"Unit", 1), 0);
    EXPECT_EQ(AttachedIds(), (std::vector<std::string>{"Unit2:2", "Unit:1"})) << "\"Unit\" leaves \"Unit2\" alone";
    ASSERT_EQ(Attach(u"t1", u"Unit", 3), 0);
    EXPECT_EQ(AttachedIds(), (std::vector<std::string>{"Unit2:2", "Unit:3"}));
    // The earlier attachment was told to stop its updates through its proxy.
    ASSERT_TRUE(surface->WaitForCalls(1));
    EXPECT_EQ(surface->Calls(), (std::vector<std::string>{"StopPeriodicUpdates"}));
    surface->ClearCalls();
    ASSERT_EQ(Attach(u"t2", u"Unit2", 4), 0);
    EXPECT_EQ(AttachedIds(), (std::vector<std::string>{"Unit:3", "Unit2:4"}));
    ASSERT_TRUE(surface->WaitForCalls(1));
    EXPECT_EQ(surface->Calls(), (std::vector<std::string>{"StopPeriodicUpdates"}));
}

TEST_F(NodeAttachTest, DetachingTheLastNodeClearsAttribute97)
{
    ASSERT_EQ(Attach(u"a", u"A", 1), 0);
    ASSERT_EQ(Attach(u"b", u"B", 2), 0);
    node.Attributes().SetAttribute(97, 1, 0);
    node.ClearCalls();
    EXPECT_EQ(proxy.DetachFromNode(1, true), 0);
    int32_t value = -1;
    node.Attributes().GetAttribute(97, value);
    EXPECT_EQ(value, 1) << "one node is still attached";
    EXPECT_EQ(proxy.RemoteUnassignByFullPersistenceIDW(u"B", false), 0);
    EXPECT_TRUE(node.Attached().empty());
    node.Attributes().GetAttribute(97, value);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(node.Calls(), (std::vector<std::string>{"Unassign 1 1 0", "Unassign 2 0 1", "StopPeriodicUpdates"}));
    EXPECT_EQ(proxy.RemoteUnassignByFullPersistenceIDW(u"B", false), 0) << "nothing left to detach";
}

TEST_F(NodeAttachTest, RemoteUnassignNotifiesEveryAttachedNode)
{
    ASSERT_EQ(Attach(u"a", u"A", 1), 0);
    EXPECT_EQ(proxy.RemoteUnassign("", false), 0);
    EXPECT_EQ(proxy.RemoteUnassign("", true), 0);
    ASSERT_TRUE(surfaceClient.WaitForEvents(1));
    EXPECT_EQ(surfaceClient.Events()[0].event, 13);
    EXPECT_EQ(surfaceClient.Events().size(), 1u);
}

// The fake DNS-SD daemon confirms the count-th registration once it is made;
// its name.
std::string ConfirmRegistration(FakeBroker& broker, size_t count)
{
    for (int i = 0; i < 500; ++i) {
        const auto registrations = broker.fake->Operations(FakeDNSSD::Kind::Register);
        if (registrations.size() >= count) {
            const std::string name = registrations[count - 1]->name;
            broker.Confirm(name, name);
            return name;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::string();
}

TEST(NodePublication, GivesUpWhenUnconfirmedAndPublishesWithItsTxtNextTime)
{
    FakeBroker broker;  // plays a DNS-SD daemon that answers only the second time
    FakeNodeClient client;
    TestNode node(client, 3);
    EXPECT_EQ(node.RegisterInstance(1005), KyStatus::kNotInThisState);
    EXPECT_TRUE(node.GetInstanceName().empty());

    auto confirmed = std::async(std::launch::async, [&] { return ConfirmRegistration(broker, 2); });
    EXPECT_EQ(node.RegisterInstance(1005), 0);
    const std::string name = confirmed.get();
    EXPECT_EQ(node.GetInstanceName(), name);
    EXPECT_EQ(name.rfind(std::string(KyDOF::kNodeBrowserServiceType) + " " + KyDOF::KyHostId() + " ", 0), 0u) << name;
    KyTXTMap txt = broker.RegisteredTxt(name);
    EXPECT_EQ(txt["Host_ID"], KyDOF::KyHostId());
    EXPECT_EQ(txt["Razev_BE_Ver"], "2");
}

}  // namespace
