/*
 * Answers the calls that other nodes make on this node: listing its processors and surfaces,
 * attaching and detaching, passing data blocks, notifications and messages, and freezing or
 * thawing. The lists of registered objects are read here under listsLock_, and the attached-node
 * records are changed under peerLock_. An attachment replaces an earlier record with the same
 * persistence ID before tables, knob-map sets and meter information are sent, and removing the
 * last record switches multicast off. Whatever the client has to learn or decide passes through
 * RaiseClientEvent, which returns a preset answer unless the client changes it.
 */
#include "protocol/nodes/DOF_KyNodeBrowser.h"

#include <algorithm>
#include <climits>

#include "dof_comm/IDOF_KyNodeLocal.h"
#include "dof_comm/KyNodeService.h"
#include "platform/KyText.h"
#include "platform/QLSLog.h"
#include "protocol/core/ImplKyObject.h"
#include "protocol/core/KyAttributes.h"
#include "protocol/core/KyNodeAttributeIds.h"
#include "protocol/core/KyStatus.h"
#include "protocol/nodes/DOF_KyAppNode.h"
#include "protocol/nodes/KyNodeUpdates.h"

namespace {

constexpr int32_t kAttributeFullPersistenceId = 4;
constexpr int32_t kNotificationUnassign = 13;
// The same number as kResetCommand, but the two never meet: this one is compared with a
// notification code in SendNotificationToSurfaceNode, the other with a command in
// SendNodeMessageWithReply.
constexpr int32_t kNotificationThawed = 6;
constexpr int32_t kResetCommand = 6;

// Node-message codes.
enum : int32_t {
    kMessageReserved3 = 8,
    kMessageCommandProcThaw = 9,
    kMessageAttributeChange = 10,
    kMessageNodeEvent = 11,
    kMessageTestEvent = 13,
    kMessageRelMgr14 = 14,
    kMessageRelMgr15 = 15,
    kMessageRelMgr17 = 17,
    kMessageNodeEvent54 = 54,
    kMessagePreferencesOn = 1000,
    kMessagePreferencesOff = 1001,
};

// The count is signed so that it compares directly with the int32_t indexes of the callers;
// against an unsigned size, an index of -1 would turn into a huge positive number.
template <class Records>
int32_t CountOf(const Records& records)
{
    return static_cast<int32_t>(records.size());
}

}  // namespace

DOF_KyNodeBrowser::DOF_KyNodeBrowser(KyNodeClient& client) : client_(client) {}

DOF_KyNodeBrowser::~DOF_KyNodeBrowser() = default;

// ---- Processors and surfaces (methods 0 to 5) ----

DOF_RAZEV_Types::tRemoteHandleSpec DOF_KyNodeBrowser::RecordHandle(const KyRegisteredObject& record)
{
    // A record without an implementation still gets a handle, with node ID 0 and the record's own
    // index and serial.
    const int32_t nodeId =
        record.implementation != nullptr ? static_cast<int32_t>(record.implementation->GetNodeId()) : 0;
    return DOF_RAZEV_Types::tRemoteHandleSpec::Make(nodeId, static_cast<int32_t>(record.index),
                                                    static_cast<int32_t>(record.serial));
}

int32_t DOF_KyNodeBrowser::GetContainedProcessorCount(int32_t& count)
{
    KyScopedLock lists(listsLock_);
    count = CountOf(processors_);
    return 0;
}

int32_t DOF_KyNodeBrowser::GetContainedSurfaceCount(int32_t& count)
{
    KyScopedLock lists(listsLock_);
    count = CountOf(surfaces_);
    return 0;
}

// The caller holds listsLock_ for the whole call. An empty list answers kNotFound whatever the
// index is; otherwise the index must lie within the list. With three records, index 2 gives the
// last one, while 3 and -1 give kOutOfRange. On failure the handle is left as it was.
int32_t DOF_KyNodeBrowser::OneHandle(const std::vector<KyRegisteredObject>& records, int32_t index,
                                     DOF_RAZEV_Types::tRemoteHandleSpec& handle)
{
    if (records.empty())
        return KyStatus::kNotFound;
    if (index < 0 || index >= CountOf(records))
        return KyStatus::kOutOfRange;
    handle = RecordHandle(records[static_cast<size_t>(index)]);
    return 0;
}

int32_t DOF_KyNodeBrowser::GetOneContainedProcessor(int32_t index, DOF_RAZEV_Types::tRemoteHandleSpec& processor)
{
    KyScopedLock lists(listsLock_);
    return OneHandle(processors_, index, processor);
}

int32_t DOF_KyNodeBrowser::GetOneContainedSurface(int32_t index, DOF_RAZEV_Types::tRemoteHandleSpec& surface)
{
    KyScopedLock lists(listsLock_);
    return OneHandle(surfaces_, index, surface);
}

// The caller holds listsLock_. The handles stay parallel to the records: one without an
// implementation keeps a default handle in its place instead of shifting those after it. The
// answer is 0 for an empty list too, so callers that want kNotFound test for it themselves.
int32_t DOF_KyNodeBrowser::FillHandles(const std::vector<KyRegisteredObject>& records, int32_t& count,
                                       std::vector<DOF_RAZEV_Types::tRemoteHandleSpec>& handles)
{
    count = CountOf(records);
    handles.assign(records.size(), DOF_RAZEV_Types::tRemoteHandleSpec{});
    for (size_t i = 0; i < records.size(); ++i) {
        if (records[i].implementation != nullptr)
            records[i].implementation->GetRemoteHandleSpec(handles[i]);
    }
    return 0;
}

int32_t DOF_KyNodeBrowser::GetAllContainedProcessors(int32_t& count,
                                                     std::vector<DOF_RAZEV_Types::tRemoteHandleSpec>& all)
{
    KyScopedLock lists(listsLock_);
    // Filling comes before the test for an empty list, so kNotFound arrives with a count of 0 and
    // an empty vector, not with what the caller's variables held before.
    FillHandles(processors_, count, all);
    return processors_.empty() ? KyStatus::kNotFound : 0;
}

int32_t DOF_KyNodeBrowser::GetAllContainedSurfaces(int32_t& count, std::vector<DOF_RAZEV_Types::tRemoteHandleSpec>& all)
{
    KyScopedLock lists(listsLock_);
    FillHandles(surfaces_, count, all);
    return surfaces_.empty() ? KyStatus::kNotFound : 0;
}

int32_t DOF_KyNodeBrowser::SendObjectText(const DOF_RAZEV_Types::tRemoteHandleSpec&, const tString&)
{
    return 0;
}

// ---- Unassigning and detaching (methods 7 to 11) ----

int32_t DOF_KyNodeBrowser::RemoteUnassign(const std::string&, bool flag)
{
    if (!flag)
        return 0;
    // The notices go out from a local list, and the records themselves stay in attachedNodes_:
    // this call tells the surface nodes but detaches none of them.
    KyAttachedNodes nodes;
    GetAttachedNodes(nodes);
    for (const KyAttachedNode& node : nodes) {
        if (node.proxy == nullptr)
            continue;
        // A one-way call: an unusable proxy sends nothing, and nothing throws.
        node.proxy->SendNotificationToSurfaceNode(kNotificationUnassign);
    }
    return 0;
}

// The caller holds peerLock_. The result is a copy of the record, so its node ID and shared proxy
// can still be used after the lock is released, even if the record is erased meanwhile.
bool DOF_KyNodeBrowser::FindAttachedByPersistenceId(const tString& persistenceId, KyAttachedNode& found)
{
    // The whole ID must match: "Unit" is not "Unit2".
    const auto it = std::find_if(attachedNodes_.begin(), attachedNodes_.end(),
                                 [&](const KyAttachedNode& node) { return node.persistenceId == persistenceId; });
    if (it == attachedNodes_.end())
        return false;
    found = *it;
    return true;
}

// Works in two passes so that peerLock_ is not held while processors are unassigned and the peer
// is called. An ID with no record is answered with 0, which lets AttachToNode call this for each
// newcomer without checking first.
int32_t DOF_KyNodeBrowser::RemoteUnassignByFullPersistenceIDW(const tString& persistenceId, bool flag)
{
    KyAttachedNode earlier;
    {
        KyScopedLock peers(peerLock_);
        if (!FindAttachedByPersistenceId(persistenceId, earlier))
            return 0;
    }
    UnassignAllProcessorsWithThisNodeId(earlier.nodeId, flag, true);
    if (earlier.proxy != nullptr)
        earlier.proxy->StopKeepAlive();
    StopPeriodicUpdates();
    bool becameEmpty = false;
    {
        // The list may have changed while the lock was free, so the record is looked up again and
        // the node ID found now, not the earlier one, decides what is erased.
        KyScopedLock peers(peerLock_);
        KyAttachedNode again;
        if (FindAttachedByPersistenceId(persistenceId, again))
            becameEmpty = RemoveAttachedRecordLocked(again.nodeId);
    }
    // The result is carried out of the locked block because OnLastAttachedNodeGone sets an
    // attribute and calls the updates object, neither of which should run under peerLock_.
    if (becameEmpty)
        OnLastAttachedNodeGone();
    return 0;
}

int32_t DOF_KyNodeBrowser::DetachFromNode(int32_t nodeId, bool flag)
{
    return RemoveAttachedNode(nodeId, flag);
}

void DOF_KyNodeBrowser::DetachFromNodeOneWay(int32_t nodeId, bool flag)
{
    RemoveAttachedNode(nodeId, flag);
}

// Shared by both detach calls. Processors are unassigned by node ID first, even if no record
// carries that ID; unlike removal by persistence ID, this path does not call the peer's proxy.
int32_t DOF_KyNodeBrowser::RemoveAttachedNode(int32_t nodeId, bool flag)
{
    UnassignAllProcessorsWithThisNodeId(nodeId, flag, false);
    if (RemoveAttachedRecord(nodeId))
        OnLastAttachedNodeGone();
    return 0;
}

// The caller holds peerLock_. True means that this very call erased the last record, not merely
// that the list is empty. With records for nodes 5 and 7, removing 5 gives false, removing 7 gives
// true, and removing 7 again gives false, so the work for an emptied list is not repeated.
bool DOF_KyNodeBrowser::RemoveAttachedRecordLocked(int32_t nodeId)
{
    const auto it = std::find_if(attachedNodes_.begin(), attachedNodes_.end(),
                                 [&](const KyAttachedNode& node) { return node.nodeId == nodeId; });
    if (it == attachedNodes_.end())
        return false;
    attachedNodes_.erase(it);
    return attachedNodes_.empty();
}

bool DOF_KyNodeBrowser::RemoveAttachedRecord(int32_t nodeId)
{
    KyScopedLock peers(peerLock_);
    return RemoveAttachedRecordLocked(nodeId);
}

void DOF_KyNodeBrowser::OnLastAttachedNodeGone()
{
    // The updates object may not be installed; the attribute is cleared either way.
    if (KyNodeUpdates* updates = KyInstalledNodeUpdates())
        updates->SetMulticast(false);
    Attributes().SetAttribute(kATR_AttachedNodesPresent, 0, 0);
}

void DOF_KyNodeBrowser::StopKeepAlive()
{
    StopPeriodicUpdates();
}

// ---- Attaching (method 12) ----

int32_t DOF_KyNodeBrowser::AttachToNode(const std::string& callerInstanceName, const tString& callerTuid,
                                        const tString& callerPersistenceId, int32_t callerNodeId,
                                        const std::string& className, const std::string& typeName,
                                        std::string& targetInstanceName, tString& targetFullPersistenceId,
                                        int32_t& targetNodeId)
{
    // Both refusals come before the earlier record is removed, so a caller turned away here keeps
    // the attachment it had. Of the answers from RaiseSurfaceID only kAttachRefused stops the
    // attachment.
    if (NodeIsFrozen())
        return KyStatus::kAttachWhileFrozen;
    if (RaiseSurfaceID(className, typeName) == KyStatus::kAttachRefused)
        return KyStatus::kAttachRefused;
    // An earlier attachment of the same surface node goes first.
    RemoteUnassignByFullPersistenceIDW(callerPersistenceId, false);
    targetInstanceName = instanceName_;

    KyAttachedNode record;
    record.tuid = callerTuid;
    record.persistenceId = callerPersistenceId;
    record.nodeId = callerNodeId;
    // Connects to the caller's node-browser service, waiting at most
    // IDOF_KyNodeLocal::kOnlineWaitMilliseconds.
    record.proxy = std::make_shared<IDOF_KyNodeLocal>(callerInstanceName);
    // Gives the record a starting time, since no KeepAlive can have been counted for it yet.
    KyTime::Now(record.lastHeard);

    Attributes().GetAttribute(kAttributeFullPersistenceId, targetFullPersistenceId);
    targetNodeId = nodeId_;
    {
        // The proxy was built before this point because connecting can wait; the lock covers only
        // the insertion. The record is moved from here, so nothing after this may read it.
        KyScopedLock peers(peerLock_);
        attachedNodes_.push_back(std::move(record));
    }

    testConnection(callerTuid);
    DoSendAllTables(callerTuid);
    DoSendKnobMapSets(callerTuid, 0);
    RemoteSetAllMeterInfo();

    // Sent again with notification, so that every attached node has it.
    int32_t meterMode = 0;
    Attributes().GetAttribute(kATR_PeerMeterLevel, meterMode);
    Attributes().SetAttribute(kATR_PeerMeterLevel, meterMode, 1);

    EnableHeartbeat(true);
    if (KyNodeUpdates* updates = KyInstalledNodeUpdates()) {
        // Only an application node has links (test nodes have none).
        if (auto* appNode = dynamic_cast<DOF_KyAppNode*>(this))
            updates->AddLink(*appNode, callerNodeId);
        updates->RequestMeterRefresh();
    }
    return 0;
}

// ---- Data blocks (methods 13 to 16) ----

int32_t DOF_KyNodeBrowser::RaiseDataSent(int32_t event, int32_t code, uint32_t size, const std::vector<uint8_t>& bytes)
{
    // The bytes that arrived bound the size: nothing is read beyond them.
    if (size > bytes.size() || size > static_cast<uint32_t>(INT32_MAX))
        return KyStatus::kBadSize;
    // The client works on a copy that lives only until this method returns, so it must not keep
    // the pointer. With 6 bytes received, a size of 4 passes on the first 4 and a size of 7 is
    // refused. The INT32_MAX limit keeps the size from turning negative in the block's signed
    // field.
    std::vector<uint8_t> block(bytes.begin(), bytes.begin() + size);
    KyNodeDataBlock data{code, static_cast<int32_t>(size), block.data()};
    RaiseClientEvent(event, 0, {kPayloadDataBlock, &data});
    return 0;
}

int32_t DOF_KyNodeBrowser::RequestDataFromSurfaceNode(int32_t code, uint32_t& size, std::vector<uint8_t>& bytes)
{
    size = 0;
    bytes.clear();
    KyNodeDataBlock data{code, 0, nullptr};
    // The preset is kNoObject, so a client that leaves the event unanswered makes the request fail
    // rather than look like an empty success.
    const int32_t answer =
        RaiseClientEvent(kEVT_NODE_ProcessorRequestingData, KyStatus::kNoObject, {kPayloadDataBlock, &data});
    QLS::Log(QLS::kTags<QLS::kInfo>,
             "RAZEV: ~~~~~ after OnCallback::kEVT_NODE_ProcessorRequestingData, %d bytes, status:%d", data.size,
             answer);
    // The client's answer outranks its data: a nonzero answer is returned with no bytes even if a
    // block was filled in. Size 0 with answer 0 is a valid, empty reply.
    if (data.size == 0 || answer != 0)
        return answer;
    // Must come before the copy, which adds the size to the pointer.
    if (data.size < 0 || data.bytes == nullptr)
        return KyStatus::kBadSize;
    bytes.assign(data.bytes, data.bytes + data.size);
    size = static_cast<uint32_t>(data.size);
    return answer;
}

int32_t DOF_KyNodeBrowser::RequestDataFromProcessorNode(int32_t code, uint32_t& size, std::vector<uint8_t>& bytes)
{
    size = 0;
    bytes.clear();
    KyNodeDataBlock data{code, 0, nullptr};
    // Here the client's answer is only logged, and the block alone decides the result. A block of
    // 12 bytes with answer 5 gives 0 and the 12 bytes, where RequestDataFromSurfaceNode would
    // return 5 and none.
    const int32_t answer = RaiseClientEvent(kEVT_NODE_SurfaceRequestingData, 0, {kPayloadDataBlock, &data});
    QLS::Log(QLS::kTags<QLS::kInfo>,
             "RAZEV: ~~~~~ after OnCallback::kEVT_NODE_SurfaceRequestingData, %d bytes, status:%d", data.size, answer);
    if (data.size == 0)
        return 0;
    if (data.size < 0 || data.bytes == nullptr)
        return KyStatus::kBadSize;
    bytes.assign(data.bytes, data.bytes + data.size);
    size = static_cast<uint32_t>(data.size);
    return 0;
}

int32_t DOF_KyNodeBrowser::SendDataToSurfaceNode(int32_t code, uint32_t size, const std::vector<uint8_t>& bytes)
{
    // This logs the size as the sender stated it; RaiseDataSent checks it against the bytes
    // afterwards.
    QLS::Log(QLS::kTags<QLS::kInfo>, "~~~~~ before OnCallback::kEVT_NODE_ProcessorSendingData, %d bytes", size);
    return RaiseDataSent(kEVT_NODE_ProcessorSendingData, code, size, bytes);
}

int32_t DOF_KyNodeBrowser::SendDataToProcessorNode(int32_t code, uint32_t size, const std::vector<uint8_t>& bytes)
{
    QLS::Log(QLS::kTags<QLS::kInfo>, "RAZEV: ~~~~~ before OnCallback::kEVT_NODE_SurfaceSendingData, %d bytes", size);
    return RaiseDataSent(kEVT_NODE_SurfaceSendingData, code, size, bytes);
}

// ---- Notifications, connection test and node messages (17 to 20) ----

void DOF_KyNodeBrowser::SendNotificationToProcessorNode(int32_t code)
{
    RaiseClientEvent(code, 0);
}

void DOF_KyNodeBrowser::SendNotificationToSurfaceNode(int32_t code)
{
    // The notification code is used directly as the client's event number. For the thaw code the
    // client is told first, and frozen_ is cleared after it returns.
    RaiseClientEvent(code, 0);
    if (code == kNotificationThawed)
        frozen_.store(false);
}

int32_t DOF_KyNodeBrowser::SendNodeMessageWithReply(int32_t command, const DOF_RAZEV_Types::BackdoorSendData&,
                                                    DOF_RAZEV_Types::BackdoorReplyData&)
{
    if (command == kResetCommand) {
        // The unassign notice travels through the attached nodes' proxies, so it is sent before
        // the node goes offline and the peers are disconnected.
        RemoteUnassign(std::string(), true);
        SetOnline(false);
        SetShuttingDown(true);
        DisconnectAllPeers();
    }
    return 0;
}

void DOF_KyNodeBrowser::SendNodeMessage(int32_t code, const DOF_RAZEV_Types::BackdoorSendData& data)
{
    // The arguments of the event messages start at v[1]; v[0] is not read here. Messages that need
    // more than a few integers hand on the whole data block.
    const auto& v = data.values;
    switch (code) {
        case kMessageReserved3:
            RaiseReserved3(v[1], v[2]);
            break;
        case kMessageCommandProcThaw:
            RaiseCommandProcThaw(data);
            break;
        case kMessageAttributeChange:
            doNodeLevelAttributeChange(data);
            break;
        case kMessageNodeEvent:
        case kMessageNodeEvent54:
            RaiseNodeEvent(v[1], v[2], v[3]);
            break;
        case kMessageTestEvent:
            RaiseTestEvent(data);
            break;
        case kMessageRelMgr14:
        case kMessageRelMgr15:
        case kMessageRelMgr17:
            ForwardRelMgrEvent(code, data);
            break;
        case kMessagePreferencesOn:
            PostPreferences(true);
            break;
        case kMessagePreferencesOff:
            PostPreferences(false);
            break;
        // The call has no reply, so an unknown code is dropped without a trace.
        default:
            break;
    }
}

// ---- Freezing and thawing (21 to 23) ----

int32_t DOF_KyNodeBrowser::Freeze(int32_t& answer)
{
    // The preset 1 means consent: a client that leaves the answer alone lets the node freeze. Any
    // other answer changes nothing here, and the caller learns of it from the answer, as the
    // return value is 0 in both cases.
    answer = RaiseClientEvent(kEVT_Frozen, 1);
    QLS::Log(QLS::kTags<QLS::kInfo>, "node->OnCallback( kEVT_Frozen ) crb node: 0x%x", nodeId_);
    QLS::Log(QLS::kTags<QLS::kInfo>, "return status: %d", answer);
    if (answer == 1) {
        if (KyNodeUpdates* updates = KyInstalledNodeUpdates())
            updates->AddFrozenNode(nodeId_);
        frozen_.store(true);
        ForEachRegisteredSurface([](KyRegisteredSurface& surface) { surface.FreezeSurfaceNow(true); });
    }
    return 0;
}

int32_t DOF_KyNodeBrowser::ThawRoundTrip(int32_t& answer)
{
    return SyncAndThaw(answer);
}

// Thaws in two client steps. kEVT_Sync must be answered with 1 before the surfaces thaw; any other
// value, such as 0, is passed back in the answer and ends the call there. After a good sync the
// answer is the client's reply to kEVT_Thawed. frozen_ is already false while the client handles
// both events.
int32_t DOF_KyNodeBrowser::SyncAndThaw(int32_t& answer)
{
    answer = 0;
    frozen_.store(false);
    const int32_t sync = RaiseClientEvent(kEVT_Sync, 1);
    if (sync != 1) {
        answer = sync;
        return 0;
    }
    ForEachRegisteredSurface([](KyRegisteredSurface& surface) { surface.ThawSurface(); });
    if (KyNodeUpdates* updates = KyInstalledNodeUpdates())
        updates->RemoveFrozenNode(nodeId_);
    answer = RaiseClientEvent(kEVT_Thawed, 1);
    return 0;
}

// The one-way thaw has no sync step and ignores the client's answer. Here frozen_ is cleared last,
// so it is still set while the surfaces thaw and the client handles kEVT_Thawed.
void DOF_KyNodeBrowser::Thaw()
{
    // The surfaces are taken under the lists lock and thaw after it.
    if (KyNodeUpdates* updates = KyInstalledNodeUpdates())
        updates->RemoveFrozenNode(nodeId_);
    ForEachRegisteredSurface([](KyRegisteredSurface& surface) { surface.ThawSurface(); });
    RaiseClientEvent(kEVT_Thawed, 1);
    frozen_.store(false);
}

// ---- Heartbeat and process information (24, 25) ----

void DOF_KyNodeBrowser::KeepAlive(int32_t senderNodeId)
{
    TouchPeer(senderNodeId);
}

void DOF_KyNodeBrowser::GetNodeProcessInfo(tString& hostName, tString& processName, tString& processVersion,
                                           uint64_t& processId)
{
    const KyDOF::KyNodeProcessInfo info = KyDOF::KyNodeProcessInfo::OfThisProcess();
    // A host name set on the node takes precedence over the one read from the process; the other
    // three values come from the process.
    hostName = hostName_.empty() ? info.host : KyWideString(hostName_);
    processName = info.process;
    processVersion = info.version;
    processId = info.processId;
}

// ---- Client events ----

int32_t DOF_KyNodeBrowser::RaiseClientEvent(int32_t event, int32_t preset, KyNodeEventPayload first,
                                            KyNodeEventPayload second, KyNodeEventPayload third)
{
    // The preset is what the caller gets if the client does not write an answer, so each caller
    // picks the value that suits silence: 1 for Freeze, kNoObject for a data request to a surface
    // node.
    int32_t answer = preset;
    // Must be a named local, so that it lasts until the dispatch has returned.
    KyLogCallDepthGuard depth;
    // Payloads point at the callers' local variables, such as the data blocks above, so they are
    // valid only during this dispatch.
    client_.DispatchNodeEvent(event, KyNodeEventPayloads{first, second, third}, answer);
    return answer;
}
