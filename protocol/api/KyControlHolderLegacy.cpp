#include "protocol/api/KyControlHolderLegacy.h"

#include "protocol/model/ImplKyObject.h"

void KyControlHolderLegacy::DispatchControlEvent(int32_t event, int32_t kind, int32_t id, int32_t member,
                                                 KyContainerControl* control, void* data, int32_t dataKind)
{
    const KyNodeEventPayload payload{dataKind, data};
    if (!m_controlCallback.Call(event, kind, id, member, control, payload))
        OnControlCallback(event, kind, id, member, control, payload);
}

void KyControlHolderLegacy::OnPrimitiveCallback(int32_t event, uint32_t timeStamp, uint32_t parentId,
                                                uint32_t parentIndex, uint32_t primitiveId, void* clientPrimitive,
                                                uint16_t index, void* data, int32_t dataKind)
{
    const KyPrimitiveEvent record{event,       timeStamp,       parentId, parentIndex,
                                  primitiveId, clientPrimitive, index,    {dataKind, data}};
    if (!m_primitiveCallback.Call(record))
        OnPrimitiveEvent(record);
}

tString KyControlHolderLegacy::GetMembershipTUID()
{
    tString tuid;
    GetAttribute(kTUIDKey, tuid);
    return tuid;
}

void KyControlHolderLegacy::UndoMembership(KyMembershipOperation, KyCommonLegacy& member, int32_t)
{
    // The same control may be held twice; none of its entries may outlive it.
    while (KyContainerControl* control = HeldControls().FindByClient(member)) {
        if (RemoveControl(*control) != 0)
            break;
    }
}

void KyControlHolderLegacy::ReleaseHeldControls()
{
    std::vector<KyContainerControl*> controls;
    HeldControls().Controls(controls);
    for (KyContainerControl* control : controls) {
        control->ControlClient().GetMembershipList().RemoveContainerMembership(this);
        control->ControlImplementation().DetachNode();
    }
    HeldControls().Clear();
}
