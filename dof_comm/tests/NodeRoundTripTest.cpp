// Every node method through the proxy to a recording node in another process
// (razevnodepeer) and back: the node operation of the method receives the
// values the caller passed, and the outputs and the status it sets come back.
// The cases are generated from the method table.
#include <gtest/gtest.h>

#include "dof_comm/tests/NodeCases.h"

using namespace KyDOF::Node;

namespace {

struct Scenario {
    const char* name;
    tScriptMode mode;
    int32_t status;
    bool knownObject;
};

// The output I of method N as the caller should see it after the call.
template <uint16_t N, size_t I>
auto ExpectedOutput(const Scenario& scenario, const ArgumentsOf<N>& sent, uint32_t outputSeed, bool answered)
{
    using P = std::tuple_element_t<I, typename NodeMethods::MethodAt<N>::ParamList>;
    using V = typename P::Value;
    if (answered && scenario.mode == kSetOutputs)
        return Generated<V>(outputSeed + static_cast<uint32_t>(I));
    if constexpr (P::kInRequest)
        return std::get<I>(sent);  // in-out: as the node received it
    else
        return V{};  // the stub starts outputs at zero or empty
}

template <uint16_t N>
struct RoundTrip {
    static void Run(NodePeer& peer, const Scenario& scenario)
    {
        using M = NodeMethods::MethodAt<N>;
        SCOPED_TRACE(std::string("method ") + std::to_string(N) + " " + M::kName);
        const uint32_t inputSeed = 1000u * N + 1;
        const uint32_t outputSeed = 1000u * N + 500;
        ASSERT_EQ(peer.Control().ApplyScript(scenario.mode, scenario.status, outputSeed), 0);

        ArgumentsOf<N> values = MakeArguments<N>(inputSeed, scenario.knownObject);
        const ArgumentsOf<N> sent = values;
        if constexpr (kTwoWay<N>) {
            const int32_t status = CallProxy<N>(peer.Node(), values);
            const bool lookedUp = M::kLookupStatus != kNoLookup;
            const bool answered = scenario.knownObject || !lookedUp;
            EXPECT_EQ(status, answered ? scenario.status : M::kLookupStatus);
            [&]<size_t... I>(std::index_sequence<I...>)
            {
                (
                    [&] {
                        if constexpr (std::tuple_element_t<I, typename M::ParamList>::kInReply)
                            EXPECT_EQ(std::get<I>(values), (ExpectedOutput<N, I>(scenario, sent, outputSeed, answered)))
                                << "output at position " << I;
                        else
                            EXPECT_EQ(std::get<I>(values), std::get<I>(sent)) << "input at position " << I;
                    }(),
                    ...);
            }
            (std::make_index_sequence<kParamCount<N>>{});
        } else {
            CallProxy<N>(peer.Node(), values);
        }
        ExpectOneCall<N>(peer.Control(), sent);
    }
};

class NodeRoundTripTest : public ::testing::TestWithParam<Scenario> {};

TEST_P(NodeRoundTripTest, EveryMethodReachesTheNodeOperationAndBringsItsAnswerBack)
{
    NodePeer peer;
    ASSERT_TRUE(peer.Connected());
    ForEveryMethod<RoundTrip>(peer, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Scenarios, NodeRoundTripTest,
                         ::testing::Values(Scenario{"OutputsSetStatus0", kSetOutputs, 0, true},
                                           Scenario{"OutputsSetStatus29", kSetOutputs, 29, true},
                                           Scenario{"OutputsLeftStatus5", kLeaveOutputs, 5, true},
                                           Scenario{"HandleOfNoObject", kSetOutputs, 0, false}),
                         [](const ::testing::TestParamInfo<Scenario>& info) { return std::string(info.param.name); });

// The node proxy offers the attribute and node-browser methods too; they
// travel under their own interface ids and dispatcher indexes, and the node
// stub answers them through the same target.
TEST(NodeChainTest, AttributeAndNodeBrowserMethodsReachTheNodeThroughTheNodeStub)
{
    NodePeer peer;
    ASSERT_TRUE(peer.Connected());
    ASSERT_EQ(peer.Control().ApplyScript(kLeaveOutputs, 17, 0), 0);
    IDOF_KyNode& node = peer.Node();
    int32_t value = 99;
    node.GetIntAttributeByInt(4, value);  // attribute method 4: no status; the stub starts the output at 0
    EXPECT_EQ(value, 0);
    int32_t count = 99;
    EXPECT_EQ(node.GetAttributeCount(count), 17);
    EXPECT_EQ(node.GetContainedProcessorCount(count), 17);
    EXPECT_EQ(count, 0);
    int32_t nodeCount = -5;
    EXPECT_EQ(node.GetAttributeCount(tRemoteHandleSpec::Make(kFakeNodeId, 1, 2), nodeCount), 17)
        << "node method 28, the handle form of the same name";
    const std::vector<RecordedCall> calls = TakeCalls(peer.Control(), false);
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].operation, Wide("GetIntAttributeByInt"));
    EXPECT_EQ(calls[0].arguments, WireBytes(int32_t{4}));
    EXPECT_EQ(calls[1].operation, Wide("GetAttributeCount"));
    EXPECT_EQ(calls[2].operation, Wide("GetContainedProcessorCount"));
    EXPECT_EQ(calls[3].operation, Wide("RemoteViaNodeGetAttributeCount"));
    EXPECT_EQ(calls[3].arguments, WireBytes(tRemoteHandleSpec::Make(kFakeNodeId, 1, 2)));
}

}  // namespace
