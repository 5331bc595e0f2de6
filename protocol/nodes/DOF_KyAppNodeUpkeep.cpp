// Placeholder bodies of the application node's upkeep: heartbeats, reaping,
// connection tests, freezing, shutdown, transfers and meter visibility; each
// answers "not implemented" until the upkeep is written.
#include "protocol/nodes/DOF_KyAppNode.h"

// The calls without an answer return at once and touch no member, so a caller gets no sign that
// nothing was done.
void DOF_KyAppNode::EnableHeartbeat(bool) {}
void DOF_KyAppNode::SendHeartbeat() {}
// A peer's KeepAlive ends here through DOF_KyNodeBrowser; the sender's id is dropped and no time
// is noted.
void DOF_KyAppNode::TouchPeer(int32_t) {}
void DOF_KyAppNode::ResetPeerTimeStamps() {}
// The requested time is not kept: SetReapTimeout(5000) answers kDefaultReapMilliseconds, the same
// value GetReapTimeout gives before and after. Callers have to go by the answer, not by what they
// passed.
uint32_t DOF_KyAppNode::SetReapTimeout(uint32_t)
{
    return kDefaultReapMilliseconds;
}
uint32_t DOF_KyAppNode::GetReapTimeout()
{
    return kDefaultReapMilliseconds;
}
void DOF_KyAppNode::ReapSilentPeers() {}
int32_t DOF_KyAppNode::testConnection(const tString&)
{
    return kNotImplemented;
}

int32_t DOF_KyAppNode::FreezeNode()
{
    return kNotImplemented;
}
int32_t DOF_KyAppNode::ThawNode()
{
    return kNotImplemented;
}
int32_t DOF_KyAppNode::ShutDown()
{
    return kNotImplemented;
}

int32_t DOF_KyAppNode::DoRequestDataFromSurfaceNode(uint8_t*& block, int32_t& size, int32_t)
{
    // Both outputs are cleared before the status goes back, so a caller that looks at them in
    // spite of the status finds null and length 0, not leftovers from an earlier call.
    block = nullptr;
    size = 0;
    return kNotImplemented;
}
int32_t DOF_KyAppNode::DoSendDataToSurfaceNode(const uint8_t*, int32_t, int32_t)
{
    return kNotImplemented;
}
// DOF_KyNode::RequestAllTables hands its requester to this method.
void DOF_KyAppNode::DoSendAllTables(const tString&) {}
void DOF_KyAppNode::DoSendKnobMapSets(const tString&, int32_t) {}
void DOF_KyAppNode::RemoteSetMeterInfo(const DOF_RAZEV_Types::OneMeterInfo&) {}
void DOF_KyAppNode::RemoteSetAllMeterInfo() {}
int32_t DOF_KyAppNode::Refresh()
{
    return kNotImplemented;
}

void DOF_KyAppNode::DoChangeVisibility(std::vector<KyCommonLegacy*>, std::vector<KyCommonLegacy*>) {}
void DOF_KyAppNode::OnVisibilityHandlesChanged(const std::vector<DOF_RAZEV_Types::IdPair>&,
                                               const std::vector<DOF_RAZEV_Types::IdPair>&)
{}
void DOF_KyAppNode::ProcLocalModifyVisHandlesAndIssueCallbacks(const std::vector<DOF_RAZEV_Types::IdPair>&,
                                                               const std::vector<DOF_RAZEV_Types::IdPair>&, bool)
{}
void DOF_KyAppNode::OnPeerVisibilityChanged(const std::vector<DOF_RAZEV_Types::IdPair>&,
                                            const std::vector<DOF_RAZEV_Types::OneVisibilityRecord>&)
{}
