// RecordingNode: a stand-in for the node behind a node stub. Every node
// operation records its name and the wire bytes of the values it received
// (the request's arguments, in-out values included), then answers from the
// current script: with kSetOutputs it sets every output and in-out value to
// Generated(seed + parameter position), with kLeaveOutputs it sets nothing;
// either way it returns the script's status. A method whose handle must name
// an object answers its no-object status, setting nothing, when the handle
// does not name an object of node kFakeNodeId.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "dof_comm/nodepeer/NodePeerControl.h"
#include "dof_comm/nodepeer/NodeValues.h"

namespace KyDOF::Node {

inline constexpr int32_t kFakeNodeId = 7;

enum tScriptMode : int32_t {
    kSetOutputs = 0,
    kLeaveOutputs = 1,
};

// The node operations answer through Answer<M>, generated for every
// operation but RemoteViaNodeControlSend, which records its flag too. The
// attribute and node-browser operations record their name and request bytes
// and answer the script's status, setting no output.
class RecordingNode : public KyNodeAnswering<RecordingNode>, public NodePeerControlTarget {
public:
    void RemoteViaNodeControlSend(const tRemoteHandleSpec& handle, const ControlSendDataW_WN& data, bool flag) override;

    // The answer of the calls from now on; always 0.
    int32_t ApplyScript(int32_t mode, int32_t status, uint32_t seed) override;
    // Hands over the calls recorded so far, oldest first; always 0.
    int32_t TakeCalls(std::vector<RecordedCall>& calls) override;

    // The answer of a method: records the call and applies the script.
    template <class M, class... A>
    KindResult<typename M::MethodKind> Answer(A&... args);

private:
    void Record(const char* operation, Bytes arguments);
    template <class Result>
    Result ScriptedStatus();

    std::mutex lock_;
    int32_t mode_ = kLeaveOutputs;
    int32_t status_ = 0;
    uint32_t seed_ = 0;
    std::vector<RecordedCall> calls_;
};

// Whether the call names an object of the fake node, for a method that
// looks its handle up (always true for the others).
template <class M, class First, class... Rest>
bool NamesKnownObject(const First& first, const Rest&...)
{
    if constexpr (M::kLookupStatus == kNoLookup || !std::is_same_v<First, tRemoteHandleSpec>)
        return true;
    else
        return first.IsSet() && first.nodeId == kFakeNodeId;
}

template <class Result>
Result RecordingNode::ScriptedStatus()
{
    if constexpr (!std::is_void_v<Result>) {
        std::lock_guard<std::mutex> guard(lock_);
        return status_;
    }
}

template <class M, class... A>
KindResult<typename M::MethodKind> RecordingNode::Answer(A&... args)
{
    using Params = typename M::ParamList;
    Record(M::kOperationName, RequestBytes<Params>(args...));
    if constexpr (!requires { M::kLookupStatus; }) {
        return ScriptedStatus<KindResult<typename M::MethodKind>>();  // an attribute or node-browser method
    } else if constexpr (M::MethodKind::kStatus) {
        if (!NamesKnownObject<M>(args...))
            return M::kLookupStatus;
        std::lock_guard<std::mutex> guard(lock_);
        if (mode_ == kSetOutputs)
            FillOutputs<Params>(seed_, args...);
        return status_;
    }
}

}  // namespace KyDOF::Node
