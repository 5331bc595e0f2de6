// ImplKyControlArray: the part of a control that only arrays have: the
// members with their peer knob cells and child knob-cell arrays, engaging a
// cell's child, and assigning the whole array to an array on the other side.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "dof_comm/AssignmentRecords.h"
#include "dof_comm/ControlRecords.h"
#include "platform/KyLazyVector.h"
#include "platform/TString.h"
#include "protocol/core/KyRemoteHandle.h"

class ImplKyControl;
class KyControlClient;
class KyControlLegacy;
class KyMembershipContainer;
class KyPrimitiveControlLegacy;

// One member of a control array, owned by the array: the member itself and,
// for a knob cell, its peer knob cell and its child knob-cell array. The
// controls are not owned.
struct KyControlMember {
    int32_t id = 0;
    tString name;  // the member's simple persistence id when added
    KyObjectHandle memberHandle;
    KyControlLegacy* client = nullptr;
    ImplKyControl* control = nullptr;
    int32_t peerId = 0;  // 0 without a peer
    KyObjectHandle peerHandle;
    KyControlLegacy* peerClient = nullptr;
    ImplKyControl* peerImpl = nullptr;
    bool childPresent = false;
    KyObjectHandle childHandle;
    KyControlLegacy* childClient = nullptr;  // a knob-cell array
    ImplKyControl* childImpl = nullptr;
    tString childName;  // the child's simple persistence id when attached
};

class ImplKyControlArray {
public:
    // Fills one member's entry of a one-shot array assignment under the
    // object lock; answers the entry's filled mark.
    using MemberAssignFill = std::function<bool(size_t position, KyControlMember& member,
                                                DOF_RAZEV_Types::OneProcessorSideControlFullAssignDataW3_WN& entry)>;

    // The peer substitute switch of an array that was given none.
    static constexpr uint32_t kDefaultPeerSubstituteSwitch = 6;

    // control: the array this part belongs to, whose object lock guards the
    // member list.
    explicit ImplKyControlArray(ImplKyControl& control);
    ImplKyControlArray(const ImplKyControlArray&) = delete;
    ImplKyControlArray& operator=(const ImplKyControlArray&) = delete;

    bool IsArray() const { return m_isArray; }
    void SetArray(bool isArray) { m_isArray = isArray; }
    // The member count; the caller holds the object lock.
    size_t MemberCountLocked() const { return m_members.size(); }

    // ---- Members (ImplKyControlArray.cpp) ----
    // The calls that ImplKyControl's array calls of the same names hand on;
    // the member list is read and changed under the control's object lock,
    // the members and the peers are called without it.
    void ForEachMember(const std::function<void(KyControlMember&)>& visit);
    // Copies of the member records in order (peers last).
    std::vector<KyControlMember> MemberCopies();
    int32_t CopyMemberRecord(int32_t id, KyControlMember& record);
    // The member takes the array's names as prefixes, its node, parents and
    // id; its membership entry names the client array.
    int32_t AddMember(ImplKyControl* member, KyObjectHandle memberHandle, uint32_t arrayId, uint32_t& id,
                      int32_t requestedId);
    // The member leaves its peers first (processor side) or is unassigned
    // (surface side); a peer knob cell that goes leaves its cell.
    int32_t RemoveMember(int32_t id);
    int32_t Replace(int32_t id, KyControlLegacy* member);
    // The members leave the array (see ImplKyControl::ReleaseMembers);
    // false when they already left.
    bool ReleaseMembers();
    // Forgets the member records, under the object lock.
    void ClearMembers();
    int32_t FindMemberIndex(int32_t id, int32_t& index);

    // By position: 31 off an array, 9 out of range.
    int32_t GetContainedControlByIndex(int32_t index, KyControlLegacy*& member);
    int32_t GetMemberClientByIndex(int32_t index, KyControlClient*& member);
    int32_t GetMemberPrimitive(int32_t index, uint32_t primitiveId, KyPrimitiveControlLegacy*& primitive);
    // By member id, and all of them.
    int32_t GetContainedControlByMemberID(int32_t id, KyControlLegacy*& member);
    int32_t GetContainedControls(std::vector<KyControlLegacy*>& members);

    // ---- Peer knob cells and child knob-cell arrays ----
    int32_t SetPeerSubstituteSwitch(uint32_t id);
    int32_t GetPeerSubstituteSwitch(uint32_t& id);
    // The cell is frozen while its peer joins; the peer is a member with an
    // id from 10000 on.
    int32_t AddPeerKnobCell(int32_t cellId, ImplKyControl* peer, uint32_t& peerId, int32_t requestedPeerId);
    int32_t GetPeerKnobCell(int32_t cellId, KyControlLegacy*& peer, uint32_t& peerId);
    int32_t GetPeerKnobCellID(int32_t cellId, uint32_t& peerId);
    // The child takes the array's node; the cell names it as its child.
    int32_t AddChild(int32_t cellId, ImplKyControl* child);
    int32_t GetChild(int32_t cellId, KyControlLegacy*& child);
    // The child leaves its peers and the node; the cell's engage count is 0.
    int32_t RemoveChild(int32_t cellId);

    // ---- Finding and describing members ----
    // A member whose full persistence id is components[position] and that
    // has a primitive named components[position + 1].
    bool FindMemberPrimitive(const std::vector<tString>& components, size_t position);
    // The member queries of remote nodes (slots 17 to 21).
    int32_t GetContainedControlCount(int32_t& count);
    int32_t GetOneContainedControlByIndex(int32_t index, tRemoteHandleSpec& control);
    int32_t GetAllContainedControls(std::vector<DOF_RAZEV_Types::OneKyControlEntryW_WN>& controls);
    int32_t GetAllContainedControlsWithAttribs(std::vector<DOF_RAZEV_Types::tOneKyControlEntryWithAttibutes>& controls);
    int32_t GetInfoForAllContainedControls(std::vector<DOF_RAZEV_Types::tOneKyControlInfoEntry>& controls);
    // The members' light entries with their full persistence ids.
    int32_t GetMemberEntriesWithPersID(std::vector<DOF_RAZEV_Types::tOneKyControlEntryLightWithPersID>& entries);

    // ---- Engaging a cell's child, processor side (ImplKyControlArrayEngage.cpp) ----
    int32_t EngageChild(int32_t memberId);
    int32_t DisengageChild(int32_t memberId);

    // ---- Whole-array assignment (ImplKyControlArrayAssignment.cpp) ----
    // Processor side: the array's attributes, then each member to the
    // remote member at its position.
    int32_t AssignMembersToPeer(const tRemoteHandleSpec& peer, int32_t flag);
    int32_t AssignToPeerControlArray(const tRemoteHandleSpec& peer,
                                     const std::vector<DOF_RAZEV_Types::tOneKyControlEntryLight>& controls);
    // Processor side of a one-shot array assignment: this array's data with
    // one entry per position below remoteCount (and the member count), each
    // filled by fill, goes to the surface array peer; then the peer and the
    // members the reply says were assigned are recorded. 29 without a node;
    // the node call's answer otherwise.
    int32_t PushMembersToPeerArray(const tRemoteHandleSpec& peer, size_t remoteCount, const MemberAssignFill& fill);
    int32_t AssignSurfControlArrayToThisProcControlArrayOneShot(
        const DOF_RAZEV_Types::tControlArrayAssignSurfRequestData& request,
        DOF_RAZEV_Types::tControlArrayAssignProcReplyData& reply);
    int32_t AssignProcControlArrayToThisSurfControlArrayOneShot(
        const DOF_RAZEV_Types::tControlArrayAssignProcData_WN& request,
        DOF_RAZEV_Types::tControlArrayAssignSurfReply& reply);
    int32_t AssignArrayToProcessorArray(const tRemoteHandleSpec& processorArray);

private:
    // The caller of a Locked helper holds the object lock.
    int32_t IndexOfMemberLocked(int32_t id) const;
    KyControlMember* RecordOfMemberLocked(int32_t id);
    // Runs read on the record of the member at index under the object lock;
    // 31 off an array, 9 out of range (read not run then).
    int32_t ReadMemberAt(int32_t index, const std::function<void(const KyControlMember&)>& read);
    bool IsKnobCellArray();
    // The client array as the container its members' membership lists name;
    // null when the client object is no array object.
    KyMembershipContainer* ArrayContainer() const;
    // Processor side: an array event about member id to the assigned peers.
    void SendArrayEvent(int32_t event, int32_t id);
    // The array-only member queries: 31 off an array; else, under the object
    // lock, size(member count), then describe(position, record) per member.
    int32_t DescribeMembers(const std::function<void(size_t)>& size,
                            const std::function<void(size_t, KyControlMember&)>& describe);
    // One member as the member queries describe it.
    static void DescribeMember(const KyControlMember& record, DOF_RAZEV_Types::OneKyControlEntryW_WN& entry);
    // This array's data for a one-shot array assignment from the processor
    // side (request or reply), members cut to remoteCount, under the object
    // lock; fill gives each member's entry and its filled mark.
    void DescribeArrayData(DOF_RAZEV_Types::tControlArrayAssignProcData_WN& data, std::vector<KyControlMember>& members,
                           size_t remoteCount, const MemberAssignFill& fill);
    static bool FullAssignDataFill(size_t position, KyControlMember& member,
                                   DOF_RAZEV_Types::OneProcessorSideControlFullAssignDataW3_WN& entry);
    // Engage and disengage: the shared checks; on 0 the cell's
    // implementation and its index.
    int32_t CheckEngageRequest(int32_t memberId, const char* peerAttemptLog, ImplKyControl*& cell, int32_t& index);
    // Raises event 40 or 41 on the parent processor; the application's status.
    int32_t RaiseEngageEvent(int32_t event, const char* name, int32_t memberId, ImplKyControl* cell, int32_t index);

    ImplKyControl& m_control;
    // Guarded by the object lock.
    KyLazyVector<std::unique_ptr<KyControlMember>> m_members;
    uint32_t m_peerSubstituteSwitch = kDefaultPeerSubstituteSwitch;
    uint32_t m_nextMemberId = 0;
    uint32_t m_nextPeerId;
    bool m_isArray = false;
    bool m_membersReleased = false;
};
