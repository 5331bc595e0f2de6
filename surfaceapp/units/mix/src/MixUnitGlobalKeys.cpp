// The mix unit's global keys: bank and nudge, the shift keys, the
// application key and the foot switch.
#include "MixUnitPersonality.h"

#include "surfaceapp/units/base/UnitGlobalKeys.h"

bool MixUnitPersonality::OnBankKey(int32_t /*u*/, int32_t dir, bool pressed)
{
    return UnitGlobalKeys::BankKey(*this, dir, pressed);
}

bool MixUnitPersonality::OnNudgeKey(int32_t /*u*/, int32_t dir, bool pressed)
{
    return UnitGlobalKeys::NudgeKey(*this, dir, pressed);
}

bool MixUnitPersonality::OnShiftKey(int32_t /*u*/, int32_t dir, bool pressed)
{
    return UnitGlobalKeys::ShiftKey(*this, dir, pressed);
}

bool MixUnitPersonality::OnApplicationKey(int32_t /*u*/, bool pressed)
{
    if (SetApplicationSwitcher(pressed))
        SetKeyLeds(kMiscSection, kApplicationKey, pressed);
    return true;
}

bool MixUnitPersonality::OnFootSwitch(int32_t /*u*/, bool pressed)
{
    return UnitGlobalKeys::FootSwitch(*this, pressed);
}
