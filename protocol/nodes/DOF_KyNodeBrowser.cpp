/*
 * Gives the base answers to browsing, attaching, data exchange and freezing, and carries events to
 * the node's client. Paired calls share one body: both detach calls go through RemoveAttachedNode,
 * and ThawRoundTrip goes through SyncAndThaw, so a change there reaches both callers. Events take
 * one path, from RaiseClientEvent into client_, and the client's answer comes back as the return
 * value.
 */
#include "protocol/nodes/DOF_KyNodeBrowser.h"

#include "dof_comm/IDOF_KyNodeLocal.h"

DOF_KyNodeBrowser::DOF_KyNodeBrowser(KyNodeClient& client) : client_(client) {}

DOF_KyNodeBrowser::~DOF_KyNodeBrowser() = default;

int32_t DOF_KyNodeBrowser::GetContainedProcessorCount(int32_t& count)
{
    // The count is zeroed before the status is returned, so a caller that loops up to it runs no
    // rounds.
    count = 0;
    return kNotImplemented;
}
int32_t DOF_KyNodeBrowser::GetContainedSurfaceCount(int32_t& count)
{
    count = 0;
    return kNotImplemented;
}
int32_t DOF_KyNodeBrowser::GetOneContainedProcessor(int32_t, DOF_RAZEV_Types::tRemoteHandleSpec&)
{
    return kNotImplemented;
}
int32_t DOF_KyNodeBrowser::GetOneContainedSurface(int32_t, DOF_RAZEV_Types::tRemoteHandleSpec&)
{
    return kNotImplemented;
}
// Unlike the count calls above, this one leaves both outputs as they came, so their contents mean
// nothing after this status.
int32_t DOF_KyNodeBrowser::GetAllContainedProcessors(int32_t&, std::vector<DOF_RAZEV_Types::tRemoteHandleSpec>&)
{
    return kNotImplemented;
}
int32_t DOF_KyNodeBrowser::GetAllContainedSurfaces(int32_t&, std::vector<DOF_RAZEV_Types::tRemoteHandleSpec>&)
{
    return kNotImplemented;
}
int32_t DOF_KyNodeBrowser::SendObjectText(const DOF_RAZEV_Types::tRemoteHandleSpec&, const tString&)
{
    return 0;
}
int32_t DOF_KyNodeBrowser::RemoteUnassign(const std::string&, bool)
{
    return kNotImplemented;
}
int32_t DOF_KyNodeBrowser::RemoteUnassignByFullPersistenceIDW(const tString&, bool)
{
    return kNotImplemented;
}
int32_t DOF_KyNodeBrowser::DetachFromNode(int32_t nodeId, bool flag)
{
    return RemoveAttachedNode(nodeId, flag);
}
// Does the same work as DetachFromNode but drops the status, since a one-way call has no reply to
// carry it.
void DOF_KyNodeBrowser::DetachFromNodeOneWay(int32_t nodeId, bool flag)
{
    RemoveAttachedNode(nodeId, flag);
}
int32_t DOF_KyNodeBrowser::RemoveAttachedNode(int32_t, bool)
{
    return kNotImplemented;
}
void DOF_KyNodeBrowser::StopKeepAlive()
{
    StopPeriodicUpdates();
}
int32_t DOF_KyNodeBrowser::AttachToNode(const std::string&, const tString&, const tString&, int32_t, const std::string&,
                                        const std::string&, std::string&, tString&, int32_t&)
{
    return kNotImplemented;
}
int32_t DOF_KyNodeBrowser::RequestDataFromSurfaceNode(int32_t, uint32_t& size, std::vector<uint8_t>&)
{
    // Only the size is reset; the byte vector keeps what the caller had in it, so the size decides
    // how much is valid.
    size = 0;
    return kNotImplemented;
}
int32_t DOF_KyNodeBrowser::SendDataToSurfaceNode(int32_t, uint32_t, const std::vector<uint8_t>&)
{
    return kNotImplemented;
}
int32_t DOF_KyNodeBrowser::RequestDataFromProcessorNode(int32_t, uint32_t& size, std::vector<uint8_t>&)
{
    size = 0;
    return kNotImplemented;
}
int32_t DOF_KyNodeBrowser::SendDataToProcessorNode(int32_t, uint32_t, const std::vector<uint8_t>&)
{
    return kNotImplemented;
}
void DOF_KyNodeBrowser::SendNotificationToProcessorNode(int32_t) {}
void DOF_KyNodeBrowser::SendNotificationToSurfaceNode(int32_t) {}
int32_t DOF_KyNodeBrowser::SendNodeMessageWithReply(int32_t, const DOF_RAZEV_Types::BackdoorSendData&,
                                                    DOF_RAZEV_Types::BackdoorReplyData&)
{
    return 0;
}
void DOF_KyNodeBrowser::SendNodeMessage(int32_t, const DOF_RAZEV_Types::BackdoorSendData&) {}
int32_t DOF_KyNodeBrowser::Freeze(int32_t& answer)
{
    // Two results leave this call: the answer is set to 0 while the return value carries the
    // status. An answer of 0 alone therefore does not mean that the node froze.
    answer = 0;
    return kNotImplemented;
}
int32_t DOF_KyNodeBrowser::ThawRoundTrip(int32_t& answer)
{
    return SyncAndThaw(answer);
}
int32_t DOF_KyNodeBrowser::SyncAndThaw(int32_t& answer)
{
    answer = 0;
    return kNotImplemented;
}
void DOF_KyNodeBrowser::Thaw() {}
void DOF_KyNodeBrowser::KeepAlive(int32_t senderNodeId)
{
    // The sender's id, not the own node's, is what marks the peer as heard from.
    TouchPeer(senderNodeId);
}
void DOF_KyNodeBrowser::GetNodeProcessInfo(tString&, tString&, tString&, uint64_t& processId)
{
    // The three texts stay untouched; only the process id gets a defined value.
    processId = 0;
}

int32_t DOF_KyNodeBrowser::RaiseClientEvent(int32_t event, int32_t preset, KyNodeEventPayload first,
                                            KyNodeEventPayload second, KyNodeEventPayload third)
{
    // The preset is the answer when the client writes none. RaiseVisibilityChanged passes 0, for
    // example, and so gets 0 back unless the client puts something else there. The payloads keep
    // their order, which is how the client tells them apart.
    int32_t answer = preset;
    client_.DispatchNodeEvent(event, KyNodeEventPayloads{first, second, third}, answer);
    return answer;
}

DOF_RAZEV_Types::tRemoteHandleSpec DOF_KyNodeBrowser::RecordHandle(const KyRegisteredObject&)
{
    return {};
}
bool DOF_KyNodeBrowser::RemoveAttachedRecord(int32_t)
{
    // False tells the caller that no record was taken out.
    return false;
}
bool DOF_KyNodeBrowser::RemoveAttachedRecordByPersistenceId(const tString&)
{
    return false;
}
void DOF_KyNodeBrowser::OnLastAttachedNodeGone() {}
