// A knob-map transfer a surface node receives goes to its client whole; the
// events the client tells back reach the client as knob-map events with
// their records; a transfer of another mode goes nowhere, and a client
// without knob-map sets takes none.
#include <gtest/gtest.h>

#include <vector>

#include "dof_comm/nodepeer/NodeValues.h"
#include "platform/tests/KyTestSettingsHome.h"
#include "protocol/nodes/DOF_KyAppNode.h"
#include "protocol/nodes/tests/FakeNodeClient.h"

namespace {

using KyDOF::Node::WireBytes;
using Transfer = DOF_RAZEV_Types::KnobMapSetTransfer;

// One of each list: a set "Mix"/"Default" (set ids 4, 1) with a map and an
// entry, and a removal of each kind.
Transfer Sample(int32_t mode)
{
    Transfer t;
    t.mode = mode;
    t.sets = {{4, 1, {u"Default", u"Mix", u"Mix default"}}};
    t.setLinks = {{8, 1}};
    t.maps = {{5, 1, 4, 1, 2, 0, 3, 1, 0}};
    t.mapLinks = {{9, 1}};
    t.entries = {{6, 1, 5, 1, 0, u"Gain", u"", u"", u"", 7}};
    t.entryLinks = {{10, 1}};
    return t;
}

int32_t Receive(DOF_KyAppNode& node, const Transfer& t)
{
    return node.ReceiveKnobMapSets(t.mode, t.sets, t.setLinks, t.maps, t.mapLinks, t.entries, t.entryLinks);
}

auto BytesOf(const Transfer& t)
{
    return WireBytes(t.mode, t.sets, t.setLinks, t.maps, t.mapLinks, t.entries, t.entryLinks);
}

class NodeKnobMapHandOffTest : public ::testing::Test {
protected:
    KyTestSettingsHome settings_;
    FakeNodeClient client_;
    DOF_KyAppNode node_{client_};
};

TEST_F(NodeKnobMapHandOffTest, AChangeTransferReachesTheClientWholeAndItsEventsComeBack)
{
    const Transfer sent = Sample(1);
    ASSERT_EQ(Receive(node_, sent), 0);
    EXPECT_EQ(node_.GetNodeKind(), DOF_KyAppNode::kKindSurface);
    const std::vector<Transfer> received = client_.ReceivedKnobMaps();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(BytesOf(received[0]), BytesOf(sent));

    const std::vector<RecordedNodeEvent> events = client_.Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].event, FakeNodeClient::kKnobMapSetAdded);
    EXPECT_EQ(events[0].PayloadKinds(), std::vector<int32_t>{kPayloadTextsAndInts});
    ASSERT_TRUE(events[0].knobMap.has_value());
    EXPECT_EQ(events[0].knobMap->firstKey, u"Mix");
    EXPECT_EQ(events[0].knobMap->secondKey, u"Default");
    EXPECT_EQ(events[0].knobMap->values, (std::array<int32_t, 7>{4, 1, -1, 0, 0, 0, 0}));
}

TEST_F(NodeKnobMapHandOffTest, OnlyACompleteOrAChangeTransferReachesTheClient)
{
    for (int32_t mode : {2, -1, 0}) {
        const std::vector<Transfer> before = client_.ReceivedKnobMaps();
        EXPECT_EQ(Receive(node_, Sample(mode)), 0) << mode;
        EXPECT_EQ(client_.ReceivedKnobMaps().size(), before.size() + (mode == 0 ? 1 : 0)) << mode;
        // A surface node whatever the mode.
        EXPECT_EQ(node_.GetNodeKind(), DOF_KyAppNode::kKindSurface) << mode;
    }
    EXPECT_TRUE(client_.Events().empty()) << "a complete transfer tells no event";
}

// A client that keeps no knob-map sets: what its node receives is dropped.
class ClientWithoutKnobMaps final : public KyNodeClient {
public:
    void DispatchNodeEvent(int32_t, const KyNodeEventPayloads&, int32_t&) override { ++events; }
    int32_t SetMeterInfo(const DOF_RAZEV_Types::OneMeterInfo&, bool, bool) override { return 0; }
    int32_t GetMeterInfo(int32_t, DOF_RAZEV_Types::OneMeterInfo&) override { return 0; }
    void StoreNodeAttribute(int32_t, int32_t) override {}
    void ForwardRelationshipMessage(int32_t, const DOF_RAZEV_Types::BackdoorSendData&) override {}
    int events = 0;
};

TEST(NodeKnobMapHandOff, AClientWithoutKnobMapSetsTakesNone)
{
    KyTestSettingsHome settings;
    ClientWithoutKnobMaps client;
    DOF_KyAppNode node(client);
    for (int32_t mode : {0, 1})
        EXPECT_EQ(Receive(node, Sample(mode)), 0) << mode;
    EXPECT_EQ(client.events, 0);
}

}  // namespace
