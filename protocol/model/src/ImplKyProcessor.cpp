/*
 * Holds the controls of one processor and keeps them tied to the surfaces recorded as its peers.
 * An assignment can start on either side; both ways rebuild the layout map, match controls by
 * layout code, and let FillPlaces write the state that the surface's controls take over. Attribute
 * changes, messages and backdoor commands then go to the peers through CallPeers. Freezing and
 * unassigning work on the local controls as well as on the peers, in an order that differs by
 * operation. The container lock guards the control list and is not held by the assignment code
 * here while it calls a surface.
 */
#include "protocol/model/ImplKyProcessor.h"

#include <algorithm>

#include "platform/QLSLog.h"
#include "protocol/core/KyAttributes.h"
#include "protocol/core/KyHostProgram.h"
#include "protocol/core/KyNodeAttributeIds.h"
#include "protocol/core/KyObjectCallLease.h"
#include "protocol/core/KyStatus.h"
#include "protocol/model/KyAttributeRelay.h"
#include "protocol/model/KyMembershipList.h"
#include "protocol/model/KyProcessorClient.h"
#include "protocol/nodes/DOF_KyAppNode.h"
#include "protocol/nodes/KyFreezePasses.h"

using namespace DOF_RAZEV_Types;

namespace {

constexpr int32_t kPeerMemberIdBase = 10000;  // a peer knob cell of an array

// The command is repeated in values[0], but a surface decides by values[1], where the freeze or
// thaw code goes.
BackdoorSendData SurfaceBackdoor(int32_t code)
{
    BackdoorSendData data;
    data.values[0] = ImplKyProcessor::kBackdoorSurfaceCommand;
    data.values[1] = code;
    return data;
}

tRemoteHandleSpec SurfaceControlSpec(const OneKyControlEntryW_WN& entry, int32_t requester)
{
    tRemoteHandleSpec spec;
    KyRemoteHandle::Make(entry.nodeId, entry.objectKeyA, entry.objectKeyB, requester, 0, spec);
    return spec;
}

// The filled place sent for the processor control of a layout code; null
// when none was.
const OneProcessorSideControlFullAssignDataW3_WN* SentPlace(
    const std::vector<OneProcessorSideControlFullAssignDataW3_WN>& places, int32_t code)
{
    // FillPlaces writes the layout code into number2 only for places it marks filled, so an
    // unfilled place must not be compared. If two places carry the same code, the first one wins.
    for (const OneProcessorSideControlFullAssignDataW3_WN& place : places)
        if (place.filled && place.number2 == code)
            return &place;
    return nullptr;
}

}  // namespace

ImplKyProcessor::ImplKyProcessor(KyProcessorLegacy* owner, KyProcessorClient& client)
    : ImplKyContainerWith(kObjectType, "ImplKyProcessor"), m_owner(owner), m_client(client)
{
    Attributes().SetAttribute(kHostKindKey, KyHostKind(), 0u);
}

ImplKyProcessor::~ImplKyProcessor()
{
    // Done in the destructor's body because the members are destroyed as soon as it ends, and a
    // call arriving later would find them gone.
    CloseToCalls();
}

// ---- Client calls ----

int32_t ImplKyProcessor::AddControl(KyContainerControl& control)
{
    Attributes().SetAttribute(kAssignmentGenerationKey, 0, 0u);
    // The entry gets both persistence IDs before Append, so nobody walking the list meets an entry
    // without them.
    std::unique_ptr<KyContainedControl> entry = PrepareControl(control);
    ImplKyObject& implementation = control.ControlImplementation();
    implementation.GetStringAttributeW(kATR_FullPersistenceID, entry->fullPersistenceId);
    implementation.GetStringAttributeW(kATR_TUID, entry->tuid);
    control.SetParentProcessor(m_owner);
    Controls().Append(std::move(entry));
    // The membership is added only for a processor with an owner; RemoveControl tests the same
    // condition before taking it away.
    if (m_owner != nullptr)
        control.ControlMemberships().AddProcessorMembership(&m_client);
    return 0;
}

int32_t ImplKyProcessor::RemoveControl(KyContainerControl& control)
{
    // Once taken out, the control is no longer reached by walks over the list, and this function
    // alone finishes its removal. The entry stays alive to the end of the function.
    std::unique_ptr<KyContainedControl> entry = Controls().TakeOut(control);
    if (entry == nullptr)
        return KyStatus::kNotFound;
    // Controls are matched by persistence ID: the one taken out may be an
    // earlier control with the same ID, and it is the one that leaves.
    KyContainerControl& taken = *entry->control;
    // The control is frozen before the peers are told of the removal, and its node is detached
    // last, after the steps that may still have to reach its own peers.
    taken.Freeze();
    SendProcessorMessage(kControlRemovedMessage);
    if (m_owner != nullptr)
        taken.ControlMemberships().RemoveContainerMembership(&m_client);
    taken.FreezeForPeers(true);
    taken.DetachUnlessSuppressed(true);
    taken.ControlImplementation().DetachNode();
    return 0;
}

int32_t ImplKyProcessor::Refresh()
{
    Controls().ForEach([](KyContainerControl& control) { control.Refresh(); });
    return 0;
}

tString ImplKyProcessor::SimplePersistenceID()
{
    tString id;
    GetStringAttributeW(kATR_SimplePersistenceID, id);
    return id;
}

int32_t ImplKyProcessor::FreezeWithStatusCheck()
{
    KyPeerList peers;
    GetPeers(peers);
    // exchange returns the old value, so of several callers only the first goes on to ask the
    // surfaces; the others return 0 at once. ThawAssignedRemotePeers clears the flag again.
    if (m_frozen.exchange(true))
        return 0;
    const tString name = SimplePersistenceID();
    const uint32_t ownNodeId = GetNodeId();
    DOF_KyAppNode* node = GetNode();
    if (ownNodeId == 0 || node == nullptr || peers.Count() == 0)
        return 0;
    std::vector<tRemoteHandleSpec> surfaces;
    for (size_t i = 0; i < peers.Count(); ++i) {
        tRemoteHandleSpec spec;
        // Peers without a usable handle are left out, so positions in surfaces differ from
        // positions in peers. With three peers of which the second has no handle, surfaces[1] is
        // the third peer. The freeze passes and the warnings below both count by surfaces.
        if (peers.GetPeerSpec(i, spec, true) != 0 || !KyRemoteHandle::IsSet(spec)) {
            QLS::Log(QLS::kTags<QLS::kInfo>, "RAZEV: %S (%X) Proc::FreezeWithStatusCheck() - Remote Handle Null", name,
                     ownNodeId);
            continue;
        }
        surfaces.push_back(spec);
    }
    // A call that fails yields kFreeze_Failed, while a call that gets through yields the status
    // written by the surface, which may be not ready. Keeping the two apart lets a pass repeat the
    // question for the one and drop the other.
    const KyFreezeOutcome outcome = KyRunFreezePasses(surfaces.size(), [&](size_t i) {
        int32_t status = kFreeze_Frozen;
        const int32_t result = node->RemoteViaNodeSurfaceFreezeSurface(surfaces[i], status);
        if (result != 0)
            return static_cast<int32_t>(kFreeze_Failed);  // unreachable surfaces are not asked again
        QLS::Log(QLS::kTags<QLS::kInfo>, "RAZEV: %S (%X) Proc::FreezeWithStatusCheck() - %s", name, ownNodeId,
                 status != 0 ? "Surface Ready" : "Surface Not Ready");
        return status;
    });
    for (size_t i = 0; i < surfaces.size(); ++i) {
        if (outcome.gaveUp[i]) {
            QLS::Log(QLS::kTags<QLS::kWarning>,
                     "RAZEV: %S (%X) Proc::FreezeWithStatusCheck() - surface 0x%x:%d:%d never answered ready, "
                     "frozen without it",
                     name, ownNodeId, surfaces[i].nodeId, surfaces[i].objectKeyA, surfaces[i].objectKeyB);
        }
    }
    // Reached even when some surfaces gave up: a silent surface delays the freeze but cannot
    // prevent it.
    QuickFreezeControls();
    return 0;
}

void ImplKyProcessor::QuickFreezeControls()
{
    Controls().ForEach([](KyContainerControl& control) { control.QuickFreeze(false); });
}

// ---- Node calls ----

bool ImplKyProcessor::UnassignFromAllSurfaces(bool notify)
{
    // While SetAssignmentHold(true) is in force nothing is detached and no surface is told, yet
    // the caller still gets true.
    if (m_suppressDetach.load())
        return true;
    Controls().ForEach([&](KyContainerControl& control) { control.DetachUnlessSuppressed(notify); });
    // The surface looks for the peer to drop by node ID and object keys, so it has to be sent this
    // processor's own handle.
    tRemoteHandleSpec own;
    MakeOwnHandleSpec(own, 0);
    CallPeers([&](DOF_KyAppNode& node, const tRemoteHandleSpec& surface) {
        node.RemoteViaNodeSurfaceUnassign(surface, own, notify);
    });
    return true;
}

bool ImplKyProcessor::UnassignAllOfNode(int32_t nodeId, bool notify)
{
    // The local assignments to the node are dropped in either case; notify only decides whether
    // the peers are told too.
    Controls().ForEach([&](KyContainerControl& control) { control.DropAssignmentsToNode(nodeId, notify); });
    if (notify) {
        CallPeers([&](DOF_KyAppNode& node, const tRemoteHandleSpec& surface) {
            node.RemoteViaNodeSurfaceUnassignByNodeID(surface, nodeId, true);
        });
    }
    return true;
}

void ImplKyProcessor::SetAssignmentHold(bool hold)
{
    // The processor's own flag is set before the controls are visited, so an
    // UnassignFromAllSurfaces that starts during the walk already returns early.
    m_suppressDetach.store(hold);
    Controls().ForEach([&](KyContainerControl& control) { control.SetSuppressDetach(hold); });
}

int32_t ImplKyProcessor::FreezeAssignedRemotePeers(bool notify)
{
    // The surfaces are asked first, by a two-way command, and the local controls freeze after
    // that. Unlike FreezeWithStatusCheck, this path does not read the reply, so no surface can
    // hold it up by answering that it is not ready.
    if (notify) {
        BackdoorReplyData reply;
        SendTwoWayBackdoorToPeers(kBackdoorSurfaceCommand, SurfaceBackdoor(kBackdoorFreezeCode), reply);
    }
    m_frozen.store(true);
    QuickFreezeControls();
    return 0;
}

int32_t ImplKyProcessor::ThawAssignedRemotePeers(bool notify)
{
    // The order is the reverse of freezing: the local controls thaw first, then the surfaces are
    // told by a one-way command that brings back no reply.
    m_frozen.store(false);
    Controls().ForEach([](KyContainerControl& control) { control.QuickThaw(false); });
    if (notify) {
        SendOneWayBackdoorToPeers(kBackdoorSurfaceCommand, SurfaceBackdoor(kBackdoorThawCode));
        QLS::Log(QLS::kTags<QLS::kInfo>, "RAZEV: %S (%X) Proc::ThawAssignedRemotePeers(), new method",
                 SimplePersistenceID(), GetNodeId());
    }
    return 0;
}

KyContainerControl* ImplKyProcessor::FindMultiMeterControl(KyObjectCallLease& lease)
{
    // The lease is taken under the container lock, which a removal takes
    // too: a control that is being destroyed waits for it.
    return Controls().FindFirst([&lease](KyContainerControl& control) {
        // The tests run from left to right, so the lease is asked for only on a control whose code
        // was read and matches. If the lease is refused, the search goes on to the next control.
        // The caller owns the lease and must keep it for as long as it uses the returned pointer.
        int32_t code = 0;
        return KyControlContainer::ReadLayoutCode(control, code) == 0 &&
               static_cast<uint32_t>(code) == kMultiMeterLayoutCode &&
               control.ControlImplementation().LeaseForCall(lease);
    });
}

void ImplKyProcessor::PropagatePeerLevel(int32_t level)
{
    // The lease lives until this function returns, which covers the call on the meter although the
    // container lock has been released by then.
    KyObjectCallLease lease;
    if (KyContainerControl* meter = FindMultiMeterControl(lease))
        meter->OnPeerLevelChange(level);
}

bool ImplKyProcessor::ResolvePersistencePath(const std::vector<tString>& components, size_t position)
{
    // An exhausted path finds nothing here. With components {A, B} and position 0, the control
    // whose full persistence ID is A is looked up, and it resolves B itself from position 1.
    if (position >= components.size())
        return false;
    // The lock is held beyond the search, so the control found cannot be removed before it has
    // resolved the rest of the path.
    KyScopedLock hold(Controls().Lock());
    KyContainerControl* found = Controls().FindFirst([&](KyContainerControl& control) {
        tString id;
        control.ControlImplementation().GetStringAttributeW(kATR_FullPersistenceID, id);
        return id == components[position];
    });
    return found != nullptr && found->FindByPersistencePath(components, position + 1);
}

// ---- Operations the node carries from other nodes ----

void ImplKyProcessor::Send(const ControlSendDataW_WN& data)
{
    // Takes what a surface passed on through its SendToPeers. The last argument is false without
    // an owner, as elsewhere in this class where the client is only called for an owned processor.
    RaiseAttributeChange(data, KyAttributeRelay::kForProcessor, "proc->OnProcessorCallback", "proc", m_client,
                         m_owner != nullptr);
}

// ---- Virtual slots ----

int32_t ImplKyProcessor::OnAttributeChanged(const AttributeChangeData& change)
{
    // The change is marked as meant for surfaces and coming from a processor; the surface's Send
    // handles it with the matching kForSurface.
    SendToPeers(KyAttributeRelay::Encode(change, KyAttributeRelay::kForSurface, KyAttributeRelay::kFromProcessor));
    return 0;
}

void ImplKyProcessor::OnIntAttributeSet(int32_t key, int32_t value, int32_t previous)
{
    if (key == kATR_SurfaceIsVisible) {
        if (m_owner != nullptr)
            m_client.OnSurfaceVisibilityChanged(value, previous);
        return;
    }
    if (key != kMeterLegCountKey)
        return;
    // With a node, the leg count is passed on only when the level is 3 and the peer level is 2.
    // Both start at 0, so an attribute that cannot be read blocks the change. Without a node there
    // is nothing to compare and the count goes straight to the meter.
    DOF_KyAppNode* node = GetNode();
    if (node != nullptr) {
        int32_t level = 0;
        int32_t peerLevel = 0;
        node->Attributes().GetAttribute(kATR_MeterLevel, level);
        node->Attributes().GetAttribute(kATR_PeerMeterLevel, peerLevel);
        if (level != 3 || peerLevel != 2)
            return;
    }
    KyObjectCallLease lease;
    if (KyContainerControl* meter = FindMultiMeterControl(lease))
        meter->SetLegCountFromProcessor(value);
}

int32_t ImplKyProcessor::GetContainedControlByLayoutName(int32_t code, OneKyControlEntryW_WN& control)
{
    const bool found = Controls().DescribeFirst(
        [&](KyContainerControl& candidate) {
            int32_t layout = 0;
            // The result of the read is tested before the value: a control whose code cannot be
            // read leaves layout at 0 and would otherwise match a search for code 0.
            return KyControlContainer::ReadLayoutCode(candidate, layout) == 0 && layout == code;
        },
        control);
    return found ? 0 : KyStatus::kNotFound;
}

int32_t ImplKyProcessor::GetContainedControlByControlType(int32_t type, OneKyControlEntryW_WN& control)
{
    const bool found = Controls().DescribeFirst(
        [&](KyContainerControl& candidate) {
            int32_t reported = 0;
            // As with layout codes, a control that does not report a type must not match a search
            // for type 0.
            return candidate.GetControlType(reported) && reported == type;
        },
        control);
    return found ? 0 : KyStatus::kNotFound;
}

int32_t ImplKyProcessor::AssignToSurface(const tRemoteHandleSpec&)
{
    // This slot refuses every request; AssignToSurfaceEnhanced is the one that carries out an
    // assignment.
    return static_cast<int32_t>(kAssignToSurfaceFailed);
}

bool ImplKyProcessor::RebuildLayoutMap()
{
    KyLayoutMatch::BuildLayoutMap(Controls(), m_layoutMap);
    return true;
}

// Walks the matches in order and gives each plain control the next place. Arrays use none, since
// their members are assigned directly: for the matches array, knob, fader, the knob gets place 0
// and the fader place 1. A control that cannot give its data still uses up its place, which is
// then not marked filled. The walk stops when the places run out.
void ImplKyProcessor::FillPlaces(const tRemoteHandleSpec& surface, const std::vector<KyLayoutMatch::Match>& matches,
                                 const std::vector<OneKyControlEntryW_WN>& surfaceControls,
                                 std::vector<OneProcessorSideControlFullAssignDataW3_WN>& places,
                                 bool recordSurfaceControls)
{
    const auto ownNodeId = static_cast<int32_t>(GetNodeId());
    size_t next = 0;
    for (const KyLayoutMatch::Match& match : matches) {
        if (next >= places.size())
            break;
        const OneKyControlEntryW_WN& surfaceControl = surfaceControls[match.surfacePosition];
        const tRemoteHandleSpec surfaceSpec = SurfaceControlSpec(surfaceControl, ownNodeId);
        if (match.control->IsControlArray()) {
            // Members are assigned only between two arrays; if the surface's control is unset or
            // no array, the match is passed over.
            if (KyRemoteHandle::IsSetPair(surfaceControl.nodeId, surfaceControl.objectKeyA) &&
                surfaceControl.isControlArray)
                AssignControlArray(*match.control, surfaceSpec);
            continue;
        }
        OneProcessorSideControlFullAssignDataW3_WN& place = places[next++];
        if (match.control->GetFullAssignData(place) != 0)
            continue;
        place.filled = true;
        // The code travels with the place because positions do not identify controls; the surface
        // picks its control by it, and AssignToSurfaceEnhanced finds the local control again by
        // it.
        place.number2 = static_cast<int32_t>(match.code);
        // True only when the surface asked for the assignment. It then finds its own control by
        // the ID in number1, and the peer can be recorded at once. In the other direction the
        // surface chooses the control, so recording waits for its reply.
        if (recordSurfaceControls) {
            place.number1 = surfaceControl.controlId;
            match.control->ControlImplementation().AddPeerBySpec(surfaceSpec, &surfaceControl.simplePersistenceId);
            // Sent after the peer is recorded, so that a value changed since the place was filled
            // still reaches the surface.
            match.control->SendValuesChangedSince(place);
            match.control->GetKindState(place);
        }
    }
    (void)surface;
}

// Offers this processor's controls to a surface and records what the surface accepted. The result
// is also 0 when there is no node or the remote call fails, so 0 does not prove that the surface
// became a peer.
int32_t ImplKyProcessor::AssignToSurfaceEnhanced(const tRemoteHandleSpec& surface,
                                                 const std::vector<OneKyControlEntryW_WN>& controls)
{
    if (!KyRemoteHandle::IsSet(surface))
        return KyStatus::kTargetMissing;
    RebuildLayoutMap();
    tProcessorToSurfaceAssignData request;
    tProcessorToSurfaceAssignReply reply;
    MakeOwnHandleSpec(request.processorHandle, 0);
    Attributes().MarshalToOctetStream(request.attributes, false);
    // Request and reply get the same number of places because the surface answers request place i
    // in reply place i, and stops at the shorter list.
    request.controls.resize(controls.size());
    reply.controls.resize(controls.size());
    int32_t rule = 0;
    GetIntAttribute(KyLayoutMatch::kLayoutRuleKey, rule);
    KyLayoutMatch::LayoutMap map;
    {
        // A copy is taken under the lock so that the matching and the remote call below can run
        // without holding it.
        KyScopedLock hold(Controls().Lock());
        map = m_layoutMap;
    }
    FillPlaces(surface, KyLayoutMatch::MatchProcessorControls(map, rule, controls), controls, request.controls, false);
    DOF_KyAppNode* node = GetNode();
    if (GetNodeId() == 0 || node == nullptr)
        return 0;
    if (node->RemoteViaNodeSurfaceAssignProcessorToThisSurfaceOneShot(surface, request, reply) != 0)
        return 0;
    for (const OneSurfaceSideAssignReplyW& entry : reply.controls) {
        // Places that were empty, unmatched or refused by the surface come back without assigned,
        // and their other fields must not be used.
        if (!entry.assigned || entry.status != 0)
            continue;
        const auto found = map.find(static_cast<uint32_t>(entry.number2));
        if (found == map.end())
            continue;
        found->second->RecordRemoteMember(entry);
        if (const OneProcessorSideControlFullAssignDataW3_WN* place = SentPlace(request.controls, entry.number2))
            found->second->SendValuesChangedSince(*place);
    }
    AddPeerBySpec(surface, &reply.text);
    return 0;
}

// Answers a surface that calls from its AssignProcessor: the reply carries the attributes, handle
// and name of this processor, and one place for each control the surface listed.
int32_t ImplKyProcessor::AssignSurfaceToThisProcessorOneShot(const tRemoteHandleSpec& surface,
                                                             const tProcAssignData& request, tProcAssignReply& reply)
{
    if (!KyRemoteHandle::IsSet(surface))
        return KyStatus::kTargetMissing;
    RebuildLayoutMap();
    Attributes().SetAttribute(kAssignmentGenerationKey, 0, 0u);
    Attributes().MarshalToOctetStream(reply.attributes, false);
    MakeOwnHandleSpec(reply.processorHandle, 0);
    GetStringAttributeW(kATR_FullPersistenceID, reply.text);
    reply.controls.assign(request.controls.size(), {});
    int32_t rule = 0;
    GetIntAttribute(KyLayoutMatch::kLayoutRuleKey, rule);
    KyLayoutMatch::LayoutMap map;
    {
        KyScopedLock hold(Controls().Lock());
        map = m_layoutMap;
    }
    FillPlaces(surface, KyLayoutMatch::MatchProcessorControls(map, rule, request.controls), request.controls,
               reply.controls, true);
    // Bit 0 of number asks not to add a peer whose name is already known. With number 1 and a
    // known name nothing is added; with number 0 or 2 the surface is added without looking at
    // names.
    if ((request.number & 1) == 0 || !HasPeerNamed(request.text))
        AddPeerBySpec(surface, &request.text);
    return 0;
}

bool ImplKyProcessor::AssignControlArray(KyContainerControl& array, const tRemoteHandleSpec& remoteArray)
{
    // Runs without the object lock: it asks the remote array for its members.
    DOF_KyAppNode* node = GetNode();
    if (GetNodeId() == 0 || node == nullptr)
        return false;
    array.AssignAttributesTo(remoteArray);
    std::vector<OneKyControlEntryW_WN> remoteMembers;
    if (node->RemoteViaNodeControlGetAllContainedControls(remoteArray, remoteMembers) != 0)
        return false;
    std::vector<KyContainerControl*> members;
    array.GetArrayMembers(members);
    // Members are paired by position and the surplus on either side is left alone: 8 local and 6
    // remote members give 6 pairs.
    const size_t count = std::min(members.size(), remoteMembers.size());
    for (size_t i = 0; i < count; ++i) {
        // A skipped cell still uses up its position, so the members after it keep their partners.
        if (members[i]->GetMemberId() >= kPeerMemberIdBase)
            continue;
        members[i]->FullAssignTo(SurfaceControlSpec(remoteMembers[i], static_cast<int32_t>(GetNodeId())));
    }
    return true;
}

int32_t ImplKyProcessor::AssignControlToControlByPersistenceIDW(const tRemoteHandleSpec&, const tString&)
{
    // No control is looked up; the answer is the same for every handle and name.
    return KyStatus::kTargetMissing;
}

int32_t ImplKyProcessor::Unassign(const tRemoteHandleSpec& surface, bool)
{
    // Only the peer entry goes. The controls are not touched here, since a surface that unassigns
    // them does so control by control.
    return RemovePeer(surface.nodeId, surface.objectKeyA, surface.objectKeyB);
}

int32_t ImplKyProcessor::UnassignByFullPersistenceIDW(const tString& name, bool)
{
    return RemovePeerByName(name);
}

void ImplKyProcessor::SyncProcessor()
{
    Controls().ForEach([](KyContainerControl& control) { control.SyncControl(); });
}

int32_t ImplKyProcessor::TwoWayProcessorBackdoorCommand(int32_t, const BackdoorSendData&, BackdoorReplyData&)
{
    // Commands are accepted without effect, and the reply is left exactly as the caller passed it.
    return 0;
}

void ImplKyProcessor::OneWayProcessorBackdoorCommand(int32_t, const BackdoorSendData&) {}

int32_t ImplKyProcessor::SendProcessorMessage5(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e)
{
    // The five arguments land in ints[3] to ints[7]; ints[2] is not written. SendProcessorMessage
    // uses the same layout but fills only ints[0] and ints[3].
    ControlSendDataW_WN data;
    data.ints[0] = 2;
    data.ints[1] = 1;
    data.ints[3] = a;
    data.ints[4] = b;
    data.ints[5] = c;
    data.ints[6] = d;
    data.ints[7] = e;
    SendToPeers(data);
    return 0;
}

int32_t ImplKyProcessor::SendProcessorMessage(int32_t code)
{
    ControlSendDataW_WN data;
    data.ints[0] = 2;
    data.ints[3] = code;
    SendToPeers(data);
    return 0;
}

// ---- Internal operations ----

void ImplKyProcessor::SendToPeers(const ControlSendDataW_WN& data)
{
    CallPeers(
        [&](DOF_KyAppNode& node, const tRemoteHandleSpec& surface) { node.RemoteViaNodeSurfaceSend(surface, data); });
}

int32_t ImplKyProcessor::SendTwoWayBackdoorToPeers(int32_t command, const BackdoorSendData& data,
                                                   BackdoorReplyData& reply)
{
    // The same reply object goes to each peer in turn, so with several surfaces a later answer can
    // overwrite an earlier one.
    CallPeers([&](DOF_KyAppNode& node, const tRemoteHandleSpec& surface) {
        node.RemoteViaNodeSurfaceTwoWaySurfaceBackdoorCommand(surface, command, data, reply);
    });
    return 0;
}

int32_t ImplKyProcessor::SendOneWayBackdoorToPeers(int32_t command, const BackdoorSendData& data)
{
    CallPeers([&](DOF_KyAppNode& node, const tRemoteHandleSpec& surface) {
        node.RemoteViaNodeSurfaceOneWaySurfaceBackdoorCommand(surface, command, data);
    });
    return 0;
}
