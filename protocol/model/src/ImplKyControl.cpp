#include "protocol/model/ImplKyControl.h"

#include <algorithm>
#include <sstream>
#include <string>

#include "platform/KyOptionalLock.h"
#include "platform/KyStringBuilders.h"
#include "platform/QLSLog.h"
#include "protocol/core/KyAttributes.h"
#include "protocol/core/KyPersistencePath.h"
#include "protocol/core/KyStatus.h"
#include "protocol/core/RazevHandleTable.h"
#include "protocol/model/ImplKyPrimitiveControl.h"
#include "protocol/model/ImplKyProcessor.h"
#include "protocol/model/ImplKySurface.h"
#include "protocol/model/KyControlClient.h"
#include "protocol/model/KyProcessorClient.h"
#include "protocol/model/KySurfaceClient.h"
#include "protocol/nodes/DOF_KyAppNode.h"
#include "protocol/nodes/KyFreezePasses.h"
#include "protocol/nodes/KyNoRefresh.h"

using namespace DOF_RAZEV_Types;

namespace {

// The TUID of the store read as a decimal number; 0 unless it starts with
// digits.
uint32_t DecimalTUID(KyAttributes& attributes)
{
    tString text;
    if (attributes.GetAttribute(ImplKyControl::kAttrTUID, text) != 0)
        return 0;
    std::istringstream in(KyNarrowFromWString(text));
    uint32_t number = 0;
    if (!(in >> number))
        return 0;
    return number;
}

// True while handle still names object in the handle table.
bool Names(KyObjectHandle handle, const ImplKyObject* object)
{
    if (object == nullptr)
        return false;
    ImplKyObject* found = nullptr;
    return RazevHandleTable::Lookup(handle, found) == 0 && found == object;
}

// The parent a handle names, leased; null (and no lease) for no handle, a
// closing parent or an object of another kind.
template <class Parent>
Parent* LeaseParent(KyObjectHandle handle, KyObjectCallLease& lease)
{
    if (handle.index <= 0)
        return nullptr;
    if (RazevHandleTable::LeaseForCall(handle, lease) != 0 || !lease)
        return nullptr;
    auto* parent = dynamic_cast<Parent*>(lease.Get());
    if (parent == nullptr)
        lease.Release();
    return parent;
}

}  // namespace

ImplKyControl::ImplKyControl(KyControlLegacy* clientControl, KyControlClient* client)
    : ImplKyObject(kObjectAttributeFlags), m_clientControl(clientControl), m_client(client)
{
    OwnAttributeStore();
    Attributes().SetAttribute(kAttrObjectType, kObjectType, 0u);
    Attributes().SetAttribute(kAttrSurfaceControlVisible, 0, 0u);
    m_tuidNumber = DecimalTUID(Attributes());
}

ImplKyControl::~ImplKyControl()
{
    CloseToCalls();
    SetState(kStateDestroying);
    if (!m_frozen) {
        m_frozen = true;
        if (m_parentProcessor != nullptr)
            SendControlEvent(kEVT_Frozen, 0, 0);
    }
    LeaveSurfaceBatches();
    Release();
    ReleaseMembers();
    if (m_array != nullptr)
        m_array->ClearMembers();
    SetState(kStateDestroyed);
}

void ImplKyControl::InitializeKind(tCTL type, const tString& typeName)
{
    Attributes().SetSpecificID(static_cast<uint32_t>(type));
    Attributes().SetInstanceNumber(kObjectType);
    Attributes().SetSimpleFriendlyName(typeName, 0u);
    Attributes().SetAttribute(kAttrSpecificType, static_cast<int32_t>(type), 0u);
    SetIdentifyingControlType(type);
    Attributes().SetAttribute(kAttrObjectIsValid, 1, 0u);
}

// ---- Life cycle and identity ----

void ImplKyControl::Release()
{
    if (m_released)
        return;
    m_released = true;
    if (m_parentSurface != nullptr)
        UnassignThisRemoteSurfaceControl();
    if (m_parentProcessor != nullptr && !IsDetachSuppressed())
        DetachFromAssignedPeers(true);
    // The primitives belong to their client objects, which may outlive
    // this control.
    for (KyControlPrimitive& primitive : m_primitives)
        primitive.implementation->SetOwnerControl(nullptr);
    m_primitives.clear();
}

void ImplKyControl::SetId(uint32_t id)
{
    m_controlId = id;
    for (KyControlPrimitive& primitive : m_primitives)
        primitive.implementation->SetParentID(id);
    ForEachMember([id](KyControlMember& member) { member.control->SetId(id); });
}

int32_t ImplKyControl::GetId(uint32_t& id)
{
    id = m_controlId;
    return 0;
}

void ImplKyControl::SetParentProcessor(ImplKyProcessor* implementation)
{
    KyProcessorLegacy* processor = implementation != nullptr ? implementation->Owner() : nullptr;
    m_parentProcessor = processor;
    m_processorImpl = implementation;
    StoreParentProcessorHandle(implementation != nullptr ? implementation->GetRemoteHandle() : KyObjectHandle{});
    m_acceptsPrimitiveOperations = true;
    for (KyControlPrimitive& primitive : m_primitives)
        primitive.implementation->SetProcessorSide(true);
    ForEachMember([processor](KyControlMember& member) {
        if (KyControlClient* client = member.control->Client())
            client->SetParentProcessor(processor);
    });
}

void ImplKyControl::SetParentSurface(ImplKySurface* implementation)
{
    KySurfaceLegacy* surface = implementation != nullptr ? implementation->Owner() : nullptr;
    m_parentSurface = surface;
    m_surfaceImpl = implementation;
    StoreParentSurfaceHandle(implementation != nullptr ? implementation->GetRemoteHandle() : KyObjectHandle{});
    for (KyControlPrimitive& primitive : m_primitives)
        primitive.implementation->SetProcessorSide(false);
    ForEachMember([surface](KyControlMember& member) {
        if (KyControlClient* client = member.control->Client())
            client->SetParentSurface(surface);
    });
}

ImplKyObject* ImplKyControl::GetOwningObject()
{
    if (m_containingArray != nullptr)
        return m_containingArray;
    if (m_parentKnobCell != nullptr)
        return m_parentKnobCell;
    if (ImplKyProcessor* processor = GetProcessorImplementation())
        return processor;
    return GetSurfaceImplementation();
}

KyProcessorLegacy* ImplKyControl::GetParentProcessorObject()
{
    return GetProcessorImplementation() != nullptr ? m_parentProcessor.load() : nullptr;
}

KySurfaceLegacy* ImplKyControl::GetParentSurfaceObject()
{
    return GetSurfaceImplementation() != nullptr ? m_parentSurface.load() : nullptr;
}

KyProcessorClient* ImplKyControl::GetParentProcessorClient()
{
    ImplKyProcessor* processor = GetProcessorImplementation();
    return processor != nullptr ? &processor->Client() : nullptr;
}

KySurfaceClient* ImplKyControl::GetParentSurfaceClient()
{
    ImplKySurface* surface = GetSurfaceImplementation();
    return surface != nullptr ? &surface->Client() : nullptr;
}

ImplKyProcessor* ImplKyControl::GetProcessorImplementation()
{
    ImplKyProcessor* implementation = m_processorImpl.load();
    return Names(GetParentProcessorHandle(), implementation) ? implementation : nullptr;
}

ImplKySurface* ImplKyControl::GetSurfaceImplementation()
{
    ImplKySurface* implementation = m_surfaceImpl.load();
    return Names(GetParentSurfaceHandle(), implementation) ? implementation : nullptr;
}

KyProcessorClient* ImplKyControl::LeaseParentProcessor(KyObjectCallLease& lease)
{
    ImplKyProcessor* processor = LeaseParent<ImplKyProcessor>(GetParentProcessorHandle(), lease);
    return processor != nullptr ? &processor->Client() : nullptr;
}

KySurfaceClient* ImplKyControl::LeaseParentSurface(KyObjectCallLease& lease)
{
    ImplKySurface* surface = LeaseParent<ImplKySurface>(GetParentSurfaceHandle(), lease);
    return surface != nullptr ? &surface->Client() : nullptr;
}

// ---- Primitives ----

void ImplKyControl::ReservePrimitives(size_t count)
{
    m_primitives.reserve(count);
}

int32_t ImplKyControl::AddPrimitiveControl(KyPrimitiveControlLegacy* primitive, ImplKyPrimitiveControl* implementation)
{
    if (IsControlArray())
        return KyStatus::kIsArray;
    if (primitive == nullptr || implementation == nullptr)
        return KyStatus::kTargetMissing;
    uint32_t id = 0;
    if (m_client != nullptr)
        m_client->GetPrimitiveId(*primitive, id);
    const bool shadowed = FindPrimitiveEntry(id) != nullptr;
    m_primitives.push_back({primitive, implementation, static_cast<uint16_t>(id), shadowed, 0});
    if (m_parentSurface != nullptr)
        implementation->SetProcessorSide(false);
    if (m_parentProcessor != nullptr)
        implementation->SetProcessorSide(true);
    implementation->SetOwnerControl(this);
    implementation->SetBatchControlId(m_tuidNumber);
    return 0;
}

int32_t ImplKyControl::GetPrimitive(uint32_t id, KyPrimitiveControlLegacy*& primitive)
{
    for (KyControlPrimitive& entry : m_primitives) {
        uint32_t candidate = 0;
        if (m_client != nullptr)
            m_client->GetPrimitiveId(*entry.client, candidate);
        if (candidate == id) {
            primitive = entry.client;
            return 0;
        }
    }
    return KyStatus::kNotFound;
}

int32_t ImplKyControl::GetContainedPrimitives(std::vector<KyPrimitiveControlLegacy*>& primitives)
{
    primitives.clear();
    if (IsControlArray())
        return KyStatus::kIsArray;
    for (KyControlPrimitive& entry : m_primitives)
        primitives.push_back(entry.client);
    return 0;
}

void ImplKyControl::LeaveSurfaceBatches()
{
    for (KyControlPrimitive& entry : m_primitives)
        entry.implementation->LeaveSurfaceBatch();
}

void ImplKyControl::EndSurfaceBatches()
{
    CloseToCalls();
    for (KyControlPrimitive& entry : m_primitives)
        entry.implementation->ForgetSurfaceBatching();
}

void ImplKyControl::DisableStateChangeCallbacks(bool off)
{
    for (KyControlPrimitive& entry : m_primitives)
        entry.implementation->DisableStateChangeCallbacks(off);
}

void ImplKyControl::ForgetPrimitive(const ImplKyPrimitiveControl* primitive)
{
    std::erase_if(m_primitives,
                  [primitive](const KyControlPrimitive& entry) { return entry.implementation == primitive; });
}

KyControlPrimitiveEntry* ImplKyControl::FindPrimitiveEntry(uint32_t id)
{
    for (KyControlPrimitive& entry : m_primitives) {
        if (entry.id == id && !entry.shadowed)
            return &entry;
    }
    return nullptr;
}

std::vector<KyControlPrimitive*> ImplKyControl::PrimitivesById()
{
    std::vector<KyControlPrimitive*> found;
    found.reserve(m_primitives.size());
    for (KyControlPrimitive& entry : m_primitives) {
        if (!entry.shadowed)
            found.push_back(&entry);
    }
    std::sort(found.begin(), found.end(),
              [](const KyControlPrimitive* a, const KyControlPrimitive* b) { return a->id < b->id; });
    return found;
}

// ---- Names ----

const ImplKyControl::NameFamily ImplKyControl::kPersistenceNames{kAttrSimplePersistenceID, kAttrFullPersistenceID,
                                                                 &ImplKyControl::m_persistenceIdPrefix,
                                                                 &ImplKyControl::SetPersistenceIDPrefix};
const ImplKyControl::NameFamily ImplKyControl::kUserVisibleNames{kAttrSimpleUserVisibleName, kAttrFullUserVisibleName,
                                                                 &ImplKyControl::m_userVisibleNamePrefix,
                                                                 &ImplKyControl::SetUserVisibleNamePrefix};

void ImplKyControl::StoreFullName(const NameFamily& family)
{
    tString simple;
    Attributes().GetAttribute(family.simpleKey, simple);
    tString full = this->*family.prefix;
    BuildPrefixedName(full, simple);
    Attributes().SetAttribute(family.fullKey, full, 0u);
    ForEachMember([&](KyControlMember& member) { (member.control->*family.passOn)(full); });
}

int32_t ImplKyControl::SetPersistenceID(const tString& name)
{
    Attributes().SetAttribute(kAttrSimplePersistenceID, name, 0u);
    StoreFullName(kPersistenceNames);
    return 0;
}

int32_t ImplKyControl::SetUserVisibleName(const tString& name)
{
    Attributes().SetAttribute(kAttrSimpleUserVisibleName, name, 0u);
    StoreFullName(kUserVisibleNames);
    return 0;
}

void ImplKyControl::SetPersistenceIDPrefix(const tString& prefix)
{
    m_persistenceIdPrefix = prefix;
    StoreFullName(kPersistenceNames);
}

void ImplKyControl::SetUserVisibleNamePrefix(const tString& prefix)
{
    m_userVisibleNamePrefix = prefix;
    StoreFullName(kUserVisibleNames);
}

bool ImplKyControl::FindByPersistencePath(const std::vector<tString>& components, size_t position)
{
    if (position + 1 >= components.size())
        return false;
    return m_array != nullptr && m_array->FindMemberPrimitive(components, position);
}

// ---- Freezing, thawing and refreshing ----

void ImplKyControl::RaiseFrozenOnSurface(const char* where)
{
    QLS::Log(QLS::kTags<QLS::kChatty>,
             "surf->OnControlCallback( kEVT_Frozen, (%s) ) ky ctl: 0x%x, impl ctl: 0x%x, ctl member id: %d", where,
             static_cast<uint32_t>(reinterpret_cast<uintptr_t>(m_clientControl)),
             static_cast<uint32_t>(reinterpret_cast<uintptr_t>(this)), m_memberId);
    RaiseOnSurface(kEVT_Frozen, nullptr, kDataNone);
}

void ImplKyControl::RaiseThawedOnSurface()
{
    QLS::Log(QLS::kTags<QLS::kChatty>,
             "surf->OnControlCallback( kEVT_Thawed, (QuickThawAllContainedItems) ) ky ctl: 0x%x, impl ctl: 0x%x, ctl "
             "member id: %d",
             static_cast<uint32_t>(reinterpret_cast<uintptr_t>(m_clientControl)),
             static_cast<uint32_t>(reinterpret_cast<uintptr_t>(this)), m_memberId);
    RaiseOnSurface(kEVT_Thawed, nullptr, kDataNone);
}

void ImplKyControl::QuickFreeze(bool tellClient)
{
    if (m_frozen)
        return;
    m_frozen = true;
    if (tellClient && m_parentSurface != nullptr)
        RaiseFrozenOnSurface("QuickFreezeAllContainedItems");
}

void ImplKyControl::QuickThaw(bool tellClient)
{
    if (!m_frozen)
        return;
    m_frozen = false;
    if (tellClient && m_parentSurface != nullptr)
        RaiseThawedOnSurface();
}

int32_t ImplKyControl::FreezeForPeers(bool tellPeers)
{
    if (m_frozen)
        return 0;
    m_frozen = true;
    if (m_parentProcessor != nullptr && tellPeers)
        SendControlEvent(kEVT_Frozen, 0, 0);
    return 0;
}

int32_t ImplKyControl::Refresh()
{
    if (m_parentProcessor != nullptr && !KyNoRefresh())
        SendControlEvent(kEVT_Refreshed, 0, 0);
    return 0;
}

int32_t ImplKyControl::Thaw()
{
    if (!m_frozen)
        return 0;
    if (m_parentProcessor != nullptr)
        SendControlEvent(kEVT_Thawed, 0, 0);
    m_frozen = false;
    return 0;
}

int32_t ImplKyControl::FreezeWithStatusCheck()
{
    if (m_frozen)
        return 0;
    tString name;
    Attributes().GetAttribute(kAttrSimplePersistenceID, name);
    m_frozen = true;
    KyPeerList peers;
    GetPeers(peers);
    const uint32_t ownNodeId = GetNodeId();
    DOF_KyAppNode* node = GetNode();
    if (ownNodeId == 0 || node == nullptr || peers.Count() == 0)
        return 0;
    std::vector<tRemoteHandleSpec> surfaceControls;
    for (size_t i = 0; i < peers.Count(); ++i) {
        tRemoteHandleSpec spec;
        if (peers.GetPeerSpec(i, spec, true) != 0 || spec.nodeId == 0 || spec.objectKeyA == 0) {
            QLS::Log(QLS::kTags<QLS::kInfo>,
                     "RAZEV: %S (%X) Control::FreezeWithStatusCheck() - Remote Control Handle Null", name, ownNodeId);
            continue;
        }
        surfaceControls.push_back(spec);
    }
    // A surface control that keeps answering "not ready" (or has no surface
    // to ask, and so can never answer ready) is given up after the node
    // freeze's time; the control goes on frozen without it.
    const KyFreezeOutcome outcome = KyRunFreezePasses(surfaceControls.size(), [&](size_t i) {
        int32_t answer = 1;
        node->RemoteViaNodeControlFreezeControl(surfaceControls[i], answer);
        QLS::Log(QLS::kTags<QLS::kInfo>, "RAZEV: %S (%X) Control::FreezeWithStatusCheck() - %s", name, ownNodeId,
                 answer != 0 ? "Surface Control Ready" : "Surface Control Not Ready");
        return answer != 0 ? static_cast<int32_t>(kFreeze_Frozen) : static_cast<int32_t>(kFreeze_Pending);
    });
    for (size_t i = 0; i < surfaceControls.size(); ++i) {
        if (outcome.gaveUp[i]) {
            QLS::Log(QLS::kTags<QLS::kWarning>,
                     "RAZEV: %S (%X) Control::FreezeWithStatusCheck() - surface control 0x%x:%d:%d never answered "
                     "ready, frozen without it",
                     name, ownNodeId, surfaceControls[i].nodeId, surfaceControls[i].objectKeyA,
                     surfaceControls[i].objectKeyB);
        }
    }
    return 0;
}

int32_t ImplKyControl::FreezeControl(int32_t& ready)
{
    ready = 0;
    if (GetParentSurfaceObject() == nullptr)
        return 0;
    int32_t answer = 1;
    QLS::Log(QLS::kTags<QLS::kChatty>,
             "surf->OnControlCallback( kEVT_Frozen, ... ) ky ctl: 0x%x, impl ctl: 0x%x, ctl member id: %d",
             static_cast<uint32_t>(reinterpret_cast<uintptr_t>(m_clientControl)),
             static_cast<uint32_t>(reinterpret_cast<uintptr_t>(this)), m_memberId);
    RaiseOnSurface(kEVT_Frozen, &answer, kDataAnswerWord);
    ready = answer;
    if (answer == 1)
        m_frozen = true;
    return 0;
}

int32_t ImplKyControl::ThawControlRoundTrip(int32_t&)
{
    return 0;
}

void ImplKyControl::ThawControlOneWay() {}

// ---- Base slots ----

ImplKyObject* ImplKyControl::GetParentProcessor()
{
    return GetProcessorImplementation();
}

ImplKyObject* ImplKyControl::GetParentSurface()
{
    return GetSurfaceImplementation();
}

void ImplKyControl::ResolveNodeId()
{
    ResolveNode();
}

void ImplKyControl::ResolveNode()
{
    ImplKyObject* parent = GetProcessorImplementation();
    if (parent == nullptr)
        parent = GetSurfaceImplementation();
    if (parent == nullptr)
        return;
    DOF_KyAppNode* node = parent->GetNode();
    const uint32_t nodeId = parent->GetNodeId();
    if (node != nullptr || nodeId != 0)
        SetNode(node, nodeId);
}

void ImplKyControl::OnNodeChanged(DOF_KyAppNode* node, uint32_t nodeId)
{
    ImplKyObject::OnNodeChanged(node, nodeId);
    // Only arrays have members; a plain control takes no lock here (the
    // handle table's check may resolve a node under the table's lock).
    if (!IsControlArray())
        return;
    ForEachMember([node, nodeId](KyControlMember& member) { member.control->SetNode(node, nodeId); });
}

KyLock* ImplKyControl::GetObjectLock()
{
    if (ImplKyProcessor* processor = GetProcessorImplementation())
        return processor->GetContainerLock();
    if (ImplKySurface* surface = GetSurfaceImplementation())
        return surface->GetContainerLock();
    return nullptr;
}

// ---- Queries ----

int32_t ImplKyControl::GetBasicControlInfo(BasicControlInfoW_WN& info)
{
    int32_t type = kNoControlType;
    if (m_client != nullptr)
        m_client->GetControlType(type);
    info.controlType = type;
    {
        KyOptionalLock hold(GetObjectLock());
        info.containedControlCount = static_cast<int32_t>(m_array != nullptr ? m_array->MemberCountLocked() : 0);
        info.containedPrimitiveCount = static_cast<int32_t>(m_primitives.size());
        info.isControlArray = IsControlArray() ? 1 : 0;
        info.nodeId = static_cast<int32_t>(GetNodeId());
        const KyObjectHandle handle = GetRemoteHandle();
        info.objectKeyA = handle.index;
        info.objectKeyB = handle.serial;
        info.zero = {0, 0};
        info.controlId = static_cast<int32_t>(m_controlId);
        info.memberId = m_memberId;
        info.textAttribute35.clear();
        info.textAttribute36.clear();
        Attributes().GetAttribute(kAttrLayoutName0, info.textAttribute35);
        Attributes().GetAttribute(kAttrLayoutName1, info.textAttribute36);
        bool hasPeer = false;
        int32_t peerId = 0;
        GetHasPeer(hasPeer, peerId);
        info.hasPeer = hasPeer ? 1 : 0;
        info.peerId = peerId;
        info.isPeer = m_memberId >= kFirstPeerId ? 1 : 0;
        info.peerIndex = info.isPeer != 0 ? m_peerOfMemberId : 0;
        info.hasChild = m_hasChild ? 1 : 0;
    }
    return KyStatus::kNotProvided;
}

int32_t ImplKyControl::GetBaseData(OneKyControlBasicData& data)
{
    data.controlId = static_cast<int32_t>(m_controlId);
    data.memberId = m_memberId;
    data.controlTypeAttribute = GetSpecificObjectType();
    data.peerId = m_peerMemberId >= kFirstPeerId ? m_peerMemberId : -1;
    data.peerIndex = m_memberId >= kFirstPeerId ? m_peerOfMemberId : 0;
    data.isControlArray = IsControlArray();
    data.isPeer = m_memberId >= kFirstPeerId;
    data.hasPeer = m_peerMemberId >= kFirstPeerId;
    data.hasChild = m_hasChild;
    return 0;
}

int32_t ImplKyControl::GetIsControlArray(int32_t& answer)
{
    answer = IsControlArray() ? 1 : 0;
    return 0;
}

int32_t ImplKyControl::GetControlType(int32_t& answer)
{
    answer = GetSpecificObjectType();
    return 0;
}

int32_t ImplKyControl::GetContainedPrimitiveControlCount(int32_t& count)
{
    count = static_cast<int32_t>(m_primitives.size());
    return 0;
}

int32_t ImplKyControl::GetAllAttributesForAllContainedPrimitiveControlsW(
    std::vector<AllAttributesForOneObjectW>& objects)
{
    // One record per primitive in id order, each naming its id: a kind's ids
    // need not run without gaps (the knob's last one is 14).
    const std::vector<KyControlPrimitive*> byId = PrimitivesById();
    objects.resize(byId.size());
    size_t place = 0;
    for (const KyControlPrimitive* entry : byId) {
        AllAttributesForOneObjectW& object = objects[place++];
        object.objectIndex = static_cast<int32_t>(entry->id);
        object.attributes.clear();
        entry->implementation->Attributes().RemoteGetAllAttributesForOneObjectW(object.attributes);
    }
    return 0;
}

int32_t ImplKyControl::GetAttributeForContainedPrimitiveControlW(int32_t id, OneFullAttributeW&)
{
    // The lookup is made, but the record is never filled: the answer is
    // "not found" whatever it finds.
    (void)FindPrimitiveEntry(static_cast<uint32_t>(id));
    return KyStatus::kNotFound;
}

int32_t ImplKyControl::GetAssignedMemberControlID(int32_t& memberId)
{
    memberId = m_memberId;
    return 0;
}

// ---- Kind hooks ----

int32_t ImplKyControl::GetKindState(PrimitiveSpecialSettings& state)
{
    state = PrimitiveSpecialSettings{};
    return 0;
}

void ImplKyControl::SetKindState(const PrimitiveSpecialSettings&) {}

int32_t ImplKyControl::OnControlEvent(const ControlSendDataW_WN&)
{
    return 0;
}

// ---- Client events ----

void ImplKyControl::RaiseOnSurface(int32_t event, void* data, int32_t dataKind)
{
    KyObjectCallLease lease;
    if (KySurfaceClient* surface = LeaseParentSurface(lease))
        surface->DispatchControlEvent(event, CallbackKind(), CallbackId(), CallbackMember(), m_client, data, dataKind);
}

void ImplKyControl::RaiseOnProcessor(int32_t event, void* data, int32_t dataKind)
{
    KyObjectCallLease lease;
    if (KyProcessorClient* processor = LeaseParentProcessor(lease))
        processor->DispatchControlEvent(event, CallbackKind(), CallbackId(), CallbackMember(), m_client, data,
                                        dataKind);
}

// ---- Assignment helpers and slots (the assignment part's) ----

DOF_KyAppNode* ImplKyControl::OwningNode()
{
    if (GetNodeId() == 0 || GetNode() == nullptr)
        ResolveNodeId();
    return GetNodeId() != 0 ? GetNode() : nullptr;
}

tRemoteHandleSpec ImplKyControl::PeerHandle(const tRemoteHandleSpec& peer)
{
    tRemoteHandleSpec spec = peer;
    spec.reserved[KyRemoteHandle::kRequesterWord] = static_cast<int32_t>(GetNodeId());
    return spec;
}

int32_t ImplKyControl::ClientControlType()
{
    int32_t type = kNoControlType;
    if (m_client != nullptr)
        m_client->GetControlType(type);
    return type;
}

int32_t ImplKyControl::UnassignByFullPersistenceIDW(const tString&, bool)
{
    return KyStatus::kTargetMissing;
}

int32_t ImplKyControl::AnswerAssignToPeerControl2(const tRemoteHandleSpec& requester,
                                                  const OneKyControlEntryW_WN& control,
                                                  OneProcessorSideControlFullAssignDataW3_WN& data)
{
    return AnswerAssignRequest(requester, control, data);
}

int32_t ImplKyControl::ApplyFullAssignment(const tRemoteHandleSpec& requester, int32_t flag,
                                           std::vector<OneControlAssignmentReplyW>& replies, int32_t,
                                           const tString& requesterPersistenceId,
                                           const std::vector<uint8_t>& attributeBlob,
                                           const std::vector<tOnePrimitveAssignmentData>& primitives,
                                           tString& ownPersistenceId)
{
    return TakePushedAssignment(requester, flag, replies, requesterPersistenceId, attributeBlob, primitives,
                                ownPersistenceId);
}

int32_t ImplKyControl::DoFullAssignToAllPrimitivesW(const tRemoteHandleSpec& requester, int32_t flag,
                                                    std::vector<OneControlAssignmentDataW>& assignments,
                                                    std::vector<OneControlAssignmentReplyW>& replies, int32_t,
                                                    const tString& requesterPersistenceId,
                                                    std::vector<AllAttributesForOneObjectW>& objects,
                                                    std::vector<OneFullAttributeW>& attributes,
                                                    tString& ownPersistenceId)
{
    return TakePrimitiveAssignments(requester, flag, assignments, replies, requesterPersistenceId, objects, attributes,
                                    ownPersistenceId);
}

int32_t ImplKyControl::UnassignThisRemoteSurfaceControl(const tRemoteHandleSpec& surfaceControl)
{
    return ForgetSurfacePeer(surfaceControl);
}

int32_t ImplKyControl::Unassign(const tRemoteHandleSpec& requester, bool notify)
{
    return UnassignFromPeer(requester, notify);
}
