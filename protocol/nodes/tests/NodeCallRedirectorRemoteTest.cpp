// The node call redirector's remote path within one process: a handle of
// another node goes to that node's proxy when the node is attached, and a
// proxy call that raises disconnects from the node while this one is online.
#include <gtest/gtest.h>

#include "protocol/nodes/tests/RedirectorFixtures.h"

namespace {

constexpr int32_t kOwnNode = 100;
constexpr int32_t kPeerNode = 200;
constexpr int32_t kCallFailed = -1;

class NodeCallRedirectorRemote : public ::testing::Test {
protected:
    NodeCallRedirectorRemote()
    {
        redirector.SetNodeID(kOwnNode);
        owner.Attach(kPeerNode, unbound);
    }

    FakeRedirectorOwner owner;
    DOF_NodeCallRedirector redirector{owner};
    KyDOF::Node::IDOF_KyNode unbound;  // bound to no server: every call fails
    const tRemoteHandleSpec peerObject = tRemoteHandleSpec::Make(kPeerNode, 3, 4);
    const tRemoteHandleSpec strangerObject = tRemoteHandleSpec::Make(kPeerNode + 1, 3, 4);
};

TEST_F(NodeCallRedirectorRemote, ANodeNotAttachedGetsNothingAndAnswersNotFound)
{
    int32_t out = 7;
    EXPECT_EQ(redirector.RemoteViaNodeControlGetControlType(strangerObject, out), 35);
    EXPECT_EQ(redirector.RemoteViaNodeProcessorGetContainedControlCount(strangerObject, out), 11);
    EXPECT_EQ(redirector.RemoteViaNodeSurfaceGetContainedControlCount(strangerObject, out), 12);
    redirector.RemoteViaNodeSurfaceThawControlOneWay(strangerObject);
    EXPECT_EQ(out, 7);
    EXPECT_TRUE(owner.callsToPeers.empty());
    EXPECT_TRUE(owner.processorsDropped.empty());
}

TEST_F(NodeCallRedirectorRemote, AnUnboundProxyAnswersMinusOneAndDisconnectsNothing)
{
    owner.kind = KyNodeCallRoute::kKindProcessorNode;
    int32_t out = 7;
    EXPECT_EQ(redirector.RemoteViaNodeControlGetControlType(peerObject, out), kCallFailed);
    EXPECT_EQ(redirector.RemoteViaNodeSurfaceFreezeSurface(peerObject, out), kCallFailed);
    std::string narrow = "kept";
    EXPECT_EQ(redirector.RemoteViaNodeGetStringAttributeByInt(peerObject, 1, narrow), kCallFailed);
    EXPECT_EQ(out, 7);
    EXPECT_EQ(narrow, "kept");
    EXPECT_EQ(owner.callsToPeers.size(), 3u);
    EXPECT_TRUE(owner.processorsDropped.empty());
}

struct RaiseCase {
    const char* name;
    int32_t kind;
    bool online;
    std::vector<int32_t> processorsDropped;
    std::vector<int32_t> surfacesDropped;
};

class NodeCallRedirectorRaise : public NodeCallRedirectorRemote, public ::testing::WithParamInterface<RaiseCase> {};

// Every family answers 35 when the proxy call raises; the processors or
// surfaces drop what they hold of the node, once per failed call, only
// while the node is online.
TEST_P(NodeCallRedirectorRaise, ARaisingProxyCallAnswers35AndDisconnects)
{
    const RaiseCase& c = GetParam();
    owner.kind = c.kind;
    owner.raise = true;
    redirector.SetNodeOnline(c.online);
    int32_t out = 7;
    EXPECT_EQ(redirector.RemoteViaNodeProcessorGetContainedControlCount(peerObject, out), 35);
    DOF_RAZEV_Types::ControlSendDataW_WN data;
    redirector.RemoteViaNodeControlSend(peerObject, data, true);  // one-way: returns normally
    EXPECT_EQ(redirector.RemoteViaNodeControlUnassign(peerObject, peerObject, true), 35);
    EXPECT_EQ(out, 7);
    EXPECT_EQ(owner.callsToPeers.size(), 3u);
    EXPECT_EQ(owner.processorsDropped, c.processorsDropped);
    EXPECT_EQ(owner.surfacesDropped, c.surfacesDropped);
}

INSTANTIATE_TEST_SUITE_P(Cases, NodeCallRedirectorRaise,
                         ::testing::Values(RaiseCase{"ProcessorNode", 1, true, {kPeerNode, kPeerNode, kPeerNode}, {}},
                                           RaiseCase{"SurfaceNode", 2, true, {}, {kPeerNode, kPeerNode, kPeerNode}},
                                           RaiseCase{"NodeOfNeitherKind", 0, true, {}, {}},
                                           RaiseCase{"ProcessorNodeOffline", 1, false, {}, {}}),
                         [](const ::testing::TestParamInfo<RaiseCase>& info) { return std::string(info.param.name); });

TEST_F(NodeCallRedirectorRemote, DisconnectingDoesNothingWhileOffline)
{
    owner.kind = KyNodeCallRoute::kKindSurfaceNode;
    redirector.SetNodeOnline(false);
    redirector.DisconnectFromThisRemoteNode(kPeerNode, "RemoteViaNodeSurfaceSend");
    EXPECT_TRUE(owner.surfacesDropped.empty());
    redirector.SetNodeOnline(true);
    redirector.DisconnectFromThisRemoteNode(kPeerNode, "RemoteViaNodeSurfaceSend");
    EXPECT_EQ(owner.surfacesDropped, std::vector<int32_t>{kPeerNode});
}

}  // namespace
