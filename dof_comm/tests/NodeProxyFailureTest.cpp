// A node proxy whose call is not made (unbound) or whose exchange fails (the
// peer process is gone) returns -1 from every two-way method, 47 and 121
// included, and leaves the caller's outputs as they were.
#include <gtest/gtest.h>

#include <signal.h>

#include "dof_comm/tests/NodeCases.h"

using namespace KyDOF::Node;

namespace {

template <uint16_t N>
struct FailedCall {
    static void Run(IDOF_KyNode& proxy)
    {
        SCOPED_TRACE(std::string("method ") + std::to_string(N) + " " + NodeMethods::MethodAt<N>::kName);
        ArgumentsOf<N> values = MakeArguments<N>(4000u * N + 9);
        const ArgumentsOf<N> before = values;
        if constexpr (kTwoWay<N>)
            EXPECT_EQ(CallProxy<N>(proxy, values), -1);
        else
            CallProxy<N>(proxy, values);
        EXPECT_TRUE(values == before) << "the outputs changed";
    }
};

TEST(NodeProxyFailureTest, AnUnboundProxySendsNothingAndFailsEveryTwoWayMethod)
{
    IDOF_KyNode proxy;
    ForEveryMethod<FailedCall>(proxy);
}

TEST(NodeProxyFailureTest, AFailedExchangeFailsEveryTwoWayMethod)
{
    NodePeer peer;
    ASSERT_TRUE(peer.Connected());
    int32_t count = 0;
    Handles handles;
    ASSERT_EQ(peer.Node().GetSurfaceHandles(count, handles), 0) << "the peer answers before it is gone";
    peer.Process().Kill(SIGKILL);
    peer.Process().Wait();
    ForEveryMethod<FailedCall>(peer.Node());
}

TEST(NodeProxyFailureTest, AssignToPeerControlAndSurfaceControlCountReportFailureAsMinusOne)
{
    IDOF_KyNode unbound;
    const tRemoteHandleSpec control = tRemoteHandleSpec::Make(kFakeNodeId, 1, 2);
    EXPECT_EQ(unbound.ControlAssignToPeerControl(control, tRemoteHandleSpec::Make(3, 4, 5), 1), -1);
    int32_t count = 12;
    EXPECT_EQ(unbound.SurfaceGetContainedControlCount(control, count), -1);
    EXPECT_EQ(count, 12);

    NodePeer peer;
    ASSERT_TRUE(peer.Connected());
    ASSERT_EQ(peer.Control().ApplyScript(kSetOutputs, 0, 1), 0);
    EXPECT_EQ(peer.Node().ControlAssignToPeerControl(control, tRemoteHandleSpec::Make(3, 4, 5), 1), 0);
    EXPECT_EQ(peer.Node().SurfaceGetContainedControlCount(control, count), 0);
    peer.Process().Kill(SIGKILL);
    peer.Process().Wait();
    count = 12;
    EXPECT_EQ(peer.Node().ControlAssignToPeerControl(control, tRemoteHandleSpec::Make(3, 4, 5), 1), -1);
    EXPECT_EQ(peer.Node().SurfaceGetContainedControlCount(control, count), -1);
    EXPECT_EQ(count, 12);
}

}  // namespace
