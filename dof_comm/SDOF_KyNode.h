// SDOF_KyNode: the server stub of the node interface. Registered with a
// server module, it dispatches each request by dispatcher index (1 attribute,
// 2 node browser, 3 node) and method number to its handler, which calls the
// operation of its target.
#pragma once

#include <cstdint>

#include "dof_comm/NodeBrowserInterface.h"
#include "dof_comm/NodeMethods.h"

namespace KyDOF::Node {

class SDOF_KyNode : public SDOF_KyNodeBrowser {
public:
    explicit SDOF_KyNode(DOF_KyNodeOperations* target = nullptr) : SDOF_KyNodeBrowser(target), target_(target) {}

    uint64_t GetInterfaceID() override { return NodeInterface::kInterfaceId; }
    // The tDispatchResult of the request; a two-way method's reply is sent.
    int32_t Dispatch(RPCPacket& packet) override;

    DOF_KyNodeOperations* GetNodeTarget() const { return target_; }
    void SetTarget(DOF_KyNodeOperations* target)
    {
        SDOF_KyNodeBrowser::SetTarget(target);
        target_ = target;
    }

private:
    DOF_KyNodeOperations* target_;
};

}  // namespace KyDOF::Node
