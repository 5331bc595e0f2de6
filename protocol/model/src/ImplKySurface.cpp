/*
 * Holds the controls of one surface and ties them to the processors recorded as its peers.
 * AssignProcessor asks a processor for its state and applies the reply, while
 * AssignProcessorToThisSurfaceOneShot handles the opposite case, where the processor brings its
 * state along. In both, a control is looked up and filled under the container lock, one entry at a
 * time. One atomic flag makes freezing and thawing take effect once, whichever path asks, and
 * received batches are suspended meanwhile. Events reach the client only when the surface has an
 * owner.
 */
#include "protocol/model/ImplKySurface.h"

#include "platform/KyScopeExit.h"
#include "platform/QLSLog.h"
#include "protocol/core/KyAttributeList.h"
#include "protocol/core/KyAttributes.h"
#include "protocol/core/KyStatus.h"
#include "protocol/model/KyAttributeRelay.h"
#include "protocol/model/KyBatchSendManager.h"
#include "protocol/model/KyLayoutMatch.h"
#include "protocol/model/KyMembershipList.h"
#include "protocol/model/KySurfaceClient.h"
#include "protocol/nodes/DOF_KyAppNode.h"

using namespace DOF_RAZEV_Types;

namespace {

constexpr uint8_t kPublicCallbackCategory = 24;

// The requester is left at 0 here, whereas the processor's counterpart puts in its own node ID.
tRemoteHandleSpec ProcessorControlSpec(const OneProcessorSideControlFullAssignDataW3_WN& entry)
{
    tRemoteHandleSpec spec;
    KyRemoteHandle::Make(entry.nodeId, entry.objectKeyA, entry.objectKeyB, 0, 0, spec);
    return spec;
}

}  // namespace

ImplKySurface::ImplKySurface(KySurfaceLegacy* owner, KySurfaceClient& client)
    : ImplKyContainerWith(kObjectType, "ImplKySurface"), m_owner(owner), m_client(client)
{}

ImplKySurface::~ImplKySurface()
{
    // Has to happen before the members are destroyed, which begins when this body ends.
    CloseToCalls();
}

// ---- Client calls ----

int32_t ImplKySurface::AddControl(KyContainerControl& control)
{
    // The entry is complete and the parent is set before Append makes the control visible to walks
    // over the list.
    std::unique_ptr<KyContainedControl> entry = PrepareControl(control);
    control.SetParentSurface(m_owner);
    Controls().Append(std::move(entry));
    if (m_owner != nullptr)
        control.ControlMemberships().AddSurfaceMembership(&m_client);
    return 0;
}

int32_t ImplKySurface::RemoveControl(KyContainerControl& control)
{
    std::unique_ptr<KyContainedControl> entry = Controls().TakeOut(control);
    if (entry == nullptr)
        return KyStatus::kNotFound;
    // Controls are matched by persistence ID: the one taken out may be an
    // earlier control with the same ID, and it is the one that leaves.
    KyContainerControl& taken = *entry->control;
    // The remote side is told while the control still has its node; detaching comes last.
    taken.UnassignThisRemoteSurfaceControl();
    if (m_owner != nullptr)
        taken.ControlMemberships().RemoveContainerMembership(&m_client);
    taken.ControlImplementation().DetachNode();
    return 0;
}

bool ImplKySurface::UnassignAll(bool notify, bool controlsOnly)
{
    Controls().ForEach([&](KyContainerControl& control) {
        // With notify each control takes leave of its remote partner itself; without it the
        // controls detach silently, unless a hold suppresses that.
        if (notify)
            control.UnassignThisRemoteSurfaceControl();
        else
            control.DetachUnlessSuppressed(false);
    });
    if (controlsOnly)
        return true;
    // The processors have to be told before ClearPeers, because CallPeers finds them in the peer
    // list. The own handle lets each processor pick out the entry to remove.
    if (notify) {
        tRemoteHandleSpec own;
        MakeOwnHandleSpec(own, 0);
        CallPeers([&](DOF_KyAppNode& node, const tRemoteHandleSpec& processor) {
            node.RemoteViaNodeProcessorUnassign(processor, own, false);
        });
    }
    ClearPeers();
    return true;
}

int32_t ImplKySurface::AssignProcessor(const tRemoteHandleSpec& processor, uint32_t flags)
{
    DOF_KyAppNode* node = GetNode();
    if (GetNodeId() == 0 || node == nullptr)
        return KyDOF::Node::kNoProcessor;
    tProcAssignData request;
    tProcAssignReply reply;
    // The processor compares this name with its known peers when bit 0 of flags is set, and
    // otherwise just stores it with the new peer.
    GetStringAttributeW(kATR_FullPersistenceID, request.text);
    request.number = static_cast<int32_t>(flags);
    ListContainedControls(request.controls);
    tRemoteHandleSpec own;
    MakeOwnHandleSpec(own, 0);
    // The processor sends its values from the moment it has answered: those
    // that arrive before a control here has taken its state are kept for it,
    // batched or not, and applied after it.
    KyBatchSendManager::UnclaimedScope unclaimed;
    Controls().ForEach([](KyContainerControl& control) { control.BeginTakingState(); });
    // The scope exit ends the state taking on every way out, including the early returns below.
    // Locals are destroyed in reverse order, so this runs while unclaimed is still in place, and
    // the values kept so far can still be handed to their controls.
    const KyScopeExit taken(
        [this] { Controls().ForEach([](KyContainerControl& control) { control.EndTakingState(); }); });
    int32_t result = 0;
    try {
        result = node->RemoteViaNodeProcessorAssignSurfaceToThisProcessorOneShot(processor, own, request, reply);
    } catch (...) {
        // An exception from the remote call becomes an ordinary error code; no peer has been added
        // by then, so there is nothing to undo.
        return KyStatus::kTargetMissing;
    }
    if (result != 0)
        return result;
    // With bit 0 set and the processor already known by name, neither the peer nor the attributes
    // are taken again, but the controls below are still filled. With the bit clear, both are
    // always taken.
    if ((flags & 1u) == 0 || !HasPeerNamed(reply.text)) {
        AddPeerBySpec(processor, &reply.text);
        Attributes().UnmarshalFromOctetStream(reply.attributes);
    }
    int32_t rule = 0;
    GetIntAttribute(KyLayoutMatch::kLayoutRuleKey, rule);
    // As a delivered call would: no received batch is applied meanwhile, so
    // a primitive that changes batches under the object lock never waits
    // for an application that waits for that lock.
    KyBatchSendManager::SuspendScope rc;
    for (const OneProcessorSideControlFullAssignDataW3_WN& entry : reply.controls) {
        // The processor copied this ID from the list sent in the request, so it names a control of
        // this surface. Array matches use no place, which is why the reply can end in places that
        // are not filled.
        const auto controlId = static_cast<uint32_t>(entry.number1);
        if (!entry.filled || controlId == KyContainerControl::kNoControlId)
            continue;
        // Locked for each entry separately: the control cannot be removed between being found and
        // being filled, and other threads get a turn between entries.
        KyScopedLock hold(Controls().Lock());
        KyContainerControl* control = nullptr;
        if (FindContainedControlById(controlId, control) != 0)
            continue;
        // A control with layout code 0 is filled only if the layout rule lets code 0 take part;
        // other codes pass without asking the rule.
        if (KyControlContainer::LayoutCode(*control) == 0 && !KyLayoutMatch::CodeTakesPart(0, rule))
            continue;
        try {
            control->ApplyFullAssignment(ProcessorControlSpec(entry), entry);
            control->SetKindState(entry);
        } catch (...) {
            // A control that cannot take its processor control stays unassigned.
        }
    }
    return result;
}

// ---- Node calls ----

bool ImplKySurface::UnassignAllProcessorsOfNode(int32_t nodeId, bool notify)
{
    Controls().ForEach([&](KyContainerControl& control) { control.DropAssignmentsToNode(nodeId, notify); });
    if (notify) {
        CallPeers([&](DOF_KyAppNode& node, const tRemoteHandleSpec& processor) {
            // Only processors on the given node are told, although CallPeers visits the others
            // too.
            if (processor.nodeId == nodeId)
                node.RemoteViaNodeProcessorUnassignByNodeID(processor, nodeId, false);
        });
    }
    // Every processor of that node goes: a stale entry would keep its name
    // and so refuse that processor's next assignment.
    RemovePeersOfNode(nodeId);
    return true;
}

bool ImplKySurface::MarkFrozen()
{
    // True only for the caller that changes the flag from thawed to frozen, so the work tied to
    // freezing is done once even if two calls arrive together.
    return !m_frozen.exchange(true);
}

void ImplKySurface::FreezeSurfaceNow(bool notify)
{
    // No received batch is applied while the surface freezes.
    KyBatchSendManager::SuspendScope rc;
    if (!MarkFrozen())
        return;
    // The event comes before the controls freeze; ThawSurface does the opposite and raises its
    // event once the controls have thawed.
    if (notify)
        RaiseSurfaceEvent(kEVT_Frozen, "kEVT_Frozen", nullptr, kPayloadNone);
    Controls().ForEach([](KyContainerControl& control) { control.QuickFreeze(true); });
}

void ImplKySurface::ThawSurface()
{
    KyBatchSendManager::SuspendScope rc;
    // A surface that is not frozen is left alone and raises no event.
    if (!m_frozen.exchange(false))
        return;
    Controls().ForEach([](KyContainerControl& control) { control.QuickThaw(true); });
    RaiseSurfaceEvent(kEVT_Thawed, "kEVT_Thawed", nullptr, kPayloadNone);
}

// ---- Operations the node carries from other nodes ----

void ImplKySurface::Send(const ControlSendDataW_WN& data)
{
    RaiseAttributeChange(data, KyAttributeRelay::kForSurface, "surf->OnSurfaceCallback", "surf", m_client,
                         m_owner != nullptr);
}

// ---- Virtual slots ----

int32_t ImplKySurface::OnAttributeChanged(const AttributeChangeData& change)
{
    // Travels the opposite way to the processor's relay: from a surface, for processors, whose
    // Send handles it.
    SendToPeers(KyAttributeRelay::Encode(change, KyAttributeRelay::kForProcessor, KyAttributeRelay::kFromSurface));
    return 0;
}

int32_t ImplKySurface::AssignProcessorToThisSurfaceOneShot(const tProcessorToSurfaceAssignData& request,
                                                           tProcessorToSurfaceAssignReply& reply)
{
    // The processor becomes a peer before its controls are matched, so it stays one even if no
    // control accepts an assignment.
    AddPeerBySpec(request.processorHandle);
    MakeOwnHandleSpec(reply.surfaceHandle, 0);
    int32_t rule = 0;
    GetIntAttribute(KyLayoutMatch::kLayoutRuleKey, rule);
    Attributes().UnmarshalFromOctetStream(request.attributes);
    const size_t places = reply.controls.size();
    // Shared by the whole loop, so that two entries with the same layout code go to two different
    // controls instead of the same one twice.
    std::vector<bool> used(places, false);
    for (size_t i = 0; i < request.controls.size() && i < places; ++i) {
        const OneProcessorSideControlFullAssignDataW3_WN& entry = request.controls[i];
        OneSurfaceSideAssignReplyW& place = reply.controls[i];
        place = {};
        // The failure status is set first: an entry that is empty or finds no control leaves the
        // loop with it, and only a successful assignment replaces it with 0.
        place.status = KyStatus::kNotInThisState;
        if (!entry.filled)
            continue;
        // Held from the match until the handle has been copied out, so the reply does not describe
        // a control that was removed in between.
        KyScopedLock hold(Controls().Lock());
        const auto code = static_cast<uint32_t>(entry.number2);
        KyContainerControl* control = KyLayoutMatch::MatchSurfaceControl(Controls(), code, rule, used);
        if (control == nullptr)
            continue;
        place.number2 = entry.number2;
        place.controlId = entry.controlId;
        try {
            place.status = control->ApplyFullAssignment(ProcessorControlSpec(entry), entry);
        } catch (...) {
            place.status = KyStatus::kNotInThisState;
        }
        if (place.status != 0)
            continue;
        place.assigned = true;
        ImplKyObject& implementation = control->ControlImplementation();
        // The processor records these three values as the address of the remote control, so they
        // are given only after the assignment has succeeded.
        place.nodeId = static_cast<int32_t>(implementation.GetNodeId());
        place.objectKeyA = implementation.GetRemoteHandle().index;
        place.objectKeyB = implementation.GetRemoteHandle().serial;
    }
    return 0;
}

int32_t ImplKySurface::TransferAttributesToSurface(const std::vector<OneFullAttributeW>& attributes)
{
    KyApplyAttributeList(Attributes(), attributes);
    return 0;
}

int32_t ImplKySurface::Unassign(const tRemoteHandleSpec& processor, bool)
{
    // The event is raised whether or not a matching peer was found, because the result of the
    // removal is not looked at.
    RemovePeer(processor.nodeId, processor.objectKeyA, processor.objectKeyB);
    UnassignedEvent();
    return 0;
}

int32_t ImplKySurface::UnassignByFullPersistenceIDW(const tString& name, bool)
{
    RemovePeerByName(name);
    UnassignedEvent();
    return 0;
}

int32_t ImplKySurface::TwoWaySurfaceBackdoorCommand(int32_t command, const BackdoorSendData& data,
                                                    BackdoorReplyData& reply)
{
    // The reply is cleared first, so a command or code not known here comes back as 0 and changes
    // nothing.
    reply.values[0] = 0;
    // A freeze by this command is not put to a vote: the client gets the event without a place for
    // an answer, unlike in FreezeSurface.
    if (command == kBackdoorSurfaceCommand && data.values[1] == kBackdoorFreezeCode)
        FreezeSurfaceNow(true);
    else if (command == kBackdoorSurfaceCommand && data.values[1] == kBackdoorThawCode)
        ThawSurface();
    return 0;
}

void ImplKySurface::OneWaySurfaceBackdoorCommand(int32_t command, const BackdoorSendData& data)
{
    // Only thawing is taken one way; a freeze code sent here is ignored.
    if (command == kBackdoorSurfaceCommand && data.values[1] == kBackdoorThawCode)
        ThawSurface();
}

int32_t ImplKySurface::FreezeSurface(int32_t& status)
{
    status = 0;
    // The client may change the answer through the pointer passed with the event. One that leaves
    // it alone, or a surface without an owner, counts as ready.
    int32_t answer = kReady;
    RaiseSurfaceEvent(kEVT_Frozen, "kEVT_Frozen", &answer, kPayloadInt);
    QLS::Log(QLS::kTags<0, kPublicCallbackCategory>, "%s", answer == kReady ? "ready" : "not ready");
    status = answer;
    // The call itself succeeded, so the result is 0 and the refusal is only in status. The surface
    // stays thawed, and the processor can ask again.
    if (answer != kReady)
        return 0;
    KyBatchSendManager::SuspendScope rc;
    // A repeated question raises the event again, but the controls are frozen only the first time.
    if (MarkFrozen())
        Controls().ForEach([](KyContainerControl& control) { control.QuickFreeze(true); });
    return 0;
}

int32_t ImplKySurface::ThawControlRoundTrip(int32_t&)
{
    // The output argument is not written, so the caller keeps whatever it held before.
    return 0;
}

void ImplKySurface::ThawControlOneWay() {}

// ---- Internal operations ----

int32_t ImplKySurface::FindContainedControlById(uint32_t id, KyContainerControl*& control)
{
    // control becomes null when no ID matches. The pointer is only protected while the caller
    // holds the container lock, as AssignProcessor does around the search and the use.
    control = Controls().FindFirst([&](KyContainerControl& candidate) { return candidate.GetId() == id; });
    return control != nullptr ? 0 : KyStatus::kNotFound;
}

void ImplKySurface::SendToPeers(const ControlSendDataW_WN& data)
{
    CallPeers([&](DOF_KyAppNode& node, const tRemoteHandleSpec& processor) {
        node.RemoteViaNodeProcessorSend(processor, data);
    });
}

void ImplKySurface::ListContainedControls(std::vector<OneKyControlEntryW_WN>& controls)
{
    DescribeControls(controls);
}

void ImplKySurface::RaiseSurfaceEvent(int32_t event, const char* name, void* data, int32_t dataKind)
{
    // Logged even without an owner, so a line in the log does not prove that a client was called.
    QLS::Log(QLS::kTags<0, kPublicCallbackCategory>, "surf->OnSurfaceCallback( %s ) impl surf: 0x%x", name,
             static_cast<uint32_t>(GetRemoteHandle().index));
    if (m_owner != nullptr)
        m_client.DispatchHolderEvent(event, 0, data, dataKind);
}

void ImplKySurface::UnassignedEvent()
{
    QLS::Log(QLS::kTags<0, kPublicCallbackCategory>,
             "surf->OnSurfaceCallback( kEVT_Unassignment, ... ) impl surf: 0x%x",
             static_cast<uint32_t>(GetRemoteHandle().index));
    if (m_owner != nullptr)
        m_client.DispatchHolderEvent(kEVT_Unassignment, 0, nullptr, kPayloadNone);
}
