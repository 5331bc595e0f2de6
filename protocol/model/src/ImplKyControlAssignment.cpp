// The assignment of a control to a control on the other side: the surface
// side asking for the processor control's state, the processor side pushing
// it, the attribute-only form for arrays, unassignment and detach, and the
// messages kept while an assignment is taken in.

#include "protocol/model/ImplKyControlAssignment.h"

#include <algorithm>
#include <cstdint>
#include <mutex>

#include "ImplKyControlParts.h"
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

#define KYDOF_REPORT_SOURCE "protocol/ImplKyControlAssignment"

using namespace DOF_RAZEV_Types;

namespace {

constexpr uint8_t kPublicCallbackCategory = 24;

using ImplKyControlParts::Address;

using ImplKyControlParts::SpecOf;

}  // namespace

// ---- Helpers ----

ImplKyControl& ImplKyControlAssignment::Control()
{
    return static_cast<ImplKyControl&>(*this);
}

int32_t ImplKyControlAssignment::LayoutCode()
{
    ImplKyControl& control = Control();
    int32_t code = 0;
    if (control.Attributes().GetAttribute(ImplKyControl::kAttrLayoutName0, code) != 0)
        return 0;
    return code;
}

OneKyControlEntryW_WN ImplKyControlAssignment::DescribeForAssignment()
{
    ImplKyControl& control = Control();
    OneKyControlEntryW_WN entry;
    control.Attributes().GetAttribute(ImplKyControl::kAttrSimplePersistenceID, entry.simplePersistenceId);
    const KyObjectHandle handle = control.GetRemoteHandle();
    entry.nodeId = static_cast<int32_t>(control.GetNodeId());
    entry.objectKeyA = handle.index;
    entry.objectKeyB = handle.serial;
    entry.controlId = static_cast<int32_t>(control.m_controlId);
    entry.memberId = control.m_memberId;
    entry.controlType = control.ClientControlType();
    entry.matchKey = LayoutCode();
    bool hasPeer = false;
    int32_t peerId = 0;
    control.GetHasPeer(hasPeer, peerId);
    entry.peerId = hasPeer ? peerId : -1;
    entry.peerIndex = control.IsPeerKnobCell() ? control.m_peerOfMemberId : 0;
    entry.isControlArray = control.IsControlArray();
    entry.isPeer = control.IsPeerKnobCell();
    entry.hasPeer = hasPeer;
    entry.hasChild = control.m_hasChild;
    return entry;
}

void ImplKyControlAssignment::DescribePrimitivesForPeer(std::vector<tOnePrimitveAssignmentData>& primitives)
{
    ImplKyControl& control = Control();
    primitives.clear();
    const std::vector<KyControlPrimitive*> byId = control.PrimitivesById();
    primitives.reserve(byId.size());
    for (KyControlPrimitive* entry : byId) {
        tOnePrimitveAssignmentData record;
        entry->implementation->DescribeForPeer(record);
        primitives.push_back(std::move(record));
    }
}

void ImplKyControlAssignment::FillFullAssignData(OneProcessorSideControlFullAssignDataW3_WN& data)
{
    ImplKyControl& control = Control();
    DescribePrimitivesForPeer(data.primitives);
    data.primitiveCount = static_cast<int32_t>(data.primitives.size());
    data.fullPersistenceId.clear();
    control.Attributes().GetAttribute(ImplKyControl::kAttrFullPersistenceID, data.fullPersistenceId);
    data.controlType = control.ClientControlType();
    control.Attributes().MarshalToOctetStream(data.attributes, false);
    const KyObjectHandle handle = control.GetRemoteHandle();
    data.nodeId = static_cast<int32_t>(control.GetNodeId());
    data.objectKeyA = handle.index;
    data.objectKeyB = handle.serial;
    data.zero = {0, 0};
}

bool ImplKyControlAssignment::TakeRequester(const tRemoteHandleSpec& requester, const tString& requesterPersistenceId,
                                            tString& ownPersistenceId)
{
    ImplKyControl& control = Control();
    if (!KyRemoteHandle::IsSet(requester))
        return false;
    control.AddPeerBySpec(requester, &requesterPersistenceId);
    ownPersistenceId.clear();
    control.Attributes().GetAttribute(ImplKyControl::kAttrFullPersistenceID, ownPersistenceId);
    return true;
}

// ---- Surface side ----

int32_t ImplKyControlAssignment::AssignTo(const tRemoteHandleSpec& processorControl)
{
    ImplKyControl& control = Control();
    DOF_KyAppNode* node = control.OwningNode();
    if (node == nullptr)
        return KyStatus::kTargetMissing;
    OneProcessorSideControlFullAssignDataW3_WN reply;
    // Described under the object lock, asked with no lock held (the answer
    // may come from a control of this process, whose work takes its own
    // container's lock), recorded under the lock again.
    OneKyControlEntryW_WN entry;
    tRemoteHandleSpec own;
    {
        KyOptionalLock hold(control.GetObjectLock());
        entry = DescribeForAssignment();
        control.MakeOwnHandleSpec(own, 0);
    }
    // The processor control sends its values from the moment it has
    // answered: those that arrive before the primitives here have taken
    // their states are kept for them, batched or not, and applied after.
    KyBatchSendManager::UnclaimedScope unclaimed;
    BeginTakingState();
    const KyScopeExit taken([this] { EndTakingState(); });
    int32_t result = 0;
    try {
        result =
            node->RemoteViaNodeControlAssignToPeerControl2(control.PeerHandle(processorControl), own, entry, reply);
    } catch (...) {
        KYDOF_REPORT(kError, "the processor control's assignment answer raised; nothing recorded");
        return KyStatus::kTargetMissing;
    }
    if (result != 0)
        return result;
    {
        KyOptionalLock hold(control.GetObjectLock());
        control.AddPeerBySpec(SpecOf(reply.nodeId, reply.objectKeyA, reply.objectKeyB), &reply.fullPersistenceId);
        control.Attributes().UnmarshalFromOctetStream(reply.attributes);
    }
    if (!reply.flag)
        return 0;
    // The primitives take their states outside the object lock: a primitive
    // that changes batches waits for a batch being applied to it, and the
    // application takes the object lock.
    const size_t count = std::min(static_cast<size_t>(std::max(reply.primitiveCount, 0)), reply.primitives.size());
    for (size_t i = 0; i < count; ++i) {
        const tOnePrimitveAssignmentData& data = reply.primitives[i];
        KyControlPrimitiveEntry* primitive = control.FindPrimitiveEntry(static_cast<uint32_t>(data.primitiveId));
        // A primitive that took its state has completed its assignment.
        if (primitive != nullptr && data.tableFlag != 0 &&
            primitive->implementation->UnmarshalState(data.primitiveImage) == 0)
            primitive->implementation->ReportAssignmentCompleted();
    }
    return 0;
}

int32_t ImplKyControlAssignment::TakePushedAssignment(const tRemoteHandleSpec& requester, int32_t flag,
                                                      std::vector<OneControlAssignmentReplyW>& replies,
                                                      const tString& requesterPersistenceId,
                                                      const std::vector<uint8_t>& attributeBlob,
                                                      const std::vector<tOnePrimitveAssignmentData>& primitives,
                                                      tString& ownPersistenceId)
{
    ImplKyControl& control = Control();
    if (!TakeRequester(requester, requesterPersistenceId, ownPersistenceId))
        return KyStatus::kTargetMissing;
    control.Attributes().UnmarshalFromOctetStream(attributeBlob);
    if (flag != 0)
        return 0;
    replies.resize(primitives.size());
    for (const tOnePrimitveAssignmentData& data : primitives) {
        KyControlPrimitiveEntry* primitive = control.FindPrimitiveEntry(static_cast<uint32_t>(data.primitiveId));
        if (primitive == nullptr)
            continue;
        if (data.tableFlag != 0) {
            primitive->assigned = 1;
            primitive->implementation->UnmarshalState(data.primitiveImage);
        } else {
            primitive->assigned = 0;
        }
    }
    return 0;
}

int32_t ImplKyControlAssignment::ApplyFullAssignment(const tRemoteHandleSpec& processorControl,
                                                     const OneProcessorSideControlFullAssignDataW3_WN& data)
{
    std::vector<OneControlAssignmentReplyW> replies;
    tString ownPersistenceId;
    return Control().ApplyFullAssignment(processorControl, 0, replies, data.controlType, data.fullPersistenceId,
                                         data.attributes, data.primitives, ownPersistenceId);
}

int32_t ImplKyControlAssignment::TakePrimitiveAssignments(const tRemoteHandleSpec& requester, int32_t flag,
                                                          std::vector<OneControlAssignmentDataW>& assignments,
                                                          std::vector<OneControlAssignmentReplyW>& replies,
                                                          const tString& requesterPersistenceId,
                                                          std::vector<AllAttributesForOneObjectW>& objects,
                                                          std::vector<OneFullAttributeW>& attributes,
                                                          tString& ownPersistenceId)
{
    ImplKyControl& control = Control();
    if (!TakeRequester(requester, requesterPersistenceId, ownPersistenceId))
        return KyStatus::kTargetMissing;
    KyApplyAttributeList(control.Attributes(), attributes);
    if (flag != 0)
        return 0;
    replies.resize(assignments.size());
    for (size_t i = 0; i < assignments.size(); ++i) {
        KyControlPrimitiveEntry* primitive =
            control.FindPrimitiveEntry(static_cast<uint32_t>(assignments[i].primitiveId));
        if (primitive == nullptr)
            continue;
        if (assignments[i].active == 0) {
            primitive->assigned = 0;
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

int32_t ImplKyControlAssignment::UnassignThisRemoteSurfaceControl()
{
    ImplKyControl& control = Control();
    if (!control.IsSurfaceSide())
        return 0;
    // Before the object lock: leaving waits for a batch being applied to a
    // primitive, and the application takes the object lock.
    control.LeaveSurfaceBatches();
    KyOptionalLock hold(control.GetObjectLock());
    DOF_KyAppNode* node = control.OwningNode();
    KyPeerList peers;
    control.GetPeers(peers);
    int32_t nodeId = 0;
    int32_t index = 0;
    int32_t serial = 0;
    if (node == nullptr || peers.GetPeer(0, nodeId, index, serial) != 0 || nodeId == 0)
        return KyStatus::kNotInThisState;
    tRemoteHandleSpec processorControl;
    peers.GetPeerSpec(0, processorControl, true);
    tRemoteHandleSpec own;
    control.MakeOwnHandleSpec(own, 0);
    const int32_t result = node->RemoteViaNodeControlUnassignThisRemoteSurfaceControl(processorControl, own);
    if (result == 0)
        control.RemovePeer(nodeId, index, serial);
    return result;
}

// ---- Processor side ----

int32_t ImplKyControlAssignment::AnswerAssignRequest(const tRemoteHandleSpec& requester,
                                                     const OneKyControlEntryW_WN& surfaceControl,
                                                     OneProcessorSideControlFullAssignDataW3_WN& data)
{
    ImplKyControl& control = Control();
    if (control.OwningNode() == nullptr)
        return KyStatus::kTargetMissing;
    KyOptionalLock hold(control.GetObjectLock());
    FillFullAssignData(data);
    data.filled = true;
    data.number2 = LayoutCode();
    data.controlId = static_cast<int32_t>(control.m_controlId);
    data.flag = !control.IsControlArray();
    control.AddPeerBySpec(requester, &surfaceControl.simplePersistenceId);
    return 0;
}

int32_t ImplKyControlAssignment::GetFullAssignData(OneProcessorSideControlFullAssignDataW3_WN& data)
{
    ImplKyControl& control = Control();
    control.ResolveNodeId();
    if (control.GetNodeId() == 0)
        return KyStatus::kNotInThisState;
    FillFullAssignData(data);
    uint32_t id = control.m_controlId;
    if (control.m_client != nullptr)
        control.m_client->GetClientId(id);
    data.controlId = static_cast<int32_t>(id);
    data.flag = false;
    return 0;
}

int32_t ImplKyControlAssignment::FullAssignTo(const tRemoteHandleSpec& surfaceControl)
{
    ImplKyControl& control = Control();
    std::vector<tOnePrimitveAssignmentData> primitives;
    {
        KyOptionalLock hold(control.GetObjectLock());
        DescribePrimitivesForPeer(primitives);
    }
    std::vector<OneControlAssignmentReplyW> replies(primitives.size());
    tString persistenceId;
    control.Attributes().GetAttribute(ImplKyControl::kAttrFullPersistenceID, persistenceId);
    std::vector<uint8_t> attributeBlob;
    control.Attributes().MarshalToOctetStream(attributeBlob, false);
    tString answer;
    DOF_KyAppNode* node = control.OwningNode();
    if (node == nullptr)
        return KyStatus::kTargetMissing;
    const tRemoteHandleSpec target = control.PeerHandle(surfaceControl);
    tRemoteHandleSpec own;
    control.MakeOwnHandleSpec(own, 0);
    int32_t result = 0;
    try {
        result = node->RemoteViaNodeControlDoFullAssignToAllPrimitivesW2(
            target, own, 0, replies, control.ClientControlType(), persistenceId, attributeBlob, primitives, answer);
    } catch (...) {
        KYDOF_REPORT(kError, "the surface control's assignment raised; nothing recorded");
        return KyStatus::kTargetMissing;
    }
    if (result != 0)
        return result;
    control.AddPeerBySpec(target, &answer);
    SendValuesChangedSince(primitives);
    if (control.GetSpecificObjectType() == kCTL_Graph)
        control.SendInitialCurveAndPointStates();
    return 0;
}

void ImplKyControlAssignment::SendValuesChangedSince(const std::vector<tOnePrimitveAssignmentData>& sent)
{
    ImplKyControl& control = Control();
    KyOptionalLock hold(control.GetObjectLock());
    for (const tOnePrimitveAssignmentData& record : sent) {
        KyControlPrimitiveEntry* entry = control.FindPrimitiveEntry(static_cast<uint32_t>(record.primitiveId));
        if (entry == nullptr)
            continue;
        tOnePrimitveAssignmentData now;
        entry->implementation->DescribeForPeer(now);
        if (now.primitiveImage != record.primitiveImage)
            entry->implementation->ResendCurrentValue();
    }
}

int32_t ImplKyControlAssignment::AssignAttributesTo(const tRemoteHandleSpec& remoteControl)
{
    ImplKyControl& control = Control();
    DOF_KyAppNode* node = control.OwningNode();
    if (node == nullptr)
        return 0;
    std::vector<OneFullAttributeW> attributes;
    control.ListTransferableAttributes(attributes);
    const tRemoteHandleSpec target = control.PeerHandle(remoteControl);
    tRemoteHandleSpec own;
    control.MakeOwnHandleSpec(own, 0);
    std::vector<OneControlAssignmentDataW> assignments;
    std::vector<OneControlAssignmentReplyW> replies;
    std::vector<AllAttributesForOneObjectW> objects;
    tString persistenceId;
    control.Attributes().GetAttribute(ImplKyControl::kAttrFullPersistenceID, persistenceId);
    tString answer;
    if (node->RemoteViaNodeControlDoFullAssignToAllPrimitivesW(target, own, 1, assignments, replies,
                                                               control.ClientControlType(), persistenceId, objects,
                                                               attributes, answer) == 0)
        control.AddPeerBySpec(target, &answer);
    return 0;
}

int32_t ImplKyControlAssignment::RecordRemoteMember(const OneSurfaceSideAssignReplyW& reply)
{
    ImplKyControl& control = Control();
    uint32_t id = control.m_controlId;
    if (control.m_client != nullptr)
        control.m_client->GetClientId(id);
    if (reply.status != 0 || static_cast<uint32_t>(reply.controlId) != id)
        return KyStatus::kNotInThisState;
    control.AddPeer(reply.nodeId, reply.objectKeyA, reply.objectKeyB, &reply.persistenceId);
    return 0;
}

int32_t ImplKyControlAssignment::ForgetSurfacePeer(const tRemoteHandleSpec& surfaceControl)
{
    ImplKyControl& control = Control();
    KyOptionalLock hold(control.GetObjectLock());
    KyPeerList peers;
    control.GetPeers(peers);
    if (peers.Count() > 0)
        control.RemovePeer(surfaceControl.nodeId, surfaceControl.objectKeyA, surfaceControl.objectKeyB);
    return 0;
}

// ---- Either side ----

int32_t ImplKyControlAssignment::UnassignFromPeer(const tRemoteHandleSpec& requester, bool)
{
    ImplKyControl& control = Control();
    KyPeerList peers;
    control.GetPeers(peers);
    if (peers.Count() == 0)
        return 0;
    if (!control.m_isArrayMember)
        control.LeaveSurfaceBatches();
    control.m_frozen = true;
    const bool onSurface = control.IsSurfaceSide();
    if (onSurface) {
        for (KyControlPrimitive& primitive : control.m_primitives) {
            primitive.implementation->FreezeFromPeer();
            primitive.implementation->Reset();
            primitive.implementation->OnUnassigned();
        }
    }
    const tRemoteHandleSpec none;
    control.ForEachMember([&none](KyControlMember& member) { member.control->Unassign(none, false); });
    if (onSurface)
        control.ClearPeers();
    else
        control.RemovePeersOfNode(requester.nodeId);
    for (KyControlPrimitive& primitive : control.m_primitives)
        primitive.implementation->ThawFromPeer();
    if (onSurface) {
        QLS::Log(QLS::kTags<0, kPublicCallbackCategory>,
                 "surf->OnControlCallback( kEVT_Unassignment, ... ) ky ctl: 0x%x, impl ctl: 0x%x",
                 Address(control.m_clientControl), Address(&control));
        control.RaiseOnSurface(kEVT_Unassignment, nullptr, ImplKyControl::kDataNone);
    }
    control.m_frozen = true;
    return 0;
}

void ImplKyControlAssignment::DetachFromAssignedPeers(bool tellPeers)
{
    ImplKyControl& control = Control();
    DOF_KyAppNode* node = control.OwningNode();
    if (node == nullptr)
        return;
    control.ForEachMember([tellPeers](KyControlMember& member) { member.control->DetachFromAssignedPeers(tellPeers); });
    if (tellPeers) {
        tRemoteHandleSpec own;
        control.MakeOwnHandleSpec(own, 0);
        control.CallPeers([&own](DOF_KyAppNode& owner, const tRemoteHandleSpec& peer) {
            owner.RemoteViaNodeControlUnassign(peer, own, false);
        });
    }
    control.ClearPeers();
}

void ImplKyControlAssignment::DropAssignmentsToNode(int32_t nodeId, bool tellPeers)
{
    ImplKyControl& control = Control();
    DOF_KyAppNode* node = control.OwningNode();
    if (node == nullptr)
        return;
    control.ForEachMember(
        [nodeId, tellPeers](KyControlMember& member) { member.control->DropAssignmentsToNode(nodeId, tellPeers); });
    KyPeerList peers;
    control.GetPeers(peers);
    tRemoteHandleSpec own;
    control.MakeOwnHandleSpec(own, 0);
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
            node->RemoteViaNodeControlUnassign(peer, own, false);
        }
        noted.push_back({peerNode, index, serial, {}});
    }
    for (const KyPeerEntry& peer : noted)
        control.RemovePeer(peer.nodeId, peer.index, peer.serial);
}

void ImplKyControlAssignment::SetSuppressDetach(bool suppress)
{
    ImplKyControl& control = Control();
    m_suppressDetach = suppress;
    control.ForEachMember([suppress](KyControlMember& member) { member.control->SetSuppressDetach(suppress); });
}

void ImplKyControlAssignment::DetachUnlessSuppressed(bool tellPeers)
{
    if (!m_suppressDetach)
        DetachFromAssignedPeers(tellPeers);
}

// ---- Messages kept while an assignment is taken in ----

bool ImplKyControlAssignment::KeepWhileTakingState(const ControlSendDataW_WN& message)
{
    std::lock_guard held(m_earlyLock);
    if (m_takingState == 0)
        return false;
    if (m_earlyMessages == nullptr)
        m_earlyMessages = std::make_unique<std::vector<ControlSendDataW_WN>>();
    // Past the bound the newest go: the state and what came first stand.
    if (m_earlyMessages->size() < kMaxEarlyMessages)
        m_earlyMessages->push_back(message);
    return true;
}

void ImplKyControlAssignment::BeginTakingState()
{
    std::lock_guard held(m_earlyLock);
    ++m_takingState;
}

void ImplKyControlAssignment::EndTakingState()
{
    // What arrives while the kept messages are applied is kept too, and
    // applied after them: the order of arrival holds.
    for (;;) {
        std::unique_ptr<std::vector<ControlSendDataW_WN>> kept;
        {
            std::lock_guard held(m_earlyLock);
            if (m_earlyMessages == nullptr) {
                m_takingState = std::max(m_takingState - 1, 0);
                return;
            }
            kept = std::move(m_earlyMessages);
        }
        for (const ControlSendDataW_WN& message : *kept)
            Control().ApplyPrimitiveMessage(message);
    }
}

#undef KYDOF_REPORT_SOURCE
