// KyContainerControl: a control as the processor or surface that holds it
// sees it: the client control object (an opaque handle, with its id and
// membership list), its implementation object (handle, node binding, the
// attribute store its TUID and layout code are read from) and the
// operations a container runs on its controls. The client control object
// implements it; a container reaches nothing else of a control. Its
// destructor undoes the control's memberships first (while the whole
// control still stands), which takes it out of every container.
#pragma once

#include <cstdint>
#include <vector>

#include "dof_comm/AssignmentRecords.h"
#include "platform/TString.h"
#include "protocol/core/KyRemoteHandle.h"

class DOF_KyAppNode;
class ImplKyObject;
class KyCommonLegacy;
class KyMembershipList;
class KyProcessorLegacy;
class KySurfaceLegacy;

class KyContainerControl {
public:
    // The id a control reports when it has none.
    static constexpr uint32_t kNoControlId = 0xFFFF;

    // The client control object (its membership list and attributes) and
    // its implementation object.
    virtual KyCommonLegacy& ControlClient() = 0;
    virtual ImplKyObject& ControlImplementation() = 0;
    // The client control's membership list.
    virtual KyMembershipList& ControlMemberships() = 0;

    // ---- The client control's operations ----
    virtual uint32_t GetId() = 0;
    virtual bool IsControlArray() = 0;
    virtual void SetParentProcessor(KyProcessorLegacy* processor) = 0;
    virtual void SetParentSurface(KySurfaceLegacy* surface) = 0;
    virtual void Freeze() = 0;
    virtual void Refresh() = 0;

    // ---- The implementation control's operations ----
    // The container's full persistence ID and full user-visible name, which
    // the control's full names start with.
    virtual void SetPersistenceIDPrefix(const tString& prefix) = 0;
    virtual void SetUserVisibleNamePrefix(const tString& prefix) = 0;
    virtual void QuickFreeze(bool notify) = 0;
    virtual void QuickThaw(bool notify) = 0;
    virtual void FreezeForPeers(bool notify) = 0;
    virtual void DetachUnlessSuppressed(bool notify) = 0;
    virtual void DropAssignmentsToNode(int32_t nodeId, bool notify) = 0;
    virtual void UnassignThisRemoteSurfaceControl() = 0;
    virtual void SetSuppressDetach(bool suppress) = 0;
    virtual void SyncControl() = 0;
    // The tCTL number; false when the control reports none.
    virtual bool GetControlType(int32_t& type) = 0;
    virtual int32_t GetMemberId() = 0;
    virtual bool GetHasPeer() = 0;
    virtual bool GetIsPeer() = 0;
    virtual bool HasChild() = 0;
    // The multi-meter's share of the node level and leg count.
    virtual void OnPeerLevelChange(int32_t level) = 0;
    virtual void SetLegCountFromProcessor(int32_t legs) = 0;
    // Looks up components[position...] below this control.
    virtual bool FindByPersistencePath(const std::vector<tString>& components, size_t position) = 0;

    // ---- Assignment of a whole processor and surface ----
    // Processor side: the control's full state for a surface control
    // (layout code, id and valid flag are the container's); 0 when filled.
    virtual int32_t GetFullAssignData(DOF_RAZEV_Types::OneProcessorSideControlFullAssignDataW3_WN& place) = 0;
    // Processor side: the kind's own state added to a filled place.
    virtual void GetKindState(DOF_RAZEV_Types::OneProcessorSideControlFullAssignDataW3_WN& place) = 0;
    // Processor side: the surface control that took this control's data.
    virtual void RecordRemoteMember(const DOF_RAZEV_Types::OneSurfaceSideAssignReplyW& reply) = 0;
    // Processor side, once the surface control that took a place is a peer:
    // the values set since the place was filled go to the peers, for the
    // place's state may not hold them and the new peer was not sent them.
    virtual void SendValuesChangedSince(const DOF_RAZEV_Types::OneProcessorSideControlFullAssignDataW3_WN& place) = 0;
    // Processor side, a control array: its attributes to the remote array,
    // its members in order, and one member's assignment to a remote member.
    virtual void AssignAttributesTo(const tRemoteHandleSpec& remoteArray) = 0;
    virtual void GetArrayMembers(std::vector<KyContainerControl*>& members) = 0;
    virtual int32_t FullAssignTo(const tRemoteHandleSpec& remoteMember) = 0;
    // Surface side: takes the processor control's state; 0 when assigned.
    virtual int32_t ApplyFullAssignment(const tRemoteHandleSpec& processorControl,
                                        const DOF_RAZEV_Types::OneProcessorSideControlFullAssignDataW3_WN& data) = 0;
    virtual void SetKindState(const DOF_RAZEV_Types::OneProcessorSideControlFullAssignDataW3_WN& data) = 0;
    // Surface side, around an assignment this side asked for: the processor
    // control's messages that arrive meanwhile are applied after its state.
    virtual void BeginTakingState() = 0;
    virtual void EndTakingState() = 0;

protected:
    ~KyContainerControl() = default;
};
