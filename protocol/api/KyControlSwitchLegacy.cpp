#include "protocol/api/KyControlSwitchLegacy.h"

#include "protocol/api/KyPrimitiveControlLegacy.h"
#include "protocol/model/ImplKyControlSwitch.h"
#include "protocol/model/ImplKyPrimitiveSwitch.h"

namespace {

ImplKyPrimitiveControl* PrimitiveImplementation(KyControlLegacy& control, uint32_t id)
{
    KyPrimitiveControlLegacy* primitive = nullptr;
    if (control.GetPrimitive(id, primitive) != 0 || primitive == nullptr || !primitive->HasImplementation())
        return nullptr;
    return &primitive->Implementation();
}

}  // namespace

KyControlSwitchLegacy::KyControlSwitchLegacy(const tString& name) : KyControlLegacy(kCTL_Switch, name)
{
    GetMembershipList().BindSwitch(this);
    auto* switchPrimitive = dynamic_cast<ImplKyPrimitiveSwitch*>(PrimitiveImplementation(*this, kSwitchPrimitiveId));
    ImplKyPrimitiveControl* ledPrimitive = PrimitiveImplementation(*this, kLedPrimitiveId);
    if (switchPrimitive != nullptr && ledPrimitive != nullptr)
        Switch().LinkPrimitives(switchPrimitive, ledPrimitive);
}

ImplKyControlSwitch& KyControlSwitchLegacy::Switch()
{
    return static_cast<ImplKyControlSwitch&>(Implementation());
}
