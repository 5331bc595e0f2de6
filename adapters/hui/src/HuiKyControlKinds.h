// HuiKyControlKinds: the bridge control objects of the edit section: the
// jog wheel and the switches whose LED the processor sets, and the loading
// of the v-pot step codes into a knob primitive.
#pragma once

#include <cstdint>

#include "HuiKyControl.h"
#include "client/KyControlKinds.h"

class KyPrimitiveControl;

// The payload of a wheel's state change.
struct HuiWheelMotion {
    int32_t scale;
    int32_t movement;
};

class HuiKyControlWheel : public HuiKyControl {
public:
    // The control id, and the layout name 1.
    void SetId(uint32_t id);
    KyControlWheel& Control() { return m_wheel; }

private:
    KyControlWheel m_wheel;
};

class HuiKyControlEditSwitch : public HuiKyControl {
public:
    // Sets the switch's LED (primitive 1) to index.
    void SetLed(uint16_t index);
    KyControlSwitch& Control() { return m_switch; }

private:
    KyControlSwitch m_switch;
};

// Makes the primitive a 65-entry knob whose entries are the HUI v-pot step
// codes of the shared default knob table.
void LoadKnobStepCodesIntoPrimitive(KyPrimitiveControl& primitive);
