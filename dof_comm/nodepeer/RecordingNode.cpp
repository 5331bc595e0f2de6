#include "dof_comm/nodepeer/RecordingNode.h"

#include <utility>

namespace KyDOF::Node {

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
