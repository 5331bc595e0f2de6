// The assignment of a control to a control on the other side: the surface
// side asking for the processor control's state, the processor side pushing
// it, the attribute-only form for arrays, and unassignment and detach.

#include <algorithm>
#include <cstdint>

#include "framework/KyDOFErrorReporter.h"
#include "platform/KyOptionalLock.h"
#include "platform/KyScopeExit.h"
#include "platform/QLSLog.h"
#include "protocol/core/KyAttributeList.h"
#include "protocol/core/KyAttributes.h"
#include "protocol/core/KyStatus.h"
#include "protocol/model/ImplKyControl.h"
#include "protocol/model/ImplKyPrimitiveControl.h"
#include "protocol/model/KyBatchSendManager.h"
#include "protocol/model/KyControlClient.h"
#include "protocol/nodes/DOF_KyAppNode.h"

// Links a control to its peer on another node and undoes that link, each side keeping the other in
// its peer list. A surface control pulls: AssignTo sends a description of itself and takes peer,
// attributes and primitive states from the answer, which AnswerAssignToPeerControl2 builds in the
// same structure. A processor control pushes: FullAssignTo sends a snapshot, records the peer and
// then resends whatever changed during the call. Remote calls need the node id that OwningNode
// resolves. Both of these directions make the remote call without the object lock and record the
// peer only once it has succeeded.
KYDOF_REPORT_SOURCE("protocol/ImplKyControlAssignment");

using namespace DOF_RAZEV_Types;

namespace {

constexpr uint8_t kPublicCallbackCategory = 24;

// Keeps the low 32 bits, to fit the 0x%x fields of the log line. On a 64-bit build the result
// identifies an object in a log but can't be turned back into a pointer.
uint32_t Address(const void* object)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(object));
}

tRemoteHandleSpec SpecOf(int32_t nodeId, int32_t index, int32_t serial)
{
    tRemoteHandleSpec spec;
    KyRemoteHandle::Make(nodeId, index, serial, 0, 0, spec);
    return spec;
}

}  // namespace

// ---- Helpers ----

DOF_KyAppNode* ImplKyControl::OwningNode()
{
    // Resolves on demand, when either the id or the node pointer is still missing. A node id of 0
    // counts as no node, so callers need to test only for null.
    if (GetNodeId() == 0 || GetNode() == nullptr)
        ResolveNodeId();
    return GetNodeId() != 0 ? GetNode() : nullptr;
}

// Works on a copy of the peer's handle and stamps this control's node id into its requester word.
// Call OwningNode first, as the callers here do, or the word may be stamped with an unresolved id
// of 0.
tRemoteHandleSpec ImplKyControl::PeerHandle(const tRemoteHandleSpec& peer)
{
    tRemoteHandleSpec spec = peer;
    spec.reserved[KyRemoteHandle::kRequesterWord] = static_cast<int32_t>(GetNodeId());
    return spec;
}

int32_t ImplKyControl::ClientControlType()
{
    int32_t type = kNoControlType;
    if (m_client != nullptr)
        m_client->GetControlType(type);
    return type;
}

int32_t ImplKyControl::LayoutCode()
{
    // A failed read gives 0 as well, so callers can't tell a missing attribute from a stored 0.
    int32_t code = 0;
    if (Attributes().GetAttribute(kAttrLayoutName0, code) != 0)
        return 0;
    return code;
}

// Gathers what the other side needs to identify this control. It takes no lock itself; AssignTo
// calls it under the object lock so that the fields belong to one moment.
OneKyControlEntryW_WN ImplKyControl::DescribeForAssignment()
{
    OneKyControlEntryW_WN entry;
    Attributes().GetAttribute(kAttrSimplePersistenceID, entry.simplePersistenceId);
    const KyObjectHandle handle = GetRemoteHandle();
    entry.nodeId = static_cast<int32_t>(GetNodeId());
    entry.objectKeyA = handle.index;
    entry.objectKeyB = handle.serial;
    entry.controlId = static_cast<int32_t>(m_controlId);
    entry.memberId = m_memberId;
    entry.controlType = ClientControlType();
    entry.matchKey = LayoutCode();
    bool hasPeer = false;
    int32_t peerId = 0;
    GetHasPeer(hasPeer, peerId);
    // Without a peer the id is sent as -1, whatever GetHasPeer left in peerId.
    entry.peerId = hasPeer ? peerId : -1;
    entry.peerIndex = IsPeerKnobCell() ? m_peerOfMemberId : 0;
    entry.isControlArray = IsControlArray();
    entry.isPeer = IsPeerKnobCell();
    entry.hasPeer = hasPeer;
    entry.hasChild = m_hasChild;
    return entry;
}

void ImplKyControl::DescribePrimitivesForPeer(std::vector<tOnePrimitveAssignmentData>& primitives)
{
    primitives.clear();
    const std::vector<KyControlPrimitive*> byId = PrimitivesById();
    primitives.reserve(byId.size());
    for (KyControlPrimitive* entry : byId) {
        tOnePrimitveAssignmentData record;
        entry->implementation->DescribeForPeer(record);
        primitives.push_back(std::move(record));
    }
}

// Fills the part that both kinds of answer share. The flag and the control id are left to the
// callers, which choose them differently. It takes no lock itself.
void ImplKyControl::FillFullAssignData(OneProcessorSideControlFullAssignDataW3_WN& data)
{
    DescribePrimitivesForPeer(data.primitives);
    data.primitiveCount = static_cast<int32_t>(data.primitives.size());
    // Cleared first, so that an id from an earlier use of the structure can't pass for this
    // control's own.
    data.fullPersistenceId.clear();
    Attributes().GetAttribute(kAttrFullPersistenceID, data.fullPersistenceId);
    data.controlType = ClientControlType();
    Attributes().MarshalToOctetStream(data.attributes, false);
    const KyObjectHandle handle = GetRemoteHandle();
    data.nodeId = static_cast<int32_t>(GetNodeId());
    data.objectKeyA = handle.index;
    data.objectKeyB = handle.serial;
    data.zero = {0, 0};
}

// The common gate of both receiving forms. An unset requester handle is refused before anything
// changes; otherwise the requester becomes a peer and this control's full persistence id goes
// back, so that the sender can record it with the peer in turn.
bool ImplKyControl::TakeRequester(const tRemoteHandleSpec& requester, const tString& requesterPersistenceId,
                                  tString& ownPersistenceId)
{
    if (!KyRemoteHandle::IsSet(requester))
        return false;
    AddPeerBySpec(requester, &requesterPersistenceId);
    ownPersistenceId.clear();
    Attributes().GetAttribute(kAttrFullPersistenceID, ownPersistenceId);
    return true;
}

// ---- Surface side ----

int32_t ImplKyControl::AssignTo(const tRemoteHandleSpec& processorControl)
{
    // Comes before PeerHandle and DescribeForAssignment, since both read the node id that this
    // call resolves.
    DOF_KyAppNode* node = OwningNode();
    if (node == nullptr)
        return KyStatus::kTargetMissing;
    OneProcessorSideControlFullAssignDataW3_WN reply;
    // Described under the object lock, asked with no lock held (the answer
    // may come from a control of this process, whose work takes its own
    // container's lock), recorded under the lock again.
    OneKyControlEntryW_WN entry;
    tRemoteHandleSpec own;
    {
        KyOptionalLock hold(GetObjectLock());
        entry = DescribeForAssignment();
        MakeOwnHandleSpec(own, 0);
    }
    // The processor control sends its values from the moment it has
    // answered: those that arrive before the primitives here have taken
    // their states are kept for them, batched or not, and applied after.
    KyBatchSendManager::UnclaimedScope unclaimed;
    BeginTakingState();
    // Ends the state-taking phase on every way out, including a refusal or an exception. Being
    // declared after the unclaimed scope, it is destroyed first, so the phase ends while that
    // scope is still open.
    const KyScopeExit taken([this] { EndTakingState(); });
    int32_t result = 0;
    try {
        result = node->RemoteViaNodeControlAssignToPeerControl2(PeerHandle(processorControl), own, entry, reply);
    } catch (...) {
        KYDOF_REPORT(kError, "the processor control's assignment answer raised; nothing recorded");
        return KyStatus::kTargetMissing;
    }
    // A refusal is passed on as it came, with peers and attributes still untouched.
    if (result != 0)
        return result;
    {
        KyOptionalLock hold(GetObjectLock());
        // The peer is recorded under the ids from the reply, not under the handle that was asked.
        AddPeerBySpec(SpecOf(reply.nodeId, reply.objectKeyA, reply.objectKeyB), &reply.fullPersistenceId);
        Attributes().UnmarshalFromOctetStream(reply.attributes);
    }
    // AnswerAssignToPeerControl2 clears this flag for a control array, so an array stops here with
    // its peer and attributes but no primitive states.
    if (!reply.flag)
        return 0;
    // The primitives take their states outside the object lock: a primitive
    // that changes batches waits for a batch being applied to it, and the
    // application takes the object lock.
    const size_t count = std::min(static_cast<size_t>(std::max(reply.primitiveCount, 0)), reply.primitives.size());
    // The stated count is bounded at both ends: -1 gives no pass, and 5 with only three records
    // gives three.
    for (size_t i = 0; i < count; ++i) {
        const tOnePrimitveAssignmentData& data = reply.primitives[i];
        KyControlPrimitiveEntry* primitive = FindPrimitiveEntry(static_cast<uint32_t>(data.primitiveId));
        // A primitive that took its state has completed its assignment.
        if (primitive != nullptr && data.tableFlag != 0 &&
            primitive->implementation->UnmarshalState(data.primitiveImage) == 0)
            primitive->implementation->ReportAssignmentCompleted();
    }
    return 0;
}

int32_t ImplKyControl::ApplyFullAssignment(const tRemoteHandleSpec& requester, int32_t flag,
                                           std::vector<OneControlAssignmentReplyW>& replies, int32_t,
                                           const tString& requesterPersistenceId,
                                           const std::vector<uint8_t>& attributeBlob,
                                           const std::vector<tOnePrimitveAssignmentData>& primitives,
                                           tString& ownPersistenceId)
{
    // Nothing below may run for an unset requester: neither attributes nor primitives change in
    // that case.
    if (!TakeRequester(requester, requesterPersistenceId, ownPersistenceId))
        return KyStatus::kTargetMissing;
    Attributes().UnmarshalFromOctetStream(attributeBlob);
    // A nonzero flag asks for the attributes alone, so the primitives and the replies stay as they
    // were. FullAssignTo sends 0.
    if (flag != 0)
        return 0;
    replies.resize(primitives.size());
    for (const tOnePrimitveAssignmentData& data : primitives) {
        KyControlPrimitiveEntry* primitive = FindPrimitiveEntry(static_cast<uint32_t>(data.primitiveId));
        // An id this control doesn't have is skipped, and the remaining records still apply.
        if (primitive == nullptr)
            continue;
        if (data.tableFlag != 0) {
            primitive->assigned = 1;
            primitive->implementation->UnmarshalState(data.primitiveImage);
        } else {
            // A record with tableFlag 0 marks the primitive as unassigned and leaves its state
            // alone.
            primitive->assigned = 0;
        }
    }
    return 0;
}

int32_t ImplKyControl::ApplyFullAssignment(const tRemoteHandleSpec& processorControl,
                                           const OneProcessorSideControlFullAssignDataW3_WN& data)
{
    std::vector<OneControlAssignmentReplyW> replies;
    tString ownPersistenceId;
    // Unpacks the structure into the longer form with flag 0, so the primitives are processed too.
    // The replies and this control's own persistence id are dropped, since this caller has nobody
    // to return them to.
    return ApplyFullAssignment(processorControl, 0, replies, data.controlType, data.fullPersistenceId, data.attributes,
                               data.primitives, ownPersistenceId);
}

int32_t ImplKyControl::DoFullAssignToAllPrimitivesW(const tRemoteHandleSpec& requester, int32_t flag,
                                                    std::vector<OneControlAssignmentDataW>& assignments,
                                                    std::vector<OneControlAssignmentReplyW>& replies, int32_t,
                                                    const tString& requesterPersistenceId,
                                                    std::vector<AllAttributesForOneObjectW>& objects,
                                                    std::vector<OneFullAttributeW>& attributes,
                                                    tString& ownPersistenceId)
{
    // Same gate and same flag rule as ApplyFullAssignment, but the data arrives as separate lists
    // instead of a blob and images.
    if (!TakeRequester(requester, requesterPersistenceId, ownPersistenceId))
        return KyStatus::kTargetMissing;
    // Applied before the flag is tested, because AssignAttributesTo sends flag 1 with empty
    // primitive lists and the attributes are all it has to deliver.
    KyApplyAttributeList(Attributes(), attributes);
    if (flag != 0)
        return 0;
    // One index ties assignments, replies and objects together. A skipped entry keeps its place:
    // if entry 1 has an unknown id, replies[2] still answers assignments[2].
    replies.resize(assignments.size());
    for (size_t i = 0; i < assignments.size(); ++i) {
        KyControlPrimitiveEntry* primitive = FindPrimitiveEntry(static_cast<uint32_t>(assignments[i].primitiveId));
        if (primitive == nullptr)
            continue;
        if (assignments[i].active == 0) {
            primitive->assigned = 0;
            // Leaves the pass early, so an inactive entry takes no attribute list either.
            continue;
        }
        primitive->assigned = 1;
        primitive->implementation->ApplyAssignmentAndNotify(assignments[i], replies[i]);
        // A sender may send fewer attribute lists than data entries: an
        // entry without its list takes no attributes.
        if (i < objects.size())
            primitive->implementation->ApplyAttributeList(objects[i].attributes);
    }
    return 0;
}

int32_t ImplKyControl::UnassignThisRemoteSurfaceControl()
{
    // On the processor side there is nothing to undo this way, and that counts as success.
    if (!IsSurfaceSide())
        return 0;
    // Before the object lock: leaving waits for a batch being applied to a
    // primitive, and the application takes the object lock.
    LeaveSurfaceBatches();
    KyOptionalLock hold(GetObjectLock());
    DOF_KyAppNode* node = OwningNode();
    KyPeerList peers;
    GetPeers(peers);
    int32_t nodeId = 0;
    int32_t index = 0;
    int32_t serial = 0;
    // Only the first peer is considered, as the processor control this one is assigned to. With no
    // node, no first peer or a peer on node 0, the call ends before anything is sent.
    if (node == nullptr || peers.GetPeer(0, nodeId, index, serial) != 0 || nodeId == 0)
        return KyStatus::kNotInThisState;
    tRemoteHandleSpec processorControl;
    peers.GetPeerSpec(0, processorControl, true);
    tRemoteHandleSpec own;
    MakeOwnHandleSpec(own, 0);
    const int32_t result = node->RemoteViaNodeControlUnassignThisRemoteSurfaceControl(processorControl, own);
    // The peer goes only after the other side has agreed. If the call fails, the entry stays and
    // the same unassignment can be tried again, although the batches have already been left.
    if (result == 0)
        RemovePeer(nodeId, index, serial);
    return result;
}

// ---- Processor side ----

int32_t ImplKyControl::AnswerAssignToPeerControl2(const tRemoteHandleSpec& requester,
                                                  const OneKyControlEntryW_WN& control,
                                                  OneProcessorSideControlFullAssignDataW3_WN& data)
{
    // Also makes sure the node id is resolved before FillFullAssignData copies it into the answer.
    if (OwningNode() == nullptr)
        return KyStatus::kTargetMissing;
    // Held from the snapshot until the requester is a peer, so a change made under this lock can't
    // fall between the two and be missed by both.
    KyOptionalLock hold(GetObjectLock());
    FillFullAssignData(data);
    data.filled = true;
    data.number2 = LayoutCode();
    data.controlId = static_cast<int32_t>(m_controlId);
    // For an array this is false, which tells AssignTo to stop after the peer and the attributes.
    data.flag = !IsControlArray();
    AddPeerBySpec(requester, &control.simplePersistenceId);
    return 0;
}

// Gives the same data without a requester: no peer is recorded, and the flag stays false, so a
// reader that follows AssignTo's rule takes no primitive states from it.
int32_t ImplKyControl::GetFullAssignData(OneProcessorSideControlFullAssignDataW3_WN& data)
{
    ResolveNodeId();
    if (GetNodeId() == 0)
        return KyStatus::kNotInThisState;
    FillFullAssignData(data);
    uint32_t id = m_controlId;
    // The client may replace the id; without a client, m_controlId stands. RecordRemoteMember
    // works out the id in the same way, so change the two together.
    if (m_client != nullptr)
        m_client->GetClientId(id);
    data.controlId = static_cast<int32_t>(id);
    data.flag = false;
    return 0;
}

int32_t ImplKyControl::FullAssignTo(const tRemoteHandleSpec& surfaceControl)
{
    std::vector<tOnePrimitveAssignmentData> primitives;
    {
        KyOptionalLock hold(GetObjectLock());
        // This snapshot is both sent and kept: SendValuesChangedSince compares against it later.
        // The lock is released before the remote call, so values may move on meanwhile.
        DescribePrimitivesForPeer(primitives);
    }
    std::vector<OneControlAssignmentReplyW> replies(primitives.size());
    tString persistenceId;
    Attributes().GetAttribute(kAttrFullPersistenceID, persistenceId);
    std::vector<uint8_t> attributeBlob;
    Attributes().MarshalToOctetStream(attributeBlob, false);
    tString answer;
    DOF_KyAppNode* node = OwningNode();
    // Checked before PeerHandle and MakeOwnHandleSpec, so no handle is built without a node.
    if (node == nullptr)
        return KyStatus::kTargetMissing;
    const tRemoteHandleSpec target = PeerHandle(surfaceControl);
    tRemoteHandleSpec own;
    MakeOwnHandleSpec(own, 0);
    int32_t result = 0;
    try {
        result = node->RemoteViaNodeControlDoFullAssignToAllPrimitivesW2(
            target, own, 0, replies, ClientControlType(), persistenceId, attributeBlob, primitives, answer);
    } catch (...) {
        KYDOF_REPORT(kError, "the surface control's assignment raised; nothing recorded");
        return KyStatus::kTargetMissing;
    }
    // A refusal leaves no peer behind and sends no values.
    if (result != 0)
        return result;
    // Recorded before the values are compared, so the surface control is already a peer when
    // anything is resent.
    AddPeerBySpec(target, &answer);
    SendValuesChangedSince(primitives);
    // A graph has curve and point states to send besides its primitive values, and they follow
    // once those are up to date.
    if (GetSpecificObjectType() == kCTL_Graph)
        SendInitialCurveAndPointStates();
    return 0;
}

// Closes the gap left by FullAssignTo's unlocked call. Each primitive is described again and its
// image compared with the one sent: an image of {1} that now reads {2} is resent, while an equal
// one costs no message.
void ImplKyControl::SendValuesChangedSince(const std::vector<tOnePrimitveAssignmentData>& sent)
{
    KyOptionalLock hold(GetObjectLock());
    for (const tOnePrimitveAssignmentData& record : sent) {
        KyControlPrimitiveEntry* entry = FindPrimitiveEntry(static_cast<uint32_t>(record.primitiveId));
        // A primitive that can no longer be found has no value to send.
        if (entry == nullptr)
            continue;
        tOnePrimitveAssignmentData now;
        entry->implementation->DescribeForPeer(now);
        if (now.primitiveImage != record.primitiveImage)
            entry->implementation->ResendCurrentValue();
    }
}

// The return value is 0 whether or not the other side accepted; only a recorded peer marks
// success.
int32_t ImplKyControl::AssignAttributesTo(const tRemoteHandleSpec& remoteControl)
{
    DOF_KyAppNode* node = OwningNode();
    if (node == nullptr)
        return 0;
    std::vector<OneFullAttributeW> attributes;
    ListTransferableAttributes(attributes);
    const tRemoteHandleSpec target = PeerHandle(remoteControl);
    tRemoteHandleSpec own;
    MakeOwnHandleSpec(own, 0);
    std::vector<OneControlAssignmentDataW> assignments;
    std::vector<OneControlAssignmentReplyW> replies;
    std::vector<AllAttributesForOneObjectW> objects;
    tString persistenceId;
    Attributes().GetAttribute(kAttrFullPersistenceID, persistenceId);
    tString answer;
    // Flag 1 makes the receiver stop after the attributes, so the three empty lists are never
    // walked there.
    if (node->RemoteViaNodeControlDoFullAssignToAllPrimitivesW(
            target, own, 1, assignments, replies, ClientControlType(), persistenceId, objects, attributes, answer) == 0)
        AddPeerBySpec(target, &answer);
    return 0;
}

int32_t ImplKyControl::RecordRemoteMember(const OneSurfaceSideAssignReplyW& reply)
{
    uint32_t id = m_controlId;
    if (m_client != nullptr)
        m_client->GetClientId(id);
    // The reply must report success and name this very control by the id its client gives it;
    // otherwise no peer is added.
    if (reply.status != 0 || static_cast<uint32_t>(reply.controlId) != id)
        return KyStatus::kNotInThisState;
    AddPeer(reply.nodeId, reply.objectKeyA, reply.objectKeyB, &reply.persistenceId);
    return 0;
}

int32_t ImplKyControl::UnassignThisRemoteSurfaceControl(const tRemoteHandleSpec& surfaceControl)
{
    KyOptionalLock hold(GetObjectLock());
    KyPeerList peers;
    GetPeers(peers);
    // Takes out only the named surface control and leaves other peers alone. With an empty list
    // there is nothing to do, and the answer is 0 either way.
    if (peers.Count() > 0)
        RemovePeer(surfaceControl.nodeId, surfaceControl.objectKeyA, surfaceControl.objectKeyB);
    return 0;
}

// ---- Either side ----

int32_t ImplKyControl::Unassign(const tRemoteHandleSpec& requester, bool)
{
    KyPeerList peers;
    GetPeers(peers);
    // A control without peers returns before any reset or callback, so repeating an unassignment
    // on the surface raises no second event.
    if (peers.Count() == 0)
        return 0;
    // An array member skips this step.
    if (!m_isArrayMember)
        LeaveSurfaceBatches();
    m_frozen = true;
    const bool onSurface = IsSurfaceSide();
    if (onSurface) {
        for (KyControlPrimitive& primitive : m_primitives) {
            // Each primitive is frozen before it is reset and told of the unassignment, and it
            // thaws only after the peers have been removed. Keep that order, so that the reset
            // takes place entirely within the frozen phase.
            primitive.implementation->FreezeFromPeer();
            primitive.implementation->Reset();
            primitive.implementation->OnUnassigned();
        }
    }
    const tRemoteHandleSpec none;
    ForEachMember([&none](KyControlMember& member) { member.control->Unassign(none, false); });
    // The surface side drops its whole peer list. The processor side may serve several nodes, so
    // it removes only the peers on the requester's node.
    if (onSurface)
        ClearPeers();
    else
        RemovePeersOfNode(requester.nodeId);
    for (KyControlPrimitive& primitive : m_primitives)
        primitive.implementation->ThawFromPeer();
    if (onSurface) {
        QLS::Log(QLS::kTags<0, kPublicCallbackCategory>,
                 "surf->OnControlCallback( kEVT_Unassignment, ... ) ky ctl: 0x%x, impl ctl: 0x%x",
                 Address(m_clientControl), Address(this));
        // Raised after the peers are gone and the primitives have thawed, so a handler that looks
        // at the control finds it already unassigned.
        RaiseOnSurface(kEVT_Unassignment, nullptr, kDataNone);
    }
    m_frozen = true;
    return 0;
}

int32_t ImplKyControl::UnassignByFullPersistenceIDW(const tString&, bool)
{
    return KyStatus::kTargetMissing;
}

void ImplKyControl::DetachFromAssignedPeers(bool tellPeers)
{
    DOF_KyAppNode* node = OwningNode();
    // Without a node the whole call does nothing: members are not visited and the peer list stays.
    if (node == nullptr)
        return;
    // Members detach first, each telling its own peers.
    ForEachMember([tellPeers](KyControlMember& member) { member.control->DetachFromAssignedPeers(tellPeers); });
    if (tellPeers) {
        tRemoteHandleSpec own;
        MakeOwnHandleSpec(own, 0);
        // Has to run before ClearPeers, which empties the list of those to be told.
        CallPeers([&own](DOF_KyAppNode& owner, const tRemoteHandleSpec& peer) {
            owner.RemoteViaNodeControlUnassign(peer, own, false);
        });
    }
    ClearPeers();
}

void ImplKyControl::DropAssignmentsToNode(int32_t nodeId, bool tellPeers)
{
    DOF_KyAppNode* node = OwningNode();
    if (node == nullptr)
        return;
    // Each member filters its own peers by the same node id.
    ForEachMember(
        [nodeId, tellPeers](KyControlMember& member) { member.control->DropAssignmentsToNode(nodeId, tellPeers); });
    KyPeerList peers;
    GetPeers(peers);
    tRemoteHandleSpec own;
    MakeOwnHandleSpec(own, 0);
    // Matches are collected during the walk and removed by their ids afterwards, so no position
    // shifts under the index. With peers on nodes 3, 5 and 3 and a nodeId of 3, the first and last
    // are removed and the one on node 5 stays.
    std::vector<KyPeerEntry> noted;
    for (size_t i = 0; i < peers.Count(); ++i) {
        int32_t peerNode = 0;
        int32_t index = 0;
        int32_t serial = 0;
        peers.GetPeer(i, peerNode, index, serial);
        if (peerNode != nodeId)
            continue;
        if (tellPeers) {
            tRemoteHandleSpec peer;
            peers.GetPeerSpec(i, peer, true);
            // The peer is noted for removal whatever this call returns, so a node that no longer
            // answers can't keep its entry alive.
            node->RemoteViaNodeControlUnassign(peer, own, false);
        }
        noted.push_back({peerNode, index, serial, {}});
    }
    for (const KyPeerEntry& peer : noted)
        RemovePeer(peer.nodeId, peer.index, peer.serial);
}

// Passed down to the members, so that each one also holds back when DetachUnlessSuppressed is
// called on it directly.
void ImplKyControl::SetSuppressDetach(bool suppress)
{
    m_suppressDetach = suppress;
    ForEachMember([suppress](KyControlMember& member) { member.control->SetSuppressDetach(suppress); });
}

void ImplKyControl::DetachUnlessSuppressed(bool tellPeers)
{
    // Looks at this control's own flag only. A direct call of DetachFromAssignedPeers bypasses the
    // flag, for this control and for its members.
    if (!m_suppressDetach)
        DetachFromAssignedPeers(tellPeers);
}
