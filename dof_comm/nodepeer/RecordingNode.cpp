#include "dof_comm/nodepeer/RecordingNode.h"

#include <utility>

namespace KyDOF::Node {

#define KYNODE_RECORDING_OPERATION(N, Name, Kind, Operation, Lookup, ...) \
    KindResult<Kind> RecordingNode::Operation(KYNODE_PARAMS(__VA_ARGS__)) \
    {                                                                     \
        return Answer<NodeMethodAt<N>>(KYNODE_NAMES(__VA_ARGS__));        \
    }
#define KYNODE_NOT_DEFINED_HERE(...)
DOF_KYNODE_METHODS(KYNODE_RECORDING_OPERATION, KYNODE_NOT_DEFINED_HERE, KYNODE_NOT_DEFINED_HERE)
#undef KYNODE_RECORDING_OPERATION
#undef KYNODE_NOT_DEFINED_HERE

#define KYNODE_RECORDING_INHERITED(S, Number, Name, Kind, ...)                                       \
    KindResult<Kind> RecordingNode::Name(__VA_OPT__(KYNODE_PARAMS(__VA_ARGS__)))                     \
    {                                                                                                \
        Record(#Name, RequestBytes<std::tuple<__VA_ARGS__>>(__VA_OPT__(KYNODE_NAMES(__VA_ARGS__)))); \
        return ScriptedStatus<KindResult<Kind>>();                                                   \
    }
DOF_KY_ATTRIBUTE_METHODS(KYNODE_RECORDING_INHERITED, DOF_KyAttributeMethods)
DOF_KY_NODE_BROWSER_METHODS(KYNODE_RECORDING_INHERITED, DOF_KyNodeBrowserMethods)
#undef KYNODE_RECORDING_INHERITED

void RecordingNode::RemoteViaNodeControlSend(const tRemoteHandleSpec& handle, const ControlSendDataW_WN& data,
                                             bool flag)
{
    Record("RemoteViaNodeControlSend", WireBytes(handle, data, flag));
}

int32_t RecordingNode::ApplyScript(int32_t mode, int32_t status, uint32_t seed)
{
    std::lock_guard<std::mutex> guard(lock_);
    mode_ = mode;
    status_ = status;
    seed_ = seed;
    return 0;
}

int32_t RecordingNode::TakeCalls(std::vector<RecordedCall>& calls)
{
    std::lock_guard<std::mutex> guard(lock_);
    calls = std::move(calls_);
    calls_.clear();
    return 0;
}

void RecordingNode::Record(const char* operation, Bytes arguments)
{
    RecordedCall call;
    for (const char* c = operation; *c != '\0'; ++c)
        call.operation.push_back(static_cast<char16_t>(*c));
    call.arguments = std::move(arguments);
    std::lock_guard<std::mutex> guard(lock_);
    calls_.push_back(std::move(call));
}

}  // namespace KyDOF::Node
