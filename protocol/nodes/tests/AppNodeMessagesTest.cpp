// Two application nodes published through DNS-SD (the avahi-daemon of the
// test namespace): a surface node attaches to a processor node, then
// notifications, node messages and attribute changes travel both ways and
// reach the other side's client.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "dof_comm/IDOF_KyNodeLocal.h"
#include "framework/BonjORB.h"
#include "platform/tests/KyTestSettingsHome.h"
#include "protocol/core/KyAttributes.h"
#include "protocol/nodes/DOF_KyAppNode.h"
#include "protocol/nodes/tests/FakeNodeClient.h"

namespace {

class AppNodeMessagesTest : public ::testing::Test {
protected:
    AppNodeMessagesTest() { KyDOF::BonjORB::Create(); }
    ~AppNodeMessagesTest() override
    {
        surface.reset();
        processor.reset();
        KyDOF::BonjORB::Destroy();
    }

    void SetUp() override
    {
        processor = std::make_unique<DOF_KyAppNode>(processorClient);
        surface = std::make_unique<DOF_KyAppNode>(surfaceClient);
        ASSERT_EQ(processor->RegisterInstance(1005), 0) << "needs the test namespace's avahi-daemon";
        ASSERT_EQ(surface->RegisterInstance(1005), 0);
        processor->SetPersistenceID(u"Host/ProcApp");

        // What the client's node browser does: node-browser method 12, then
        // the surface node takes the processor node as its peer.
        auto proxy = std::make_shared<IDOF_KyNodeLocal>(processor->GetInstanceName());
        std::string instance;
        tString fullId;
        int32_t processorNodeId = 0;
        ASSERT_EQ(proxy->AttachToNode(surface->GetInstanceName(), u"surface-tuid", u"Desk", surface->GetNodeId(),
                                      "DeskClass", "DeskType", instance, fullId, processorNodeId),
                  0);
        EXPECT_EQ(fullId, u"Host/ProcApp");
        EXPECT_EQ(processorNodeId, processor->GetNodeId());
        ASSERT_EQ(surface->AttachToProcessorNode(proxy, fullId, processorNodeId), 0);
    }

    KyTestSettingsHome settings;
    FakeNodeClient processorClient;
    FakeNodeClient surfaceClient;
    std::unique_ptr<DOF_KyAppNode> processor;
    std::unique_ptr<DOF_KyAppNode> surface;
};

TEST_F(AppNodeMessagesTest, AttachMakesTheSurfaceNodeAndTellsTheProcessorNode)
{
    EXPECT_EQ(surface->GetNodeKind(), DOF_KyNodeBrowser::kKindSurface);
    EXPECT_FALSE(surface->IsProcessorSide());
    int32_t peer = 0;
    EXPECT_EQ(surface->Attributes().GetAttribute(96, peer), 0);
    EXPECT_EQ(peer, processor->GetNodeId());
    std::shared_ptr<IDOF_KyNodeLocal> proxy;
    EXPECT_TRUE(surface->FindPeerProxy(processor->GetNodeId(), proxy));
    EXPECT_FALSE(surface->FindPeerProxy(processor->GetNodeId() + 1, proxy));

    // Attribute 96 was set with notification: the processor node receives it
    // as node message 10.
    const std::optional<RecordedNodeEvent> change = processorClient.WaitForEvent(1);
    ASSERT_TRUE(change.has_value());
    EXPECT_EQ(change->change->intKey, 96u);
    EXPECT_EQ(change->change->intValue, processor->GetNodeId());
}

TEST_F(AppNodeMessagesTest, ProcessorNodeMessagesReachTheSurfaceNodesClient)
{
    processor->SetBankingOffset(3, -4);
    processor->PostRazevSettings(false);
    const int32_t values[3] = {7, 8, 9};
    processor->SendTestEventToAssignedNodes(values);
    processor->SendEventToAssignedNodes(60, 1, 2);
    processor->DoSendNotificationToSurfaceNode(5);

    const std::optional<RecordedNodeEvent> banking = surfaceClient.WaitForEvent(50);
    ASSERT_TRUE(banking.has_value());
    EXPECT_EQ(banking->ints, (std::vector<int32_t>{3, -4}));
    const std::optional<RecordedNodeEvent> preferences = surfaceClient.WaitForEvent(49);
    ASSERT_TRUE(preferences.has_value());
    EXPECT_EQ(preferences->ints, std::vector<int32_t>{0});
    const std::optional<RecordedNodeEvent> test = surfaceClient.WaitForEvent(55);
    ASSERT_TRUE(test.has_value() && test->testEvent.has_value());
    EXPECT_EQ(test->testEvent->values[1], 8);
    const std::optional<RecordedNodeEvent> event = surfaceClient.WaitForEvent(60);
    ASSERT_TRUE(event.has_value());
    EXPECT_EQ(event->ints, (std::vector<int32_t>{1, 2}));
    EXPECT_TRUE(surfaceClient.WaitForEvent(5).has_value());
}

TEST_F(AppNodeMessagesTest, SurfaceNodeMessagesReachItsPeerOnly)
{
    // A surface node has no attached nodes: this reaches nobody (had it gone
    // to the peer, it would arrive before what follows on the same link).
    surface->SetBankingOffset(1, 1);
    surface->SendEventToAssignedNodes(61, 5, 6);
    DOF_RAZEV_Types::BackdoorSendData record;
    record.texts = {u"relation"};
    surface->SendRelMgrEventToAssignedNodes(15, record, 0);
    surface->DoSendNotificationToProcessorNode(26);

    const std::optional<RecordedNodeEvent> event = processorClient.WaitForEvent(61);
    ASSERT_TRUE(event.has_value());
    EXPECT_EQ(event->ints, (std::vector<int32_t>{5, 6}));
    ASSERT_TRUE(processorClient.WaitForRelationship(1));
    EXPECT_EQ(processorClient.RelationshipMessages()[0], std::make_pair(15, record));
    EXPECT_TRUE(processorClient.WaitForEvent(26).has_value());
    for (const RecordedNodeEvent& seen : processorClient.Events())
        EXPECT_NE(seen.event, 50);
}

TEST_F(AppNodeMessagesTest, NotifiedAttributeChangesAreMirroredOnTheOtherSide)
{
    // The surface node heard of attribute 95 first (the attach sends it).
    processor->Attributes().SetAttribute(tString(u"Scene"), tString(u"Verse"), 1);
    const std::vector<RecordedNodeEvent> atSurface = surfaceClient.WaitForEvents(1, 2);
    ASSERT_EQ(atSurface.size(), 2u);
    EXPECT_EQ(atSurface[0].change->intKey, 95u);
    EXPECT_EQ(atSurface[1].change->keyText, u"Scene");
    EXPECT_EQ(atSurface[1].change->keyIsString, 1);
    tString scene;
    EXPECT_EQ(surface->Attributes().GetAttribute(tString(u"Scene"), scene), 0);
    EXPECT_EQ(scene, u"Verse");

    // The processor node heard of attribute 96 first (the attach).
    surface->Attributes().SetAttribute2(120, 33, true);
    const std::vector<RecordedNodeEvent> atProcessor = processorClient.WaitForEvents(1, 2);
    ASSERT_EQ(atProcessor.size(), 2u);
    EXPECT_EQ(atProcessor[1].change->intKey, 120u);
    int32_t value = 0;
    EXPECT_EQ(processor->Attributes().GetAttribute(120, value), 0);
    EXPECT_EQ(value, 33);
}

// The processor node goes while the surface node keeps sending: its receive
// threads stop before any part of it is taken apart, so no message reaches a
// half-destroyed node (under ASan: a clean run).
TEST_F(AppNodeMessagesTest, ANodeGoesCleanlyWhileItsPeerKeepsSending)
{
    ASSERT_TRUE(surfaceClient.WaitForEvent(1).has_value());  // the link is up
    std::atomic<bool> stop{false};
    std::atomic<int> sent{0};
    std::thread sender([&] {
        while (!stop) {
            surface->SendEventToAssignedNodes(62, sent++, 0);
            surface->DoSendNotificationToProcessorNode(26);
        }
    });
    ASSERT_TRUE(processorClient.WaitForEvent(62).has_value());
    processor.reset();
    const int sentWhenGone = sent;
    while (sent < sentWhenGone + 100)
        std::this_thread::yield();
    stop = true;
    sender.join();
}

}  // namespace
