#include "protocol/api/KyControlHolder.h"

#include "KyApiPointerList.h"
#include "protocol/api/KyApiCall.h"
#include "protocol/api/KyApiHandle.h"
#include "protocol/api/KyPrimitiveControlLegacy.h"
#include "protocol/core/ImplKyObject.h"
#include "protocol/core/KyStatus.h"
#include "protocol/model/ImplKyContainerObject.h"

namespace {

// The default name of a kind and the signatures its calls and own handlers
// log under.
struct HolderNames {
    const char16_t* defaultName;
    const char* setName;
    const char* onControl;
    const char* onPrimitive;
};

constexpr HolderNames kProcessorNames{
    u"Processor",
    "enum tERR __cdecl KyProcessorLegacy::SetSimpleFriendlyName(struct tKyString const &)",
    "void __cdecl KyProcessorLegacy::OnControlCallback(enum tEVT,unsigned int,unsigned int,unsigned int,class "
    "KyControlLegacy *,void *)",
    "void __cdecl KyProcessorLegacy::OnPrimitiveCallback(enum tEVT,unsigned int,unsigned int,unsigned int,unsigned "
    "int,class KyPrimitiveControlLegacy *,unsigned short,void *)",
};

constexpr HolderNames kSurfaceNames{
    u"Surface",
    "enum tERR __cdecl KySurfaceLegacy::SetSimpleFriendlyName(struct tKyString const &)",
    "void __cdecl KySurfaceLegacy::OnControlCallback(enum tEVT,unsigned int,unsigned int,unsigned int,class "
    "KyControlLegacy *,void *)",
    "void __cdecl KySurfaceLegacy::OnPrimitiveCallback(enum tEVT,unsigned int,unsigned int,unsigned int,unsigned "
    "int,class KyPrimitiveControlLegacy *,unsigned short,void *)",
};

const HolderNames& NamesOf(KyObjectSide side)
{
    return side == KyObjectSide::kProcessor ? kProcessorNames : kSurfaceNames;
}

}  // namespace

void KyControlHolder::BindImplementation()
{
    const HolderNames& names = NamesOf(side_);
    BindAttributeStore(&ContainerImplementation().Attributes());
    {
        const tString name = names.defaultName;
        KyApiCall named(KyApiTags::kApi, "%s this = %x, name = \"%S\"", names.setName, static_cast<const void*>(this),
                        name);
        SetSimpleFriendlyName(name);
    }
    if (side_ == KyObjectSide::kProcessor)
        GetMembershipList().BindProcessor(this);
    else
        GetMembershipList().BindSurface(this);
    GetMembershipList().BindGroupMember(this, ReadObjectType());
}

int32_t KyControlHolder::SetSimpleFriendlyName(const tString& name)
{
    return ContainerImplementation().SetSimpleFriendlyName(name);
}

int32_t KyControlHolder::SetUserVisibleName(const tString& name)
{
    return ContainerImplementation().SetUserVisibleName(name);
}

int32_t KyControlHolder::SetPersistenceID(const tString& name)
{
    return ContainerImplementation().SetPersistenceID(name);
}

int32_t KyControlHolder::GetContainedControls(std::vector<KyContainerControl*>& controls)
{
    return ContainerImplementation().GetContainedControls(controls);
}

KyControlContainer& KyControlHolder::HeldControls()
{
    return ContainerImplementation().Controls();
}

int32_t KyControlHolder::GetIdentity(uint32_t& first, uint32_t& second, uint32_t& third)
{
    tRemoteHandleSpec handle;
    const int32_t status = ContainerImplementation().GetRemoteHandleSpec(handle);
    first = static_cast<uint32_t>(handle.nodeId);
    second = static_cast<uint32_t>(handle.objectKeyA);
    third = static_cast<uint32_t>(handle.objectKeyB);
    return status;
}

int32_t KyControlHolder::PrimitiveTypeOf(KyPrimitiveControlLegacy* primitive)
{
    if (primitive == nullptr || !primitive->HasImplementation())
        return 0;
    tPRM type{};
    if (primitive->Implementation().GetType(type) != 0)
        return 0;
    return static_cast<int32_t>(type);
}

void KyControlHolder::DispatchControlEvent(int32_t event, int32_t kind, int32_t id, int32_t member,
                                           KyContainerControl* control, void* data, int32_t dataKind)
{
    if (ControlCallbackC callback = controlCallbacks_.Pick()) {
        KyCommonLegacy* client = control != nullptr ? &control->ControlClient() : nullptr;
        KyCallbackArgBuilder builder;
        tKyCallbackArg arg;
        KyBuildControlArg(builder, arg, data, dataKind, client);
        // The handler may destroy this object: nothing of it is read after.
        const bool readBack = side_ == KyObjectSide::kProcessor;
        callback(GetClientWrapper(), static_cast<tEVT>(event), static_cast<uint32_t>(kind), static_cast<uint32_t>(id),
                 static_cast<uint32_t>(member), client != nullptr ? client->GetClientWrapper() : nullptr, &arg);
        if (readBack)
            KyReadBackControlArg(arg, data, dataKind);
        return;
    }
    const KyNodeEventPayload payload{dataKind, data};
    if (!m_controlCallback.Call(event, kind, id, member, control, payload))
        OnControlCallback(event, kind, id, member, control, payload);
}

void KyControlHolder::OnPrimitiveCallback(int32_t event, uint32_t timeStamp, uint32_t parentId, uint32_t parentIndex,
                                          uint32_t primitiveId, void* primitive, uint16_t index, void* data,
                                          int32_t dataKind)
{
    if (PrimitiveCallbackC callback = primitiveCallbacks_.Pick()) {
        auto* object = static_cast<KyPrimitiveControlLegacy*>(primitive);
        KyCallbackArgBuilder builder;
        tKyCallbackArg arg;
        KyBuildPrimitiveArg(builder, arg, side_, data, dataKind, object);
        const bool readBack = side_ == KyObjectSide::kProcessor;
        callback(GetClientWrapper(), static_cast<tEVT>(event), timeStamp, parentId, parentIndex, primitiveId,
                 object != nullptr ? object->GetClientWrapper() : nullptr, KyApiHandle(object), PrimitiveTypeOf(object),
                 index, &arg);
        if (readBack)
            KyReadBackPrimitiveArg(builder, arg, data, dataKind);
        return;
    }
    const KyPrimitiveEvent record{event,       timeStamp, parentId, parentIndex,
                                  primitiveId, primitive, index,    {dataKind, data}};
    if (!m_primitiveCallback.Call(record))
        OnPrimitiveEvent(record);
}

void KyControlHolder::DispatchHolderEvent(int32_t event, int32_t number, void* data, int32_t dataKind)
{
    if (HolderCallbackC callback = holderCallbacks_.Pick()) {
        KyCallbackArgBuilder builder;
        tKyCallbackArg arg;
        KyBuildObjectArg(builder, arg, data, dataKind, this);
        callback(GetClientWrapper(), static_cast<tEVT>(event), static_cast<uint32_t>(number), &arg);
        return;
    }
    const KyNodeEventPayload payload{dataKind, data};
    if (!m_holderCallback.Call(event, number, payload))
        OnHolderCallback(event, number, payload);
}

void KyControlHolder::OnControlCallback(int32_t, int32_t, int32_t, int32_t, KyContainerControl*, KyNodeEventPayload)
{
    KyLogDefaultCallback(NamesOf(side_).onControl, this);
}

void KyControlHolder::OnPrimitiveEvent(const KyPrimitiveEvent&)
{
    KyLogDefaultCallback(NamesOf(side_).onPrimitive, this);
}

int32_t KyControlHolder::WriteContainedControls(KyStringBuffer* out)
{
    if (out == nullptr)
        return KyStatus::kArgumentMissing;
    std::vector<KyContainerControl*> controls;
    const int32_t status = GetContainedControls(controls);
    if (status != 0)
        return status;
    std::vector<void*> entries;
    entries.reserve(controls.size());
    for (KyContainerControl* control : controls) {
        KyCommonLegacy& client = control->ControlClient();
        entries.push_back(side_ == KyObjectSide::kProcessor ? KyApiHandle(&client) : client.GetClientWrapper());
    }
    return KyApiWritePointers(out, entries) ? 0 : KyStatus::kRemoteFailed;
}

void KyControlHolder::UndoMembership(KyMembershipOperation, KyCommonLegacy& member, int32_t)
{
    // The same control may be held twice; none of its entries may outlive it.
    while (KyContainerControl* control = HeldControls().FindByClient(member)) {
        if (RemoveControl(*control) != 0)
            break;
    }
}

void KyControlHolder::ReleaseHeldControls()
{
    std::vector<KyContainerControl*> controls;
    HeldControls().Controls(controls);
    for (KyContainerControl* control : controls) {
        control->ControlClient().GetMembershipList().RemoveContainerMembership(this);
        control->ControlImplementation().DetachNode();
    }
    HeldControls().Clear();
}
