// IDOF_KyNode: the client proxy of the node interface, which offers the
// node-browser and attribute methods too. One operation per node method,
// generated from the method table: the request's values and the
// outputs in declaration order; a two-way operation returns the remote
// status, or -1 when the call was not made or got no complete reply, and
// then leaves its outputs as they were.
#pragma once

#include "dof_comm/NodeBrowserInterface.h"
#include "dof_comm/NodeMethods.h"

namespace KyDOF::Node {

class IDOF_KyNode : public IDOF_KyNodeBrowser {
public:
    // Methods 23 to 35 bear the names of the attribute methods, which a node
    // proxy offers too (for the node itself, without a handle).
#define KYNODE_ATTRIBUTE_NAME(S, Number, Name, Kind, ...) using IDOF_KyAttribute::Name;
    DOF_KY_ATTRIBUTE_METHODS(KYNODE_ATTRIBUTE_NAME, DOF_KyAttributeMethods)
#undef KYNODE_ATTRIBUTE_NAME

    static constexpr uint64_t kInterfaceId = NodeInterface::kInterfaceId;
    static constexpr uint16_t kDispatcherIndex = NodeInterface::kDispatcherIndex;

#define KYNODE_PROXY_OPERATION(N, Name, Kind, Operation, Lookup, ...)   \
    KindResult<Kind> Name(KYNODE_PARAMS(__VA_ARGS__))                   \
    {                                                                   \
        return NodeMethodAt<N>::Call(*this, KYNODE_NAMES(__VA_ARGS__)); \
    }
#define KYNODE_NO_PROXY_OPERATION(...)
    DOF_KYNODE_METHODS(KYNODE_PROXY_OPERATION, KYNODE_PROXY_OPERATION, KYNODE_NO_PROXY_OPERATION)
#undef KYNODE_PROXY_OPERATION
#undef KYNODE_NO_PROXY_OPERATION

    // Methods 72 (flag false) and 73 (flag true).
    void ControlSend(const tRemoteHandleSpec& handle, const ControlSendDataW_WN& data, bool flag)
    {
        if (flag)
            NodeMethodAt<73>::Call(*this, handle, data);
        else
            NodeMethodAt<72>::Call(*this, handle, data);
    }
};

}  // namespace KyDOF::Node
