// KyRedirectorOwner: what the node call redirector asks of the application
// node that contains it: the proxy of an attached node, and the dropping of
// the assignments to a node whose call failed. The application node answers
// (KyMakeAppNodeRedirectorOwner); tests stand a fake in its place.
#pragma once

#include <cstdint>
#include <memory>

#include "dof_comm/IDOF_KyNode.h"

class DOF_KyNode;

class KyRedirectorOwner {
public:
    virtual ~KyRedirectorOwner() = default;

    // The proxy of the node with that id when it is attached to this one
    // (the node's lock held for the lookup alone).
    virtual bool FindPeerProxy(int32_t nodeId, std::shared_ptr<KyDOF::Node::IDOF_KyNode>& proxy) = 0;
    // Processor node 1, surface node 2, neither 0.
    virtual int32_t GetNodeKind() = 0;
    // The processors (surfaces) of this node drop what is assigned to the
    // node, without waiting (the surfaces' clients get kEVT_Unassignment).
    virtual void UnassignAllProcessorsWithThisNodeId(int32_t nodeId) = 0;
    virtual void UnassignAllSurfacesWithThisNodeId(int32_t nodeId) = 0;
    // Called just before a call goes to a peer's proxy; what it raises counts
    // as raised by the call. Nothing here; a test fixture raises.
    virtual void BeforePeerCall(int32_t nodeId) { static_cast<void>(nodeId); }
};

// The owner that answers for the application node of which node is a part
// (a DOF_KyAppNode by the time any member runs).
std::unique_ptr<KyRedirectorOwner> KyMakeAppNodeRedirectorOwner(DOF_KyNode& node);
