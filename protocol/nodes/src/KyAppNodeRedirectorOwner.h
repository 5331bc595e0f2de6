// KyAppNodeRedirectorOwner: the application node answering what its node
// call redirector asks (KyRedirectorOwner): the proxies of its attached
// nodes and the unassignment from a node whose call failed.
#pragma once

#include "protocol/nodes/KyRedirectorOwner.h"

class DOF_KyAppNode;

class KyAppNodeRedirectorOwner : public KyRedirectorOwner {
public:
    explicit KyAppNodeRedirectorOwner(DOF_KyNode& node);

    bool FindPeerProxy(int32_t nodeId, std::shared_ptr<KyDOF::Node::IDOF_KyNode>& proxy) override;
    int32_t GetNodeKind() override;
    void UnassignAllProcessorsWithThisNodeId(int32_t nodeId) override;
    void UnassignAllSurfacesWithThisNodeId(int32_t nodeId) override;

private:
    DOF_KyAppNode& AppNode();

    DOF_KyNode& node_;
};
