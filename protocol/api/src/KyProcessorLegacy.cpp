#include "protocol/api/KyProcessorLegacy.h"

#include "protocol/api/KyApiCall.h"
#include "protocol/api/KyApiHandle.h"
#include "protocol/api/KyControlLegacy.h"
#include "protocol/api/KyControlMultiMeterLegacy.h"
#include "protocol/api/KyPrimitiveControlLegacy.h"
#include "protocol/core/KyAttributes.h"
#include "protocol/core/KyNodeAttributeIds.h"
#include "protocol/core/KyObjectCallLease.h"
#include "protocol/core/KyStatus.h"
#include "protocol/model/ImplKyControlMultiMeter.h"
#include "protocol/model/ImplKyProcessor.h"
#include "protocol/nodes/DOF_KyAppNode.h"

namespace {

constexpr int32_t kVisibilityLayoutRule = 2;
constexpr const uint8_t* kContainerTags = QLS::kTags<0, 20, 49>;

}  // namespace

KyProcessorLegacy::KyProcessorLegacy() : KyControlHolder(kObjectType, KyObjectSide::kProcessor)
{
    KyApiCall call(KyApiTags::kApi, "%s this = %x", "void __cdecl KyProcessorLegacy::commonConstructor(void)",
                   static_cast<const void*>(this));
    m_implementation = std::make_unique<ImplKyProcessor>(this, *this);
    BindImplementation();
}

KyProcessorLegacy* KyProcessorLegacy::Create(void* clientWrapper) noexcept
{
    return CreateWithWrapper<KyProcessorLegacy>(clientWrapper);
}

KyProcessorLegacy::~KyProcessorLegacy()
{
    KyApiCall call(KyApiTags::kApi, "%s this = %x", "__cdecl KyProcessorLegacy::~KyProcessorLegacy(void)",
                   static_cast<const void*>(this));
    // No call from another node reaches the implementation (and through it
    // this object's callbacks) once the teardown begins.
    m_implementation->CloseToCalls();
    UndoMemberships();
    ReleaseHeldControls();
}

int32_t KyProcessorLegacy::AddControl(KyContainerControl& control)
{
    return m_implementation->AddControl(control);
}

int32_t KyProcessorLegacy::RemoveControl(KyContainerControl& control)
{
    return m_implementation->RemoveControl(control);
}

int32_t KyProcessorLegacy::AddClientControl(KyControlLegacy& control)
{
    KyApiCall call(kContainerTags, "%s this = %x, adding %x, type = %d",
                   "enum tERR __cdecl KyProcessorLegacy::AddControl(class KyControlLegacy &)",
                   static_cast<const void*>(this), KyApiHandle(&control), static_cast<int32_t>(control.GetType()));
    if (!m_implementation)
        return KyStatus::kNoObject;
    return AddControl(control);
}

int32_t KyProcessorLegacy::RemoveClientControl(KyControlLegacy& control)
{
    KyApiCall call(kContainerTags, "%s this = %x, removing %x, type = %d",
                   "enum tERR __cdecl KyProcessorLegacy::RemoveControl(class KyControlLegacy &)",
                   static_cast<const void*>(this), KyApiHandle(&control), static_cast<int32_t>(control.GetType()));
    if (!m_implementation)
        return KyStatus::kNoObject;
    return RemoveControl(control);
}

int32_t KyProcessorLegacy::Refresh()
{
    return m_implementation->Refresh();
}

int32_t KyProcessorLegacy::Freeze()
{
    return m_implementation->FreezeWithStatusCheck();
}

int32_t KyProcessorLegacy::Thaw()
{
    return m_implementation->ThawAssignedRemotePeers(true);
}

int32_t KyProcessorLegacy::GetKyProcessorBrowser(void*& browser, void*& second, int32_t& size)
{
    browser = nullptr;
    second = nullptr;
    size = kBrowserSize;
    return m_implementation ? KyStatus::kNotProvided : KyStatus::kNoObject;
}

void KyProcessorLegacy::ConfirmValue(uint32_t parentId, uint32_t parentIndex, uint32_t primitiveId,
                                     void* clientPrimitive, uint16_t& index)
{
    if (tKyProcessorConfirmValueCallback callback = confirmCallbacks_.Pick()) {
        callback(GetClientWrapper(), 0, parentId, parentIndex, primitiveId, clientPrimitive, &index);
        return;
    }
    if (!m_confirmCallback.Call(0, parentId, parentIndex, primitiveId, clientPrimitive, index))
        OnConfirmValue(parentId, parentIndex, primitiveId, clientPrimitive, index);
}

void KyProcessorLegacy::ConfirmPrimitiveValue(uint32_t parentId, uint32_t parentIndex, uint32_t primitiveId,
                                              KyPrimitiveControlLegacy* primitive, uint16_t& index)
{
    ConfirmValue(parentId, parentIndex, primitiveId, primitive != nullptr ? primitive->GetClientWrapper() : nullptr,
                 index);
}

void KyProcessorLegacy::OnProcessorCallback(int32_t, int32_t, KyNodeEventPayload)
{
    KyLogDefaultCallback("void __cdecl KyProcessorLegacy::OnProcessorCallback(enum tEVT,unsigned int,void *)", this);
}

void KyProcessorLegacy::OnConfirmValue(uint32_t, uint32_t, uint32_t, void*, uint16_t&)
{
    KyLogDefaultCallback(
        "void __cdecl KyProcessorLegacy::OnConfirmValueCallback(unsigned int,unsigned int,unsigned int,unsigned "
        "int,class KyPrimitiveControlLegacy *,unsigned short &)",
        this);
}

void KyProcessorLegacy::OnSurfaceVisibilityChanged(int32_t value, int32_t previous)
{
    int32_t rule = 0;
    m_implementation->GetIntAttribute(KyLayoutMatch::kLayoutRuleKey, rule);
    if (rule != kVisibilityLayoutRule || value == previous)
        return;
    DOF_KyAppNode* node = m_implementation->GetNode();
    if (node == nullptr)
        return;
    int32_t level = 0;
    int32_t peerLevel = 0;
    node->Attributes().GetAttribute(kATR_MeterLevel, level);
    node->Attributes().GetAttribute(kATR_PeerMeterLevel, peerLevel);
    if (!((level == 3 && peerLevel == 2) || (level == 2 && peerLevel == 3)))
        return;
    KyObjectCallLease lease;
    KyContainerControl* meter = m_implementation->FindMultiMeterControl(lease);
    if (meter == nullptr)
        return;
    // The node's local change: its own client hears event 65 and, above
    // level 2, its peers hear the change too.
    DOF_RAZEV_Types::IdPair identity;
    if (auto* multiMeter = dynamic_cast<KyControlMultiMeterLegacy*>(&meter->ControlClient()))
        identity = multiMeter->MultiMeter().GetVisibilityRegistration();
    std::vector<DOF_RAZEV_Types::IdPair> released;
    std::vector<DOF_RAZEV_Types::IdPair> acquired;
    (value != 0 ? acquired : released).push_back(identity);
    node->ProcLocalModifyVisHandlesAndIssueCallbacks(released, acquired, true);
}

ImplKyContainerObject& KyProcessorLegacy::ContainerImplementation()
{
    return *m_implementation;
}
