#include "protocol/model/ImplKyControlDualJoystick.h"

#include "protocol/model/KyControlMessageTables.h"

using namespace DOF_RAZEV_Types;

ImplKyControlDualJoystick::ImplKyControlDualJoystick(KyControlLegacy* clientControl, KyControlClient* client)
    : ImplKyControlKind<kCTL_DualJoystick>(clientControl, client)
{}

int32_t ImplKyControlDualJoystick::SetJoystick1Used(bool used)
{
    m_joystick1Used = used;
    SendControlEvent(kEVT_CTRL_Joystick1UseChange, used ? 1 : 0, 0);
    return 0;
}

int32_t ImplKyControlDualJoystick::GetJoystick1Used(int32_t& used)
{
    used = m_joystick1Used ? 1 : 0;
    return 0;
}

int32_t ImplKyControlDualJoystick::GetKindState(PrimitiveSpecialSettings& state)
{
    ImplKyControl::GetKindState(state);
    state.s[0] = m_joystick1Used ? 1 : 0;
    return 0;
}

void ImplKyControlDualJoystick::SetKindState(const PrimitiveSpecialSettings& state)
{
    m_joystick1Used = state.s[0] != 0;
}

int32_t ImplKyControlDualJoystick::OnControlEvent(const ControlSendDataW_WN& message)
{
    if (message.ints[KyControlMessage::kWordSubKind] == kJoystick1UseSubKind)
        m_joystick1Used = message.ints[KyControlMessage::kWordValue] != 0;
    return 0;
}
