// DOF_KyNodeOperations: the operations of a node that the node stub calls,
// one per node operation of the method table, with the request's values and
// the outputs in declaration order, beside the node-browser and attribute
// operations that the same stub serves. A two-way operation returns the
// status that travels back to the caller. The node (DOF_KyNode) implements
// them.
#pragma once

#include "dof_comm/NodeArgs.h"
#include "dof_comm/NodeBrowserInterface.h"

namespace KyDOF::Node {

class DOF_KyNodeOperations : public DOF_KyNodeBrowser {
public:
#define KYNODE_DECLARE_OPERATION(N, Name, Kind, Operation, Lookup, ...) \
    virtual KindResult<Kind> Operation(KYNODE_TYPES(__VA_ARGS__)) = 0;
#define KYNODE_DECLARED_ELSEWHERE(...)
    DOF_KYNODE_METHODS(KYNODE_DECLARE_OPERATION, KYNODE_DECLARED_ELSEWHERE, KYNODE_DECLARED_ELSEWHERE)
#undef KYNODE_DECLARE_OPERATION
#undef KYNODE_DECLARED_ELSEWHERE

    // Methods 72 and 73: one operation, whose flag travels only as the
    // method number (72 false, 73 true).
    virtual void RemoteViaNodeControlSend(const tRemoteHandleSpec& handle, const ControlSendDataW_WN& data,
                                          bool flag) = 0;
};

}  // namespace KyDOF::Node
