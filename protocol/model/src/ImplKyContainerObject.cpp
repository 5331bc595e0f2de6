#include "protocol/model/ImplKyContainerObject.h"

#include "protocol/core/KyAttributes.h"
#include "protocol/model/KyAttributeRelay.h"
#include "protocol/nodes/DOF_KyAppNode.h"
#include "protocol/nodes/KyNodeClient.h"

ImplKyContainerObject::ImplKyContainerObject(int32_t objectType, const std::string& lockName)
    : ImplKyObject(kObjectAttributeFlags), m_controls(lockName), m_names(Attributes())
{
    OwnAttributeStore();
    Attributes().SetAttribute(kATR_RazevObjectType, objectType, 0u);
    Attributes().SetAttribute(kATR_SurfaceIsVisible, 0, 0u);
}

ImplKyContainerObject::~ImplKyContainerObject()
{
    CloseToCalls();
    SetState(kStateDestroying);
    m_controls.Clear();
}

int32_t ImplKyContainerObject::SetSimpleFriendlyName(const tString& name)
{
    KyScopedLock hold(m_controls.Lock());
    m_names.SetSimpleName(KyNameFamily::kFriendly, name);
    return 0;
}

int32_t ImplKyContainerObject::SetUserVisibleName(const tString& name)
{
    KyScopedLock hold(m_controls.Lock());
    PassNameToControls(KyNameFamily::kUserVisible, m_names.SetSimpleName(KyNameFamily::kUserVisible, name));
    return 0;
}

int32_t ImplKyContainerObject::SetPersistenceID(const tString& name)
{
    KyScopedLock hold(m_controls.Lock());
    PassNameToControls(KyNameFamily::kPersistence, m_names.SetSimpleName(KyNameFamily::kPersistence, name));
    return 0;
}

void ImplKyContainerObject::SetNodePersistencePrefix(const tString& prefix)
{
    KyScopedLock hold(m_controls.Lock());
    PassNameToControls(KyNameFamily::kPersistence, m_names.SetPrefix(KyNameFamily::kPersistence, prefix));
}

void ImplKyContainerObject::SetNodeFriendlyNamePrefix(const tString& prefix)
{
    KyScopedLock hold(m_controls.Lock());
    m_names.SetPrefix(KyNameFamily::kFriendly, prefix);
}

void ImplKyContainerObject::SetNodeInternalNamePrefix(const tString& prefix)
{
    KyScopedLock hold(m_controls.Lock());
    m_names.SetPrefix(KyNameFamily::kInternal, prefix);
}

void ImplKyContainerObject::SetNodeUserVisibleNamePrefix(const tString& prefix)
{
    KyScopedLock hold(m_controls.Lock());
    PassNameToControls(KyNameFamily::kUserVisible, m_names.SetPrefix(KyNameFamily::kUserVisible, prefix));
}

void ImplKyContainerObject::PassNameToControls(KyNameFamily family, const tString& full)
{
    m_controls.ForEach([&](KyContainerControl& control) {
        if (family == KyNameFamily::kPersistence)
            control.SetPersistenceIDPrefix(full);
        else
            control.SetUserVisibleNamePrefix(full);
    });
}

int32_t ImplKyContainerObject::GetContainedControls(std::vector<KyContainerControl*>& controls)
{
    m_controls.Controls(controls);
    return 0;
}

int32_t ImplKyContainerObject::CountControls(int32_t& count)
{
    count = static_cast<int32_t>(m_controls.Count());
    return 0;
}

int32_t ImplKyContainerObject::ControlHandleAt(int32_t index, tRemoteHandleSpec& control)
{
    return m_controls.HandleAt(index, control);
}

int32_t ImplKyContainerObject::DescribeControls(std::vector<DOF_RAZEV_Types::OneKyControlEntryW_WN>& controls)
{
    m_controls.Describe(controls);
    return 0;
}

void ImplKyContainerObject::ResolveNodeId()
{
    if (DOF_KyAppNode* node = GetNode())
        SetNode(node, static_cast<uint32_t>(node->GetNodeId()));
}

void ImplKyContainerObject::OnNodeChanged(DOF_KyAppNode* node, uint32_t nodeId)
{
    ImplKyObject::OnNodeChanged(node, nodeId);
    m_controls.ForEach([&](KyContainerControl& control) { control.ControlImplementation().SetNode(node, nodeId); });
}

std::unique_ptr<KyContainedControl> ImplKyContainerObject::PrepareControl(KyContainerControl& control)
{
    ImplKyObject& implementation = control.ControlImplementation();
    if (DOF_KyAppNode* node = GetNode())
        implementation.AttachNode(node, GetNodeId());
    tString persistenceId;
    tString userVisibleName;
    GetStringAttributeW(kATR_FullPersistenceID, persistenceId);
    GetStringAttributeW(kATR_FullUserVisibleName, userVisibleName);
    control.SetPersistenceIDPrefix(persistenceId);
    control.SetUserVisibleNamePrefix(userVisibleName);
    auto entry = std::make_unique<KyContainedControl>();
    entry->control = &control;
    entry->handle = implementation.GetRemoteHandle();
    return entry;
}

void ImplKyContainerObject::RaiseAttributeChange(const DOF_RAZEV_Types::ControlSendDataW_WN& data, int32_t receiver,
                                                 const char* callback, const char* kind, KyHolderClient& client,
                                                 bool hasClient)
{
    if (data.ints[0] != receiver)
        return;
    AttributeChangeData change = KyAttributeRelay::Decode(data);
    if (!KyAttributeRelay::Apply(Attributes(), change, m_controls.Lock()))
        return;
    KyAttributeRelay::LogRaised(callback, kind, change, static_cast<uint32_t>(GetRemoteHandle().index));
    if (hasClient)
        client.DispatchHolderEvent(static_cast<int32_t>(change.changeKind), 0, &change, kPayloadAttributeChange);
}
