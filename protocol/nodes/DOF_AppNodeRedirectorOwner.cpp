// The application node as the owner of its node call redirector.
#include "protocol/nodes/DOF_AppNodeRedirectorOwner.h"

#include "dof_comm/IDOF_KyNodeLocal.h"
#include "protocol/nodes/DOF_KyAppNode.h"

DOF_AppNodeRedirectorOwner::DOF_AppNodeRedirectorOwner(DOF_KyNode& node) : node_(node) {}

DOF_KyAppNode& DOF_AppNodeRedirectorOwner::AppNode()
{
    // Every node object is an application node; members run only after it
    // is built.
    return static_cast<DOF_KyAppNode&>(node_);
}

bool DOF_AppNodeRedirectorOwner::FindPeerProxy(int32_t nodeId, std::shared_ptr<KyDOF::Node::IDOF_KyNode>& proxy)
{
    std::shared_ptr<IDOF_KyNodeLocal> local;
    const bool found = AppNode().FindPeerProxy(nodeId, local);
    proxy = std::move(local);
    return found;
}

int32_t DOF_AppNodeRedirectorOwner::GetNodeKind()
{
    return node_.GetNodeKind();
}

void DOF_AppNodeRedirectorOwner::UnassignAllProcessorsWithThisNodeId(int32_t nodeId)
{
    AppNode().UnassignAllProcessorsWithThisNodeId(nodeId, false, false);
}

void DOF_AppNodeRedirectorOwner::UnassignAllSurfacesWithThisNodeId(int32_t nodeId)
{
    AppNode().UnassignAllSurfacesWithThisNodeId(nodeId, false);
}

std::unique_ptr<DOF_RedirectorOwner> DOF_MakeAppNodeRedirectorOwner(DOF_KyNode& node)
{
    return std::make_unique<DOF_AppNodeRedirectorOwner>(node);
}
