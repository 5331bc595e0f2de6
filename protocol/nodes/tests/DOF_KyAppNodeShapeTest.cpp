// The application node can be made and destroyed on its own, with a node id
// of its own and no published service.
#include <gtest/gtest.h>

#include "protocol/nodes/DOF_KyAppNode.h"
#include "protocol/nodes/tests/FakeNodeClient.h"

TEST(DOF_KyAppNodeShape, MadeWithANodeIdAndUnpublished)
{
    static_assert(!std::is_abstract_v<DOF_KyAppNode>);
    FakeNodeClient client;
    DOF_KyAppNode first(client);
    DOF_KyAppNode second(client);
    EXPECT_NE(first.GetNodeId(), 0);
    EXPECT_NE(first.GetNodeId(), second.GetNodeId());
    EXPECT_TRUE(first.GetInstanceName().empty());
    EXPECT_EQ(first.GetNodeKind(), DOF_KyNodeBrowser::kKindUndecided);
}
