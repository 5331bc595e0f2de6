// The node methods that a node answers itself rather than through the call
// redirector: batches, the table request, handles, the AppSet request,
// meter information and visibility, and the reserved methods. The receipt of
// value tables and knob-map sets is in DOF_KyNodeReceivers.cpp.
#include "platform/KyText.h"
#include "platform/QLSLog.h"
#include "protocol/core/KyStatus.h"
#include "protocol/nodes/DOF_KyNode.h"
#include "protocol/nodes/KyNodeUpdates.h"

void DOF_KyNode::ReceiveBatchedValues(uint32_t senderId, uint32_t, const KyDOF::Node::Bytes& batch)
{
    // Node methods 0 and 1, on this receive thread: the batch is decoded
    // here and applied unless a delivered call holds the remote-call lock.
    if (KyNodeUpdates* updates = KyInstalledNodeUpdates())
        updates->ReceiveBatch(senderId, batch.data(), batch.size());
}
// The text is an input only: there is nothing to clear.
int32_t DOF_KyNode::ReservedStringQuery(const KyDOF::Node::Narrow&)
{
    return KyStatus::kNotProvided;
}
int32_t DOF_KyNode::ReturnNotImplemented(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                                         int32_t&)
{
    return KyStatus::kNotProvided;
}
int32_t DOF_KyNode::ReturnNotImplemented(const KyDOF::Node::Text&, KyDOF::Node::Text&, int32_t&, int32_t&, int32_t&,
                                         int32_t&, int32_t&, int32_t&, int32_t&, int32_t&, float&, float&, int32_t&,
                                         KyDOF::Node::Seq<DOF_RAZEV_Types::OneValueTableEntryW>&)
{
    return KyStatus::kNotProvided;
}
int32_t DOF_KyNode::ReturnNotImplemented(const KyDOF::Node::Text&)
{
    return KyStatus::kNotProvided;
}
void DOF_KyNode::RequestAllTables(const KyDOF::Node::Text& requester)
{
    DoSendAllTables(requester);
}
int32_t DOF_KyNode::GetProcessorHandles(int32_t& count, KyDOF::Node::Handles& handles)
{
    KyScopedLock lists(listsLock_);
    return FillHandles(processors_, count, handles);
}

int32_t DOF_KyNode::GetSurfaceHandles(int32_t& count, KyDOF::Node::Handles& handles)
{
    KyScopedLock lists(listsLock_);
    return FillHandles(surfaces_, count, handles);
}

int32_t DOF_KyNode::RemoteSendType3(const KyDOF::Node::Handle&, const DOF_RAZEV_Types::Type1SendData& data,
                                    KyDOF::Node::Bytes& bytes)
{
    bytes.clear();
    const tString& className = data.texts[0];
    const tString& surfaceUid = data.texts[1];
    KyAppSetEntry entry;
    if (!FindAppSet(className, entry))
        return KyStatus::kNotFound;
    QLS::Log(QLS::kTags<QLS::kInfo>,
             "%s request for appset for node: %0x, class: %s, surface has: %s, processor has: %s",
             "DOF_KyNode::RemoteSendType3", nodeId_, KyNarrowString(className), KyNarrowString(surfaceUid),
             KyNarrowString(entry.uid));
    if (surfaceUid == entry.uid)
        return 0;
    return ReadWholeFile(entry.path, bytes);
}
void DOF_KyNode::RemoteViaNodeControlSend(const KyDOF::Node::Handle& handle,
                                          const DOF_RAZEV_Types::ControlSendDataW_WN& data, bool flag)
{
    redirector_.RemoteViaNodeControlSend(handle, data, flag);
}
void DOF_KyNode::SetOneMeterInfo(const DOF_RAZEV_Types::OneMeterInfo& meter)
{
    RemoteSetMeterInfoReceived(meter);
}
void DOF_KyNode::SetAllMeterInfo(const KyDOF::Node::Seq<DOF_RAZEV_Types::OneMeterInfo>& meters)
{
    RemoteSetAllMeterInfoReceived(meters);
}
void DOF_KyNode::ChangeVisibilityFromPeer(const KyDOF::Node::Seq<DOF_RAZEV_Types::IdPair>& released,
                                          const KyDOF::Node::Seq<DOF_RAZEV_Types::IdPair>& acquired)
{
    OnVisibilityHandlesChanged(released, acquired);
}
void DOF_KyNode::VisibilityNotification(const KyDOF::Node::Seq<DOF_RAZEV_Types::IdPair>& hidden,
                                        const KyDOF::Node::Seq<DOF_RAZEV_Types::OneVisibilityRecord>& records)
{
    OnPeerVisibilityChanged(hidden, records);
}

int32_t DOF_KyNode::NotImplementedAnswer(uint16_t method)
{
    switch (method) {
        case 36:
        case 82:
        case 133:
            return KyStatus::kNotProvided;
        case 120:
            return 12;
        default:
            return 0;
    }
}
