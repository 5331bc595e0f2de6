#include "dof_comm/SDOF_KyNode.h"

namespace KyDOF::Node {

namespace {

using NodeDispatcherTable = DispatcherTable<&DOF_KyAttributeMethods::Dispatcher::Dispatch,
                                            &DOF_KyNodeBrowserMethods::Dispatcher::Dispatch, &NodeDispatcher::Dispatch>;

}  // namespace

NodeInterface::Target* NodeInterface::TargetOf(Stub& stub)
{
    return static_cast<SDOF_KyNode&>(stub).GetNodeTarget();
}

int32_t SDOF_KyNode::Dispatch(RPCPacket& packet)
{
    return NodeDispatcherTable::Dispatch(*this, packet);
}

}  // namespace KyDOF::Node
