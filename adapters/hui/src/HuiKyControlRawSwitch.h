// HuiKyControlRawSwitch: a knob set's switch: a protocol switch that hands
// its presses to the knob set behind it, as a view, back or page switch.
#pragma once

#include <cstdint>

#include "HuiKyControl.h"
#include "client/KyControlKinds.h"

class HuiKnobSet;
class HuiKyProcessor;

class HuiKyControlRawSwitch : public HuiKyControl {
public:
    // Configures the switch for target, with the number it hands it; with a
    // processor, adds the switch to it and registers this under (id, 0).
    void Setup(uint32_t id, int32_t layoutName, HuiKnobSet* target, HuiKyProcessor* processor);
    void SetIndex(int32_t index) { m_index = index; }
    KyControlSwitch& Control() { return m_switch; }

protected:
    HuiKnobSet* m_target = nullptr;
    int32_t m_index = 0;

private:
    KyControlSwitch m_switch;
};

// Selects its view (0 to 7) on the target.
class HuiKyControlFocusSwitch : public HuiKyControlRawSwitch {
public:
    void Invoke(tEVT event, uint32_t extra, uint32_t controlId, uint32_t memberIndex, uint32_t primitiveIndex,
                KyPrimitiveControl* primitive, uint16_t value, void* payload) override;
};

// Goes back on a press only.
class HuiKyControlBackSwitch : public HuiKyControlRawSwitch {
public:
    void Invoke(tEVT event, uint32_t extra, uint32_t controlId, uint32_t memberIndex, uint32_t primitiveIndex,
                KyPrimitiveControl* primitive, uint16_t value, void* payload) override;
};

// Steps the target's page left (index 0) or right (1).
class HuiKyControlPageSwitch : public HuiKyControlRawSwitch {
public:
    void Invoke(tEVT event, uint32_t extra, uint32_t controlId, uint32_t memberIndex, uint32_t primitiveIndex,
                KyPrimitiveControl* primitive, uint16_t value, void* payload) override;
};
