// The application node's peers: attaching a surface node to its processor
// node, finding a peer's proxy, copying the attached-node list, and letting
// every peer go.
#include "dof_comm/IDOF_KyNodeLocal.h"
#include "protocol/core/KyAttributes.h"
#include "protocol/core/KyNodeAttributeIds.h"
#include "protocol/core/KyStatus.h"
#include "protocol/nodes/DOF_KyAppNode.h"
#include "protocol/nodes/KyNodeUpdates.h"

int32_t DOF_KyAppNode::AttachToProcessorNode(std::shared_ptr<IDOF_KyNodeLocal> proxy, const tString& peerPersistenceId,
                                             int32_t peerNodeId)
{
    // The proxy replaced goes after the lock: its end takes its module out of
    // the broker.
    std::shared_ptr<IDOF_KyNodeLocal> replaced = proxy;
    {
        KyScopedLock held(peerLock_);
        peerProxy_.swap(replaced);
        if (!peerProxy_)
            return KyStatus::kRemoteFailed;
        peerThird_.clear();
        peerPersistenceId_ = peerPersistenceId;
        peerNodeId_ = peerNodeId;
        KyTime::Now(peerLastHeard_);
    }
    nodeKind_.store(kKindSurface);
    processorSide_.store(false);
    KyNodeUpdates* updates = KyInstalledNodeUpdates();
    if (updates != nullptr)
        updates->StartForSurface();
    EnableHeartbeat(true);
    if (updates != nullptr)
        updates->AddLink(*this, peerNodeId);
    Attributes().SetAttribute2(kATR_PeerNodeId, peerNodeId, true);
    return 0;
}

bool DOF_KyAppNode::FindPeerProxy(int32_t nodeId, std::shared_ptr<IDOF_KyNodeLocal>& proxy)
{
    proxy.reset();
    const int32_t kind = GetNodeKind();
    if (kind == kKindUndecided)
        return false;
    KyScopedLock held(peerLock_);
    if (kind == kKindProcessor) {
        for (const KyAttachedNode& node : attachedNodes_) {
            if (node.nodeId == nodeId) {
                proxy = node.proxy;
                break;
            }
        }
    } else if (nodeId == peerNodeId_) {
        proxy = peerProxy_;
    }
    return proxy != nullptr;
}

void DOF_KyAppNode::GetAttachedNodes(KyAttachedNodes& nodes)
{
    // Always the whole list: a copy cut to nothing above some count would
    // keep every fan-out, reaping included, from reaching any node.
    KyScopedLock held(peerLock_);
    nodes = attachedNodes_;
}

int32_t DOF_KyAppNode::DisconnectAllPeers()
{
    // Released after the lock (see AttachToProcessorNode).
    std::shared_ptr<IDOF_KyNodeLocal> peer;
    KyAttachedNodes attached;
    const bool surfaceNode = GetNodeKind() == kKindSurface;
    {
        KyScopedLock held(peerLock_);
        if (surfaceNode)
            peer.swap(peerProxy_);
        else
            attached.swap(attachedNodes_);
    }
    if (!surfaceNode) {
        if (KyNodeUpdates* updates = KyInstalledNodeUpdates())
            updates->SetMulticast(false);
        Attributes().SetAttribute2(kATR_AttachedNodesPresent, 0, false);
    }
    return WithdrawService();
}
