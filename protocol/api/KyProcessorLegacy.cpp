/*
 * Joins a client's processor object to the implementation it owns: control, naming and freezing
 * calls go down to it, while events and value confirmations come up to a registered callback or,
 * failing that, to this object's own handler. It also moves a meter control between nodes'
 * visibility lists when a surface is shown or hidden under one particular layout rule.
 */
#include "protocol/api/KyProcessorLegacy.h"

#include "protocol/model/ImplKyProcessor.h"
#include "protocol/model/KyObjectCallLease.h"
#include "protocol/nodes/DOF_KyAppNode.h"
#include "protocol/nodes/KyAttributes.h"
#include "protocol/nodes/KyNodeAttributeIds.h"

namespace {

constexpr int32_t kVisibilityLayoutRule = 2;

}  // namespace

KyProcessorLegacy::KyProcessorLegacy()
    : KyControlHolderLegacy(kObjectType), m_implementation(std::make_unique<ImplKyProcessor>(this))
{
    // The implementation is made in the initialiser list, so its store exists by the time it is
    // bound here.
    BindAttributeStore(&m_implementation->Attributes());
    GetMembershipList().BindProcessor(this);
    GetMembershipList().BindGroupMember(this);
}

KyProcessorLegacy::~KyProcessorLegacy()
{
    // No call from another node reaches the implementation (and through it
    // this object's callbacks) once the teardown begins.
    m_implementation->CloseToCalls();
    UndoMemberships();
    // Runs in the body because the container that HeldControls returns belongs to the
    // implementation, which is destroyed only after the body ends.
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

int32_t KyProcessorLegacy::GetContainedControls(std::vector<KyContainerControl*>& controls)
{
    return m_implementation->GetContainedControls(controls);
}

int32_t KyProcessorLegacy::Refresh()
{
    return m_implementation->Refresh();
}

int32_t KyProcessorLegacy::SetSimpleFriendlyName(const tString& name)
{
    return m_implementation->SetSimpleFriendlyName(name);
}

int32_t KyProcessorLegacy::SetUserVisibleName(const tString& name)
{
    return m_implementation->SetUserVisibleName(name);
}

int32_t KyProcessorLegacy::SetPersistenceID(const tString& name)
{
    return m_implementation->SetPersistenceID(name);
}

int32_t KyProcessorLegacy::Freeze()
{
    return m_implementation->FreezeWithStatusCheck();
}

int32_t KyProcessorLegacy::Thaw()
{
    return m_implementation->ThawAssignedRemotePeers(true);
}

void KyProcessorLegacy::DispatchProcessorEvent(int32_t event, int32_t number, void* data, int32_t dataKind)
{
    // The payload wraps the caller's pointer without copying the data, and is itself a local, so a
    // handler must not keep a reference to it after returning.
    const KyNodeEventPayload payload{dataKind, data};
    if (!m_processorCallback.Call(event, number, payload))
        OnProcessorCallback(event, number, payload);
}

// The index is passed by reference all the way, so a handler can replace it and the caller sees
// the new value. OnConfirmValue runs only when the registered callback's Call returns false.
void KyProcessorLegacy::ConfirmValue(uint32_t parentId, uint32_t parentIndex, uint32_t primitiveId,
                                     void* clientPrimitive, uint16_t& index)
{
    if (!m_confirmCallback.Call(0, parentId, parentIndex, primitiveId, clientPrimitive, index))
        OnConfirmValue(parentId, parentIndex, primitiveId, clientPrimitive, index);
}

void KyProcessorLegacy::OnSurfaceVisibilityChanged(int32_t value, int32_t previous)
{
    // Starts at 0, which is not the rule wanted, so the method stops here unless the lookup writes
    // 2.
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
    // Only the pair 3 and 2, in either order, goes on: levels 3 and 3, or 2 and 0, change nothing.
    if (!((level == 3 && peerLevel == 2) || (level == 2 && peerLevel == 3)))
        return;
    // Declared at this scope so that it lasts beyond the lookup, until DoChangeVisibility has
    // returned.
    KyObjectCallLease lease;
    KyContainerControl* meter = m_implementation->FindMultiMeterControl(lease);
    if (meter == nullptr)
        return;
    std::vector<KyCommonLegacy*> released;
    // Exactly one list receives the meter. Going from 0 to 1 puts it in acquired and leaves
    // released empty; going from 1 to 0 does the reverse.
    std::vector<KyCommonLegacy*> acquired;
    (value != 0 ? acquired : released).push_back(&meter->ControlClient());
    node->DoChangeVisibility(std::move(released), std::move(acquired));
}

// The container lives in the implementation, so the reference is good only as long as this
// processor.
KyControlContainer& KyProcessorLegacy::HeldControls()
{
    return m_implementation->Controls();
}
