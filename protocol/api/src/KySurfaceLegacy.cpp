#include "protocol/api/KySurfaceLegacy.h"

#include <vector>

#include "KyApiPointerList.h"
#include "protocol/api/KyApiCall.h"
#include "protocol/api/KyApiHandle.h"
#include "protocol/api/KyControlLegacy.h"
#include "protocol/api/KyPrimitiveControlLegacy.h"
#include "protocol/core/KyStatus.h"
#include "protocol/model/ImplKySurface.h"

KySurfaceLegacy::KySurfaceLegacy() : KyControlHolder(kObjectType, KyObjectSide::kSurface)
{
    KyApiCall call(KyApiTags::kApi, "%s this = %x", "void __cdecl KySurfaceLegacy::commonConstructor(void)",
                   static_cast<const void*>(this));
    m_implementation = std::make_unique<ImplKySurface>(this, *this);
    BindImplementation();
}

KySurfaceLegacy* KySurfaceLegacy::Create(void* clientWrapper) noexcept
{
    return CreateWithWrapper<KySurfaceLegacy>(clientWrapper);
}

KySurfaceLegacy::~KySurfaceLegacy()
{
    KyApiCall call(KyApiTags::kApi, "%s this = %x", "__cdecl KySurfaceLegacy::~KySurfaceLegacy(void)",
                   static_cast<const void*>(this));
    // Its controls stay with the client: they no longer name this surface
    // as their parent, so nothing they do later reaches it.
    std::vector<KyContainerControl*> controls;
    HeldControls().Controls(controls);
    std::erase_if(controls, [this](KyContainerControl* control) {
        return control->ControlImplementation().GetParentSurface() != m_implementation.get();
    });
    // No call from another node, and no control event a receive thread
    // raises, reaches the implementation (and through it this object's
    // callbacks) once the teardown begins; the ones under way on other
    // threads end first. Only then do the controls let go of it.
    m_implementation->CloseToCalls();
    for (KyContainerControl* control : controls)
        control->SetParentSurface(nullptr);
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

int32_t KySurfaceLegacy::AddClientControl(KyControlLegacy& control)
{
    if (!m_implementation)
        return KyStatus::kTargetMissing;
    return AddControl(control);
}

int32_t KySurfaceLegacy::RemoveClientControl(KyControlLegacy& control)
{
    // Only a surface without controls refuses; a control it does not hold
    // is no error for the client.
    if (HeldControls().Empty())
        return KyStatus::kNotFound;
    const int32_t status = RemoveControl(control);
    return status == KyStatus::kNotFound ? 0 : status;
}

int32_t KySurfaceLegacy::WriteContainedSurfaces(KyStringBuffer* out)
{
    if (out == nullptr)
        return KyStatus::kArgumentMissing;
    return KyApiWritePointers(out, {}) ? 0 : KyStatus::kRemoteFailed;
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

void KySurfaceLegacy::AssignmentCompleted(uint32_t parentId, uint32_t parentIndex, uint32_t primitiveId,
                                          void* primitive)
{
    if (tKySurfaceAssignmentCompletionCallback callback = completionCallbacks_.Pick()) {
        auto* object = static_cast<KyPrimitiveControlLegacy*>(primitive);
        callback(GetClientWrapper(), parentId, parentIndex, primitiveId,
                 object != nullptr ? object->GetClientWrapper() : nullptr, KyApiHandle(object),
                 PrimitiveTypeOf(object));
        return;
    }
    if (!m_completionCallback.Call(parentId, parentIndex, primitiveId, primitive))
        OnAssignmentCompletion(parentId, parentIndex, primitiveId, primitive);
}

void KySurfaceLegacy::OnSurfaceCallback(int32_t, int32_t, KyNodeEventPayload)
{
    KyLogDefaultCallback("void __cdecl KySurfaceLegacy::OnSurfaceCallback(enum tEVT,unsigned int,void *)", this);
}

void KySurfaceLegacy::OnAssignmentCompletion(uint32_t, uint32_t, uint32_t, void*)
{
    KyLogDefaultCallback(
        "void __cdecl KySurfaceLegacy::OnPrimitiveAssignmentCompletion(unsigned int,unsigned int,unsigned "
        "int,class KyPrimitiveControlLegacy *)",
        this);
}

ImplKyContainerObject& KySurfaceLegacy::ContainerImplementation()
{
    return *m_implementation;
}
