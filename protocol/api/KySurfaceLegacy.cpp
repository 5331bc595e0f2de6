#include "protocol/api/KySurfaceLegacy.h"

#include "protocol/model/ImplKySurface.h"

KySurfaceLegacy::KySurfaceLegacy()
    : KyControlHolderLegacy(kObjectType), m_implementation(std::make_unique<ImplKySurface>(this))
{
    BindAttributeStore(&m_implementation->Attributes());
    GetMembershipList().BindSurface(this);
    GetMembershipList().BindGroupMember(this);
}

KySurfaceLegacy::~KySurfaceLegacy()
{
    // No call from another node reaches the implementation (and through it
    // this object's callbacks) once the teardown begins.
    m_implementation->CloseToCalls();
    UndoMemberships();
    ReleaseHeldControls();
}

int32_t KySurfaceLegacy::AddControl(KyContainerControl& control)
{
    return m_implementation->AddControl(control);
}

int32_t KySurfaceLegacy::RemoveControl(KyContainerControl& control)
{
    return m_implementation->RemoveControl(control);
}

int32_t KySurfaceLegacy::GetContainedControls(std::vector<KyContainerControl*>& controls)
{
    return m_implementation->GetContainedControls(controls);
}

int32_t KySurfaceLegacy::SetSimpleFriendlyName(const tString& name)
{
    return m_implementation->SetSimpleFriendlyName(name);
}

int32_t KySurfaceLegacy::SetUserVisibleName(const tString& name)
{
    return m_implementation->SetUserVisibleName(name);
}

int32_t KySurfaceLegacy::SetPersistenceID(const tString& name)
{
    return m_implementation->SetPersistenceID(name);
}

int32_t KySurfaceLegacy::Unassign(bool notify)
{
    m_implementation->UnassignAll(notify, false);
    return 0;
}

int32_t KySurfaceLegacy::KySurfaceCommand(int32_t command, int32_t flag)
{
    if (command == kCommandUnassignControls)
        m_implementation->UnassignAll(flag != 0, true);
    return 0;
}

void KySurfaceLegacy::DispatchSurfaceEvent(int32_t event, int32_t number, void* data, int32_t dataKind)
{
    const KyNodeEventPayload payload{dataKind, data};
    if (!m_surfaceCallback.Call(event, number, payload))
        OnSurfaceCallback(event, number, payload);
}

void KySurfaceLegacy::AssignmentCompleted(uint32_t parentId, uint32_t parentIndex, uint32_t primitiveId,
                                          void* clientPrimitive)
{
    if (!m_completionCallback.Call(parentId, parentIndex, primitiveId, clientPrimitive))
        OnAssignmentCompletion(parentId, parentIndex, primitiveId, clientPrimitive);
}

KyControlContainer& KySurfaceLegacy::HeldControls()
{
    return m_implementation->Controls();
}
