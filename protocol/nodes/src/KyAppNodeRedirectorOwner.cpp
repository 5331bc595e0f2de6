// The application node as the owner of its node call redirector.
#include "KyAppNodeRedirectorOwner.h"

#include "dof_comm/IDOF_KyNodeLocal.h"
#include "protocol/nodes/DOF_KyAppNode.h"

KyAppNodeRedirectorOwner::KyAppNodeRedirectorOwner(DOF_KyNode& node) : node_(node) {}

DOF_KyAppNode& KyAppNodeRedirectorOwner::AppNode()
{
    // Every node object is an application node; members run only after it
    // is built.
    return static_cast<DOF_KyAppNode&>(node_);
}

bool KyAppNodeRedirectorOwner::FindPeerProxy(int32_t nodeId, std::shared_ptr<KyDOF::Node::IDOF_KyNode>& proxy)
{
    std::shared_ptr<IDOF_KyNodeLocal> local;
    const bool found = AppNode().FindPeerProxy(nodeId, local);
    proxy = std::move(local);
    return found;
}

int32_t KyAppNodeRedirectorOwner::GetNodeKind()
{
    return node_.GetNodeKind();
}

void KyAppNodeRedirectorOwner::UnassignAllProcessorsWithThisNodeId(int32_t nodeId)
{
    AppNode().UnassignAllProcessorsWithThisNodeId(nodeId, false, false);
}

void KyAppNodeRedirectorOwner::UnassignAllSurfacesWithThisNodeId(int32_t nodeId)
{
    AppNode().UnassignAllSurfacesWithThisNodeId(nodeId, false);
}

std::unique_ptr<KyRedirectorOwner> KyMakeAppNodeRedirectorOwner(DOF_KyNode& node)
{
    return std::make_unique<KyAppNodeRedirectorOwner>(node);
}
