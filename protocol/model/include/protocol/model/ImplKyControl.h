// ImplKyControl: the implementation object behind every control (a fader, a
// knob, a switch, ...), on both sides: held by a processor it is the source
// of the values its surfaces mirror; held by a surface it mirrors the
// processor control it is assigned to. It owns its list of primitives, its
// parents, its frozen state and answers the queries that remote nodes make
// through the node call redirector. Its assignment to and from a peer
// control is its assignment part (ImplKyControlAssignment, a base); an
// array's members are its array part (ImplKyControlArray, made when it
// becomes an array).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "dof_comm/AssignmentRecords.h"
#include "dof_comm/AttributeRecords.h"
#include "dof_comm/ControlRecords.h"
#include "dof_comm/SendRecords.h"
#include "dof_comm/SharedRecords.h"
#include "platform/TString.h"
#include "protocol/core/ImplKyObject.h"
#include "protocol/core/KyProtocolNumbers.h"
#include "protocol/model/ImplKyControlArray.h"
#include "protocol/model/ImplKyControlAssignment.h"
#include "protocol/nodes/ImplKyControlOperations.h"

class ImplKyControl;
class ImplKyPrimitiveControl;
class ImplKyProcessor;
class ImplKySurface;
class KyControlClient;
class KyControlLegacy;
class KyPrimitiveControlLegacy;
class KyProcessorClient;
class KyProcessorLegacy;
class KySurfaceClient;
class KySurfaceLegacy;

// One primitive of a control, in order of addition (the primitive itself
// belongs to its client object), as the incoming messages find it by its id.
struct KyControlPrimitive {
    KyPrimitiveControlLegacy* client = nullptr;
    ImplKyPrimitiveControl* implementation = nullptr;
    uint16_t id = 0;
    // Another primitive held this id when this one was added: the lookups
    // by id and the walks in id order pass it by, even once the other is
    // gone.
    bool shadowed = false;
    int32_t assigned = 0;
};
using KyControlPrimitiveEntry = KyControlPrimitive;

class ImplKyControl : public ImplKyObject, public ImplKyControlOperations, public ImplKyControlAssignment {
public:
    static constexpr int32_t kObjectType = 4;
    // Member ids from here on mark peer knob cells.
    static constexpr int32_t kFirstPeerId = 10000;
    // Callback kinds: an array member, any other control.
    static constexpr int32_t kKindMember = 2;
    static constexpr int32_t kKindControl = 1;
    // Data kinds of the client dispatch.
    static constexpr int32_t kDataNone = 0;
    static constexpr int32_t kDataAnswerWord = 4;
    static constexpr int32_t kDataAttributeChange = 8;
    static constexpr int32_t kDataArrayEvent = 10;
    static constexpr int32_t kDataEngage = 14;
    static constexpr int32_t kDataBackdoor = 15;
    // Attribute keys the control reads or writes.
    static constexpr int32_t kAttrTUID = 0;
    static constexpr int32_t kAttrSimplePersistenceID = 3;
    static constexpr int32_t kAttrFullPersistenceID = 4;
    static constexpr int32_t kAttrSimpleUserVisibleName = 5;
    static constexpr int32_t kAttrFullUserVisibleName = 6;
    static constexpr int32_t kAttrSurfaceControlVisible = 12;
    static constexpr int32_t kAttrObjectType = 13;
    static constexpr int32_t kAttrSpecificType = 14;
    static constexpr int32_t kAttrObjectIsValid = 16;
    static constexpr int32_t kAttrLayoutName0 = 35;
    static constexpr int32_t kAttrLayoutName1 = 36;

    // clientControl: the client control, handed back to the client side;
    // client: the same object as the control's calls reach it (without one,
    // nothing is asked of the client side).
    explicit ImplKyControl(KyControlLegacy* clientControl, KyControlClient* client = nullptr);
    ~ImplKyControl() override;

    // What a kind's construction sets: the store's specific id and
    // instance number, the friendly name (the kind's type name), attribute
    // 14 and the control type, and attribute 16 ("Object Is Valid").
    void InitializeKind(tCTL type, const tString& typeName);

    // ---- Life cycle and identity ----
    // The client control goes: the control leaves its peers and lets go of
    // its primitives; once.
    void Release();
    void SetId(uint32_t id);
    int32_t GetId(uint32_t& id);
    void SetParentProcessor(ImplKyProcessor* processor);
    void SetParentSurface(ImplKySurface* surface);
    // The parents, while they live (null once a parent is destroyed, though
    // the control stays on its side).
    KyProcessorLegacy* GetParentProcessorObject();
    KySurfaceLegacy* GetParentSurfaceObject();
    KyProcessorClient* GetParentProcessorClient();
    KySurfaceClient* GetParentSurfaceClient();
    ImplKyProcessor* GetProcessorImplementation();
    ImplKySurface* GetSurfaceImplementation();
    // The parent's client object leased for a call to it (a control event
    // raised on it): null when the control has none or the parent is closing
    // to calls. The parent's destruction waits until the lease is given back.
    KyProcessorClient* LeaseParentProcessor(KyObjectCallLease& lease);
    KySurfaceClient* LeaseParentSurface(KyObjectCallLease& lease);
    // The control's side: the parent it was given, alive or not.
    bool IsProcessorSide() const { return m_parentProcessor != nullptr; }
    bool IsSurfaceSide() const { return m_parentSurface != nullptr; }
    KyControlLegacy* GetClientControl() const { return m_clientControl; }
    KyControlClient* Client() const { return m_client; }
    // Slot 9: the containing array, the parent knob cell, else the parent
    // processor or surface implementation.
    ImplKyObject* GetOwningObject();

    // ---- Primitives ----
    // Room for count primitives, before a kind's primitives are added one
    // by one (a list that grew by doubling would keep unused places in
    // every control).
    void ReservePrimitives(size_t count);
    // implementation: the primitive's own (null for a kind without one).
    int32_t AddPrimitiveControl(KyPrimitiveControlLegacy* primitive, ImplKyPrimitiveControl* implementation);
    int32_t GetPrimitive(uint32_t id, KyPrimitiveControlLegacy*& primitive);
    int32_t GetContainedPrimitives(std::vector<KyPrimitiveControlLegacy*>& primitives);
    void LeaveSurfaceBatches();
    // The client control is about to go: the control takes no more calls
    // (no delivered assignment joins a batch again) and every primitive
    // leaves the batch receiver, an application to one of them on another
    // thread (which calls this control) having returned. Run before any part
    // of the control goes, holding none of the locks an application takes.
    void EndSurfaceBatches();
    void DisableStateChangeCallbacks(bool off);
    // A primitive that goes before its control leaves it.
    void ForgetPrimitive(const ImplKyPrimitiveControl* primitive);
    // The entry of the primitive with that id; null when none.
    KyControlPrimitiveEntry* FindPrimitiveEntry(uint32_t id);
    // The primitives in order of addition.
    const std::vector<KyControlPrimitive>& Primitives() const { return m_primitives; }
    // The primitives that their ids find, in ascending id: the order in
    // which a peer is told of them.
    std::vector<KyControlPrimitive*> PrimitivesById();

    // ---- Names ----
    int32_t SetPersistenceID(const tString& name);
    int32_t SetUserVisibleName(const tString& name);
    void SetPersistenceIDPrefix(const tString& prefix);
    void SetUserVisibleNamePrefix(const tString& prefix);
    bool FindByPersistencePath(const std::vector<tString>& components, size_t position);

    // ---- Freezing, thawing and refreshing ----
    // Processor side: asks every assigned surface control to freeze and
    // waits until each answered ready, or gave up (bounded); then frozen.
    int32_t FreezeWithStatusCheck();
    int32_t Refresh();
    int32_t Thaw();
    int32_t FreezeForPeers(bool tellPeers);
    void QuickFreeze(bool tellClient);
    void QuickThaw(bool tellClient);
    bool IsFrozen() const { return m_frozen; }

    // ---- Assignment (ImplKyControlAssignment) ----
    // The assignment calls are the assignment part's; the node slots of the
    // same names below hand on to it.
    using ImplKyControlAssignment::ApplyFullAssignment;
    using ImplKyControlAssignment::UnassignThisRemoteSurfaceControl;

    // ---- Arrays, members, peers and children (ImplKyControlMembership.cpp) ----
    // The array calls go to the array part (ImplKyControlArray), made when
    // the control first becomes an array; a control that never was one
    // answers them as an array without members would, or as no array.
    bool IsControlArray() const { return m_array != nullptr && m_array->IsArray(); }
    void SetIsControlArray(bool isArray);
    void SetControlArray(bool isArray) { SetIsControlArray(isArray); }
    // The array part itself, for the knob-cell arrays' own calls (peer
    // substitute switch, child arrays); made here when missing, which only
    // an array's construction or single-threaded use may do.
    ImplKyControlArray& Array();
    bool IsArrayMember() const { return m_isArrayMember; }
    int32_t GetMemberId() const { return m_memberId; }
    bool HasPeerKnobCell() const { return m_peerMemberId >= kFirstPeerId; }
    bool IsPeerKnobCell() const { return m_memberId >= kFirstPeerId; }
    bool HasChild() const { return m_hasChild; }
    ImplKyControl* GetContainingArray() const { return m_containingArray; }
    ImplKyControl* GetParentKnobCell() const { return m_parentKnobCell; }
    int32_t GetEngageCount();
    // Copies of the member records in order (peers last), under the object lock.
    void GetMembers(std::vector<KyControlMember>& members);
    // The record of the member with that id (FindMemberIndex's rule), copied
    // under the object lock; 20 when none, 31 off an array.
    int32_t CopyMemberRecord(int32_t id, KyControlMember& record);
    // requestedId -1 takes the next free ordinary id; memberHandle is the
    // member's own handle, arrayId the array's control id (parent id of the
    // member's primitives). 31 off an array, 35 for a member already held,
    // 56 for a knob cell of another knob-cell array.
    int32_t AddMember(ImplKyControl* member, KyObjectHandle memberHandle, uint32_t arrayId, uint32_t& id,
                      int32_t requestedId);
    int32_t RemoveMember(int32_t id);
    // 5 on an array (nothing changes), 31 otherwise.
    int32_t Replace(int32_t id, KyControlLegacy* member);
    int32_t GetContainedControlByIndex(int32_t index, KyControlLegacy*& member);
    // The client of the member at index (null for a member without one).
    int32_t GetMemberClientByIndex(int32_t index, KyControlClient*& member);
    // 0 whether found or not (member untouched when not).
    int32_t GetContainedControlByMemberID(int32_t id, KyControlLegacy*& member);
    int32_t GetContainedControls(std::vector<KyControlLegacy*>& members);
    // The primitive primitiveId of the member at index.
    int32_t GetMemberPrimitive(int32_t index, uint32_t primitiveId, KyPrimitiveControlLegacy*& primitive);
    int32_t FindMemberIndex(int32_t id, int32_t& index);
    // A negative requestedPeerId takes the next peer id (10000 and on).
    int32_t AddPeerKnobCell(int32_t cellId, ImplKyControl* peer, uint32_t& peerId, int32_t requestedPeerId);
    int32_t GetPeerKnobCell(int32_t cellId, KyControlLegacy*& peer, uint32_t& peerId);
    int32_t GetPeerKnobCellID(int32_t cellId, uint32_t& peerId);
    // Surface side: asks the processor arrays to engage (disengage) the
    // cell's child; the last peer's answer, 0 without peers, 35 off a surface.
    int32_t EngageChildOnPeers(int32_t cellId);
    int32_t DisengageChildOnPeers(int32_t cellId);
    int32_t GetMemberEntriesWithPersID(std::vector<DOF_RAZEV_Types::tOneKyControlEntryLightWithPersID>& entries);
    // Surface side: assigns this array, member by member, to a processor
    // array in one exchange; 29 when refused.
    int32_t AssignArrayToProcessorArray(const tRemoteHandleSpec& processorArray);
    // Knob-cell arrays drop their page breaks above lastMember after a
    // member removal; other controls have no pages.
    virtual void PrunePages(uint32_t lastMember);
    // The array goes before its members: each member leaves it (membership
    // entry, back-pointers) without being told; a child array leaves its
    // parent cell. Called by the client array's destructor; once.
    void ReleaseMembers();

    // Raises event on the parent surface's (else processor's) control
    // callback with this control's coordinates.
    void RaiseOnSurface(int32_t event, void* data, int32_t dataKind);
    void RaiseOnProcessor(int32_t event, void* data, int32_t dataKind);

    // ---- Virtual slots (the base's, then the control's) ----
    // Slots 1 to 15.
    ImplKyObject* GetParentProcessor() override;
    ImplKyObject* GetParentSurface() override;
    void ResolveNodeId() override;
    void ResolveNode() override;
    void OnNodeChanged(DOF_KyAppNode* node, uint32_t nodeId) override;
    KyLock* GetObjectLock() override;

    // Slots 16 to 55: the node methods that name a control.
    int32_t GetBasicControlInfo(DOF_RAZEV_Types::BasicControlInfoW_WN& info) override;
    int32_t GetContainedControlCount(int32_t& count) override;
    int32_t GetOneContainedControlByIndex(int32_t index, tRemoteHandleSpec& control) override;
    int32_t GetAllContainedControls(std::vector<DOF_RAZEV_Types::OneKyControlEntryW_WN>& controls) override;
    int32_t GetAllContainedControlsWithAttribs(
        std::vector<DOF_RAZEV_Types::tOneKyControlEntryWithAttibutes>& controls) override;
    int32_t GetInfoForAllContainedControls(std::vector<DOF_RAZEV_Types::tOneKyControlInfoEntry>& controls) override;
    int32_t GetContainedPrimitiveControlCount(int32_t& count) override;
    int32_t GetAllAttributesForAllContainedPrimitiveControlsW(
        std::vector<DOF_RAZEV_Types::AllAttributesForOneObjectW>& objects) override;
    int32_t GetAttributeForContainedPrimitiveControlW(int32_t id,
                                                      DOF_RAZEV_Types::OneFullAttributeW& attribute) override;
    int32_t AssignToPeerControl(const tRemoteHandleSpec& peer, int32_t flag) override;
    int32_t AssignToPeerControlArray(const tRemoteHandleSpec& peer,
                                     const std::vector<DOF_RAZEV_Types::tOneKyControlEntryLight>& controls) override;
    int32_t AnswerAssignToPeerControl2(const tRemoteHandleSpec& requester,
                                       const DOF_RAZEV_Types::OneKyControlEntryW_WN& control,
                                       DOF_RAZEV_Types::OneProcessorSideControlFullAssignDataW3_WN& data) override;
    int32_t GetIsControlArray(int32_t& answer) override;
    int32_t GetControlType(int32_t& answer) override;
    int32_t Unassign(const tRemoteHandleSpec& requester, bool notify) override;
    int32_t UnassignByFullPersistenceIDW(const tString& name, bool notify) override;
    int32_t UnassignThisRemoteSurfaceControl(const tRemoteHandleSpec& surfaceControl) override;
    int32_t GetAssignedMemberControlID(int32_t& memberId) override;
    int32_t GetHasPeer(bool& hasPeer, int32_t& peerId) override;
    int32_t GetIsPeer(bool& isPeer, int32_t& servedId) override;
    int32_t GetPeerKnobCell(tRemoteHandleSpec& peer, int32_t& answer) override;
    int32_t GetHasChild(bool& hasChild) override;
    int32_t GetChildKnobCellArray(tRemoteHandleSpec& child) override;
    int32_t DoFullAssignToAllPrimitivesW(const tRemoteHandleSpec& requester, int32_t flag,
                                         std::vector<DOF_RAZEV_Types::OneControlAssignmentDataW>& assignments,
                                         std::vector<DOF_RAZEV_Types::OneControlAssignmentReplyW>& replies,
                                         int32_t controlType, const tString& requesterPersistenceId,
                                         std::vector<DOF_RAZEV_Types::AllAttributesForOneObjectW>& objects,
                                         std::vector<DOF_RAZEV_Types::OneFullAttributeW>& attributes,
                                         tString& ownPersistenceId) override;
    int32_t ApplyFullAssignment(const tRemoteHandleSpec& requester, int32_t flag,
                                std::vector<DOF_RAZEV_Types::OneControlAssignmentReplyW>& replies, int32_t controlType,
                                const tString& requesterPersistenceId, const std::vector<uint8_t>& attributeBlob,
                                const std::vector<DOF_RAZEV_Types::tOnePrimitveAssignmentData>& primitives,
                                tString& ownPersistenceId) override;
    int32_t GetBaseData(DOF_RAZEV_Types::OneKyControlBasicData& data) override;
    int32_t EngageChild(int32_t memberId) override;
    int32_t DisengageChild(int32_t memberId) override;
    int32_t AssignSurfControlArrayToThisProcControlArrayOneShot(
        const DOF_RAZEV_Types::tControlArrayAssignSurfRequestData& request,
        DOF_RAZEV_Types::tControlArrayAssignProcReplyData& reply) override;
    int32_t AssignProcControlArrayToThisSurfControlArrayOneShot(
        const DOF_RAZEV_Types::tControlArrayAssignProcData_WN& request,
        DOF_RAZEV_Types::tControlArrayAssignSurfReply& reply) override;
    // Slot 51: the surface side of FreezeWithStatusCheck.
    int32_t FreezeControl(int32_t& ready) override;
    int32_t ThawControlRoundTrip(int32_t& answer) override;
    void ThawControlOneWay() override;

    // Slots 56 to 58: the kind's state and control events; kinds override.
    virtual int32_t GetKindState(DOF_RAZEV_Types::PrimitiveSpecialSettings& state);
    virtual void SetKindState(const DOF_RAZEV_Types::PrimitiveSpecialSettings& state);
    virtual int32_t OnControlEvent(const DOF_RAZEV_Types::ControlSendDataW_WN& message);

    // ---- Messages ----
    // Senders: to every assigned peer through the owning node.
    void SendMessage(DOF_RAZEV_Types::ControlSendDataW_WN& message, bool direct);
    void SendControlEvent(int32_t event, int32_t value, int32_t value2);
    void SendGraphDrawCurve(int32_t primitiveId, const std::vector<DOF_RAZEV_Types::OnePoint>& points);
    void SendKnobSpecialSettings(int32_t primitiveId, int32_t mode, int32_t rotations);
    void SendWheelEvent(int32_t primitiveId, int32_t ticks, float amount);
    void SendTrackballEvent(int32_t primitiveId, int32_t x, int32_t y, float amount);
    void SendOneWayBackdoorCommand(int32_t command, const DOF_RAZEV_Types::BackdoorSendData& data);
    int32_t SendTwoWayBackdoorCommand(int32_t command, const DOF_RAZEV_Types::BackdoorSendData& data,
                                      DOF_RAZEV_Types::BackdoorReplyData& reply);
    int32_t RefreshOnePrimitiveOnPeers(int32_t primitiveId, DOF_RAZEV_Types::OneControlAssignmentDataW& data,
                                       DOF_RAZEV_Types::OneControlAssignmentReplyW& reply);
    // Slot 2: relays a notified attribute change to the peers.
    int32_t OnAttributeChanged(const AttributeChangeData& change) override;
    // Receivers: slot 38 and the operations it dispatches to.
    void Send(const DOF_RAZEV_Types::ControlSendDataW_WN& message) override;
    void OnControlEventMessage(const DOF_RAZEV_Types::ControlSendDataW_WN& message);
    void OnControlAttributeMessage(const DOF_RAZEV_Types::ControlSendDataW_WN& message);
    void OnParentAttributeMessage(const DOF_RAZEV_Types::ControlSendDataW_WN& message);
    // Slots 34, 35, 37, 39, 40, 41, 54, 55.
    int32_t TwoWayControlBackdoorCommand(int32_t command, const DOF_RAZEV_Types::BackdoorSendData& data,
                                         DOF_RAZEV_Types::BackdoorReplyData& reply) override;
    void OneWayControlBackdoorCommand(int32_t command, const DOF_RAZEV_Types::BackdoorSendData& data) override;
    int32_t RefreshOnePrimitiveW(int32_t primitiveId, DOF_RAZEV_Types::OneControlAssignmentDataW& data,
                                 DOF_RAZEV_Types::OneControlAssignmentReplyW& reply) override;
    void GraphDrawCurve(int32_t primitiveId, const std::vector<DOF_RAZEV_Types::OnePoint>& points) override;
    void SetPrimitiveKnobSpecialSettings(int32_t primitiveId, int32_t mode, int32_t rotations) override;
    void SendInitialCurveAndPointStates() override;
    void SyncControl() override;
    void SyncPrimitiveControl(int32_t primitiveId) override;
    void OnWheelEvent(int32_t primitiveId, int32_t ticks, float amount) override;
    void OnTrackballEvent(int32_t primitiveId, int32_t x, int32_t y, float amount) override;
    // The primitive that a received message names by its id (w2 or the
    // slot's argument); null when there is none, when it is not assigned and
    // the control accepts no primitive operations (unless always), or once
    // the control is released (its primitives may be gone).
    ImplKyPrimitiveControl* PrimitiveForMessage(int32_t primitiveId, bool always);

protected:
    // The callback coordinates of this control: kind, id and member.
    int32_t CallbackKind() const { return m_isArrayMember ? kKindMember : kKindControl; }
    int32_t CallbackId() const { return static_cast<int32_t>(m_isArrayMember ? m_arrayControlId : m_controlId); }
    int32_t CallbackMember() const { return m_isArrayMember ? m_memberId : 0; }

private:
    // The array and assignment parts reach the control's parents, node,
    // peers, primitives and the fields of its members.
    friend class ImplKyControlArray;
    friend class ImplKyControlAssignment;

    // The owning node, resolved through the parents when missing; null
    // while the control has no node id or no node.
    DOF_KyAppNode* OwningNode();
    // The peer's handle with this control's node id as requester.
    tRemoteHandleSpec PeerHandle(const tRemoteHandleSpec& peer);
    int32_t ClientControlType();

    // A simple name, its full form (the prefix, "/" and the simple name) and
    // how a member receives the new full name as its prefix.
    struct NameFamily {
        int32_t simpleKey;
        int32_t fullKey;
        tString ImplKyControl::*prefix;
        void (ImplKyControl::*passOn)(const tString&);
    };
    static const NameFamily kPersistenceNames;
    static const NameFamily kUserVisibleNames;
    // Stores the full name from the prefix and the simple name, and passes
    // it on to the members.
    void StoreFullName(const NameFamily& family);
    // Runs visit on every member's implementation under the object lock.
    void ForEachMember(const std::function<void(KyControlMember&)>& visit);
    // Surface side: the engage or disengage request to every assigned peer.
    int32_t CallEngageOnPeers(int32_t cellId, bool engage);
    void RaiseFrozenOnSurface(const char* where);
    void RaiseThawedOnSurface();

    KyControlLegacy* m_clientControl;
    KyControlClient* m_client;
    int32_t m_memberId = -1;
    int32_t m_peerMemberId = 0;
    int32_t m_peerOfMemberId = -1;
    bool m_hasChild = false;
    // Read by the client's threads while a receive thread freezes or thaws.
    std::atomic<bool> m_frozen = false;
    // Plain fields, written under no lock (as every flag of a control).
    ImplKyControl* m_containingArray = nullptr;
    ImplKyControl* m_parentKnobCell = nullptr;
    std::vector<KyControlPrimitive> m_primitives;
    // Made when the control becomes an array; written before the control
    // is shared, as its other plain fields.
    std::unique_ptr<ImplKyControlArray> m_array;
    // The parents, set by the client's thread and read by receive threads
    // that raise control events.
    std::atomic<ImplKyProcessor*> m_processorImpl = nullptr;
    std::atomic<ImplKySurface*> m_surfaceImpl = nullptr;
    // The parents' handles are the object base's: a parent whose handle no
    // longer names it in the handle table is gone. A raise leases its parent
    // by handle alone.
    std::atomic<KySurfaceLegacy*> m_parentSurface = nullptr;
    std::atomic<KyProcessorLegacy*> m_parentProcessor = nullptr;
    tString m_persistenceIdPrefix;
    tString m_userVisibleNamePrefix;
    uint32_t m_controlId = 0;
    uint32_t m_arrayControlId = 0;
    uint32_t m_tuidNumber = 0;
    // Guarded by the object lock.
    int32_t m_engageCount = 0;
    bool m_isArrayMember = false;
    bool m_acceptsPrimitiveOperations = true;
    bool m_released = false;
    // A message for a primitive, applied to it (none when its kind is not
    // one of theirs or the primitive takes none now).
    void ApplyPrimitiveMessage(const DOF_RAZEV_Types::ControlSendDataW_WN& message);
};
