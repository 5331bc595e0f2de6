// The member bookkeeping of a control array: adding, removing and finding
// members, peer knob cells and child knob-cell arrays, and the member
// queries that remote nodes make. The member list is guarded by the object
// lock (the parent's, shared by the members); remote calls run without it.

#include "protocol/model/ImplKyControlArray.h"

#include <algorithm>
#include <cstdint>

#include "platform/KyOptionalLock.h"
#include "platform/QLSLog.h"
#include "protocol/core/KyAttributes.h"
#include "protocol/core/KyStatus.h"
#include "protocol/core/KyStringBlob.h"
#include "protocol/model/ImplKyControl.h"
#include "protocol/model/ImplKyPrimitiveControl.h"
#include "protocol/model/KyControlClient.h"
#include "protocol/model/KyMembershipList.h"
#include "protocol/nodes/DOF_KyAppNode.h"

using namespace DOF_RAZEV_Types;

namespace {

// Keeps one record per member in a list ordered by position, with ordinary members first and peers
// after them. AddMember and RemoveMember maintain the list; AddPeerKnobCell links a peer to its
// cell and then adds it through AddMember, while AddChild only fills the child fields of the
// cell's record. Work that calls into controls copies what it needs under the object lock, lets
// go, and looks the record up again before writing. The list queries go through DescribeMembers or
// walk the list in the same order, so a position means the same member in each answer until the
// list changes.
tString TextAttribute(ImplKyControl& control, int32_t key)
{
    tString text;
    control.Attributes().GetAttribute(key, text);
    return text;
}

}  // namespace

// Two id ranges share one list: ordinary members lie below kFirstPeerId and peers start at it.
// Several methods tell a peer's record from an ordinary one by that comparison alone.
ImplKyControlArray::ImplKyControlArray(ImplKyControl& control)
    : m_control(control), m_nextPeerId(ImplKyControl::kFirstPeerId)
{}

// ---- Helpers ----

int32_t ImplKyControlArray::IndexOfMemberLocked(int32_t id) const
{
    // The member at position id is the usual answer; else a search.
    if (id >= 0 && static_cast<size_t>(id) < m_members.size() && m_members[static_cast<size_t>(id)]->id == id)
        return id;
    // The shortcut fails once ids and positions drift apart. With ids 0, 1 and 2, removing 1
    // leaves 2 at position 1: position 2 is past the end, so this loop finds it.
    for (size_t i = 0; i < m_members.size(); ++i) {
        if (m_members[i]->id == id)
            return static_cast<int32_t>(i);
    }
    // -1 cannot be mistaken for a position, so callers test the sign before they index the list.
    return -1;
}

// The pointer is good only while the caller holds the object lock; a removal by another thread
// destroys the record. Methods that release the lock look the record up again by id.
KyControlMember* ImplKyControlArray::RecordOfMemberLocked(int32_t id)
{
    const int32_t index = IndexOfMemberLocked(id);
    return index >= 0 ? m_members[static_cast<size_t>(index)].get() : nullptr;
}

bool ImplKyControlArray::IsKnobCellArray()
{
    return m_control.GetSpecificObjectType() == kCTL_KnobCellArray;
}

// The cast yields null when the client is missing or is no membership container, so the result has
// to be tested wherever null matters, as ReleaseMembers does.
KyMembershipContainer* ImplKyControlArray::ArrayContainer() const
{
    return dynamic_cast<KyMembershipContainer*>(m_control.m_client);
}

// Without a parent processor the event is dropped silently, so callers need not ask which side
// they are on.
void ImplKyControlArray::SendArrayEvent(int32_t event, int32_t id)
{
    if (m_control.m_parentProcessor != nullptr)
        m_control.SendControlEvent(event, id, 0);
}

// The visitor runs under the object lock and inside the loop over the list, so it must not add or
// remove members: that would invalidate the iteration.
void ImplKyControlArray::ForEachMember(const std::function<void(KyControlMember&)>& visit)
{
    KyOptionalLock hold(m_control.GetObjectLock());
    for (std::unique_ptr<KyControlMember>& member : m_members)
        visit(*member);
}

// Gives a snapshot for work that must run without the lock. The copied records still refer to the
// live controls, so later changes to a control show through while changes to the list do not.
std::vector<KyControlMember> ImplKyControlArray::MemberCopies()
{
    std::vector<KyControlMember> members;
    ForEachMember([&members](KyControlMember& member) { members.push_back(member); });
    return members;
}

// On either error the caller's record keeps its former content.
int32_t ImplKyControlArray::CopyMemberRecord(int32_t id, KyControlMember& record)
{
    if (!m_isArray)
        return KyStatus::kNotArray;
    KyOptionalLock hold(m_control.GetObjectLock());
    const KyControlMember* found = RecordOfMemberLocked(id);
    if (found == nullptr)
        return KyStatus::kNotFound;
    record = *found;
    return 0;
}

// Works in three stages: refuse what cannot join, prepare the control (prefixes, node, ids,
// parents) without the lock, then insert the record and announce it. Refusals come before the
// first change to the control, so a refused control is left as it was.
int32_t ImplKyControlArray::AddMember(ImplKyControl* memberControl, KyObjectHandle memberHandle, uint32_t arrayId,
                                      uint32_t& id, int32_t requestedId)
{
    if (!m_isArray)
        return KyStatus::kNotArray;
    // An array cannot contain itself, and the steps below need the member's client, so a control
    // without one is turned away here.
    if (memberControl == nullptr || memberControl == &m_control || memberControl->Client() == nullptr)
        return KyStatus::kNotInThisState;
    KyControlLegacy* member = memberControl->GetClientControl();
    KyControlClient& memberClient = *memberControl->Client();
    {
        KyOptionalLock hold(m_control.GetObjectLock());
        // Duplicates are recognised by client and not by id, because the id is not chosen until
        // later.
        for (const std::unique_ptr<KyControlMember>& record : m_members) {
            if (record->client == member)
                return KyStatus::kNotInThisState;
        }
    }
    const bool knobCellArray = IsKnobCellArray();
    // A control can belong to one knob-cell array at a time. Its own membership list is asked, so
    // membership in another array counts too.
    if (knobCellArray && memberClient.ControlMemberships().FindEntry(KyMembershipOperation::kKnobCellArray) != nullptr)
        return KyStatus::kKnobCellTaken;

    ImplKyControl& implementation = *memberControl;
    // The member's full names build on the array's full names, so the prefixes are set before the
    // member is attached and announced.
    implementation.SetPersistenceIDPrefix(TextAttribute(m_control, ImplKyControl::kAttrFullPersistenceID));
    implementation.SetUserVisibleNamePrefix(TextAttribute(m_control, ImplKyControl::kAttrFullUserVisibleName));
    implementation.m_isArrayMember = true;
    implementation.AttachNode(m_control.GetNode(), m_control.GetNodeId());

    int32_t chosen = requestedId;
    // -1 asks for the next free number. A requested ordinary id at or above the counter pushes it
    // past itself: with the counter at 3, requesting 7 makes it 8, while requesting 1 leaves it at
    // 3. Peer ids do not move this counter, otherwise automatic ids would run into the peer range.
    if (requestedId == -1) {
        chosen = static_cast<int32_t>(m_nextMemberId++);
    } else if (requestedId < ImplKyControl::kFirstPeerId && requestedId >= static_cast<int32_t>(m_nextMemberId)) {
        m_nextMemberId = static_cast<uint32_t>(requestedId) + 1;
    }

    // Members carry their array's id (as a later SetId of the array gives
    // them), which the assignment replies compare.
    implementation.m_memberId = chosen;
    implementation.m_arrayControlId = m_control.m_controlId;
    implementation.SetId(arrayId);
    // Primitives are placed by member id and array id together, so this has to wait until the id
    // is chosen.
    for (const KyControlPrimitive& primitive : implementation.Primitives())
        memberClient.PlacePrimitive(*primitive.client, chosen, static_cast<int32_t>(arrayId));

    auto record = std::make_unique<KyControlMember>();
    record->id = chosen;
    // The record keeps the simple name, without the array's prefix that was set above.
    record->name = TextAttribute(implementation, ImplKyControl::kAttrSimplePersistenceID);
    record->memberHandle = memberHandle;
    record->client = member;
    record->control = &implementation;

    // A member follows its array to whichever parent it already has. If the array has no parent
    // yet, nothing is passed on here.
    if (m_control.m_parentSurface != nullptr)
        memberClient.SetParentSurface(m_control.m_parentSurface);
    if (m_control.m_parentProcessor != nullptr)
        memberClient.SetParentProcessor(m_control.m_parentProcessor);
    implementation.m_containingArray = &m_control;

    {
        KyOptionalLock hold(m_control.GetObjectLock());
        // Ordinary members stay before the peers.
        auto place = m_members.end();
        // Members are paired by position with a remote array, so a late ordinary member must not
        // land behind the peers. With 0, 1 and one peer in the list, member 2 goes in before the
        // peer. If there is no peer, the search gives the end, which is also where peers
        // themselves go.
        if (!m_members.empty() && chosen < ImplKyControl::kFirstPeerId) {
            place = std::find_if(m_members.begin(), m_members.end(), [](const std::unique_ptr<KyControlMember>& entry) {
                return entry->id >= ImplKyControl::kFirstPeerId;
            });
        }
        m_members.insert(place, std::move(record));
    }

    // The member's own list records the way back to this array. ReleaseMembers and RemoveMember
    // take the same entry out again, so a new kind of membership has to be handled in those two as
    // well.
    if (knobCellArray)
        memberClient.ControlMemberships().AddKnobCellArrayMembership(ArrayContainer(), chosen);
    else if (m_control.GetSpecificObjectType() == kCTL_SwitchArray)
        memberClient.ControlMemberships().AddSwitchArrayMembership(ArrayContainer(), chosen);

    // The event goes out after the insertion and without the lock, so a receiver that looks the id
    // up finds the member.
    SendArrayEvent(kEVT_CTRL_ControlArrayMemberAdded, chosen);
    id = static_cast<uint32_t>(chosen);
    return 0;
}

// Takes a copy of the record, undoes what AddMember did to the control, and erases the record
// last. Until then other threads still find the member in the list.
int32_t ImplKyControlArray::RemoveMember(int32_t id)
{
    if (!m_isArray)
        return KyStatus::kNotArray;
    KyControlMember found;
    {
        // The copy lets the steps below run without the lock and stay valid even if the record
        // disappears meanwhile.
        KyOptionalLock hold(m_control.GetObjectLock());
        const KyControlMember* record = RecordOfMemberLocked(id);
        if (record == nullptr)
            return KyStatus::kNotFound;
        found = *record;
    }
    ImplKyControl& member = *found.control;
    // The peers are told without the object lock.
    if (m_control.m_parentProcessor != nullptr) {
        // The member is frozen before its peers are told, and it is not thawed here.
        member.m_frozen = true;
        // A control with detaching suppressed leaves the array without its assigned peers being
        // told.
        if (!member.IsDetachSuppressed())
            member.DetachFromAssignedPeers(true);
        member.m_isArrayMember = false;
        SendArrayEvent(kEVT_CTRL_ControlArrayMemberRemoved, id);
    }
    if (m_control.m_parentSurface != nullptr) {
        member.m_frozen = true;
        member.UnassignThisRemoteSurfaceControl();
        member.m_isArrayMember = false;
    }
    // The branches mirror those at the end of AddMember. A member whose client is already gone has
    // no membership list left to correct.
    if (KyControlClient* client = member.Client()) {
        if (IsKnobCellArray())
            client->ControlMemberships().RemoveKnobCellArrayMembership(ArrayContainer());
        else if (m_control.GetSpecificObjectType() == kCTL_SwitchArray)
            client->ControlMemberships().RemoveSwitchArrayMembership(ArrayContainer());
    }
    member.DetachNode();
    member.m_containingArray = nullptr;
    // The record that links the cell's child goes: the child must not keep
    // pointing at a cell that may now be destroyed.
    if (found.childImpl != nullptr && found.childImpl->m_parentKnobCell == &member)
        found.childImpl->m_parentKnobCell = nullptr;

    // Collects the highest remaining ordinary id. With 0, 3, 5 and a peer left it ends at 5; with
    // no ordinary member left it stays 0.
    int32_t lastMember = 0;
    {
        KyOptionalLock hold(m_control.GetObjectLock());
        // The match is on the client, since the lock was released and positions may have shifted
        // since the copy was taken.
        m_members.EraseIf(
            [&found](const std::unique_ptr<KyControlMember>& record) { return record->client == found.client; });
        // One pass does two jobs: it unlinks cells whose peer was the removed control, and it
        // finds the highest ordinary id. Peers are left out of the maximum because their ids lie
        // in a range of their own.
        for (std::unique_ptr<KyControlMember>& record : m_members) {
            // A removed peer leaves its cell: the cell must not keep a
            // control that is no member any more.
            if (record->peerClient == found.client) {
                // Both sides of the link are reset together: the record's four peer fields and the
                // cell control's own m_peerMemberId, where 0 stands for no peer.
                record->peerId = 0;
                record->peerHandle = {};
                record->peerClient = nullptr;
                record->peerImpl = nullptr;
                record->control->m_peerMemberId = 0;
            }
            if (record->id < ImplKyControl::kFirstPeerId)
                lastMember = std::max(lastMember, record->id);
        }
    }
    // Pruning goes by the highest id and not by the count: with members 0 and 5 left, 5 is passed
    // on.
    if (IsKnobCellArray())
        m_control.PrunePages(static_cast<uint32_t>(lastMember));
    return 0;
}

// Both arguments are ignored. An array reports that replacing is not provided, a plain control
// that it is no array.
int32_t ImplKyControlArray::Replace(int32_t, KyControlLegacy*)
{
    return m_isArray ? KyStatus::kNotProvided : KyStatus::kNotArray;
}

// Cuts the links that lead from the members back to this array but leaves the records in place;
// ClearMembers drops those. The flag makes a second call do nothing and return false, so the
// caller can tell whether this call did the work.
bool ImplKyControlArray::ReleaseMembers()
{
    if (m_membersReleased)
        return false;
    m_membersReleased = true;
    KyMembershipContainer* container = ArrayContainer();
    const bool knobCellArray = IsKnobCellArray();
    // The loop works on copies, so the object lock is not held while the members' membership lists
    // are changed.
    std::vector<KyControlMember> records = MemberCopies();
    for (KyControlMember& record : records) {
        if (KyControlClient* client = record.control->Client(); container != nullptr && client != nullptr) {
            if (knobCellArray)
                client->ControlMemberships().RemoveKnobCellArrayMembership(container);
            else
                client->ControlMemberships().RemoveSwitchArrayMembership(container);
        }
        record.control->m_containingArray = nullptr;
        record.control->m_isArrayMember = false;
        // The child's pointer is cleared only if it still names this cell, because the child may
        // have been given to another cell since.
        if (record.childImpl != nullptr && record.childImpl->m_parentKnobCell == record.control)
            record.childImpl->m_parentKnobCell = nullptr;
    }
    return true;
}

// Drops the records without touching the member controls. Links from members back to the array are
// undone by ReleaseMembers, which therefore has to run while the records still exist.
void ImplKyControlArray::ClearMembers()
{
    KyOptionalLock hold(m_control.GetObjectLock());
    m_members.clear();
}

// ---- Finding members ----

int32_t ImplKyControlArray::FindMemberIndex(int32_t id, int32_t& index)
{
    // The lock ends with this call, so the position can be out of date by the time the caller uses
    // it. On failure index keeps its value.
    KyOptionalLock hold(m_control.GetObjectLock());
    const int32_t found = IndexOfMemberLocked(id);
    if (found < 0)
        return KyStatus::kNotFound;
    index = found;
    return 0;
}

// The shared body of the lookups by position: array check, lock, range check, then the reader. The
// reader runs under the lock and sees the record itself, so it should copy out what it needs and
// not keep the reference.
int32_t ImplKyControlArray::ReadMemberAt(int32_t index, const std::function<void(const KyControlMember&)>& read)
{
    if (!m_isArray)
        return KyStatus::kNotArray;
    KyOptionalLock hold(m_control.GetObjectLock());
    if (index < 0 || static_cast<size_t>(index) >= m_members.size())
        return KyStatus::kOutOfRange;
    read(*m_members[static_cast<size_t>(index)]);
    return 0;
}

int32_t ImplKyControlArray::GetContainedControlByIndex(int32_t index, KyControlLegacy*& member)
{
    return ReadMemberAt(index, [&member](const KyControlMember& record) { member = record.client; });
}

int32_t ImplKyControlArray::GetMemberClientByIndex(int32_t index, KyControlClient*& member)
{
    // The client is asked of the control and can be null, so a result of 0 does not promise a
    // usable pointer.
    return ReadMemberAt(index, [&member](const KyControlMember& record) { member = record.control->Client(); });
}

int32_t ImplKyControlArray::GetContainedControlByMemberID(int32_t id, KyControlLegacy*& member)
{
    if (!m_isArray)
        return KyStatus::kNotArray;
    KyOptionalLock hold(m_control.GetObjectLock());
    // An id that matches no record also ends in 0 and leaves member as it was, so the caller has
    // to set it beforehand to tell the cases apart.
    for (const std::unique_ptr<KyControlMember>& record : m_members) {
        if (record->id == id) {
            member = record->client;
            break;
        }
    }
    return 0;
}

int32_t ImplKyControlArray::GetContainedControls(std::vector<KyControlLegacy*>& members)
{
    // The list is emptied before the array check, so a refused call does not leave old entries
    // behind.
    members.clear();
    if (!m_isArray)
        return KyStatus::kNotArray;
    KyOptionalLock hold(m_control.GetObjectLock());
    for (const std::unique_ptr<KyControlMember>& record : m_members)
        members.push_back(record->client);
    return 0;
}

int32_t ImplKyControlArray::GetMemberPrimitive(int32_t index, uint32_t primitiveId,
                                               KyPrimitiveControlLegacy*& primitive)
{
    if (!m_isArray)
        return KyStatus::kNotArray;
    KyControlClient* member = nullptr;
    const int32_t result = GetMemberClientByIndex(index, member);
    if (result != 0)
        return result;
    // A position that exists but has no client is reported as not found, the same as an empty
    // lookup.
    return member != nullptr ? member->FindPrimitive(primitiveId, primitive) : KyStatus::kNotFound;
}

// The value is stored as given; it is not checked against the member ids.
int32_t ImplKyControlArray::SetPeerSubstituteSwitch(uint32_t id)
{
    m_peerSubstituteSwitch = id;
    return 0;
}

int32_t ImplKyControlArray::GetPeerSubstituteSwitch(uint32_t& id)
{
    id = m_peerSubstituteSwitch;
    return 0;
}

// ---- Peer knob cells ----

int32_t ImplKyControlArray::AddPeerKnobCell(int32_t cellId, ImplKyControl* peerControl, uint32_t& peerId,
                                            int32_t requestedPeerId)
{
    // The order of the steps is: freeze the cell, attach the peer, write the link into the cell's
    // record, then add the peer as a member. If the last step fails, the link and the node
    // attachment are undone.
    if (peerControl == nullptr)
        return KyStatus::kNotInThisState;
    KyControlLegacy* peer = peerControl->GetClientControl();
    int32_t index = 0;
    int32_t result = FindMemberIndex(cellId, index);
    if (result != 0)
        return result;
    KyControlClient* cellClient = nullptr;
    // The result is not needed: on failure cellClient stays null, which the next test catches.
    GetMemberClientByIndex(index, cellClient);
    if (cellClient == nullptr)
        return KyStatus::kNotFound;
    // The cell stays frozen while its link and the member list change. Both outcomes run on to the
    // ThawControl at the end, so an early return added between the two would leave the cell
    // frozen.
    cellClient->Freeze();
    // A negative request takes the next peer id. The counter itself moves on only after the peer
    // has joined, so a failed attempt does not use up a number.
    const int32_t chosen = requestedPeerId >= 0 ? requestedPeerId : static_cast<int32_t>(m_nextPeerId);
    ImplKyControl& peerImplementation = *peerControl;
    peerImplementation.AttachNode(m_control.GetNode(), m_control.GetNodeId());
    // The handle is read after the peer is attached to the node and is needed twice: in the cell's
    // record and in the peer's own member record.
    const KyObjectHandle peerHandle = peerImplementation.GetRemoteHandle();
    {
        KyOptionalLock hold(m_control.GetObjectLock());
        // The cell is looked up anew because the lock was not held since the first lookup; it may
        // have been removed in between.
        KyControlMember* record = RecordOfMemberLocked(cellId);
        if (record != nullptr) {
            record->peerClient = peer;
            record->peerImpl = &peerImplementation;
            record->peerId = chosen;
            record->peerHandle = peerHandle;
            record->control->m_peerMemberId = chosen;
        }
        // The peer points back to its cell before it joins, so code that reacts to the
        // member-added event can already follow the pairing.
        peerImplementation.m_peerOfMemberId = cellId;
    }
    peerId = static_cast<uint32_t>(chosen);
    uint32_t added = 0;
    // The peer becomes a member in its own right under the peer id, with the same duplicate and
    // membership checks as a cell.
    result = AddMember(peerControl, peerHandle, m_control.m_controlId, added, chosen);
    if (result == 0) {
        // With the counter at kFirstPeerId and a requested id four higher, the counter moves to
        // five higher, so the next automatic id is free.
        if (chosen >= static_cast<int32_t>(m_nextPeerId))
            m_nextPeerId = static_cast<uint32_t>(chosen) + 1;
        // A joined peer gives two events: AddMember sends one with the peer's id, and this one
        // carries the id of the cell it serves.
        SendArrayEvent(kEVT_CTRL_ControlKnobCellPeerAdded, cellId);
    } else {
        // The peer could not join: the cell keeps no peer that is no member.
        KyOptionalLock hold(m_control.GetObjectLock());
        // The link is undone only if it still names this peer, since another call may have given
        // the cell a different one while the lock was free.
        if (KyControlMember* record = RecordOfMemberLocked(cellId); record != nullptr && record->peerClient == peer) {
            record->peerClient = nullptr;
            record->peerImpl = nullptr;
            record->peerId = 0;
            record->peerHandle = {};
            record->control->m_peerMemberId = 0;
        }
        // Here -1 means that the peer serves no cell; 0 would not do, because it can be a real
        // cell id.
        peerImplementation.m_peerOfMemberId = -1;
    }
    if (result != 0)
        peerImplementation.DetachNode();
    cellClient->ThawControl();
    return result;
}

int32_t ImplKyControlArray::GetPeerKnobCell(int32_t cellId, KyControlLegacy*& peer, uint32_t& peerId)
{
    KyOptionalLock hold(m_control.GetObjectLock());
    const KyControlMember* record = RecordOfMemberLocked(cellId);
    // A record without a peer client counts as not found, and both outputs then keep their values.
    if (record == nullptr || record->peerClient == nullptr)
        return KyStatus::kNotFound;
    peer = record->peerClient;
    peerId = static_cast<uint32_t>(record->peerId);
    return 0;
}

int32_t ImplKyControlArray::GetPeerKnobCellID(int32_t cellId, uint32_t& peerId)
{
    peerId = 0;
    KyOptionalLock hold(m_control.GetObjectLock());
    const KyControlMember* record = RecordOfMemberLocked(cellId);
    // This goes by the id where GetPeerKnobCell goes by the client. An unlinked cell holds 0,
    // which lies below the peer range and so reads as no peer.
    if (record == nullptr || record->peerId < ImplKyControl::kFirstPeerId)
        return KyStatus::kNotFound;
    peerId = static_cast<uint32_t>(record->peerId);
    return 0;
}

// ---- Child knob-cell arrays ----

int32_t ImplKyControlArray::AddChild(int32_t cellId, ImplKyControl* childControl)
{
    // An array cannot be the child of one of its own cells.
    if (childControl == nullptr || childControl == &m_control)
        return KyStatus::kNotInThisState;
    KyControlLegacy* child = childControl->GetClientControl();
    bool present = false;
    {
        KyOptionalLock hold(m_control.GetObjectLock());
        const KyControlMember* record = RecordOfMemberLocked(cellId);
        if (record == nullptr)
            return KyStatus::kNotFound;
        present = record->childPresent && record->childClient != nullptr;
        // Adding the child that is already there succeeds without sending an event or attaching it
        // again.
        if (present && record->childClient == child)
            return 0;
    }
    // A child already there leaves first, as RemoveChild lets it go: it must
    // not stay attached to the node and pointing at the cell.
    if (present)
        RemoveChild(cellId);
    ImplKyControl& childImplementation = *childControl;
    // Attaching comes before the record is written, because the remote handle stored there is
    // taken from the attached child.
    childImplementation.AttachNode(m_control.GetNode(), m_control.GetNodeId());
    const tString childName = TextAttribute(childImplementation, ImplKyControl::kAttrSimplePersistenceID);
    ImplKyControl* cell = nullptr;
    {
        KyOptionalLock hold(m_control.GetObjectLock());
        // The lock was free since the first lookup, and RemoveChild may have run, so the cell is
        // searched again instead of keeping the old pointer.
        KyControlMember* record = RecordOfMemberLocked(cellId);
        if (record != nullptr) {
            record->childName = childName;
            record->childClient = child;
            record->childImpl = &childImplementation;
            record->childHandle = childImplementation.GetRemoteHandle();
            record->childPresent = true;
            cell = record->control;
        }
    }
    // The cell vanished in the meantime. The child was attached but not linked, so the attachment
    // is the one thing to take back.
    if (cell == nullptr) {
        childImplementation.DetachNode();
        return KyStatus::kNotFound;
    }
    SendArrayEvent(kEVT_CTRL_ControlKnobCellChildAdded, cellId);
    cell->m_hasChild = true;
    childImplementation.m_parentKnobCell = cell;
    return 0;
}

int32_t ImplKyControlArray::GetChild(int32_t cellId, KyControlLegacy*& child)
{
    KyOptionalLock hold(m_control.GetObjectLock());
    const KyControlMember* record = RecordOfMemberLocked(cellId);
    if (record == nullptr || !record->childPresent || record->childClient == nullptr)
        return KyStatus::kNotFound;
    child = record->childClient;
    return 0;
}

// The child is detached first, without the lock because its peers are told, and the record is
// cleared afterwards under the lock.
int32_t ImplKyControlArray::RemoveChild(int32_t cellId)
{
    ImplKyControl* child = nullptr;
    ImplKyControl* cell = nullptr;
    {
        KyOptionalLock hold(m_control.GetObjectLock());
        const KyControlMember* record = RecordOfMemberLocked(cellId);
        if (record == nullptr)
            return KyStatus::kNotFound;
        if (record->childClient == nullptr || !record->childPresent)
            return KyStatus::kNotFound;
        child = record->childImpl;
        cell = record->control;
    }
    if (!child->IsDetachSuppressed())
        child->DetachFromAssignedPeers(true);
    child->DetachNode();
    // The back pointer is cleared only while it still names this cell, so a link to another cell
    // survives.
    if (child->m_parentKnobCell == cell)
        child->m_parentKnobCell = nullptr;
    {
        KyOptionalLock hold(m_control.GetObjectLock());
        cell->m_engageCount = 0;
        // Another child may have been put in place while the lock was free; its fields must not be
        // wiped.
        if (KyControlMember* record = RecordOfMemberLocked(cellId); record != nullptr && record->childImpl == child) {
            record->childHandle = {};
            record->childName.clear();
            record->childClient = nullptr;
            record->childImpl = nullptr;
            record->childPresent = false;
        }
    }
    SendArrayEvent(kEVT_CTRL_ControlKnobCellChildRemoved, cellId);
    cell->m_hasChild = false;
    return 0;
}

// ---- Member queries (slots 17 to 21); array-only ones answer 31 on a
// plain control ----

void ImplKyControlArray::DescribeMember(const KyControlMember& record, OneKyControlEntryW_WN& entry)
{
    // Callers hold the object lock, or pass a copy of the record. The handle comes from the
    // record, the remaining values from the control itself.
    ImplKyControl& member = *record.control;
    // Starting from an empty entry keeps old values out when an attribute is missing or the caller
    // reuses the entry.
    entry = OneKyControlEntryW_WN{};
    member.Attributes().GetAttribute(ImplKyControl::kAttrSimplePersistenceID, entry.simplePersistenceId);
    entry.nodeId = static_cast<int32_t>(member.GetNodeId());
    entry.objectKeyA = record.memberHandle.index;
    entry.objectKeyB = record.memberHandle.serial;
    entry.controlId = static_cast<int32_t>(member.m_controlId);
    entry.memberId = member.m_memberId;
    entry.controlType = member.ClientControlType();
    bool hasPeer = false;
    int32_t peerId = 0;
    member.GetHasPeer(hasPeer, peerId);
    // This form marks a missing peer with -1, while GetInfoForAllContainedControls passes on the
    // number as GetHasPeer left it, starting from 0.
    entry.peerId = hasPeer ? peerId : -1;
    entry.isPeer = member.IsPeerKnobCell();
    // 0 is ambiguous on its own: the peer of cell 0 gives 0, and so does an ordinary member. A
    // reader has to look at isPeer first.
    entry.peerIndex = entry.isPeer ? member.m_peerOfMemberId : 0;
    entry.isControlArray = member.IsControlArray();
    entry.hasPeer = hasPeer;
    entry.hasChild = member.m_hasChild;
}

int32_t ImplKyControlArray::GetContainedControlCount(int32_t& count)
{
    KyOptionalLock hold(m_control.GetObjectLock());
    // There is no array check: a plain control answers the size of its list, which AddMember keeps
    // empty by refusing it.
    count = static_cast<int32_t>(m_members.size());
    return 0;
}

int32_t ImplKyControlArray::GetOneContainedControlByIndex(int32_t index, tRemoteHandleSpec& control)
{
    // Cleared first, so both error returns leave an empty handle and not the one from an earlier
    // call.
    control.Clear();
    if (!m_isArray)
        return KyStatus::kNotArray;
    KyOptionalLock hold(m_control.GetObjectLock());
    if (index < 0 || static_cast<size_t>(index) >= m_members.size())
        return KyStatus::kOutOfRange;
    const KyControlMember& record = *m_members[static_cast<size_t>(index)];
    KyRemoteHandle::Make(static_cast<int32_t>(record.control->GetNodeId()), record.memberHandle.index,
                         record.memberHandle.serial, 0, 0, control);
    return 0;
}

// Calls size once and then describe for each position, all in one hold of the lock. That is why
// the callers can index their resized vector by i without a check. Both callbacks run under the
// lock and must not change the member list.
int32_t ImplKyControlArray::DescribeMembers(const std::function<void(size_t)>& size,
                                            const std::function<void(size_t, KyControlMember&)>& describe)
{
    if (!m_isArray)
        return KyStatus::kNotArray;
    KyOptionalLock hold(m_control.GetObjectLock());
    size(m_members.size());
    for (size_t i = 0; i < m_members.size(); ++i)
        describe(i, *m_members[i]);
    return 0;
}

int32_t ImplKyControlArray::GetAllContainedControls(std::vector<OneKyControlEntryW_WN>& controls)
{
    controls.clear();
    return DescribeMembers([&](size_t n) { controls.resize(n); },
                           [&](size_t i, KyControlMember& record) { DescribeMember(record, controls[i]); });
}

int32_t ImplKyControlArray::GetAllContainedControlsWithAttribs(std::vector<tOneKyControlEntryWithAttibutes>& controls)
{
    controls.clear();
    return DescribeMembers([&](size_t n) { controls.resize(n); },
                           [&](size_t i, KyControlMember& record) {
                               DescribeMember(record, controls[i].entry);
                               // The attributes go out as octets beside the same entry that
                               // GetAllContainedControls gives, so both queries agree member by
                               // member.
                               record.control->Attributes().MarshalToOctetStream(controls[i].attributes, true);
                           });
}

int32_t ImplKyControlArray::GetInfoForAllContainedControls(std::vector<tOneKyControlInfoEntry>& controls)
{
    controls.clear();
    return DescribeMembers([&](size_t n) { controls.resize(n); },
                           [&](size_t i, KyControlMember& record) {
                               ImplKyControl& member = *record.control;
                               tOneKyControlInfoEntry& entry = controls[i];
                               entry.isControlArray = member.IsControlArray();
                               entry.controlId = static_cast<int32_t>(member.m_controlId);
                               entry.memberId = member.m_memberId;
                               entry.controlType = member.ClientControlType();
                               // This form carries the simple name as octets, where
                               // GetMemberEntriesWithPersID carries the full one.
                               MarshalStringToOctetStream(
                                   entry.persistenceIdBytes,
                                   TextAttribute(member, ImplKyControl::kAttrSimplePersistenceID));
                               bool hasPeer = false;
                               int32_t peerId = 0;
                               member.GetHasPeer(hasPeer, peerId);
                               entry.hasPeer = hasPeer;
                               entry.peerId = peerId;
                               entry.isPeer = member.IsPeerKnobCell();
                               entry.peerIndex = entry.isPeer ? member.m_peerOfMemberId : 0;
                               entry.hasChild = member.m_hasChild;
                           });
}

int32_t ImplKyControlArray::GetMemberEntriesWithPersID(std::vector<tOneKyControlEntryLightWithPersID>& entries)
{
    entries.clear();
    // DescribeMembers is not used here, so a plain control gets 0 and an empty list instead of
    // kNotArray.
    KyOptionalLock hold(m_control.GetObjectLock());
    entries.resize(m_members.size());
    for (size_t i = 0; i < m_members.size(); ++i) {
        ImplKyControl& member = *m_members[i]->control;
        tOneKyControlEntryLightWithPersID& entry = entries[i];
        MarshalStringToOctetStream(entry.persistenceIdBytes,
                                   TextAttribute(member, ImplKyControl::kAttrFullPersistenceID));
        bool hasPeer = false;
        int32_t peerId = 0;
        member.GetHasPeer(hasPeer, peerId);
        const bool isPeer = member.IsPeerKnobCell();
        // controlId, memberId, type, (unused), peer id, served id.
        entry.entry.numbers = {
            static_cast<int32_t>(member.m_controlId), member.m_memberId, member.ClientControlType(), 0, peerId,
            isPeer ? member.m_peerOfMemberId : 0};
        // The flags have no names in the entry, so their order is the agreement with the reader:
        // control array, is a peer, has a peer, has a child.
        entry.entry.flags = {member.IsControlArray(), isPeer, hasPeer, member.m_hasChild};
    }
    return 0;
}

// Matches two neighbouring components: the one at position against a member's full name, the next
// against the full name of one of its primitives. With A, B, C and position 1, member B must hold
// primitive C. The caller has to make sure that position + 1 is still inside the vector, because
// the indexing does not check it.
bool ImplKyControlArray::FindMemberPrimitive(const std::vector<tString>& components, size_t position)
{
    KyOptionalLock hold(m_control.GetObjectLock());
    for (const std::unique_ptr<KyControlMember>& member : m_members) {
        tString name;
        if (member->control->Attributes().GetAttribute(ImplKyControl::kAttrFullPersistenceID, name) != 0 ||
            name != components[position])
            continue;
        for (const KyControlPrimitive& primitive : member->control->Primitives()) {
            tString primitiveName;
            if (primitive.implementation->Attributes().GetAttribute(ImplKyControl::kAttrFullPersistenceID,
                                                                    primitiveName) == 0 &&
                primitiveName == components[position + 1])
                return true;
        }
        // The first member with the right name decides; members after it are not searched.
        return false;
    }
    return false;
}
