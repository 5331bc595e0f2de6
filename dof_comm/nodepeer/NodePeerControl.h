// The node peer's control interface: a second stub beside the node stub of
// the node peer program, through which a test scripts the recording node's
// answers and collects the calls it recorded. On the same connection as the
// node calls, so a one-way node call is recorded before the next control
// call is answered.
#pragma once

#include <cstdint>
#include <vector>

#include "dof_comm/RemoteMethod.h"
#include "dof_comm/nodepeer/RecordingNode.h"

namespace KyDOF::Node {

struct NodePeerControlInterface {
    static constexpr uint64_t kInterfaceId = 0x4E4F444550ull;  // "NODEP"
    static constexpr uint16_t kDispatcherIndex = 1;
    using Target = RecordingNode;
    static Target* TargetOf(Stub& stub);
};

using MApplyScript = Method<NodePeerControlInterface, 0, TwoWayStatus, &RecordingNode::ApplyScript, In<int32_t>,
                            In<int32_t>, In<uint32_t>>;
using MTakeCalls =
    Method<NodePeerControlInterface, 1, TwoWayStatus, &RecordingNode::TakeCalls, Out<std::vector<RecordedCall>>>;
using NodePeerControlDispatcher = InterfaceDispatcher<NodePeerControlInterface, MApplyScript, MTakeCalls>;

class IDOF_NodePeerControl : public Interface {
public:
    int32_t ApplyScript(int32_t mode, int32_t status, uint32_t seed)
    {
        return MApplyScript::Call(*this, mode, status, seed);
    }
    int32_t TakeCalls(std::vector<RecordedCall>& calls) { return MTakeCalls::Call(*this, calls); }
};

class SDOF_NodePeerControl : public Stub {
public:
    explicit SDOF_NodePeerControl(RecordingNode* target) : target_(target) {}
    uint64_t GetInterfaceID() override { return NodePeerControlInterface::kInterfaceId; }
    int32_t Dispatch(RPCPacket& packet) override
    {
        return DispatcherTable<&NodePeerControlDispatcher::Dispatch>::Dispatch(*this, packet);
    }
    RecordingNode* GetTarget() const { return target_; }

private:
    RecordingNode* target_;
};

inline RecordingNode* NodePeerControlInterface::TargetOf(Stub& stub)
{
    return static_cast<SDOF_NodePeerControl&>(stub).GetTarget();
}

}  // namespace KyDOF::Node
