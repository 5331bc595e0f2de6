/*
 * Keeps a switch primitive's mode and LED override, and reports index changes to the switch
 * control attached to it. Both values can be saved and restored together as extra state. The
 * processor and surface hooks share TellSwitchControl, which passes the stored mode along and
 * stays silent while the override is on or no control is attached.
 */
#include "protocol/model/ImplKyPrimitiveSwitch.h"

#include "protocol/core/KyStatus.h"
#include "protocol/model/ImplKyControlSwitch.h"

namespace {

// The words of the switch's kind state.
constexpr size_t kModeWord = 0;
constexpr size_t kOverrideWord = 1;

}  // namespace

ImplKyPrimitiveSwitch::ImplKyPrimitiveSwitch(KyPrimitiveControlLegacy* interfaceObject)
    : ImplKyPrimitiveKind(interfaceObject, kPRM_Switch)
{}

int32_t ImplKyPrimitiveSwitch::GetExtraState(KyPrimitiveExtraState& state)
{
    state.s[kModeWord] = m_switchMode;
    state.s[kOverrideWord] = m_ledOverride ? 1 : 0;
    return KyStatus::kOK;
}

int32_t ImplKyPrimitiveSwitch::SetExtraState(const KyPrimitiveExtraState& state)
{
    m_switchMode = state.s[kModeWord];
    const bool override = state.s[kOverrideWord] != 0;
    m_ledOverride = override;
    // With no control attached the restored override is only stored; otherwise the control hears
    // of it at once.
    if (ImplKyControlSwitch* control = m_switchControl)
        control->SetLedOverride(override);
    return KyStatus::kOK;
}

int32_t ImplKyPrimitiveSwitch::SetSwitchMode(int32_t mode)
{
    // 0 and kHighestSwitchMode are both accepted; a refused mode leaves the stored one as it was.
    if (mode < 0 || mode > kHighestSwitchMode)
        return KyStatus::kOutOfRange;
    m_switchMode = mode;
    return KyStatus::kOK;
}

int32_t ImplKyPrimitiveSwitch::GetSwitchMode(int32_t& mode)
{
    mode = m_switchMode;
    return KyStatus::kOK;
}

int32_t ImplKyPrimitiveSwitch::SetLedOverride(bool on)
{
    m_ledOverride = on;
    return KyStatus::kOK;
}

int32_t ImplKyPrimitiveSwitch::GetLedOverride(bool& on)
{
    on = m_ledOverride;
    return KyStatus::kOK;
}

void ImplKyPrimitiveSwitch::SetSwitchControl(ImplKyControlSwitch* control)
{
    m_switchControl = control;
}

int32_t ImplKyPrimitiveSwitch::OnProcessorIndexSet(int32_t index)
{
    // The last argument tells the control which index was set: 1 for the processor's, 0 for the
    // surface's.
    TellSwitchControl(index, 1);
    return KyStatus::kOK;
}

int32_t ImplKyPrimitiveSwitch::OnSurfaceIndexSet(int32_t index, uint32_t)
{
    TellSwitchControl(index, 0);
    return KyStatus::kOK;
}

void ImplKyPrimitiveSwitch::TellSwitchControl(int32_t index, int32_t which)
{
    if (m_ledOverride)
        return;
    if (ImplKyControlSwitch* control = m_switchControl)
        control->OnSwitchPrimitiveEdge(index, m_switchMode, which);
}
