#include "protocol/api/KySurfaceLegacy.h"

#include <new>
#include <vector>

#include "protocol/api/KyApiCall.h"
#include "protocol/api/KyApiHandle.h"
#include "protocol/api/KyApiPointerList.h"
#include "protocol/api/KyControlLegacy.h"
#include "protocol/api/KyPrimitiveControlLegacy.h"
#include "protocol/core/KyStatus.h"
#include "protocol/model/ImplKySurface.h"

namespace {

const tString kDefaultName = u"Surface";

}  // namespace

KySurfaceLegacy::KySurfaceLegacy() : KyControlHolderLegacy(kObjectType, KyObjectSide::kSurface)
{
    KyApiCall call(KyLegacyTags::kApi, "%s this = %x", "void __cdecl KySurfaceLegacy::commonConstructor(void)",
                   static_cast<const void*>(this));
    m_implementation = std::make_unique<ImplKySurface>(this, *this);
    BindAttributeStore(&m_implementation->Attributes());
    {
        KyApiCall named(KyLegacyTags::kApi, "%s this = %x, name = \"%S\"",
                        "enum tERR __cdecl KySurfaceLegacy::SetSimpleFriendlyName(struct tKyString const &)",
                        static_cast<const void*>(this), kDefaultName);
        SetSimpleFriendlyName(kDefaultName);
    }
    GetMembershipList().BindSurface(this);
    GetMembershipList().BindGroupMember(this, ReadObjectType());
}

KySurfaceLegacy* KySurfaceLegacy::Create(void* clientWrapper) noexcept
{
    try {
        auto* surface = new KySurfaceLegacy;
        surface->SetClientWrapper(clientWrapper);
        return surface;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

KySurfaceLegacy::~KySurfaceLegacy()
{
    KyApiCall call(KyLegacyTags::kApi, "%s this = %x", "__cdecl KySurfaceLegacy::~KySurfaceLegacy(void)",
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

int32_t KySurfaceLegacy::ListControls(std::vector<KyContainerControl*>& controls)
{
    return GetContainedControls(controls);
}

int32_t KySurfaceLegacy::WriteContainedSurfaces(KyStringBuffer* out)
{
    if (out == nullptr)
        return KyStatus::kArgumentMissing;
    return KyApiWritePointers(out, {}) ? 0 : KyStatus::kRemoteFailed;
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
    if (tKySurfaceSurfaceCallback callback = surfaceCallbacks_.Pick()) {
        KyCallbackArgBuilder builder;
        tKyCallbackArg arg;
        KyBuildObjectArg(builder, arg, data, dataKind, this);
        callback(GetClientWrapper(), static_cast<tEVT>(event), static_cast<uint32_t>(number), &arg);
        return;
    }
    const KyNodeEventPayload payload{dataKind, data};
    if (!m_surfaceCallback.Call(event, number, payload))
        OnSurfaceCallback(event, number, payload);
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

void KySurfaceLegacy::OnControlCallback(int32_t, int32_t, int32_t, int32_t, KyContainerControl*, KyNodeEventPayload)
{
    KyLogDefaultCallback(
        "void __cdecl KySurfaceLegacy::OnControlCallback(enum tEVT,unsigned int,unsigned int,unsigned int,class "
        "KyControlLegacy *,void *)",
        this);
}

void KySurfaceLegacy::OnPrimitiveEvent(const KyPrimitiveEvent&)
{
    KyLogDefaultCallback(
        "void __cdecl KySurfaceLegacy::OnPrimitiveCallback(enum tEVT,unsigned int,unsigned int,unsigned "
        "int,unsigned int,class KyPrimitiveControlLegacy *,unsigned short,void *)",
        this);
}

int32_t KySurfaceLegacy::GetIdentity(uint32_t& first, uint32_t& second, uint32_t& third)
{
    tRemoteHandleSpec handle;
    const int32_t status = m_implementation->GetRemoteHandleSpec(handle);
    first = static_cast<uint32_t>(handle.nodeId);
    second = static_cast<uint32_t>(handle.objectKeyA);
    third = static_cast<uint32_t>(handle.objectKeyB);
    return status;
}

KyControlContainer& KySurfaceLegacy::HeldControls()
{
    return m_implementation->Controls();
}
