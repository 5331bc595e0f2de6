// The messages that assigned controls exchange: the senders to every
// assigned peer, the relay of attribute changes, and the receiving side
// (the dispatch of a received record, the control events, the attribute
// changes, the kind slots and the backdoor commands).
#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "ImplKyControlParts.h"
#include "platform/KyOptionalLock.h"
#include "platform/QLSLog.h"
#include "protocol/core/KyAttributes.h"
#include "protocol/core/KyControlSendLock.h"
#include "protocol/core/KyStatus.h"
#include "protocol/model/ImplKyControl.h"
#include "protocol/model/ImplKyPrimitiveControl.h"
#include "protocol/model/ImplKyPrimitiveGraph.h"
#include "protocol/model/ImplKyPrimitiveKnob.h"
#include "protocol/model/ImplKyPrimitiveMotion.h"
#include "protocol/model/ImplKyProcessor.h"
#include "protocol/model/ImplKySurface.h"
#include "protocol/model/KyAttributeRelay.h"
#include "protocol/model/KyControlClient.h"
#include "protocol/model/KyControlEventRecords.h"
#include "protocol/model/KyControlMessageTables.h"
#include "protocol/model/KyProcessorClient.h"
#include "protocol/model/KySurfaceClient.h"
#include "protocol/nodes/DOF_KyAppNode.h"

using namespace DOF_RAZEV_Types;
namespace Msg = KyControlMessage;

namespace {

constexpr uint8_t kControlEventCategory = 24;
constexpr uint8_t kAttributeEventCategory = 25;

// Backdoor commands.
constexpr int32_t kSurfaceCommand = 2;
constexpr int32_t kNotifyCommand = 5;

constexpr int16_t kMostVisible = 32767;

using ImplKyControlParts::Address;

// Calls every assigned peer through the owning node; with the send lock the
// pass runs under the library-wide control-send lock, taken once the peer
// snapshot is made.
void PassToPeers(ImplKyObject& control, bool underSendLock, const ImplKyObject::PeerCall& call)
{
    std::optional<KyScopedLock> hold;
    control.CallPeers([&](DOF_KyAppNode& node, const tRemoteHandleSpec& peer) {
        if (underSendLock && !hold)
            hold.emplace(KyGetControlSendLock());
        call(node, peer);
    });
}

// Stores a relayed change without notification, by the matching set
// operation; every change kind, a deletion included, is stored as a set.
void StoreChange(KyAttributes& store, const AttributeChangeData& change)
{
    const auto key = static_cast<int32_t>(change.intKey);
    if (change.keyIsString != 0 && change.valueIsString != 0)
        store.SetAttribute(change.keyText, change.valueText, 0u);
    else if (change.keyIsString != 0)
        store.SetAttribute(change.keyText, change.intValue, 0u);
    else if (change.valueIsString != 0)
        store.SetAttribute(key, change.valueText, 0u);
    else
        store.SetAttribute(key, change.intValue, 0u);
}

// Counts a surface's report of "Surface Control Is Visible": a value above 0
// counts up, 0 counts down (never below 0; past 32767 the count starts at
// 0 again), a negative value changes nothing. True when the client is to
// hear of it: the first to show the control and the last to hide it.
bool CountVisibility(int16_t& count, int32_t value)
{
    if (value < 0)
        return false;
    const int16_t before = count;
    if (value > 0)
        count = before >= kMostVisible ? int16_t{0} : static_cast<int16_t>(before + 1);
    else
        count = before > 0 ? static_cast<int16_t>(before - 1) : int16_t{0};
    return value > 0 ? before == 0 : before == 1;
}

bool IsVisibilityReport(const AttributeChangeData& change)
{
    return change.keyIsString == 0 && change.valueIsString == 0 &&
           change.intKey == static_cast<uint32_t>(ImplKyControl::kAttrSurfaceControlVisible);
}

void LogAttributeRaise(const char* callback, const AttributeChangeData& change, const void* client,
                       const void* implementation)
{
    const std::string format =
        std::string(callback) + "( %s, ... ) ky ctl: 0x%x, impl ctl: 0x%x, (\"%S\", \"%S\") (%d, %d)";
    QLS::Log(QLS::kTags<0, kAttributeEventCategory>, format.c_str(), AttributeEventName(change.changeKind),
             Address(client), Address(implementation), change.keyText, change.valueText, change.intValue,
             change.intKey);
}

}  // namespace

// ---- Senders ----

void ImplKyControl::SendMessage(ControlSendDataW_WN& message, bool direct)
{
    PassToPeers(*this, !direct, [&](DOF_KyAppNode& node, const tRemoteHandleSpec& peer) {
        node.RemoteViaNodeControlSend(peer, message, direct);
    });
}

void ImplKyControl::SendControlEvent(int32_t event, int32_t value, int32_t value2)
{
    const KyControlEventRow* row = KyFindControlEventByEvent(event);
    if (row == nullptr) {
        QLS::Log(QLS::kTags<QLS::kWarning>, "ImplKyControl::SendControlEvent() - no sub-kind for event %d", event);
        return;
    }
    ControlSendDataW_WN message;
    message.ints[Msg::kWordKind] = Msg::kControlEvent;
    message.ints[Msg::kWordSubKind] = row->subKind;
    message.ints[Msg::kWordValue] = value;
    message.ints[Msg::kWordValue2] = value2;
    SendMessage(message, true);
}

int32_t ImplKyControl::OnAttributeChanged(const AttributeChangeData& change)
{
    if (change.notify == 0)
        return 0;
    ControlSendDataW_WN message = KyAttributeRelay::Encode(change, Msg::kAttributeChange, Msg::kFromControl);
    message.ints[Msg::kWordControlId] = static_cast<int32_t>(m_controlId);
    message.ints[Msg::kWordMember] = 0;
    SendMessage(message, false);
    return 0;
}

void ImplKyControl::SendGraphDrawCurve(int32_t primitiveId, const std::vector<OnePoint>& points)
{
    PassToPeers(*this, true, [&](DOF_KyAppNode& node, const tRemoteHandleSpec& peer) {
        node.RemoteViaNodeControlGraphDrawCurve(peer, primitiveId, points);
    });
}

void ImplKyControl::SendKnobSpecialSettings(int32_t primitiveId, int32_t mode, int32_t rotations)
{
    PassToPeers(*this, true, [&](DOF_KyAppNode& node, const tRemoteHandleSpec& peer) {
        node.RemoteViaNodeControlSetPrimitiveKnobSpecialSettings(peer, primitiveId, mode, rotations);
    });
}

void ImplKyControl::SendWheelEvent(int32_t primitiveId, int32_t ticks, float amount)
{
    PassToPeers(*this, true, [&](DOF_KyAppNode& node, const tRemoteHandleSpec& peer) {
        node.RemoteViaNodeControlWheelEventNotification(peer, primitiveId, ticks, amount);
    });
}

void ImplKyControl::SendTrackballEvent(int32_t primitiveId, int32_t x, int32_t y, float amount)
{
    PassToPeers(*this, true, [&](DOF_KyAppNode& node, const tRemoteHandleSpec& peer) {
        node.RemoteViaNodeControlTrackballEventNotification(peer, primitiveId, x, y, amount);
    });
}

void ImplKyControl::SendOneWayBackdoorCommand(int32_t command, const BackdoorSendData& data)
{
    PassToPeers(*this, true, [&](DOF_KyAppNode& node, const tRemoteHandleSpec& peer) {
        node.RemoteViaNodeControlOneWayControlBackdoorCommand(peer, command, data);
    });
}

int32_t ImplKyControl::SendTwoWayBackdoorCommand(int32_t command, const BackdoorSendData& data,
                                                 BackdoorReplyData& reply)
{
    int32_t result = 0;
    PassToPeers(*this, false, [&](DOF_KyAppNode& node, const tRemoteHandleSpec& peer) {
        result = node.RemoteViaNodeControlTwoWayControlBackdoorCommand(peer, command, data, reply);
    });
    return result;
}

int32_t ImplKyControl::RefreshOnePrimitiveOnPeers(int32_t primitiveId, OneControlAssignmentDataW& data,
                                                  OneControlAssignmentReplyW& reply)
{
    int32_t result = 0;
    PassToPeers(*this, false, [&](DOF_KyAppNode& node, const tRemoteHandleSpec& peer) {
        // Every peer gets the snapshot as it was made.
        OneControlAssignmentDataW snapshot = data;
        result = node.RemoteViaNodeControlRefreshOnePrimitiveW(peer, primitiveId, snapshot, reply);
    });
    return result;
}

// ---- Receiving ----

ImplKyPrimitiveControl* ImplKyControl::PrimitiveForMessage(int32_t primitiveId, bool always)
{
    if (m_released || primitiveId < 0)
        return nullptr;
    KyControlPrimitiveEntry* entry = FindPrimitiveEntry(static_cast<uint32_t>(primitiveId));
    if (entry == nullptr)
        return nullptr;
    if (!always && entry->assigned == 0 && !m_acceptsPrimitiveOperations)
        return nullptr;
    return entry->implementation;
}

void ImplKyControl::Send(const ControlSendDataW_WN& message)
{
    const int32_t kind = message.ints[Msg::kWordKind];
    if (kind == Msg::kControlEvent) {
        OnControlEventMessage(message);
        return;
    }
    if (kind == Msg::kAttributeChange) {
        switch (message.ints[Msg::kWordObjectKind]) {
            case Msg::kFromProcessor:
            case Msg::kFromSurface:
                OnParentAttributeMessage(message);
                return;
            case Msg::kFromControl:
                OnControlAttributeMessage(message);
                return;
            case Msg::kFromPrimitive:
                break;
            default:
                return;
        }
    }
    if (KyFindPrimitiveMessage(kind) == nullptr || KeepWhileTakingState(message))
        return;
    ApplyPrimitiveMessage(message);
}

void ImplKyControl::ApplyPrimitiveMessage(const ControlSendDataW_WN& message)
{
    const KyPrimitiveMessageRow* row = KyFindPrimitiveMessage(message.ints[Msg::kWordKind]);
    if (row == nullptr)
        return;
    if (ImplKyPrimitiveControl* primitive = PrimitiveForMessage(message.ints[Msg::kWordPrimitive], row->always))
        row->apply(*primitive, message);
}

void ImplKyControl::OnControlEventMessage(const ControlSendDataW_WN& message)
{
    OnControlEvent(message);
    const KyControlEventRow* row = KyFindControlEventBySubKind(message.ints[Msg::kWordSubKind]);
    if (row == nullptr)
        return;
    switch (row->onReceipt) {
        case KyControlEventAction::kQuickFreeze:
            QuickFreeze(true);
            return;
        case KyControlEventAction::kQuickThaw:
            QuickThaw(true);
            return;
        case KyControlEventAction::kRaise:
            if (GetParentSurfaceObject() == nullptr)
                return;
            QLS::Log(QLS::kTags<0, kControlEventCategory>,
                     "surf->OnControlCallback( %s, ... ) ky ctl: 0x%x, impl ctl: 0x%x", row->name,
                     Address(m_clientControl), Address(this));
            RaiseOnSurface(row->event, nullptr, kDataNone);
            return;
        case KyControlEventAction::kRaiseWithMember:
        case KyControlEventAction::kRaiseWithZero: {
            if (GetParentSurfaceObject() == nullptr)
                return;
            KyControlArrayEvent record;
            record.event = row->event;
            record.memberId =
                row->onReceipt == KyControlEventAction::kRaiseWithMember ? message.ints[Msg::kWordValue] : 0;
            QLS::Log(QLS::kTags<0, kControlEventCategory>,
                     "surf->OnControlCallback( %s, ... ) ky ctl: 0x%x, impl ctl: 0x%x, ctl member id: %d", row->name,
                     Address(m_clientControl), Address(this), m_memberId);
            RaiseOnSurface(row->event, &record, kDataArrayEvent);
            return;
        }
    }
}

void ImplKyControl::OnControlAttributeMessage(const ControlSendDataW_WN& message)
{
    AttributeChangeData change = KyAttributeRelay::Decode(message);
    StoreChange(Attributes(), change);
    // The count belongs to this control's store and is changed under no
    // lock of its own.
    if (IsVisibilityReport(change) && !CountVisibility(Attributes().VisibilityCount(), change.intValue))
        return;
    const auto event = static_cast<int32_t>(change.changeKind);
    const int32_t member = message.ints[Msg::kWordMember];
    if (KySurfaceClient* surface = GetParentSurfaceClient()) {
        LogAttributeRaise("surf->OnControlCallback", change, m_clientControl, this);
        surface->DispatchControlEvent(event, CallbackKind(), CallbackId(), member, m_client, &change,
                                      kDataAttributeChange);
    }
    if (KyProcessorClient* processor = GetParentProcessorClient()) {
        LogAttributeRaise("proc->OnControlCallback", change, m_clientControl, this);
        processor->DispatchControlEvent(event, CallbackKind(), CallbackId(), member, m_client, &change,
                                        kDataAttributeChange);
    }
}

void ImplKyControl::OnParentAttributeMessage(const ControlSendDataW_WN& message)
{
    ImplKyProcessor* processorImplementation = GetProcessorImplementation();
    if (!IsProcessorSide() && processorImplementation == nullptr)
        return;
    AttributeChangeData change = KyAttributeRelay::Decode(message);
    const auto event = static_cast<int32_t>(change.changeKind);
    ImplKySurface* surfaceImplementation = GetSurfaceImplementation();
    if (KySurfaceClient* surface = GetParentSurfaceClient(); surface != nullptr && surfaceImplementation != nullptr) {
        StoreChange(surfaceImplementation->Attributes(), change);
        LogAttributeRaise("surf->OnSurfaceCallback", change, m_clientControl, this);
        surface->DispatchHolderEvent(event, 0, &change, kDataAttributeChange);
    }
    if (KyProcessorClient* processor = GetParentProcessorClient();
        processor != nullptr && processorImplementation != nullptr) {
        StoreChange(processorImplementation->Attributes(), change);
        LogAttributeRaise("proc->OnProcessorCallback", change, m_clientControl, this);
        processor->DispatchHolderEvent(event, 0, &change, kDataAttributeChange);
    }
}

// ---- Receiving slots ----

int32_t ImplKyControl::TwoWayControlBackdoorCommand(int32_t command, const BackdoorSendData& data,
                                                    BackdoorReplyData& reply)
{
    if (command == kSurfaceCommand) {
        ImplKySurface* surface = GetSurfaceImplementation();
        return surface != nullptr ? surface->TwoWaySurfaceBackdoorCommand(command, data, reply)
                                  : KyStatus::kNotInThisState;
    }
    if (command == ImplKyPrimitiveControl::kResetCommand) {
        if (ImplKyPrimitiveControl* primitive = PrimitiveForMessage(data.values[1], true))
            primitive->ResetFromPeer();
    }
    return 0;
}

void ImplKyControl::OneWayControlBackdoorCommand(int32_t command, const BackdoorSendData& data)
{
    if (command != kNotifyCommand || data.values[0] != kNotifyCommand)
        return;
    KyControlBackdoorEvent record;
    record.values = {data.values[1], data.values[2], data.values[3]};
    if (GetParentSurfaceObject() != nullptr)
        RaiseOnSurface(kEVT_OneWayBackdoorCommand5, &record, kDataBackdoor);
    else if (GetParentProcessorObject() != nullptr)
        RaiseOnProcessor(kEVT_OneWayBackdoorCommand5, &record, kDataBackdoor);
}

int32_t ImplKyControl::RefreshOnePrimitiveW(int32_t primitiveId, OneControlAssignmentDataW& data,
                                            OneControlAssignmentReplyW& reply)
{
    if (m_released || primitiveId < 0)
        return 0;
    KyControlPrimitiveEntry* entry = FindPrimitiveEntry(static_cast<uint32_t>(primitiveId));
    if (entry == nullptr)
        return 0;
    entry->assigned = data.active;
    entry->implementation->ApplyAssignment(data, reply);
    return 0;
}

void ImplKyControl::GraphDrawCurve(int32_t primitiveId, const std::vector<OnePoint>& points)
{
    if (auto* graph = dynamic_cast<ImplKyPrimitiveGraph*>(PrimitiveForMessage(primitiveId, false)))
        graph->OnDrawCurve(points);
}

void ImplKyControl::SetPrimitiveKnobSpecialSettings(int32_t primitiveId, int32_t mode, int32_t rotations)
{
    if (auto* knob = dynamic_cast<ImplKyPrimitiveKnob*>(PrimitiveForMessage(primitiveId, false))) {
        knob->StorePositionRingMode(mode);
        knob->StoreNumberOfRotations(rotations);
    }
}

void ImplKyControl::OnWheelEvent(int32_t primitiveId, int32_t ticks, float amount)
{
    if (auto* wheel = dynamic_cast<ImplKyPrimitiveWheel*>(PrimitiveForMessage(primitiveId, false)))
        wheel->OnWheelMoved(ticks, amount);
}

void ImplKyControl::OnTrackballEvent(int32_t primitiveId, int32_t x, int32_t y, float amount)
{
    if (auto* trackball = dynamic_cast<ImplKyPrimitiveTrackball*>(PrimitiveForMessage(primitiveId, false)))
        trackball->OnTrackballMoved(x, y, amount);
}

void ImplKyControl::SendInitialCurveAndPointStates()
{
    if (m_released)
        return;
    for (KyControlPrimitive* entry : PrimitivesById()) {
        int32_t type = 0;
        if (entry->implementation->Attributes().GetAttribute(ImplKyPrimitiveControl::kAttrSpecificType, type) != 0 ||
            type != kPRM_Graph)
            continue;
        if (auto* graph = dynamic_cast<ImplKyPrimitiveGraph*>(entry->implementation))
            graph->ResendDrawing();
        return;
    }
}

void ImplKyControl::SyncControl()
{
    {
        KyOptionalLock hold(GetObjectLock());
        std::vector<KyControlMember> members;
        GetMembers(members);
        for (KyControlMember& member : members)
            member.control->SyncControl();
    }
    for (KyControlPrimitive& primitive : m_primitives)
        primitive.implementation->SendIndexToPeers(0);
}

void ImplKyControl::SyncPrimitiveControl(int32_t primitiveId)
{
    for (KyControlPrimitive& primitive : m_primitives) {
        uint8_t id = 0;
        if (primitive.implementation->GetId(id) == 0 && static_cast<int32_t>(id) == primitiveId)
            primitive.implementation->SendIndexToPeers(0);
    }
}
