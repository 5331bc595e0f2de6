/*
 * Makes an LED primitive follow a switch primitive. LinkPrimitives stores both and gives the
 * switch a pointer back to this control; an edge reported to the control sets the LED to index 1
 * or 0, unless the LED override is on.
 */
#include "protocol/model/ImplKyControlSwitch.h"

#include "protocol/core/KyStatus.h"
#include "protocol/model/ImplKyPrimitiveSwitch.h"

ImplKyControlSwitch::ImplKyControlSwitch(KyControlLegacy* clientControl, KyControlClient* client)
    : ImplKyControlKind<kCTL_Switch>(clientControl, client)
{}

ImplKyControlSwitch::~ImplKyControlSwitch()
{
    // Calls are shut out before the link is cut; the switch's back pointer must not outlive this
    // control.
    CloseToCalls();
    if (m_switchPrimitive != nullptr)
        m_switchPrimitive->SetSwitchControl(nullptr);
}

void ImplKyControlSwitch::LinkPrimitives(ImplKyPrimitiveSwitch* switchPrimitive, ImplKyPrimitiveControl* ledPrimitive)
{
    m_switchPrimitive = switchPrimitive;
    m_ledPrimitive = ledPrimitive;
    if (m_switchPrimitive != nullptr)
        m_switchPrimitive->SetSwitchControl(this);
}

int32_t ImplKyControlSwitch::SetLedOverride(bool on)
{
    m_ledOverride = on;
    if (HasLinks())
        m_switchPrimitive->SetLedOverride(on);
    return 0;
}

int32_t ImplKyControlSwitch::GetLedOverride(bool& on)
{
    // The stored value is the answer while there are no links; otherwise the switch primitive may
    // replace it.
    on = m_ledOverride;
    if (HasLinks())
        m_switchPrimitive->GetLedOverride(on);
    return 0;
}

int32_t ImplKyControlSwitch::GetSwitchMode(int32_t& mode)
{
    mode = 0;
    if (!HasLinks())
        return KyStatus::kNotInThisState;
    m_switchPrimitive->GetSwitchMode(mode);
    return 0;
}

void ImplKyControlSwitch::OnSwitchPrimitiveEdge(int32_t pressed, int32_t mode, int32_t which)
{
    if (m_ledOverride || !HasLinks() || mode < 1 || mode > 3)
        return;
    const uint16_t index = pressed != 0 ? 1 : 0;
    if (which != 0)
        m_ledPrimitive->SetCurrentIndex(index, 0);
    else
        m_ledPrimitive->SetCurrentIndexLocally(index);
}
