/*
 * Prepares a knob set's protocol switches and hands their changes to that set. Setup stores the
 * target and, given a processor, registers the switch there. The view and page switches pass on
 * presses and releases alike and leave the choice to the set, while the back switch acts on a
 * value of 1 alone.
 */
#include "HuiKyControlRawSwitch.h"

#include "HuiAttributeKeys.h"
#include "HuiKnobSet.h"
#include "HuiKyProcessor.h"
#include "client/KyPrimitiveControl.h"
#include "client/KyPrimitiveKinds.h"

namespace {

constexpr int32_t kRawSwitchMode = 3;

}  // namespace

void HuiKyControlRawSwitch::Setup(uint32_t id, int32_t layoutName, HuiKnobSet* target, HuiKyProcessor* processor)
{
    KyPrimitiveControl* state = nullptr;
    m_switch.GetPrimitive(0, state);
    if (auto* kind = dynamic_cast<KyPrimitiveSwitch*>(state))
        kind->SetSwitchMode(kRawSwitchMode);
    m_switch.SetId(id);
    m_switch.SetAttributeInt32Int32(kHuiLayoutName0, layoutName, 0);
    if (state != nullptr) {
        state->Initialize(0, 2);
        state->LoadValueTableInterpolatedInt32(0, 1);
    }
    m_switch.SetLedOverride(true);
    m_target = target;
    // Comes last, so the id, entries and target are in place before the processor knows the
    // switch.
    if (processor != nullptr) {
        processor->AddControl(&m_switch);
        processor->RegisterControl(id, 0, this);
    }
}

void HuiKyControlFocusSwitch::Invoke(tEVT, uint32_t, uint32_t controlId, uint32_t, uint32_t, KyPrimitiveControl*,
                                     uint16_t value, void*)
{
    if (m_target != nullptr)
        m_target->SelectView(m_index, value, controlId);
}

void HuiKyControlBackSwitch::Invoke(tEVT, uint32_t, uint32_t, uint32_t, uint32_t, KyPrimitiveControl*, uint16_t value,
                                    void*)
{
    if (value == 1 && m_target != nullptr)
        m_target->Back();
}

void HuiKyControlPageSwitch::Invoke(tEVT, uint32_t, uint32_t, uint32_t, uint32_t, KyPrimitiveControl*, uint16_t value,
                                    void*)
{
    // Releases have to get through, since OnPageSwitch steps the page on them.
    if (m_target != nullptr)
        m_target->OnPageSwitch(m_index, value);
}
