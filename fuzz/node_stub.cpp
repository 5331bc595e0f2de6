// Feeds arbitrary bytes to the node stub as the arguments of one request.
// The first two bytes choose the method (any number, most of them valid),
// the third how the node answers; the rest are the request's arguments. The
// stub must read them as far as they go without reading outside the packet
// or reserving what the bytes cannot hold, and call the node operation of
// every valid method exactly once, whatever the arguments.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "dof_comm/SDOF_KyNode.h"
#include "dof_comm/nodepeer/RecordingNode.h"
#include "framework/RPCPacketWriter.h"

using namespace KyDOF;
using namespace KyDOF::Node;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    static RecordingNode node;
    static SDOF_KyNode stub(&node);
    const uint16_t selector = static_cast<uint16_t>(data[0] << 8 | data[1]);
    const uint16_t method = selector & 0x8000u ? selector & 0x7FFFu : selector % NodeMethods::kMethodCount;
    node.ApplyScript(data[2] & 1u ? kSetOutputs : kLeaveOutputs, data[2] >> 1, data[2]);

    RPCPacket packet(NodeMethods::Description::kInterfaceId, 0, method, NodeMethods::Description::kDispatcherIndex);
    {
        RPCPacketWriter writer(packet);
        if (size > 3)
            writer.WriteBytes(data + 3, size - 3);
    }
    const int32_t result = stub.Dispatch(packet);
    std::vector<RecordedCall> calls;
    node.TakeCalls(calls);
    if (method < NodeMethods::kMethodCount) {
        // One-way methods are handled; a two-way reply has no connection to go to.
        if ((result != kDispatchHandled && result != kDispatchHandlerFailed) || calls.size() != 1)
            std::abort();
    } else if (result != kDispatchNoMethod || !calls.empty()) {
        std::abort();
    }
    return 0;
}
