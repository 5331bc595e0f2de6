#include "protocol/api/KyNodeLegacy.h"

#include <algorithm>
#include <array>
#include <new>

#include "framework/KyMeterBatch.h"
#include "platform/KyStringBuffer.h"
#include "platform/QLSLog.h"
#include "protocol/api/KyApiCall.h"
#include "protocol/api/KyApiHandle.h"
#include "protocol/api/KyApiText.h"
#include "protocol/api/KyCallbackArgs.h"
#include "protocol/api/KyControlMultiMeterLegacy.h"
#include "protocol/api/KyKnobMapReceive.h"
#include "protocol/api/KyKnobMapSets.h"
#include "protocol/api/KyPrimitiveTableLegacy.h"
#include "protocol/api/KyRelationshipManager.h"
#include "protocol/api/RazevManagerLegacy.h"
#include "protocol/core/KyAttributes.h"
#include "protocol/model/ImplKyControlMultiMeter.h"
#include "protocol/model/KyBatchSendManager.h"
#include "protocol/model/KyProcessorBatchSender.h"
#include "protocol/nodes/DOF_KyAppNode.h"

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
    kCmdStoreCommandValue = 22,
    kCmdPostSettings = 1000,
    kCmdPostSettingsOff = 1001,
    kCmdClearResult = 1002,
};
constexpr int32_t kForwardedEvent = 54;
constexpr const char16_t* kDefaultName = u"Node";
constexpr int32_t kSurfaceDataChangedNotification = 26;

// The handles of client objects in a visibility change: a multi-meter
// control with an implementation names itself by its visibility
// registration in this node's table of multi-meters; any other object by
// (0, 0).
std::vector<DOF_RAZEV_Types::IdPair> VisibilityHandlesOf(const std::vector<KyCommonLegacy*>& objects)
{
    std::vector<DOF_RAZEV_Types::IdPair> handles;
    handles.reserve(objects.size());
    for (KyCommonLegacy* object : objects) {
        auto* meter = dynamic_cast<KyControlMultiMeterLegacy*>(object);
        handles.push_back(meter != nullptr ? meter->MultiMeter().GetVisibilityRegistration()
                                           : DOF_RAZEV_Types::IdPair{});
    }
    return handles;
}

bool MeterIndexValid(int32_t index)
{
    return index >= 0 && static_cast<uint32_t>(index) < KyNodeLegacy::kMeterInfoCount;
}

}  // namespace

KyNodeLegacy* KyNodeLegacy::Create(void* clientWrapper) noexcept
{
    try {
        return new KyNodeLegacy(clientWrapper);
    } catch (...) {
        KyApiCaught("KyNodeConstructor");
        return nullptr;
    }
}

KyNodeLegacy::KyNodeLegacy(void* clientWrapper) : KyCommonLegacy(kNodeObjectType, true)
{
    SetClientWrapper(clientWrapper);
    QLS::Log(KyApiTags::kApi, "%s this = %x", "void __cdecl KyNodeLegacy::commonConstructor(void)",
             static_cast<const void*>(this));
    node_ = std::make_unique<DOF_KyAppNode>(*this);
    meters_ = std::make_unique<KyMeterBatch>(this);
    knobMaps_ = std::make_unique<KyKnobMapSets>([this] { node_->DoSendKnobMapSets(tString(), 1); },
                                                [this] { return node_->GetNodeKind() == DOF_KyAppNode::kKindSurface; });
    BindAttributeStore(&node_->Attributes());
    // The node wrote 94 and 95 before the channel existed.
    int32_t value = 0;
    if (GetAttribute(kBatchedMeterModeAttribute, value) == 0)
        meters_->SetMode(value);
    if (GetAttribute(kPeerBatchedMeterModeAttribute, value) == 0)
        meters_->SetPeerMode(value);
    {
        KyApiCall call(KyApiTags::kApi, "%s this = %x, name = \"%S\"",
                       "enum tERR __cdecl KyNodeLegacy::SetSimpleFriendlyName(const class tKyString &)",
                       static_cast<const void*>(this), kDefaultName);
        SetSimpleFriendlyName(kDefaultName);
    }
}

KyNodeLegacy::~KyNodeLegacy()
{
    QLS::Log(KyApiTags::kApi, "%s this = %x", "__cdecl KyNodeLegacy::~KyNodeLegacy(void)",
             static_cast<const void*>(this));
    // A node deleted while the manager still lists it leaves the list
    // first: the manager's stop would otherwise shut a node that is gone.
    if (RazevReal* manager = RazevManagerLegacy::GetManager()) {
        const auto& listed = manager->GetNodeList();
        if (std::any_of(listed.begin(), listed.end(), [this](const auto& record) { return record.node == this; }))
            manager->UnregisterNode(this);
    }
    UndoMemberships();
    node_->UnregisterAllProcessors();
    node_->UnregisterAllSurfaces();
    node_->DisconnectAllPeers();
    // The manager and its groups send nothing through a node that goes; only
    // this destructor deletes the manager, so it is called outside the lock.
    KyRelationshipManager* made = nullptr;
    {
        std::lock_guard<std::mutex> hold(relationshipLock_);
        made = relationships_.get();
    }
    if (made != nullptr)
        made->ForgetNode();
    node_.reset();
    // With the node gone no message can make the manager again; its
    // destruction hands the client wrapper to the deleter callback.
    std::unique_ptr<KyRelationshipManager> relationships;
    {
        std::lock_guard<std::mutex> hold(relationshipLock_);
        relationships = std::move(relationships_);
    }
    relationships.reset();
    meters_.reset();
    // After the node: its receive threads may rebuild knob maps until it is gone.
    knobMaps_.reset();
}

int32_t KyNodeLegacy::RegisterOnCallback(tKyNodeCallback callback)
{
    cCallback_.store(callback, std::memory_order_release);
    return 0;
}

int32_t KyNodeLegacy::RegisterOnCallbackV21(tKyNodeCallbackV21 callback)
{
    cCallbackV21_.store(callback, std::memory_order_release);
    return 0;
}

void KyNodeLegacy::RegisterNodeCallback(NodeCallback callback)
{
    std::lock_guard<std::mutex> hold(callbackLock_);
    callback_ = std::move(callback);
}

void KyNodeLegacy::DispatchNodeEvent(int32_t event, const KyNodeEventPayloads& payloads, int32_t& answer)
{
    if (const tKyNodeCallbackV21 v21 = cCallbackV21_.load(std::memory_order_acquire)) {
        DispatchToClient(v21, true, event, payloads, answer);
        return;
    }
    if (const tKyNodeCallback plain = cCallback_.load(std::memory_order_acquire)) {
        DispatchToClient(plain, false, event, payloads, answer);
        return;
    }
    NodeCallback callback;
    {
        std::lock_guard<std::mutex> hold(callbackLock_);
        callback = callback_;
    }
    if (callback)
        callback(*this, event, payloads, answer);
    else
        OnCallback(static_cast<tEVT>(event), payloads[0].data, payloads[1].data, payloads[2].data, answer);
}

void KyNodeLegacy::DispatchToClient(tKyNodeCallback callback, bool v21, int32_t event,
                                    const KyNodeEventPayloads& payloads, int32_t& answer)
{
    // The builder holds the temporary texts until the records are done with.
    KyCallbackArgBuilder builder;
    // Each record is cleared and filled by the builder.
    std::array<tKyCallbackArg, 3> records;
    for (size_t i = 0; i < records.size(); ++i)
        builder.FromNodePayload(records[i], payloads[i], this);
    if (v21) {
        int32_t local = answer;
        callback(GetClientWrapper(), static_cast<tEVT>(event), &records[0], &records[1], &records[2], &local);
        answer = local;
    } else {
        callback(GetClientWrapper(), static_cast<tEVT>(event), &records[0], &records[1], &records[2], &answer);
    }
    // A requested data block: what the client filled in goes back to the
    // node, which copies the bytes before anything else runs.
    for (size_t i = 0; i < records.size(); ++i) {
        if (payloads[i].kind == kPayloadDataBlock && payloads[i].data != nullptr &&
            records[i].kind == kKyArgDataTransfer)
            KyReadBackDataTransfer(records[i], *static_cast<KyNodeDataBlock*>(payloads[i].data));
    }
}

void KyNodeLegacy::OnCallback(tEVT, void*, void*, void*, int32_t&)
{
    KyLogDefaultCallback("void __cdecl KyNodeLegacy::OnCallback(enum tEVT,void *,void *,void *,int &)", this);
}

int32_t KyNodeLegacy::SetPersistenceID(const tString& id)
{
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

int32_t KyNodeLegacy::SetProjectPersistenceID(const tString&)
{
    return 0;
}

int32_t KyNodeLegacy::GetProjectPersistenceID(tString& id)
{
    id.clear();
    return 0;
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
    node_->DoSendNotificationToProcessorNode(kSurfaceDataChangedNotification);
    return 0;
}

int32_t KyNodeLegacy::ChangeVisibility(std::vector<KyCommonLegacy*> released, std::vector<KyCommonLegacy*> acquired)
{
    node_->DoChangeVisibility(VisibilityHandlesOf(released), VisibilityHandlesOf(acquired));
    return 0;
}

int32_t KyNodeLegacy::KyNodeCommand(int32_t code, int32_t a, int32_t b, int32_t& result, void* p, void*)
{
    switch (code) {
        case kCmdUnassignByPeerPersistenceId:
            if (p != nullptr)
                node_->UnassignByPeerPersistenceId(KyApiTextIn(static_cast<const KyStringBuffer*>(p)), false);
            break;
        case kCmdMarkTableAsRange:
            // Sent by its range ends from now on, and loaded without texts.
            if (auto* table = KyApiObject<KyPrimitiveTableLegacy>(p)) {
                table->Record().SetFlag(KyPrimitiveTableRecord::kMakeTexts, false);
                table->Record().SetFlag(KyPrimitiveTableRecord::kRangeDefined, true);
            }
            break;
        case kCmdRemoteCallLock:
            // Non-zero holds back received batches until the client gives
            // the lock back with 0.
            KyBatchSendManager::GetInstance()->HoldExclusive(a != 0);
            break;
        case kCmdEnableHeartbeat:
            node_->EnableHeartbeat(a != 0);
            break;
        case kCmdSetReapTimeout:
            result = static_cast<int32_t>(DOF_KyAppNode::SetReapTimeout(static_cast<uint32_t>(a)));
            break;
        case kCmdBatchSendInterval:
            KyProcessorBatchSender::GetInstance().SetInterval(a);
            break;
        case kCmdSetBankingOffset:
            node_->SetBankingOffset(a, b);
            break;
        case kCmdSendEvent:
            node_->SendEventToAssignedNodes(a, b, 0);
            break;
        case kCmdSendTestEvent:
            if (p != nullptr) {
                // The client's block holds two ints; the message carries
                // three, so it is built here and only the two written back.
                const int32_t values[3] = {a, b, 0};
                auto* pair = static_cast<int32_t*>(p);
                pair[0] = a;
                pair[1] = b;
                node_->SendTestEventToAssignedNodes(values);
            }
            break;
        case kCmdSendEvent54:
            node_->SendEventToAssignedNodes(kForwardedEvent, a, 0);
            break;
        case kCmdSendEvent54Pair:
            node_->SendEventToAssignedNodes(kForwardedEvent, a, b);
            break;
        case kCmdStoreCommandValue:
            commandValue_.store(a);
            break;
        case kCmdPostSettings:
            node_->PostRazevSettings(true);
            break;
        case kCmdPostSettingsOff:
            node_->PostRazevSettings(false);
            break;
        case kCmdClearResult:
            result = 0;
            break;
        default:
            break;
    }
    return 0;
}

int32_t KyNodeLegacy::NodeCommand(uint32_t code, uint32_t a, uint32_t b, uint32_t& result, void* p, void* q)
{
    auto value = static_cast<int32_t>(result);
    const int32_t status =
        KyNodeCommand(static_cast<int32_t>(code), static_cast<int32_t>(a), static_cast<int32_t>(b), value, p, q);
    result = static_cast<uint32_t>(value);
    return status;
}

int32_t KyNodeLegacy::GetMeterInfo(int32_t index, float& a, float& b, float& c)
{
    DOF_RAZEV_Types::OneMeterInfo meter;
    const int32_t status = GetMeterInfo(index, meter);
    a = meter.values[0];
    b = meter.values[1];
    c = meter.values[2];
    return status;
}

int32_t KyNodeLegacy::SetMeterInfo(int32_t index, float a, float b, int32_t c)
{
    DOF_RAZEV_Types::OneMeterInfo meter;
    meter.meterId = index;
    meter.values = {a, b, static_cast<float>(c)};
    return SetMeterInfo(meter, false, false);
}

int32_t KyNodeLegacy::SetMeterInfo(const DOF_RAZEV_Types::OneMeterInfo& meter, bool remote, bool notify)
{
    if (!MeterIndexValid(meter.meterId))
        return kBadMeterIndex;
    const int32_t status =
        meters_->SetMeterInfo(static_cast<uint32_t>(meter.meterId), meter.values[0], meter.values[1], meter.values[2]);
    if (status != 0)
        return status;
    if (!remote) {
        node_->RemoteSetMeterInfo(meter);
    } else if (notify) {
        int32_t index = meter.meterId;
        int32_t answer = 0;
        DispatchNodeEvent(kMeterInfoChangedEvent, {KyNodeEventPayload{kPayloadInt, &index}}, answer);
    }
    return 0;
}

int32_t KyNodeLegacy::GetMeterInfo(int32_t index, DOF_RAZEV_Types::OneMeterInfo& meter)
{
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

bool KyNodeLegacy::HasMeters()
{
    return meters_ && meters_->HasMeters();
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

// No sets yet while the constructor makes the node; they go after it.
void KyNodeLegacy::PackKnobMapSets(int32_t mode, DOF_RAZEV_Types::KnobMapSetTransfer& transfer)
{
    if (knobMaps_ != nullptr)
        knobMaps_->Pack(mode, transfer);
}

void KyNodeLegacy::ReceiveKnobMapSets(const KyReceivedKnobMaps& transfer, const KyKnobMapEventRaiser& raise)
{
    if (knobMaps_ != nullptr)
        KyRebuildKnobMapSets(*knobMaps_, transfer, raise);
}

uint32_t KyNodeLegacy::GetMeterNodeId()
{
    return static_cast<uint32_t>(node_->GetNodeId());
}

int32_t KyNodeLegacy::GetMeterIntegerAttribute(int32_t key)
{
    if (key == kBatchedMeterModeAttribute)
        return GetBatchedMeterMode();
    if (key == kPeerBatchedMeterModeAttribute)
        return GetPeerBatchedMeterMode();
    int32_t value = 0;
    return GetAttribute(static_cast<uint32_t>(key), value) == 0 ? value : 0;
}
