#include "dof_comm/SDOF_KyNode.h"

namespace KyDOF::Node {

namespace {

// Entries 1 and 2 of the node stub's dispatcher table belong to the attribute
// and node-browser interfaces, whose dispatchers the node stub does not carry
// yet: a request for them names an interface this stub does not serve.
int32_t UnservedInterface(Stub&, RPCPacket&)
{
    return kDispatchWrongInterface;
}

using NodeDispatcherTable = DispatcherTable<&UnservedInterface, &UnservedInterface, &NodeDispatcher::Dispatch>;

}  // namespace

NodeInterface::Target* NodeInterface::TargetOf(Stub& stub)
{
    return static_cast<SDOF_KyNode&>(stub).GetTarget();
}

int32_t SDOF_KyNode::Dispatch(RPCPacket& packet)
{
    return NodeDispatcherTable::Dispatch(*this, packet);
}

}  // namespace KyDOF::Node
