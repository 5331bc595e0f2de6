#include "protocol/model/ImplKyPrimitivePlainKinds.h"

ImplKyPrimitiveAutomationStatus::ImplKyPrimitiveAutomationStatus(KyPrimitiveControlLegacy* interfaceObject)
    : ImplKyPrimitiveKind(interfaceObject, kPRM_AutomationStatus)
{
    Attributes().SetAttribute2(kAttrAutomationWrite, 0, false);
    Attributes().SetAttribute2(kAttrAutomation65, 0, false);
}
