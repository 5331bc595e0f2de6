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
    using P = std::tuple_element_t<I, typename NodeMethodAt<N>::ParamList>;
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
        using M = NodeMethodAt<N>;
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
            [&]<size_t... I>(std::index_sequence<I...>) {
                (
                    [&] {
                        if constexpr (std::tuple_element_t<I, typename M::ParamList>::kInReply)
                            EXPECT_EQ(std::get<I>(values), (ExpectedOutput<N, I>(scenario, sent, outputSeed, answered)))
                                << "output at position " << I;
                        else
                            EXPECT_EQ(std::get<I>(values), std::get<I>(sent)) << "input at position " << I;
                    }(),
                    ...);
            }(std::make_index_sequence<kParamCount<N>>{});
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

INSTANTIATE_TEST_SUITE_P(
    Scenarios, NodeRoundTripTest,
    ::testing::Values(Scenario{"OutputsSetStatus0", kSetOutputs, 0, true},
                      Scenario{"OutputsSetStatus29", kSetOutputs, 29, true},
                      Scenario{"OutputsLeftStatus5", kLeaveOutputs, 5, true},
                      Scenario{"HandleOfNoObject", kSetOutputs, 0, false}),
    [](const ::testing::TestParamInfo<Scenario>& info) { return std::string(info.param.name); });

}  // namespace
