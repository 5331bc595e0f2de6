// Assigning a whole control array to an array on the other side in one
// exchange: members are paired by position (peers too), up to the smaller of
// the two member counts. Each side describes its members under the object
// lock and lets its members apply what came back with no lock held (a
// member's primitives take their states outside the object lock).

#include "protocol/model/ImplKyControlArray.h"

#include <algorithm>
#include <cstdint>

#include "ImplKyControlParts.h"
#include "framework/KyDOFErrorReporter.h"
#include "platform/KyOptionalLock.h"
#include "protocol/core/KyAttributes.h"
#include "protocol/core/KyStatus.h"
#include "protocol/model/ImplKyControl.h"
#include "protocol/model/KyControlClient.h"
#include "protocol/nodes/DOF_KyAppNode.h"

// Pairs the members of two arrays by list position and records each side as the other's peer. The
// processor side either pushes its data through PushMembersToPeerArray or answers a surface's
// request; the surface side either applies pushed data or asks through AssignArrayToProcessorArray
// and applies the reply. AssignMembersToPeer is the slower route, which assigns each member
// separately. Rows that could not be filled or applied stay in place and are marked, because
// dropping one would shift every later pair.
#define KYDOF_REPORT_SOURCE "protocol/ImplKyControlArrayAssignment"

using namespace DOF_RAZEV_Types;

namespace {

// Members that report this id, or have no client, are passed over when states are applied.
constexpr uint32_t kNoClientId = 0xFFFF;

// The id the member's client reports; none without a client.
uint32_t MemberId(const KyControlMember& member)
{
    KyControlClient* client = member.control->Client();
    return client != nullptr ? client->GetId() : kNoClientId;
}

using ImplKyControlParts::SpecOf;

// A handle needs a node and an index; the serial is not looked at. Node 3 with index 0 is missing,
// node 3 with index 5 and serial 0 is present.
bool HandleMissing(int32_t nodeId, int32_t index)
{
    return nodeId == 0 || index == 0;
}

// A member applies one processor control's full state; an exception leaves
// status 35 (the member is skipped).
int32_t ApplyMemberAssignment(ImplKyControl& member, const OneProcessorSideControlFullAssignDataW3_WN& data,
                              tString& ownPersistenceId)
{
    try {
        // The single replies are collected because the call requires the list, and are dropped
        // here: the array exchange reports one status per member.
        std::vector<OneControlAssignmentReplyW> replies;
        return member.ApplyFullAssignment(SpecOf(data.nodeId, data.objectKeyA, data.objectKeyB), data.flag ? 1 : 0,
                                          replies, data.controlType, data.fullPersistenceId, data.attributes,
                                          data.primitives, ownPersistenceId);
    } catch (...) {
        // The exception ends here so that one member's failure does not stop the loop over the
        // others.
        KYDOF_REPORT(kError, "a member's array assignment raised; the member is skipped");
        return KyStatus::kNotInThisState;
    }
}

}  // namespace

// ---- Processor side ----

bool ImplKyControlArray::FullAssignDataFill(size_t, KyControlMember& member,
                                            OneProcessorSideControlFullAssignDataW3_WN& entry)
{
    // The result becomes the row's filled mark, which both sides test before they use the row.
    return member.control->GetFullAssignData(entry) == 0;
}

// Fills the array's own description and one row per member that has a counterpart, and hands back
// the matching member copies, so members[i] and data.members[i] belong together for the caller.
void ImplKyControlArray::DescribeArrayData(tControlArrayAssignProcData_WN& data, std::vector<KyControlMember>& members,
                                           size_t remoteCount, const MemberAssignFill& fill)
{
    // MemberCopies takes the same lock again further down, so the object lock has to allow a
    // second entry by the thread that holds it.
    KyOptionalLock hold(m_control.GetObjectLock());
    const KyObjectHandle handle = m_control.GetRemoteHandle();
    data.nodeId = static_cast<int32_t>(m_control.GetNodeId());
    data.objectKeyA = handle.index;
    data.objectKeyB = handle.serial;
    data.zero = {0, 0};
    data.controlType = m_control.ClientControlType();
    data.fullPersistenceId.clear();
    m_control.Attributes().GetAttribute(ImplKyControl::kAttrFullPersistenceID, data.fullPersistenceId);
    m_control.Attributes().MarshalToOctetStream(data.attributes, false);
    members = MemberCopies();
    // Members beyond the remote count have no partner: with 8 here and 5 there, 5 rows are built
    // and the last 3 members are left out.
    members.resize(std::min(members.size(), remoteCount));
    data.members.assign(members.size(), OneProcessorSideControlFullAssignDataW3_WN{});
    // A member that cannot be described keeps its row with filled false, so the rows after it
    // still meet the right partners.
    for (size_t i = 0; i < members.size(); ++i)
        data.members[i].filled = fill(i, members[i], data.members[i]);
}

int32_t ImplKyControlArray::AssignToPeerControlArray(const tRemoteHandleSpec& peer,
                                                     const std::vector<tOneKyControlEntryLight>& controls)
{
    if (HandleMissing(peer.nodeId, peer.objectKeyA) || !m_isArray)
        return KyStatus::kTargetMissing;
    // Of the remote controls only their number matters, as the pairing goes by position.
    return PushMembersToPeerArray(peer, controls.size(), FullAssignDataFill);
}

int32_t ImplKyControlArray::PushMembersToPeerArray(const tRemoteHandleSpec& peer, size_t remoteCount,
                                                   const MemberAssignFill& fill)
{
    tControlArrayAssignProcData_WN request;
    std::vector<KyControlMember> members;
    // The lock is taken and released inside this call, so the remote call below runs without it.
    DescribeArrayData(request, members, remoteCount, fill);
    tControlArrayAssignSurfReply reply;
    // The answering side fills the rows it is given and adds none, so an unsized reply would come
    // back without any member assigned.
    reply.members.resize(members.size());
    DOF_KyAppNode* node = m_control.OwningNode();
    if (node == nullptr)
        return KyStatus::kTargetMissing;
    const int32_t result = node->RemoteViaNodeControlAssignProcControlArrayToThisSurfControlArrayOneShot(
        m_control.PeerHandle(peer), request, reply);
    if (result != 0)
        return result;
    // The peer array is recorded only after the exchange succeeded; a failed call leaves no trace
    // on this side.
    m_control.AddPeerBySpec(peer, &reply.persistenceId);
    const size_t paired = std::min(members.size(), reply.members.size());
    for (size_t i = 0; i < paired; ++i) {
        // Only places that were sent can have been taken.
        if (request.members[i].filled && reply.members[i].assigned && reply.members[i].status == 0) {
            members[i].control->RecordRemoteMember(reply.members[i]);
            // The values in the request were read before the remote call. What changed during the
            // call is sent now, after the remote member is recorded, so the surface does not stay
            // on old values.
            members[i].control->SendValuesChangedSince(request.members[i].primitives);
        }
    }
    return 0;
}

int32_t ImplKyControlArray::AssignSurfControlArrayToThisProcControlArrayOneShot(
    const tControlArrayAssignSurfRequestData& request, tControlArrayAssignProcReplyData& reply)
{
    if (HandleMissing(request.nodeId, request.objectKeyA) || !m_isArray)
        return KyStatus::kTargetMissing;
    std::vector<KyControlMember> members;
    // The reply is cut to the number of members in the request, which is what lets the loop below
    // index request.members without a check.
    DescribeArrayData(reply, members, request.members.size(), FullAssignDataFill);
    m_control.AddPeerBySpec(SpecOf(request.nodeId, request.objectKeyA, request.objectKeyB), &request.persistenceId);
    for (size_t i = 0; i < members.size(); ++i) {
        // A row that was not filled gives the surface nothing to apply, so no peer is recorded for
        // that member.
        if (!reply.members[i].filled)
            continue;
        const OneKyControlEntryW_WN& remote = request.members[i];
        // AssignArrayToProcessorArray puts the full name into simplePersistenceId, so that is the
        // name the peer is recorded under.
        members[i].control->AddPeerBySpec(SpecOf(remote.nodeId, remote.objectKeyA, remote.objectKeyB),
                                          &remote.simplePersistenceId);
        members[i].control->SendValuesChangedSince(reply.members[i].primitives);
    }
    return 0;
}

int32_t ImplKyControlArray::AssignMembersToPeer(const tRemoteHandleSpec& peer, int32_t flag)
{
    if (flag == 0)
        return KyStatus::kTargetMissing;
    // The array's attributes, then each member to the remote member at its
    // position.
    DOF_KyAppNode* node = m_control.OwningNode();
    // From here on the call is best effort: without a node, or if the remote members cannot be
    // listed, it ends with 0 and assigns no members.
    if (node == nullptr)
        return 0;
    const tRemoteHandleSpec target = m_control.PeerHandle(peer);
    m_control.AssignAttributesTo(target);
    std::vector<OneKyControlEntryW_WN> remoteMembers;
    if (node->RemoteViaNodeControlGetAllContainedControls(target, remoteMembers) != 0)
        return 0;
    // The list is copied after the remote answer has arrived, so it reflects the members present
    // at that moment, and FullAssignTo runs without the lock.
    std::vector<KyControlMember> members = MemberCopies();
    const size_t paired = std::min(members.size(), remoteMembers.size());
    for (size_t i = 0; i < paired; ++i) {
        const OneKyControlEntryW_WN& remote = remoteMembers[i];
        // A remote entry without a key cannot be addressed. It is skipped, but its position still
        // counts, so later members keep their partners.
        if (remote.objectKeyA == 0)
            continue;
        members[i].control->FullAssignTo(
            SpecOf(remote.nodeId, remote.objectKeyA, remote.objectKeyB, static_cast<int32_t>(m_control.GetNodeId())));
    }
    return 0;
}

// ---- Surface side ----

int32_t ImplKyControlArray::AssignProcControlArrayToThisSurfControlArrayOneShot(
    const tControlArrayAssignProcData_WN& request, tControlArrayAssignSurfReply& reply)
{
    // Both arrays must be of the same control type; this is settled before anything is recorded or
    // changed.
    if (HandleMissing(request.nodeId, request.objectKeyA) || request.controlType != m_control.ClientControlType())
        return KyStatus::kTargetMissing;
    m_control.AddPeerBySpec(SpecOf(request.nodeId, request.objectKeyA, request.objectKeyB), &request.fullPersistenceId);
    reply.persistenceId.clear();
    // The own name is read before the request's attributes are applied, so the reply carries the
    // name this array had when it was asked.
    m_control.Attributes().GetAttribute(ImplKyControl::kAttrFullPersistenceID, reply.persistenceId);
    m_control.Attributes().UnmarshalFromOctetStream(request.attributes);
    // The requesting side sized the reply to the members it sent; neither
    // list is read beyond what the other holds.
    std::vector<KyControlMember> members = MemberCopies();
    // The smallest of the three sizes wins: with 5 reply rows, 5 request rows and 3 members here,
    // 3 are paired and rows 3 and 4 stay unassigned.
    const size_t paired = std::min({reply.members.size(), members.size(), request.members.size()});
    // Every row starts as refused, so a member skipped below, or a row without a partner, needs no
    // handling of its own.
    for (size_t i = 0; i < reply.members.size(); ++i) {
        reply.members[i].assigned = false;
        reply.members[i].status = KyStatus::kNotInThisState;
    }
    for (size_t i = 0; i < paired; ++i) {
        ImplKyControl& member = *members[i].control;
        const OneProcessorSideControlFullAssignDataW3_WN& data = request.members[i];
        if (MemberId(members[i]) == kNoClientId || !data.filled)
            continue;
        OneSurfaceSideAssignReplyW& entry = reply.members[i];
        // The member applies the state without the object lock and writes its own name into the
        // reply row at the same time.
        entry.status = ApplyMemberAssignment(member, data, entry.persistenceId);
        if (entry.status != 0)
            continue;
        // Marked only after the state was applied. The control id is the processor's own, sent
        // back, while node and keys name the member on this side, which the processor then records
        // as its peer.
        entry.assigned = true;
        entry.controlId = data.controlId;
        entry.nodeId = static_cast<int32_t>(member.GetNodeId());
        entry.objectKeyA = members[i].memberHandle.index;
        entry.objectKeyB = members[i].memberHandle.serial;
    }
    return 0;
}

int32_t ImplKyControlArray::AssignArrayToProcessorArray(const tRemoteHandleSpec& processorArray)
{
    const int32_t type = m_control.GetSpecificObjectType();
    DOF_KyAppNode* node = m_control.OwningNode();
    // Other array types and an array without a node are refused before a request is built.
    if ((type != kCTL_KnobCellArray && type != kCTL_SwitchArray) || node == nullptr)
        return KyStatus::kTargetMissing;
    tControlArrayAssignSurfRequestData request;
    std::vector<KyControlMember> members;
    {
        // This block ends before the remote call, so the lock is released while the answer is
        // awaited.
        KyOptionalLock hold(m_control.GetObjectLock());
        const KyObjectHandle handle = m_control.GetRemoteHandle();
        request.nodeId = static_cast<int32_t>(m_control.GetNodeId());
        request.objectKeyA = handle.index;
        request.objectKeyB = handle.serial;
        request.numbers = {0, 0, m_control.ClientControlType()};
        m_control.Attributes().GetAttribute(ImplKyControl::kAttrFullPersistenceID, request.persistenceId);
        members = MemberCopies();
        request.members.resize(members.size());
        for (size_t i = 0; i < members.size(); ++i) {
            DescribeMember(members[i], request.members[i]);
            // The entry holds the simple name at this point. It is cleared first so that a missing
            // full name goes out empty and not as the simple one.
            request.members[i].simplePersistenceId.clear();
            members[i].control->Attributes().GetAttribute(ImplKyControl::kAttrFullPersistenceID,
                                                          request.members[i].simplePersistenceId);
        }
    }
    tControlArrayAssignProcReplyData reply;
    int32_t result = 0;
    // If the call raises, the reply may be half filled, so nothing from it is used.
    try {
        result = node->RemoteViaNodeControlAssignSurfControlArrayToThisProcControlArrayOneShot(
            m_control.PeerHandle(processorArray), request, reply);
    } catch (...) {
        KYDOF_REPORT(kError, "the processor array's assignment answer raised; nothing recorded");
        return KyStatus::kTargetMissing;
    }
    if (result != 0)
        return result;
    // A result of 0 is not enough: the reply must name an array of the same type before it is
    // recorded as a peer and its attributes are taken over.
    if (HandleMissing(reply.nodeId, reply.objectKeyA) || reply.controlType != m_control.ClientControlType())
        return KyStatus::kTargetMissing;
    m_control.AddPeerBySpec(SpecOf(reply.nodeId, reply.objectKeyA, reply.objectKeyB), &reply.fullPersistenceId);
    m_control.Attributes().UnmarshalFromOctetStream(reply.attributes);
    // The remote side decides how many rows come back, so the reply's size is included in the
    // limit.
    const size_t paired = std::min({reply.members.size(), request.members.size(), members.size()});
    for (size_t i = 0; i < paired; ++i) {
        if (MemberId(members[i]) == kNoClientId || !reply.members[i].filled)
            continue;
        tString ownPersistenceId;
        // The status is not passed on: a member that fails is left out while the others go ahead,
        // and the call still reports the result of the exchange.
        ApplyMemberAssignment(*members[i].control, reply.members[i], ownPersistenceId);
    }
    return result;
}

#undef KYDOF_REPORT_SOURCE
