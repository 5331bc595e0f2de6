#include "protocol/model/ImplKyPrimitiveSwitch.h"

const std::array<KyKindStateWord<ImplKyPrimitiveSwitch>, 2> ImplKyPrimitiveSwitch::kStateWords{{
    {0, &ImplKyPrimitiveSwitch::m_switchMode},
    {1, &ImplKyPrimitiveSwitch::m_ledOverride},
}};

ImplKyPrimitiveSwitch::ImplKyPrimitiveSwitch(KyPrimitiveControlLegacy* interfaceObject)
    : ImplKyPrimitiveKind(interfaceObject, kPRM_Switch)
{}

int32_t ImplKyPrimitiveSwitch::GetExtraState(KyPrimitiveExtraState& state)
{
    KyWriteKindState<ImplKyPrimitiveSwitch>(*this, kStateWords, state);
    return kOK;
}

int32_t ImplKyPrimitiveSwitch::SetExtraState(const KyPrimitiveExtraState& state)
{
    KyReadKindState<ImplKyPrimitiveSwitch>(*this, kStateWords, state);
    return kOK;
}

int32_t ImplKyPrimitiveSwitch::SetSwitchMode(int32_t mode)
{
    if (mode < 0 || mode > kHighestSwitchMode)
        return kBadSwitchMode;
    m_switchMode = mode;
    return kOK;
}

int32_t ImplKyPrimitiveSwitch::GetSwitchMode(int32_t& mode)
{
    mode = m_switchMode;
    return kOK;
}

int32_t ImplKyPrimitiveSwitch::SetLedOverride(bool on)
{
    m_ledOverride = on;
    return kOK;
}

int32_t ImplKyPrimitiveSwitch::GetLedOverride(bool& on)
{
    on = m_ledOverride;
    return kOK;
}
