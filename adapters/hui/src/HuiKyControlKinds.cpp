/*
 * Gives the wheel its id and layout name, drives a switch LED through its primitive, and fills
 * knob primitives with step codes.
 */
#include "HuiKyControlKinds.h"

#include "HuiAttributeKeys.h"
#include "HuiValueTables.h"
#include "client/KyPrimitiveControl.h"

void HuiKyControlWheel::SetId(uint32_t id)
{
    m_wheel.SetId(id);
    m_wheel.SetAttributeInt32Int32(kHuiLayoutName0, 1, 0);
}

void HuiKyControlEditSwitch::SetLed(uint16_t index)
{
    KyPrimitiveControl* led = nullptr;
    if (m_switch.GetPrimitive(1, led) == 0 && led != nullptr)
        led->SetCurrentIndex(index, 0);
}

void LoadKnobStepCodesIntoPrimitive(KyPrimitiveControl& primitive)
{
    // Sets the number of entries before the loop fills them, 0 to 64.
    primitive.Initialize(0, kHuiKnobCodes);
    for (int32_t index = 0; index < kHuiKnobCodes; ++index)
        primitive.LoadValueAtInt32(uint16_t(index), HuiKnobStepCode(index));
}
