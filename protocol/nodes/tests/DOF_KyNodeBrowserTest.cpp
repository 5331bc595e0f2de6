// The node-browser methods of a node through a real proxy and stub over TCP:
// the lists of processors and surfaces, data blocks and their refusals,
// freezing and thawing, notifications, node messages and process
// information.
#include <gtest/gtest.h>

#include <memory>

#include "platform/KyProcess.h"
#include "protocol/core/ImplKyObject.h"
#include "protocol/core/KyStatus.h"
#include "protocol/nodes/tests/NodeBrowserLink.h"

using DOF_RAZEV_Types::tRemoteHandleSpec;

namespace {

using NodeBrowserTest = NodeBrowserLink;

// The two lists answer alike; each case reaches one of them.
struct ListCase {
    const char* name;
    bool surfaces;
};

class ContainedObjectsTest : public NodeBrowserLink, public ::testing::WithParamInterface<ListCase> {
protected:
    void Add(ImplKyObject& object, uint32_t index, uint32_t serial)
    {
        KyRegisteredObject record{nullptr, &object, index, serial};
        if (GetParam().surfaces)
            node.AddSurface(record);
        else
            node.AddProcessor(record);
    }
    int32_t Count(int32_t& count)
    {
        return GetParam().surfaces ? proxy.GetContainedSurfaceCount(count) : proxy.GetContainedProcessorCount(count);
    }
    int32_t One(int32_t index, tRemoteHandleSpec& handle)
    {
        return GetParam().surfaces ? proxy.GetOneContainedSurface(index, handle)
                                   : proxy.GetOneContainedProcessor(index, handle);
    }
    int32_t All(int32_t& count, std::vector<tRemoteHandleSpec>& handles)
    {
        return GetParam().surfaces ? proxy.GetAllContainedSurfaces(count, handles)
                                   : proxy.GetAllContainedProcessors(count, handles);
    }
    int32_t Handles(int32_t& count, std::vector<tRemoteHandleSpec>& handles)
    {
        return GetParam().surfaces ? proxy.GetSurfaceHandles(count, handles)
                                   : proxy.GetProcessorHandles(count, handles);
    }
};

TEST_P(ContainedObjectsTest, EmptyListsAnswer20ExceptTheCountsAndNodeMethods10And11)
{
    int32_t count = -1;
    EXPECT_EQ(Count(count), 0);
    EXPECT_EQ(count, 0);
    tRemoteHandleSpec handle;
    EXPECT_EQ(One(0, handle), KyStatus::kNotFound);
    std::vector<tRemoteHandleSpec> handles;
    count = -1;
    EXPECT_EQ(All(count, handles), KyStatus::kNotFound);
    EXPECT_EQ(count, 0);
    count = -1;
    EXPECT_EQ(Handles(count, handles), 0);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(handles.empty());
}

TEST_P(ContainedObjectsTest, HandlesOfRegisteredObjectsAndIndexesOutsideTheListRefused)
{
    ImplKyObject first(ImplKyObject::kObjectAttributeFlags);
    ImplKyObject second(ImplKyObject::kObjectAttributeFlags);
    first.AttachNode(nullptr, 0);
    Add(first, 3, 30);
    Add(second, 4, 40);

    int32_t count = 0;
    EXPECT_EQ(Count(count), 0);
    EXPECT_EQ(count, 2);
    for (int32_t index : {-1, -2147483647 - 1, 2, 1000}) {
        tRemoteHandleSpec handle = tRemoteHandleSpec::Make(9, 9, 9);
        EXPECT_EQ(One(index, handle), KyStatus::kOutOfRange) << "index " << index;
        EXPECT_EQ(handle, tRemoteHandleSpec{}) << "the stub starts the output empty and nothing was read";
    }
    tRemoteHandleSpec handle;
    ASSERT_EQ(One(1, handle), 0);
    EXPECT_EQ(handle, tRemoteHandleSpec::Make(static_cast<int32_t>(second.GetNodeId()), 4, 40));

    std::vector<tRemoteHandleSpec> handles;
    ASSERT_EQ(All(count, handles), 0);
    ASSERT_EQ(count, 2);
    ASSERT_EQ(handles.size(), 2u);
    tRemoteHandleSpec expected;
    first.GetRemoteHandleSpec(expected);
    EXPECT_EQ(handles[0], expected);
    second.GetRemoteHandleSpec(expected);
    EXPECT_EQ(handles[1], expected);

    std::vector<tRemoteHandleSpec> nodeHandles;
    ASSERT_EQ(Handles(count, nodeHandles), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(nodeHandles, handles);
}

INSTANTIATE_TEST_SUITE_P(Lists, ContainedObjectsTest,
                         ::testing::Values(ListCase{"Processors", false}, ListCase{"Surfaces", true}),
                         [](const ::testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

std::vector<uint8_t> Pattern(size_t size)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + i / 251);
    return bytes;
}

TEST_F(NodeBrowserTest, SentDataReachesTheClientIntactAndALargerSizeIsRefused)
{
    const std::vector<uint8_t> big = Pattern(64 * 1024);
    EXPECT_EQ(proxy.SendDataToSurfaceNode(77, static_cast<uint32_t>(big.size()), big), 0);
    EXPECT_EQ(proxy.SendDataToProcessorNode(78, 10, Pattern(10)), 0);
    EXPECT_EQ(proxy.SendDataToProcessorNode(79, 0, {}), 0);
    for (uint32_t size : {11u, 0xFFFFFFFFu, 0x80000000u})
        EXPECT_EQ(proxy.SendDataToProcessorNode(80, size, Pattern(10)), KyStatus::kBadSize) << size;
    EXPECT_EQ(proxy.SendDataToSurfaceNode(81, 1, {}), KyStatus::kBadSize);

    const std::vector<RecordedNodeEvent> events = client.Events();
    ASSERT_EQ(events.size(), 3u) << "a refused block raises nothing";
    EXPECT_EQ(events[0].event, DOF_KyNodeBrowser::kEVT_NODE_ProcessorSendingData);
    EXPECT_EQ(events[0].code, 77);
    EXPECT_EQ(events[0].bytes, big);
    EXPECT_EQ(events[1].event, DOF_KyNodeBrowser::kEVT_NODE_SurfaceSendingData);
    EXPECT_EQ(events[1].code, 78);
    EXPECT_EQ(events[1].bytes, Pattern(10));
    EXPECT_EQ(events[2].code, 79);
    EXPECT_TRUE(events[2].bytes.empty());
}

TEST_F(NodeBrowserTest, ProcessorRequestUnansweredGives41AndNoBytes)
{
    uint32_t size = 5;
    std::vector<uint8_t> bytes{1, 2, 3};
    EXPECT_EQ(proxy.RequestDataFromSurfaceNode(4, size, bytes), KyStatus::kNoObject);
    EXPECT_EQ(size, 0u);
    EXPECT_TRUE(bytes.empty());
    const std::vector<RecordedNodeEvent> events = client.Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].event, DOF_KyNodeBrowser::kEVT_NODE_ProcessorRequestingData);
    EXPECT_EQ(events[0].preset, KyStatus::kNoObject);
    EXPECT_EQ(events[0].code, 4);
}

TEST_F(NodeBrowserTest, AnsweredRequestsCopyTheClientsBlock)
{
    client.Answer(DOF_KyNodeBrowser::kEVT_NODE_ProcessorRequestingData, {0});
    client.Reply(DOF_KyNodeBrowser::kEVT_NODE_ProcessorRequestingData, Pattern(300));
    client.Reply(DOF_KyNodeBrowser::kEVT_NODE_SurfaceRequestingData, Pattern(20));
    client.Answer(DOF_KyNodeBrowser::kEVT_NODE_SurfaceRequestingData, {29});

    uint32_t size = 0;
    std::vector<uint8_t> bytes;
    EXPECT_EQ(proxy.RequestDataFromSurfaceNode(1, size, bytes), 0);
    EXPECT_EQ(size, 300u);
    EXPECT_EQ(bytes, Pattern(300));
    // The surface form copies whatever the client answered, and answers 0.
    EXPECT_EQ(proxy.RequestDataFromProcessorNode(2, size, bytes), 0);
    EXPECT_EQ(size, 20u);
    EXPECT_EQ(bytes, Pattern(20));
}

TEST_F(NodeBrowserTest, SurfaceRequestUnansweredGives0AndNoBytes)
{
    uint32_t size = 9;
    std::vector<uint8_t> bytes{1};
    EXPECT_EQ(proxy.RequestDataFromProcessorNode(3, size, bytes), 0);
    EXPECT_EQ(size, 0u);
    EXPECT_TRUE(bytes.empty());
    ASSERT_EQ(client.Events().size(), 1u);
    EXPECT_EQ(client.Events()[0].preset, 0);
}

TEST_F(NodeBrowserTest, ANegativeSizeFromTheClientIsRefusedWithoutReading)
{
    client.Answer(DOF_KyNodeBrowser::kEVT_NODE_ProcessorRequestingData, {0});
    client.Reply(DOF_KyNodeBrowser::kEVT_NODE_ProcessorRequestingData, Pattern(4));
    client.ClaimSize(DOF_KyNodeBrowser::kEVT_NODE_ProcessorRequestingData, -4);
    uint32_t size = 0;
    std::vector<uint8_t> bytes;
    EXPECT_EQ(proxy.RequestDataFromSurfaceNode(1, size, bytes), KyStatus::kBadSize);
    EXPECT_EQ(size, 0u);
    EXPECT_TRUE(bytes.empty());
}

TEST_F(NodeBrowserTest, FreezeFollowsTheClientsAnswer)
{
    int32_t answer = -1;
    EXPECT_EQ(proxy.Freeze(answer), 0);
    EXPECT_EQ(answer, 1) << "an untouched preset freezes";
    EXPECT_TRUE(node.IsFrozen());

    // Notification 6 from the processor node clears the mark.
    proxy.SendNotificationToSurfaceNode(DOF_KyNodeBrowser::kEVT_Thawed);
    ServedSoFar();
    EXPECT_FALSE(node.IsFrozen());

    client.Answer(DOF_KyNodeBrowser::kEVT_Frozen, {0});
    EXPECT_EQ(proxy.Freeze(answer), 0);
    EXPECT_EQ(answer, 0);
    EXPECT_FALSE(node.IsFrozen());
    const std::vector<RecordedNodeEvent> events = client.Events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].event, DOF_KyNodeBrowser::kEVT_Frozen);
    EXPECT_EQ(events[0].preset, 1);
    EXPECT_EQ(events[1].event, DOF_KyNodeBrowser::kEVT_Thawed);
    EXPECT_EQ(events[1].preset, 0);
}

TEST_F(NodeBrowserTest, SyncAndThawAsksSyncThenThawed)
{
    int32_t answer = -1;
    ASSERT_EQ(proxy.Freeze(answer), 0);
    client.Answer(DOF_KyNodeBrowser::kEVT_Thawed, {17});
    EXPECT_EQ(proxy.ThawRoundTrip(answer), 0);
    EXPECT_EQ(answer, 17) << "the kEVT_Thawed answer comes back";
    EXPECT_FALSE(node.IsFrozen());

    client.Answer(DOF_KyNodeBrowser::kEVT_Sync, {0});
    EXPECT_EQ(proxy.ThawRoundTrip(answer), 0);
    EXPECT_EQ(answer, 0) << "a sync answer other than 1 stops the thaw";
    std::vector<int32_t> codes;
    for (const RecordedNodeEvent& e : client.Events())
        codes.push_back(e.event);
    EXPECT_EQ(codes, (std::vector<int32_t>{DOF_KyNodeBrowser::kEVT_Frozen, DOF_KyNodeBrowser::kEVT_Sync,
                                           DOF_KyNodeBrowser::kEVT_Thawed, DOF_KyNodeBrowser::kEVT_Sync}));
}

TEST_F(NodeBrowserTest, OneWayThawTellsTheClientAndClearsTheMark)
{
    int32_t answer = 0;
    ASSERT_EQ(proxy.Freeze(answer), 0);
    proxy.Thaw();
    ServedSoFar();
    ASSERT_EQ(client.Events().size(), 2u);
    EXPECT_EQ(client.Events()[1].event, DOF_KyNodeBrowser::kEVT_Thawed);
    EXPECT_FALSE(node.IsFrozen());
}

TEST_F(NodeBrowserTest, NotificationsBecomeEventsWithoutPayload)
{
    proxy.SendNotificationToProcessorNode(12);
    proxy.SendNotificationToSurfaceNode(5);
    ASSERT_TRUE(client.WaitForEvents(2));
    const std::vector<RecordedNodeEvent> events = client.Events();
    EXPECT_EQ(events[0].event, 12);
    EXPECT_EQ(events[1].event, 5);
    EXPECT_EQ(events[1].kinds, (std::vector<int32_t>{0, 0, 0}));
}

struct MessageCase {
    int32_t code;
    const char* call;  // what the node's slot was asked; empty when ignored
};

TEST_F(NodeBrowserTest, NodeMessagesReachTheirSlots)
{
    const MessageCase cases[] = {
        {8, "RaiseReserved3 1 2"},
        {9, "RaiseCommandProcThaw 1"},
        {10, "doNodeLevelAttributeChange 1"},
        {11, "RaiseNodeEvent 1 2 3"},
        {54, "RaiseNodeEvent 1 2 3"},
        {13, "RaiseTestEvent 1"},
        {14, "ForwardRelMgrEvent 14"},
        {15, "ForwardRelMgrEvent 15"},
        {17, "ForwardRelMgrEvent 17"},
        {1000, "PostPreferences 1"},
        {1001, "PostPreferences 0"},
        {12, ""},
        {16, ""},
        {-1, ""},
    };
    DOF_RAZEV_Types::BackdoorSendData data;
    data.values = {0, 1, 2, 3};
    data.texts = {u"thaw"};
    for (const MessageCase& c : cases) {
        node.ClearCalls();
        proxy.SendNodeMessage(c.code, data);
        ServedSoFar();
        const std::vector<std::string> calls = node.Calls();
        if (*c.call == '\0') {
            EXPECT_TRUE(calls.empty()) << "code " << c.code;
        } else {
            ASSERT_EQ(calls.size(), 1u) << "code " << c.code;
            EXPECT_EQ(calls[0], c.call) << "code " << c.code;
        }
    }
}

TEST_F(NodeBrowserTest, CommandSixResetsTheNodeOtherCommandsChangeNothing)
{
    DOF_RAZEV_Types::BackdoorReplyData reply;
    EXPECT_EQ(proxy.SendNodeMessageWithReply(12, {}, reply), 0);
    EXPECT_TRUE(node.Calls().empty());
    EXPECT_EQ(proxy.SendNodeMessageWithReply(6, {}, reply), 0);
    EXPECT_EQ(node.Calls(), (std::vector<std::string>{"SetOnline 0", "SetShuttingDown 1", "DisconnectAllPeers"}));
}

TEST_F(NodeBrowserTest, HeartbeatTouchesThePeerAndStopKeepAliveStopsUpdates)
{
    proxy.KeepAlive(0x1234);
    proxy.StopKeepAlive();
    ServedSoFar();
    EXPECT_EQ(node.Calls(), (std::vector<std::string>{"TouchPeer 4660", "StopPeriodicUpdates"}));
}

TEST_F(NodeBrowserTest, ProcessInfoNamesThisProcess)
{
    tString host, process, version;
    uint64_t pid = 0;
    proxy.GetNodeProcessInfo(host, process, version, pid);
    EXPECT_FALSE(host.empty());
    std::string name;
    KyGetProcessName(name);
    EXPECT_EQ(process, KyWideString(name));
    EXPECT_EQ(std::count(version.begin(), version.end(), u'.'), 3);
    EXPECT_EQ(pid, KyGetCurrentProcessId());
}

}  // namespace
