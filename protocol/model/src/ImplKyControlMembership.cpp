// A control's array calls: an array hands them to its array part; a
// control that never became an array answers them itself, as an array
// without members (or no array) would. Also the answers a control gives as
// a member (its peer knob cell, its child) and the surface side's engage
// requests to the processor arrays.

#include <cstdint>

#include "platform/KyOptionalLock.h"
#include "protocol/core/KyStatus.h"
#include "protocol/model/ImplKyControl.h"
#include "protocol/model/ImplKyControlArray.h"
#include "protocol/nodes/DOF_KyAppNode.h"

using namespace DOF_RAZEV_Types;

namespace {

// The array part's answer; for a control without one, the answer of an
// empty part made for the call (the requests that describe this control to
// its peer, members or none).
template <class Call>
int32_t OnPart(ImplKyControl& control, ImplKyControlArray* part, Call call)
{
    if (part != nullptr)
        return call(*part);
    ImplKyControlArray none(control);
    return call(none);
}

}  // namespace

void ImplKyControl::SetIsControlArray(bool isArray)
{
    if (m_array != nullptr || isArray)
        Array().SetArray(isArray);
}

ImplKyControlArray& ImplKyControl::Array()
{
    if (m_array == nullptr)
        m_array = std::make_unique<ImplKyControlArray>(*this);
    return *m_array;
}

// ---- Members ----

void ImplKyControl::ForEachMember(const std::function<void(KyControlMember&)>& visit)
{
    if (m_array != nullptr)
        m_array->ForEachMember(visit);
}

void ImplKyControl::GetMembers(std::vector<KyControlMember>& members)
{
    members.clear();
    if (m_array != nullptr)
        members = m_array->MemberCopies();
}

int32_t ImplKyControl::CopyMemberRecord(int32_t id, KyControlMember& record)
{
    return m_array != nullptr ? m_array->CopyMemberRecord(id, record) : KyStatus::kNotArray;
}

int32_t ImplKyControl::AddMember(ImplKyControl* member, KyObjectHandle memberHandle, uint32_t arrayId, uint32_t& id,
                                 int32_t requestedId)
{
    return m_array != nullptr ? m_array->AddMember(member, memberHandle, arrayId, id, requestedId)
                              : KyStatus::kNotArray;
}

int32_t ImplKyControl::RemoveMember(int32_t id)
{
    return m_array != nullptr ? m_array->RemoveMember(id) : KyStatus::kNotArray;
}

int32_t ImplKyControl::Replace(int32_t id, KyControlLegacy* member)
{
    return m_array != nullptr ? m_array->Replace(id, member) : KyStatus::kNotArray;
}

void ImplKyControl::ReleaseMembers()
{
    if (m_array != nullptr && !m_array->ReleaseMembers())
        return;
    // A child array leaves the cell it hangs below.
    ImplKyControl* cell = m_parentKnobCell;
    if (cell != nullptr && cell->m_containingArray != nullptr)
        cell->m_containingArray->Array().RemoveChild(cell->m_memberId);
}

int32_t ImplKyControl::FindMemberIndex(int32_t id, int32_t& index)
{
    return m_array != nullptr ? m_array->FindMemberIndex(id, index) : KyStatus::kNotFound;
}

int32_t ImplKyControl::GetContainedControlByIndex(int32_t index, KyControlLegacy*& member)
{
    return m_array != nullptr ? m_array->GetContainedControlByIndex(index, member) : KyStatus::kNotArray;
}

int32_t ImplKyControl::GetMemberClientByIndex(int32_t index, KyControlClient*& member)
{
    return m_array != nullptr ? m_array->GetMemberClientByIndex(index, member) : KyStatus::kNotArray;
}

int32_t ImplKyControl::GetContainedControlByMemberID(int32_t id, KyControlLegacy*& member)
{
    return m_array != nullptr ? m_array->GetContainedControlByMemberID(id, member) : KyStatus::kNotArray;
}

int32_t ImplKyControl::GetContainedControls(std::vector<KyControlLegacy*>& members)
{
    members.clear();
    return m_array != nullptr ? m_array->GetContainedControls(members) : KyStatus::kNotArray;
}

int32_t ImplKyControl::GetMemberPrimitive(int32_t index, uint32_t primitiveId, KyPrimitiveControlLegacy*& primitive)
{
    return m_array != nullptr ? m_array->GetMemberPrimitive(index, primitiveId, primitive) : KyStatus::kNotArray;
}

// ---- Peer knob cells and child knob-cell arrays ----

int32_t ImplKyControl::AddPeerKnobCell(int32_t cellId, ImplKyControl* peer, uint32_t& peerId, int32_t requestedPeerId)
{
    if (m_array != nullptr)
        return m_array->AddPeerKnobCell(cellId, peer, peerId, requestedPeerId);
    return peer == nullptr ? KyStatus::kNotInThisState : KyStatus::kNotFound;
}

int32_t ImplKyControl::GetPeerKnobCell(int32_t cellId, KyControlLegacy*& peer, uint32_t& peerId)
{
    return m_array != nullptr ? m_array->GetPeerKnobCell(cellId, peer, peerId) : KyStatus::kNotFound;
}

int32_t ImplKyControl::GetPeerKnobCellID(int32_t cellId, uint32_t& peerId)
{
    peerId = 0;
    return m_array != nullptr ? m_array->GetPeerKnobCellID(cellId, peerId) : KyStatus::kNotFound;
}

// ---- Member queries (slots 17 to 21) ----

int32_t ImplKyControl::GetContainedControlCount(int32_t& count)
{
    count = 0;
    return m_array != nullptr ? m_array->GetContainedControlCount(count) : 0;
}

int32_t ImplKyControl::GetOneContainedControlByIndex(int32_t index, tRemoteHandleSpec& control)
{
    control.Clear();
    return m_array != nullptr ? m_array->GetOneContainedControlByIndex(index, control) : KyStatus::kNotArray;
}

int32_t ImplKyControl::GetAllContainedControls(std::vector<OneKyControlEntryW_WN>& controls)
{
    controls.clear();
    return m_array != nullptr ? m_array->GetAllContainedControls(controls) : KyStatus::kNotArray;
}

int32_t ImplKyControl::GetAllContainedControlsWithAttribs(std::vector<tOneKyControlEntryWithAttibutes>& controls)
{
    controls.clear();
    return m_array != nullptr ? m_array->GetAllContainedControlsWithAttribs(controls) : KyStatus::kNotArray;
}

int32_t ImplKyControl::GetInfoForAllContainedControls(std::vector<tOneKyControlInfoEntry>& controls)
{
    controls.clear();
    return m_array != nullptr ? m_array->GetInfoForAllContainedControls(controls) : KyStatus::kNotArray;
}

int32_t ImplKyControl::GetMemberEntriesWithPersID(std::vector<tOneKyControlEntryLightWithPersID>& entries)
{
    entries.clear();
    return m_array != nullptr ? m_array->GetMemberEntriesWithPersID(entries) : 0;
}

// ---- Engaging a cell's child ----

int32_t ImplKyControl::EngageChild(int32_t memberId)
{
    return m_array != nullptr ? m_array->EngageChild(memberId) : KyStatus::kNotArray;
}

int32_t ImplKyControl::DisengageChild(int32_t memberId)
{
    return m_array != nullptr ? m_array->DisengageChild(memberId) : KyStatus::kNotArray;
}

int32_t ImplKyControl::CallEngageOnPeers(int32_t cellId, bool engage)
{
    if (m_parentSurface == nullptr)
        return KyStatus::kNotInThisState;
    int32_t result = 0;
    CallPeers([&](DOF_KyAppNode& node, const tRemoteHandleSpec& peer) {
        result = engage ? node.RemoteViaNodeControlEngageChild(peer, cellId)
                        : node.RemoteViaNodeControlDisengageChild(peer, cellId);
    });
    return result;
}

int32_t ImplKyControl::EngageChildOnPeers(int32_t cellId)
{
    return CallEngageOnPeers(cellId, true);
}

int32_t ImplKyControl::DisengageChildOnPeers(int32_t cellId)
{
    return CallEngageOnPeers(cellId, false);
}

// ---- Assignment of a whole array ----

int32_t ImplKyControl::AssignToPeerControl(const tRemoteHandleSpec& peer, int32_t flag)
{
    if (!IsControlArray()) {
        FullAssignTo(peer);
        return 0;
    }
    return m_array->AssignMembersToPeer(peer, flag);
}

int32_t ImplKyControl::AssignToPeerControlArray(const tRemoteHandleSpec& peer,
                                                const std::vector<tOneKyControlEntryLight>& controls)
{
    return m_array != nullptr ? m_array->AssignToPeerControlArray(peer, controls) : KyStatus::kTargetMissing;
}

int32_t ImplKyControl::AssignSurfControlArrayToThisProcControlArrayOneShot(
    const tControlArrayAssignSurfRequestData& request, tControlArrayAssignProcReplyData& reply)
{
    return m_array != nullptr ? m_array->AssignSurfControlArrayToThisProcControlArrayOneShot(request, reply)
                              : KyStatus::kTargetMissing;
}

int32_t ImplKyControl::AssignProcControlArrayToThisSurfControlArrayOneShot(
    const tControlArrayAssignProcData_WN& request, tControlArrayAssignSurfReply& reply)
{
    return OnPart(*this, m_array.get(), [&](ImplKyControlArray& part) {
        return part.AssignProcControlArrayToThisSurfControlArrayOneShot(request, reply);
    });
}

int32_t ImplKyControl::AssignArrayToProcessorArray(const tRemoteHandleSpec& processorArray)
{
    return OnPart(*this, m_array.get(),
                  [&](ImplKyControlArray& part) { return part.AssignArrayToProcessorArray(processorArray); });
}

// ---- A control's answers as a member (slots 43 to 47) ----

int32_t ImplKyControl::GetEngageCount()
{
    KyOptionalLock hold(GetObjectLock());
    return m_engageCount;
}

void ImplKyControl::PrunePages(uint32_t) {}

int32_t ImplKyControl::GetHasPeer(bool& hasPeer, int32_t& peerId)
{
    hasPeer = m_peerMemberId >= kFirstPeerId;
    peerId = hasPeer ? m_peerMemberId : -1;
    return 0;
}

int32_t ImplKyControl::GetIsPeer(bool& isPeer, int32_t& servedId)
{
    isPeer = m_memberId >= kFirstPeerId;
    servedId = isPeer ? m_peerOfMemberId : 0;
    return 0;
}

int32_t ImplKyControl::GetHasChild(bool& hasChild)
{
    hasChild = m_hasChild;
    return 0;
}

int32_t ImplKyControl::GetChildKnobCellArray(tRemoteHandleSpec&)
{
    return 0;
}

int32_t ImplKyControl::GetPeerKnobCell(tRemoteHandleSpec&, int32_t&)
{
    return KyStatus::kNotProvided;
}
