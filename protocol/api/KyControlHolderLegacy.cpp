/*
 * Delivers control and primitive events to one receiver each and keeps a holder and its controls
 * from referring to each other after either is gone. An event goes to a picked C callback as a
 * record built on the stack, otherwise to the in-process slot, and to the object's own handler
 * when that slot is empty. UndoMembership serves a control that goes first, ReleaseHeldControls a
 * holder that goes first.
 */
#include "protocol/api/KyControlHolderLegacy.h"

#include "protocol/api/KyApiHandle.h"
#include "protocol/api/KyApiPointerList.h"
#include "protocol/api/KyPrimitiveControlLegacy.h"
#include "protocol/core/ImplKyObject.h"
#include "protocol/core/KyStatus.h"

int32_t KyControlHolderLegacy::PrimitiveTypeOf(KyPrimitiveControlLegacy* primitive)
{
    // 0 also stands for a primitive without an implementation, so an event can still be delivered
    // for it.
    if (primitive == nullptr || !primitive->HasImplementation())
        return 0;
    tPRM type{};
    if (primitive->Implementation().GetType(type) != 0)
        return 0;
    return static_cast<int32_t>(type);
}

void KyControlHolderLegacy::DispatchControlEvent(int32_t event, int32_t kind, int32_t id, int32_t member,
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
        // Uses only locals and the caller's data, so it works even when the handler has destroyed
        // this object.
        if (readBack)
            KyReadBackControlArg(arg, data, dataKind);
        return;
    }
    const KyNodeEventPayload payload{dataKind, data};
    // Call returns false only for an empty slot, so the object's own handler runs instead of a
    // callback, never after one.
    if (!m_controlCallback.Call(event, kind, id, member, control, payload))
        OnControlCallback(event, kind, id, member, control, payload);
}

void KyControlHolderLegacy::OnPrimitiveCallback(int32_t event, uint32_t timeStamp, uint32_t parentId,
                                                uint32_t parentIndex, uint32_t primitiveId, void* primitive,
                                                uint16_t index, void* data, int32_t dataKind)
{
    if (PrimitiveCallbackC callback = primitiveCallbacks_.Pick()) {
        // The void pointer must have been made from a KyPrimitiveControlLegacy pointer; one made
        // from a base class pointer could give a wrong address here.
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

int32_t KyControlHolderLegacy::WriteContainedControls(KyStringBuffer* out)
{
    if (out == nullptr)
        return KyStatus::kArgumentMissing;
    std::vector<KyContainerControl*> controls;
    const int32_t status = ListControls(controls);
    // Returns before the client's array is touched, so a failed listing leaves it as it was.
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

void KyControlHolderLegacy::UndoMembership(KyMembershipOperation, KyCommonLegacy& member, int32_t)
{
    // The same control may be held twice; none of its entries may outlive it.
    while (KyContainerControl* control = HeldControls().FindByClient(member)) {
        // A refused removal leaves the entry to be found again, so going on could loop for ever.
        // With a control held twice, two removals succeed and the third lookup ends the loop.
        if (RemoveControl(*control) != 0)
            break;
    }
}

void KyControlHolderLegacy::ReleaseHeldControls()
{
    std::vector<KyContainerControl*> controls;
    // HeldControls is pure virtual here, so the derived destructor must call this while its
    // container still exists. The loop works on a copied list and the container is emptied last.
    HeldControls().Controls(controls);
    for (KyContainerControl* control : controls) {
        control->ControlClient().GetMembershipList().RemoveContainerMembership(this);
        control->ControlImplementation().DetachNode();
    }
    HeldControls().Clear();
}
