// ImplKyControlAssignment: the assignment part of a control: its assignment
// to and from a control on the other side, unassignment and detach, and the
// messages kept while it takes in an assignment it asked for. ImplKyControl
// derives from it (a part held by every control, without a pointer back).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "dof_comm/AssignmentRecords.h"
#include "dof_comm/AttributeRecords.h"
#include "dof_comm/ControlRecords.h"
#include "dof_comm/SendRecords.h"
#include "platform/KyCompactLock.h"
#include "platform/TString.h"
#include "protocol/core/KyRemoteHandle.h"

class ImplKyControl;

class ImplKyControlAssignment {
public:
    // ---- Surface side ----
    // Asks the processor control for its full state and mirrors it; both
    // sides then hold each other as assigned peer. 29 without an owning
    // node or when the call raised; the node call's answer otherwise
    // (nothing recorded unless 0).
    int32_t AssignTo(const tRemoteHandleSpec& processorControl);
    // A one-shot assignment: takes one place of the processor's list as
    // FullAssignTo would have sent it.
    int32_t ApplyFullAssignment(const tRemoteHandleSpec& processorControl,
                                const DOF_RAZEV_Types::OneProcessorSideControlFullAssignDataW3_WN& data);
    // Asks the processor control to let go of this control and forgets it
    // when it did. 0 off a surface, 35 without a peer to ask.
    int32_t UnassignThisRemoteSurfaceControl();
    // Around an assignment this side asked for: the processor control's
    // messages for the primitives that arrive meanwhile wait, and are
    // applied in order once the state has been taken (it is older).
    void BeginTakingState();
    void EndTakingState();

    // ---- Processor side ----
    // The control's full state (primitive states, attributes, names,
    // handle) without recording anything; the valid flag and layout code
    // stay as the caller set them. 35 without a node id.
    int32_t GetFullAssignData(DOF_RAZEV_Types::OneProcessorSideControlFullAssignDataW3_WN& data);
    // Pushes the full state to one surface control and, when it took it,
    // records it as assigned peer.
    int32_t FullAssignTo(const tRemoteHandleSpec& surfaceControl);
    // Pushes only the attributes (control arrays); 0.
    int32_t AssignAttributesTo(const tRemoteHandleSpec& remoteControl);
    // After a one-shot assignment: records the surface control that took
    // this control's place; 35 when the reply is not for this control or
    // failed.
    int32_t RecordRemoteMember(const DOF_RAZEV_Types::OneSurfaceSideAssignReplyW& reply);
    // After a surface control became a peer: each primitive whose state
    // differs from the one sent to it sends its current value to the
    // peers. A value set on another thread between the sent state and the
    // new peer would otherwise never reach that peer.
    void SendValuesChangedSince(const std::vector<DOF_RAZEV_Types::tOnePrimitveAssignmentData>& sent);

    // ---- Either side ----
    // Forgets every assigned peer (members first), telling each when asked.
    void DetachFromAssignedPeers(bool tellPeers);
    // Forgets the assigned peers of one node (members first), telling each
    // when asked.
    void DropAssignmentsToNode(int32_t nodeId, bool tellPeers);
    void SetSuppressDetach(bool suppress);
    void DetachUnlessSuppressed(bool tellPeers);

protected:
    ImplKyControlAssignment() = default;
    ~ImplKyControlAssignment() = default;
    ImplKyControlAssignment(const ImplKyControlAssignment&) = delete;
    ImplKyControlAssignment& operator=(const ImplKyControlAssignment&) = delete;

    // The bodies of the control's node slots of the assignment, which
    // ImplKyControl's overrides hand on: a surface control's request for
    // this control's state (AnswerAssignToPeerControl2), a processor
    // control's push of its state in either form (ApplyFullAssignment,
    // DoFullAssignToAllPrimitivesW), a surface control that lets go of this
    // one (UnassignThisRemoteSurfaceControl) and an unassignment by a peer.
    int32_t AnswerAssignRequest(const tRemoteHandleSpec& requester,
                                const DOF_RAZEV_Types::OneKyControlEntryW_WN& surfaceControl,
                                DOF_RAZEV_Types::OneProcessorSideControlFullAssignDataW3_WN& data);
    // (The pushing side's control type is not checked.)
    int32_t TakePushedAssignment(const tRemoteHandleSpec& requester, int32_t flag,
                                 std::vector<DOF_RAZEV_Types::OneControlAssignmentReplyW>& replies,
                                 const tString& requesterPersistenceId, const std::vector<uint8_t>& attributeBlob,
                                 const std::vector<DOF_RAZEV_Types::tOnePrimitveAssignmentData>& primitives,
                                 tString& ownPersistenceId);
    int32_t TakePrimitiveAssignments(const tRemoteHandleSpec& requester, int32_t flag,
                                     std::vector<DOF_RAZEV_Types::OneControlAssignmentDataW>& assignments,
                                     std::vector<DOF_RAZEV_Types::OneControlAssignmentReplyW>& replies,
                                     const tString& requesterPersistenceId,
                                     std::vector<DOF_RAZEV_Types::AllAttributesForOneObjectW>& objects,
                                     std::vector<DOF_RAZEV_Types::OneFullAttributeW>& attributes,
                                     tString& ownPersistenceId);
    int32_t ForgetSurfacePeer(const tRemoteHandleSpec& surfaceControl);
    int32_t UnassignFromPeer(const tRemoteHandleSpec& requester, bool notify);

    bool IsDetachSuppressed() const { return m_suppressDetach; }
    // True when the message is kept for after the state.
    bool KeepWhileTakingState(const DOF_RAZEV_Types::ControlSendDataW_WN& message);

private:
    // The control this part is the base of.
    ImplKyControl& Control();
    // This control as a surface control describes itself to AssignTo.
    DOF_RAZEV_Types::OneKyControlEntryW_WN DescribeForAssignment();
    // The fields of the full state that every sender fills.
    void FillFullAssignData(DOF_RAZEV_Types::OneProcessorSideControlFullAssignDataW3_WN& data);
    // The receiving side's start of a pushed assignment: false for a
    // requester without node id or index; else the requester recorded as
    // peer and this control's full persistence id in ownPersistenceId.
    bool TakeRequester(const tRemoteHandleSpec& requester, const tString& requesterPersistenceId,
                       tString& ownPersistenceId);
    // One record per primitive, in ascending primitive id.
    void DescribePrimitivesForPeer(std::vector<DOF_RAZEV_Types::tOnePrimitveAssignmentData>& primitives);
    int32_t LayoutCode();

    // The messages kept while the control takes in an assignment, under
    // m_earlyLock (a leaf of one word: controls are made by the thousand).
    // The list is made when the first message is kept.
    static constexpr size_t kMaxEarlyMessages = 256;
    std::unique_ptr<std::vector<DOF_RAZEV_Types::ControlSendDataW_WN>> m_earlyMessages;
    KyCompactLock m_earlyLock;
    // Assignments being taken in (two processors may be assigned at once).
    int32_t m_takingState = 0;
    // Written under no lock, as every flag of a control.
    bool m_suppressDetach = false;
};
