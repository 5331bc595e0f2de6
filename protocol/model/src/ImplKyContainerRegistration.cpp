// A processor's and a surface's registration on the application node: the
// name prefixes taken from the node's simple names and the node binding on
// the way in; the unassignment and the release of the binding on the way
// out.
#include "protocol/core/KyAttributes.h"
#include "protocol/model/ImplKyProcessor.h"
#include "protocol/model/ImplKySurface.h"
#include "protocol/nodes/DOF_KyAppNode.h"

namespace {

tString NodeName(DOF_KyAppNode& node, int32_t key)
{
    tString name;
    node.Attributes().GetAttribute(key, name);
    return name;
}

// The prefixes that follow the node's names.
void FollowNames(DOF_KyAppNode& node, ImplKyContainerObject& object)
{
    object.SetNodePersistencePrefix(NodeName(node, kATR_SimplePersistenceID));
    object.SetNodeFriendlyNamePrefix(NodeName(node, kATR_SimpleFriendlyName));
    object.SetNodeUserVisibleNamePrefix(NodeName(node, kATR_SimpleUserVisibleName));
}

void Join(DOF_KyAppNode& node, ImplKyContainerObject& object)
{
    object.SetNodeInternalNamePrefix(NodeName(node, kATR_SimpleInternalName));
    FollowNames(node, object);
    object.AttachNode(&node, static_cast<uint32_t>(node.GetNodeId()));
}

}  // namespace

void ImplKyProcessor::JoinNode(DOF_KyAppNode& node)
{
    Join(node, *this);
}

void ImplKyProcessor::FollowNodeNames(DOF_KyAppNode& node)
{
    FollowNames(node, *this);
}

void ImplKyProcessor::LeaveNode(bool all)
{
    if (all) {
        UnassignFromAllSurfaces(false);
    } else {
        KyScopedLock hold(*GetContainerLock());
        UnassignFromAllSurfaces(true);
    }
    DetachNode();
}

void ImplKySurface::JoinNode(DOF_KyAppNode& node)
{
    Join(node, *this);
}

void ImplKySurface::FollowNodeNames(DOF_KyAppNode& node)
{
    FollowNames(node, *this);
}

void ImplKySurface::LeaveNode()
{
    UnassignAll(false, false);
    DetachNode();
}
