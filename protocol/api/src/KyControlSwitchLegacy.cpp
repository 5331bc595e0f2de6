/*
 * Adds the switch mode and the LED override to the general control. The constructor connects the
 * switch primitive with the LED primitive that the kind's table supplied. Afterwards the mode
 * calls go to the switch primitive, while the override calls go to the control's implementation.
 */
#include "protocol/api/KyControlSwitchLegacy.h"

#include "protocol/api/KyApiCall.h"
#include "protocol/api/KyPrimitiveControlLegacy.h"
#include "protocol/api/KyPrimitiveKindObjects.h"
#include "protocol/core/KyStatus.h"
#include "protocol/model/ImplKyControlSwitch.h"
#include "protocol/model/ImplKyPrimitiveSwitch.h"

namespace {

const void* Handle(const KyControlSwitchLegacy* control)
{
    return static_cast<const KyClientObject*>(control);
}

}  // namespace

KyControlSwitchLegacy::KyControlSwitchLegacy(const tString& name) : KyControlLegacy(kCTL_Switch, name)
{
    // A missing primitive gives null, which the cast passes on. The two are linked only when both
    // exist; otherwise the control still stands, without the link.
    auto* switchPrimitive = dynamic_cast<ImplKyPrimitiveSwitch*>(PrimitiveImplementation(kSwitchPrimitiveId));
    ImplKyPrimitiveControl* ledPrimitive = PrimitiveImplementation(kLedPrimitiveId);
    if (switchPrimitive != nullptr && ledPrimitive != nullptr)
        Switch().LinkPrimitives(switchPrimitive, ledPrimitive);
    GetMembershipList().BindSwitch(this);
}

KyControlSwitchLegacy::~KyControlSwitchLegacy()
{
    KyApiCall call(KyApiTags::kApi, "%s this = %x", "__cdecl KyControlSwitchLegacy::~KyControlSwitchLegacy(void)",
                   Handle(this));
    // Done here as well as in the base destructor, because once this body ends virtual calls no
    // longer reach this class.
    UndoMemberships();
}

ImplKyControlSwitch& KyControlSwitchLegacy::Switch()
{
    // Unchecked, and dependent on the base constructor having been given kCTL_Switch.
    return static_cast<ImplKyControlSwitch&>(Implementation());
}

// Looks the primitive up on each call instead of keeping a pointer. Null means that the id was not
// found or belongs to another class, and the mode calls turn both into kNotFound.
KyPrimitiveSwitchLegacy* KyControlSwitchLegacy::SwitchPrimitive()
{
    KyPrimitiveControlLegacy* primitive = nullptr;
    if (GetPrimitive(kSwitchPrimitiveId, primitive) != 0)
        return nullptr;
    return dynamic_cast<KyPrimitiveSwitchLegacy*>(primitive);
}

int32_t KyControlSwitchLegacy::SetSwitchMode(int32_t mode)
{
    KyApiCall call(KyApiTags::kApi, "%s this = %x",
                   "enum tERR __cdecl KyControlSwitchLegacy::SetSwitchMode(enum tSWITCH)", Handle(this));
    KyPrimitiveSwitchLegacy* primitive = SwitchPrimitive();
    if (primitive == nullptr)
        return KyStatus::kNotFound;
    return primitive->Kind().SetSwitchMode(mode);
}

int32_t KyControlSwitchLegacy::GetSwitchMode(int32_t& mode)
{
    KyApiCall call(KyApiTags::kApi, "%s this = %x",
                   "enum tERR __cdecl KyControlSwitchLegacy::GetSwitchMode(enum tSWITCH &)", Handle(this));
    KyPrimitiveSwitchLegacy* primitive = SwitchPrimitive();
    if (primitive == nullptr)
        return KyStatus::kNotFound;
    return primitive->Kind().GetSwitchMode(mode);
}

int32_t KyControlSwitchLegacy::SetLedOverride(bool on)
{
    KyApiCall call(KyApiTags::kApi, "%s this = %x, override:%s",
                   "enum tERR __cdecl KyControlSwitchLegacy::SetLedOverride(bool)", Handle(this),
                   on ? "true" : "false");
    return Switch().SetLedOverride(on);
}

int32_t KyControlSwitchLegacy::GetLedOverride(bool& on)
{
    KyApiCall call(KyApiTags::kApi, "%s this = %x", "enum tERR __cdecl KyControlSwitchLegacy::GetLedOverride(bool &)",
                   Handle(this));
    return Switch().GetLedOverride(on);
}
