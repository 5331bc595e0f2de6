/*
 * Forms the common base of the primitive kinds: it enters the kind in the attributes, applies the
 * defaults listed for that kind, and builds and sends the kinds' messages. Derived classes ask it
 * whether their table is ready and whether the processor side takes motion.
 */
#include "protocol/model/ImplKyPrimitiveKind.h"

#include "protocol/core/KyStatus.h"
#include "protocol/model/ImplKyControl.h"
#include "protocol/nodes/DOF_KyAppNode.h"

ImplKyPrimitiveKind::ImplKyPrimitiveKind(KyPrimitiveControlLegacy* interfaceObject, tPRM type)
    : ImplKyPrimitiveControl(interfaceObject)
{
    const KyPrimitiveKindInfo* info = KyFindPrimitiveKind(type);
    KyAttributes& attributes = Attributes();
    attributes.SetSpecificID(type);
    SetKind(type);
    attributes.SetInstanceNumber(kPrimitiveInstance);
    // A kind that is not listed keeps its type and instance number but gets no name, validity or
    // batching here.
    if (info == nullptr)
        return;
    attributes.SetSharedTextAttribute(kATR_SimpleFriendlyName, info->name, false);
    attributes.SetAttribute2(kAttrObjectIsValid, info->objectValid, false);
    if (info->processorBatching)
        EnableProcessorBatching(true);
    if (info->surfaceBatching)
        EnableSurfaceBatching(true);
}

int32_t ImplKyPrimitiveKind::GetType(tPRM& type)
{
    type = GetKind();
    return KyStatus::kOK;
}

bool ImplKyPrimitiveKind::TableReady()
{
    return IsInitializedByProcessorModeler();
}

bool ImplKyPrimitiveKind::SendKindMessage(KyKindMessage message, int32_t first, int32_t second, float x, float y)
{
    DOF_RAZEV_Types::ControlSendDataW_WN record = KyMakeKindMessage(message, first, second, x, y);
    return SendToPeers(record, KyKindMessageKindOf(message));
}

bool ImplKyPrimitiveKind::ProcessorTakesMotion()
{
    ImplKyControl* owner = GetOwnerControl();
    if (owner == nullptr || !OwnerHasProcessor())
        return false;
    DOF_KyAppNode* node = owner->GetNode();
    // A control without a node takes motion; a node refuses it once freezing has begun, not just
    // when frozen.
    return node == nullptr || !(node->NodeIsFrozen() || node->IsFreezing());
}
