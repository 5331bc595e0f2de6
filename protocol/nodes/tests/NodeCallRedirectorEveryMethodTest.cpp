// Every node method from 12 to 136 but 14 and 119 reaches exactly one member
// of the call redirector, 72 and 73 the same one: through the node object to
// an object of this process, and through the redirector to a recording node
// in another process (razevnodepeer). The cases are generated from the
// method table.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "dof_comm/tests/NodeCases.h"
#include "protocol/nodes/DOF_KyAppNode.h"
#include "protocol/nodes/tests/FakeNodeClient.h"
#include "protocol/nodes/tests/RedirectorFixtures.h"

using namespace KyDOF::Node;

namespace {

template <uint16_t N>
using MemberOf = KyRedirectorMemberAt<N>;

// Whether the member of method N routes the call (to a local object or the
// owning node) rather than answering by itself.
template <uint16_t N>
constexpr bool Routed()
{
    if constexpr (!MemberOf<N>::kRedirected)
        return false;
    else
        return NodeMethods::MethodAt<N>::kLookupStatus != kNoLookup;
}

// The answer of a member that routes nothing: the not-provided and constant
// answers of the description.
template <uint16_t N>
constexpr int32_t OwnAnswer()
{
    switch (N) {
        case 36:
        case 82:
        case 133:
            return 5;
        case 120:
            return 12;
        default:
            return 0;
    }
}

// Every value of a call, outputs too, as wire bytes.
template <uint16_t N>
Bytes AllValueBytes(const ArgumentsOf<N>& values)
{
    return std::apply([](const auto&... value) { return WireBytes(value...); }, values);
}

// Whether method N's member leaves every output as the caller set it: it
// answers by itself, or refuses an object of this node.
template <uint16_t N>
constexpr bool LeavesOutputs()
{
    return !Routed<N>() || MemberOf<N>::kLocalOperation == nullptr;
}

template <uint16_t N>
auto CallMember(DOF_NodeCallRedirector& redirector, ArgumentsOf<N>& values)
{
    return std::apply(
        [&](auto&... args) {
            if constexpr (kAdapted<N>)
                return (redirector.*MemberOf<N>::kMember)(args..., NodeMethods::MethodAt<N>::kExtra);
            else
                return (redirector.*MemberOf<N>::kMember)(args...);
        },
        values);
}

TEST(NodeCallRedirectorTable, EveryMethodButTheNodesOwnHasOneMemberAndSendIsShared)
{
    std::set<std::string> names;
    int redirected = 0;
    [&]<size_t... I>(std::index_sequence<I...>)
    {
        (
            [&] {
                constexpr uint16_t n = static_cast<uint16_t>(I);
                if constexpr (MemberOf<n>::kRedirected) {
                    ++redirected;
                    names.insert(MemberOf<n>::kName);
                    EXPECT_TRUE(n >= 12 && n <= 136) << n;
                }
            }(),
            ...);
    }
    (std::make_index_sequence<NodeMethods::kMethodCount>{});
    EXPECT_EQ(redirected, 136 - 12 + 1 - 2);
    EXPECT_EQ(names.size(), static_cast<size_t>(redirected - 1));
    EXPECT_FALSE(MemberOf<14>::kRedirected);
    EXPECT_FALSE(MemberOf<119>::kRedirected);
    EXPECT_EQ(MemberOf<72>::kMember, MemberOf<73>::kMember);
}

// ---- Through the node object, to an object of this process ----

struct LocalScene {
    FakeNodeClient client;
    DOF_KyAppNode node{client};
    RecordingEverything object;
};

template <uint16_t N>
struct ThroughTheNode {
    static void Run(LocalScene& scene)
    {
        if constexpr (MemberOf<N>::kRedirected) {
            using M = NodeMethods::MethodAt<N>;
            SCOPED_TRACE(std::string("method ") + std::to_string(N) + " " + MemberOf<N>::kName);
            ArgumentsOf<N> values = MakeArguments<N>(1000u * N + 1);
            std::get<0>(values) = scene.object.Handle(scene.node.GetNodeId());
            const ArgumentsOf<N> sent = values;
            KyNodeOperations& target = scene.node;
            const auto call = [&]() {
                return std::apply([&](auto&... args) { return std::invoke(M::kOperation, target, args...); }, values);
            };
            const std::vector<uint16_t> before = scene.object.TakeCalls();
            EXPECT_TRUE(before.empty());
            if constexpr (M::MethodKind::kStatus) {
                const int32_t status = call();
                const std::vector<uint16_t> calls = scene.object.TakeCalls();
                if constexpr (MemberOf<N>::kCallsOperation) {
                    ASSERT_EQ(calls.size(), 1u);
                    EXPECT_EQ(status, AnswerOf(calls[0]));
                    EXPECT_EQ(calls[0], N);
                } else {
                    EXPECT_TRUE(calls.empty());
                    // An attribute read answers 0 from the store; 23 and 25
                    // refuse an object of this node.
                    EXPECT_EQ(status,
                              Routed<N>() && MemberOf<N>::kLocalOperation == nullptr ? kNoControl : OwnAnswer<N>());
                    if constexpr (LeavesOutputs<N>()) {
                        EXPECT_EQ(AllValueBytes<N>(values), AllValueBytes<N>(sent));
                    }
                }
            } else {
                call();
                const std::vector<uint16_t> calls = scene.object.TakeCalls();
                EXPECT_EQ(calls.size(), MemberOf<N>::kLocalOperation != nullptr ? 1u : 0u);
                if (!calls.empty()) {
                    EXPECT_EQ(calls[0], N == 73 ? 72 : N);
                }
            }
        }
    }
};

// The forwarding of the node reaches each member; a one-way call records the
// first method of its operation, so 72 and 73 both record 72.
TEST(NodeCallRedirectorEveryMethod, ThroughTheNodeToAnObjectOfThisProcess)
{
    LocalScene scene;
    ForEveryMethod<ThroughTheNode>(scene);
}

// ---- Through the redirector, to a recording node in another process ----

struct PeerScene {
    NodePeer peer;
    FakeRedirectorOwner owner;
    DOF_NodeCallRedirector redirector{owner};
};

template <uint16_t N>
struct ToThePeer {
    static void Run(PeerScene& scene)
    {
        if constexpr (MemberOf<N>::kRedirected) {
            using M = NodeMethods::MethodAt<N>;
            SCOPED_TRACE(std::string("method ") + std::to_string(N) + " " + MemberOf<N>::kName);
            constexpr int32_t kStatus = 29;
            ASSERT_EQ(scene.peer.Control().ApplyScript(kLeaveOutputs, kStatus, 0), 0);
            ArgumentsOf<N> values = MakeArguments<N>(1000u * N + 1);  // the handle names the recording node
            const ArgumentsOf<N> sent = values;
            if constexpr (M::MethodKind::kStatus) {
                const int32_t status = CallMember<N>(scene.redirector, values);
                EXPECT_EQ(status, Routed<N>() ? kStatus : OwnAnswer<N>());
            } else {
                CallMember<N>(scene.redirector, values);
            }
            if constexpr (Routed<N>()) {
                ExpectOneCall<N>(scene.peer.Control(), sent);
            } else {
                EXPECT_TRUE(TakeCalls(scene.peer.Control(), false).empty());
                EXPECT_EQ(AllValueBytes<N>(values), AllValueBytes<N>(sent));
            }
        }
    }
};

TEST(NodeCallRedirectorEveryMethod, ThroughTheRedirectorToTheOwningNodeInAnotherProcess)
{
    PeerScene scene;
    ASSERT_TRUE(scene.peer.Connected());
    scene.redirector.SetNodeID(kFakeNodeId + 100);
    scene.owner.Attach(kFakeNodeId, scene.peer.Node());
    ForEveryMethod<ToThePeer>(scene);
    EXPECT_TRUE(scene.owner.processorsDropped.empty());
}

}  // namespace

namespace {

// A peer that dies answers -1 through the transport; that is no raised call,
// so nothing is dropped.
TEST(NodeCallRedirectorPeer, APeerKilledAnswersMinusOneAndDropsNothing)
{
    PeerScene scene;
    ASSERT_TRUE(scene.peer.Connected());
    scene.redirector.SetNodeID(kFakeNodeId + 100);
    scene.owner.kind = KyNodeCallRoute::kKindProcessorNode;
    scene.owner.Attach(kFakeNodeId, scene.peer.Node());
    ASSERT_EQ(scene.peer.Control().ApplyScript(kLeaveOutputs, 29, 0), 0);
    const tRemoteHandleSpec handle = tRemoteHandleSpec::Make(kFakeNodeId, 5, 6);
    int32_t count = 3;
    EXPECT_EQ(scene.redirector.RemoteViaNodeProcessorGetContainedControlCount(handle, count), 29);
    scene.peer.Process().Kill(SIGKILL);
    scene.peer.Process().Wait();
    count = 3;
    EXPECT_EQ(scene.redirector.RemoteViaNodeProcessorGetContainedControlCount(handle, count), -1);
    EXPECT_EQ(count, 3);
    EXPECT_TRUE(scene.owner.processorsDropped.empty());
}

}  // namespace
