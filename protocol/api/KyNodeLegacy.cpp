/*
 * Fronts one DOF_KyAppNode for the client: many calls pass straight to it, while meters go through
 * KyMeterBatch and knob maps through KyKnobMapSets. The constructor builds the node first, then
 * the other two, and copies in the meter modes the node stored meanwhile; the destructor unlinks
 * the node before it frees them. Node events travel the other way, through DispatchNodeEvent to
 * the registered callback or else to OnCallback. A meter value set locally is kept and sent on;
 * one received from a peer is kept and may raise an event.
 */
#include "protocol/api/KyNodeLegacy.h"

#include <algorithm>

#include "framework/KyMeterBatch.h"
#include "platform/KyStringBuffer.h"
#include "protocol/api/KyKnobMapSets.h"
#include "protocol/api/KyProcessorLegacy.h"
#include "protocol/api/KyRelationshipManager.h"
#include "protocol/api/KySurfaceLegacy.h"
#include "protocol/api/RazevManagerLegacy.h"
#include "protocol/model/ImplKyProcessor.h"
#include "protocol/model/ImplKySurface.h"
#include "protocol/model/KyBatchSendManager.h"
#include "protocol/model/KyProcessorBatchSender.h"
#include "protocol/nodes/DOF_KyAppNode.h"
#include "protocol/nodes/KyAttributes.h"

namespace {

constexpr int32_t kNodeObjectType = 1;
constexpr int32_t kBadMeterIndex = KyMeterBatch::kErrBadMeterInfoIndex;

// The client's node command codes.
enum tKyNodeCommand : int32_t {
    kCmdUnassignByPeerPersistenceId = 0,
    kCmdMarkTableAsRange = 1,
    kCmdRemoteCallLock = 2,
    kCmdEnableHeartbeat = 3,
    kCmdSetReapTimeout = 5,
    kCmdBatchSendInterval = 7,
    kCmdSetBankingOffset = 8,
    kCmdSendEvent = 11,
    kCmdSendTestEvent = 13,
    kCmdSendEvent54 = 18,
    kCmdSendEvent54Pair = 21,
    kCmdPostSettings = 1000,
    kCmdPostSettingsOff = 1001,
};
constexpr int32_t kForwardedEvent = 54;
constexpr int32_t kSurfaceDataChangedNotification = 26;

// The handle a node records for a registered object: its entry in the
// library's handle table, the index in the low half, the serial in the high.
uint64_t RegistrationHandle(const ImplKyObject& implementation)
{
    const KyObjectHandle handle = implementation.GetRemoteHandle();
    // Each half goes through uint32_t first, so a negative value can't spread sign bits into the
    // other half. Index 5 with serial 2 gives 0x0000000200000005.
    return static_cast<uint64_t>(static_cast<uint32_t>(handle.index)) |
           (static_cast<uint64_t>(static_cast<uint32_t>(handle.serial)) << 32);
}

bool MeterIndexValid(int32_t index)
{
    return index >= 0 && static_cast<uint32_t>(index) < KyNodeLegacy::kMeterInfoCount;
}

}  // namespace

KyNodeLegacy::KyNodeLegacy() : KyCommonLegacy(kNodeObjectType, true)
{
    // The node's constructor gets this object while meters_ and knobMaps_ are still null, which is
    // why the meter mode methods below test meters_.
    node_ = std::make_unique<DOF_KyAppNode>(*this);
    meters_ = std::make_unique<KyMeterBatch>(this);
    // Both lambdas read node_ when they are called, so they may run only while the node exists.
    // Mode 1 asks for the changes, not the whole state.
    knobMaps_ = std::make_unique<KyKnobMapSets>([this] { node_->DoSendKnobMapSets(tString(), 1); },
                                                [this] { return node_->GetNodeKind() == DOF_KyAppNode::kKindSurface; });
    // Bound before the reads below, so that they find what the node wrote.
    BindAttributeStore(&node_->Attributes());
    // The node wrote 94 and 95 before the channel existed.
    int32_t value = 0;
    if (GetAttribute(kBatchedMeterModeAttribute, value) == 0)
        meters_->SetMode(value);
    if (GetAttribute(kPeerBatchedMeterModeAttribute, value) == 0)
        meters_->SetPeerMode(value);
}

KyNodeLegacy::~KyNodeLegacy()
{
    // A node deleted while the manager still lists it leaves the list
    // first: the manager's stop would otherwise shut a node that is gone.
    if (RazevReal* manager = RazevManagerLegacy::GetManager()) {
        const auto& listed = manager->GetNodeList();
        if (std::any_of(listed.begin(), listed.end(), [this](const auto& record) { return record.node == this; }))
            manager->UnregisterNode(this);
    }
    // UndoMembership works through node_, so this has to happen before the node is reset.
    UndoMemberships();
    node_->UnregisterAllProcessors();
    node_->UnregisterAllSurfaces();
    node_->DisconnectAllPeers();
    node_.reset();
    meters_.reset();
    // After the node: its receive threads may rebuild knob maps until it is gone.
    knobMaps_.reset();
}

void KyNodeLegacy::RegisterNodeCallback(NodeCallback callback)
{
    std::lock_guard<std::mutex> hold(callbackLock_);
    callback_ = std::move(callback);
}

void KyNodeLegacy::DispatchNodeEvent(int32_t event, const KyNodeEventPayloads& payloads, int32_t& answer)
{
    NodeCallback callback;
    {
        std::lock_guard<std::mutex> hold(callbackLock_);
        // The copy lets the callback run without the lock, so it can call RegisterNodeCallback
        // itself; with the lock held that would deadlock. An event already under way keeps using
        // the old callback after a replacement.
        callback = callback_;
    }
    if (callback)
        callback(*this, event, payloads, answer);
    else
        OnCallback(event, payloads, answer);
}

void KyNodeLegacy::OnCallback(int32_t, const KyNodeEventPayloads&, int32_t&) {}

int32_t KyNodeLegacy::RegisterProcessor(KyProcessorLegacy& processor)
{
    return node_->RegisterProcessor(processor, RegistrationHandle(processor.Implementation()));
}

int32_t KyNodeLegacy::UnregisterProcessor(KyProcessorLegacy& processor)
{
    return node_->UnregisterProcessor(processor);
}

int32_t KyNodeLegacy::UnregisterAllProcessors()
{
    return node_->UnregisterAllProcessors();
}

int32_t KyNodeLegacy::RegisterSurface(KySurfaceLegacy& surface)
{
    return node_->RegisterSurface(surface, RegistrationHandle(surface.Implementation()));
}

int32_t KyNodeLegacy::UnregisterSurface(KySurfaceLegacy& surface)
{
    return node_->UnregisterSurface(surface);
}

int32_t KyNodeLegacy::UnregisterAllSurfaces()
{
    return node_->UnregisterAllSurfaces();
}

int32_t KyNodeLegacy::GetContainedProcessors(std::vector<KyProcessorLegacy*>& processors)
{
    return node_->GetContainedProcessors(processors);
}

int32_t KyNodeLegacy::GetContainedSurfaces(std::vector<KySurfaceLegacy*>& surfaces)
{
    return node_->GetContainedSurfaces(surfaces);
}

tString KyNodeLegacy::GetMembershipTUID()
{
    tString tuid;
    GetAttribute(kTUIDKey, tuid);
    return tuid;
}

void KyNodeLegacy::UndoMembership(KyMembershipOperation operation, KyCommonLegacy& member, int32_t)
{
    // Registered twice, an object has two records; none may outlive it.
    if (operation == KyMembershipOperation::kNodeProcessor) {
        // The operation tells the member's true type, which the cast relies on; operations other
        // than these two are ignored.
        auto& processor = static_cast<KyProcessorLegacy&>(member);
        // Each success removes one record: with two records, the third call returns non-zero and
        // ends the loop.
        while (node_->UnregisterProcessor(processor) == 0) {
        }
    } else if (operation == KyMembershipOperation::kNodeSurface) {
        auto& surface = static_cast<KySurfaceLegacy&>(member);
        while (node_->UnregisterSurface(surface) == 0) {
        }
    }
}

int32_t KyNodeLegacy::SetPersistenceID(const tString& id)
{
    // The node is given a temporary copy, not the caller's own string.
    return node_->SetPersistenceID(tString(id));
}

int32_t KyNodeLegacy::SetSimpleFriendlyName(const tString& name)
{
    return node_->SetSimpleFriendlyName(tString(name));
}

int32_t KyNodeLegacy::SetUserVisibleName(const tString& name)
{
    return node_->SetUserVisibleName(tString(name));
}

int32_t KyNodeLegacy::SetAppsetForSurface(const tString& className, const tString& typeName, const tString& path)
{
    return node_->SetAppsetForSurface(className, typeName, path);
}

int32_t KyNodeLegacy::Freeze()
{
    return node_->FreezeNode();
}

int32_t KyNodeLegacy::Thaw()
{
    return node_->ThawNode();
}

bool KyNodeLegacy::NodeIsFrozen()
{
    return node_->NodeIsFrozen();
}

int32_t KyNodeLegacy::Refresh()
{
    return node_->Refresh();
}

int32_t KyNodeLegacy::RequestDataFromSurfaceNode(uint8_t*& block, int32_t& size, int32_t code)
{
    return node_->DoRequestDataFromSurfaceNode(block, size, code);
}

int32_t KyNodeLegacy::SendDataToSurfaceNode(const uint8_t* data, int32_t size, int32_t code)
{
    return node_->DoSendDataToSurfaceNode(data, size, code);
}

int32_t KyNodeLegacy::SurfaceDataHasChanged()
{
    // The caller gets 0 whatever becomes of the notification.
    node_->DoSendNotificationToProcessorNode(kSurfaceDataChangedNotification);
    return 0;
}

int32_t KyNodeLegacy::ChangeVisibility(std::vector<KyCommonLegacy*> released, std::vector<KyCommonLegacy*> acquired)
{
    node_->DoChangeVisibility(std::move(released), std::move(acquired));
    return 0;
}

// Runs one numbered command. The meaning of a, b and object2 depends on the code, and the client
// has to pass the object type that the code's cast expects. Handled codes return 0 whatever the
// node did, so a 0 says only that the code is known; result is written by kCmdSetReapTimeout
// alone. Other codes get kNotHandledCommand.
int32_t KyNodeLegacy::KyNodeCommand(int32_t code, int32_t a, int32_t b, int32_t& result, void*, void* object2)
{
    switch (code) {
        case kCmdUnassignByPeerPersistenceId:
            if (object2 != nullptr)
                node_->UnassignByPeerPersistenceId(KyStringBufferWString(static_cast<const KyStringBuffer*>(object2)),
                                                   false);
            return 0;
        case kCmdMarkTableAsRange:
            node_->MarkTableAsRange(static_cast<KyPrimitiveTableLegacy*>(object2));
            return 0;
        case kCmdEnableHeartbeat:
            node_->EnableHeartbeat(a != 0);
            return 0;
        case kCmdSetReapTimeout:
            // A static call with no node passed, so the setting isn't tied to this node. A
            // negative a wraps: -1 becomes 4294967295.
            result = static_cast<int32_t>(DOF_KyAppNode::SetReapTimeout(static_cast<uint32_t>(a)));
            return 0;
        case kCmdSetBankingOffset:
            node_->SetBankingOffset(a, b);
            return 0;
        case kCmdSendEvent:
            node_->SendEventToAssignedNodes(a, b, 0);
            return 0;
        case kCmdSendTestEvent:
            if (object2 != nullptr) {
                // object2 has to point at two or more int32_t values that the command may write:
                // the first two are overwritten with a and b before sending.
                auto* values = static_cast<int32_t*>(object2);
                values[0] = a;
                values[1] = b;
                node_->SendTestEventToAssignedNodes(values);
            }
            return 0;
        case kCmdSendEvent54:
            // Code 18 sends event 54 with a and 0; code 21 sends it with a and b.
            node_->SendEventToAssignedNodes(kForwardedEvent, a, 0);
            return 0;
        case kCmdSendEvent54Pair:
            node_->SendEventToAssignedNodes(kForwardedEvent, a, b);
            return 0;
        case kCmdPostSettings:
            node_->PostRazevSettings(true);
            return 0;
        case kCmdPostSettingsOff:
            node_->PostRazevSettings(false);
            return 0;
        case kCmdBatchSendInterval:
            // The sender is reached through GetInstance, not through node_, so the interval isn't
            // a setting of this node alone.
            KyProcessorBatchSender::GetInstance().SetInterval(a);
            return 0;
        case kCmdRemoteCallLock:
            // Non-zero holds back received batches until the client gives
            // the lock back with 0.
            KyBatchSendManager::GetInstance()->HoldExclusive(a != 0);
            return 0;
        default:
            return kNotHandledCommand;
    }
}

int32_t KyNodeLegacy::GetMeterInfo(int32_t index, float& a, float& b, int32_t& c)
{
    DOF_RAZEV_Types::OneMeterInfo meter;
    const int32_t status = GetMeterInfo(index, meter);
    // Copied out even on failure: a refused index leaves the values of an empty record in a, b and
    // c, so the status has to be read first.
    a = meter.values[0];
    b = meter.values[1];
    c = static_cast<int32_t>(meter.values[2]);
    return status;
}

int32_t KyNodeLegacy::SetMeterInfo(int32_t index, float a, float b, int32_t c)
{
    DOF_RAZEV_Types::OneMeterInfo meter;
    meter.meterId = index;
    // A float holds every whole number exactly only up to 16777216, so a c of 16777217 is stored
    // as 16777216.
    meter.values = {a, b, static_cast<float>(c)};
    return SetMeterInfo(meter, false, false);
}

int32_t KyNodeLegacy::SetMeterInfo(const DOF_RAZEV_Types::OneMeterInfo& meter, bool remote, bool notify)
{
    if (!MeterIndexValid(meter.meterId))
        return kBadMeterIndex;
    const int32_t status =
        meters_->SetMeterInfo(static_cast<uint32_t>(meter.meterId), meter.values[0], meter.values[1], meter.values[2]);
    // A value the batch refused is neither sent nor announced.
    if (status != 0)
        return status;
    // A remote value isn't sent on, since two nodes would otherwise pass it to and fro. With
    // remote set and notify false it is stored without an event.
    if (!remote) {
        node_->RemoteSetMeterInfo(meter);
    } else if (notify) {
        // The local copy gives the payload an address to point at; it lives only until the
        // dispatch returns, so a callback must not keep the pointer.
        int32_t index = meter.meterId;
        int32_t answer = 0;
        DispatchNodeEvent(kMeterInfoChangedEvent, {KyNodeEventPayload{kPayloadInt, &index}}, answer);
    }
    return 0;
}

int32_t KyNodeLegacy::GetMeterInfo(int32_t index, DOF_RAZEV_Types::OneMeterInfo& meter)
{
    // The record is reset and its id filled in before the check, so a refused index still comes
    // back in meterId.
    meter = {};
    meter.meterId = index;
    if (!MeterIndexValid(index))
        return kBadMeterIndex;
    return meters_->GetMeterInfo(static_cast<uint32_t>(index), meter.values[0], meter.values[1], meter.values[2]);
}

void KyNodeLegacy::SendPendingMeters()
{
    meters_->Collect();
    meters_->Send();
}

void KyNodeLegacy::StoreNodeAttribute(int32_t id, int32_t value)
{
    if (!meters_)
        return;  // during construction: the constructor copies both
    if (id == kBatchedMeterModeAttribute)
        meters_->SetMode(value);
    else if (id == kPeerBatchedMeterModeAttribute)
        meters_->SetPeerMode(value);
}

int32_t KyNodeLegacy::SetAttribute2(uint32_t key, int32_t value, bool propagate)
{
    const auto id = static_cast<int32_t>(key);
    // The meter batch keeps its own copy of these two modes, which has to follow the attribute. It
    // is updated first, whatever status the base class then returns.
    if (id == kBatchedMeterModeAttribute || id == kPeerBatchedMeterModeAttribute)
        StoreNodeAttribute(id, value);
    return KyCommonLegacy::SetAttribute2(key, value, propagate);
}

int32_t KyNodeLegacy::GetBatchedMeterMode() const
{
    return meters_ ? meters_->GetMode() : KyMeterBatch::kInitialMode;
}

int32_t KyNodeLegacy::GetPeerBatchedMeterMode() const
{
    return meters_ ? meters_->GetPeerMode() : KyMeterBatch::kInitialMode;
}

KyRelationshipManager& KyNodeLegacy::GetRelationshipManager()
{
    std::lock_guard<std::mutex> hold(relationshipLock_);
    // Testing and making under one lock gives concurrent first callers the same manager.
    // MakeRelationshipManager runs with the lock held and must not come back here, as std::mutex
    // isn't recursive.
    if (!relationships_)
        relationships_ = MakeRelationshipManager();
    return *relationships_;
}

std::unique_ptr<KyRelationshipManager> KyNodeLegacy::MakeRelationshipManager()
{
    return std::make_unique<KyRelationshipManager>(*this);
}

void KyNodeLegacy::ForwardRelationshipMessage(int32_t code, const DOF_RAZEV_Types::BackdoorSendData& record)
{
    // The first message makes the manager when there is none yet.
    KyRelationshipManager& manager = GetRelationshipManager();
    if (code == KyRelationshipManager::kRequestMessage)
        manager.OnRelationshipRequest(record);
    else
        manager.OnRelationshipMessage(code, record);
}

int32_t KyNodeLegacy::CreateKnobMapSet(const tString& firstKey, const tString& secondKey, KyKnobMapSetLegacy*& set,
                                       int32_t index, int32_t generation)
{
    return knobMaps_->CreateKnobMapSet(firstKey, secondKey, set, index, generation);
}

int32_t KyNodeLegacy::DestroyKnobMapSet(const tString& firstKey, const tString& secondKey)
{
    return knobMaps_->DestroyKnobMapSet(firstKey, secondKey);
}

void KyNodeLegacy::DestroyAllKnobMapSets()
{
    knobMaps_->DestroyAllKnobMapSets();
}

uint32_t KyNodeLegacy::GetMeterNodeId()
{
    return static_cast<uint32_t>(node_->GetNodeId());
}

int32_t KyNodeLegacy::GetMeterIntegerAttribute(int32_t key)
{
    // The two modes come from the meter batch, not the attribute store, so the answer is the mode
    // in use there.
    if (key == kBatchedMeterModeAttribute)
        return GetBatchedMeterMode();
    if (key == kPeerBatchedMeterModeAttribute)
        return GetPeerBatchedMeterMode();
    int32_t value = 0;
    // A failed read gives 0, which the caller can't tell from a stored 0.
    return GetAttribute(static_cast<uint32_t>(key), value) == 0 ? value : 0;
}
