// HuiKyControlSwitch: one soft-key command of the bridge: a protocol switch
// whose press plays up to five HUI switch steps on the first HUI port and
// whose release lets the held ones go, last first.
#pragma once

#include <cstdint>
#include <string>

#include "HuiKyControl.h"
#include "HuiSwitchStep.h"
#include "client/KyControlKinds.h"

class CalderHuiTop;

class HuiKyControlSwitch : public HuiKyControl {
public:
    explicit HuiKyControlSwitch(CalderHuiTop& top) : m_top(top) {}

    // A momentary switch of two entries named name (when it has one), id 0.
    void Setup(const std::u16string& name, const HuiSwitchSteps& steps);

    // A value of 1 presses, any other releases.
    void Invoke(tEVT event, uint32_t extra, uint32_t controlId, uint32_t memberIndex, uint32_t primitiveIndex,
                KyPrimitiveControl* primitive, uint16_t value, void* payload) override;

    KyControlSwitch& Control() { return m_switch; }
    const HuiSwitchSteps& Steps() const { return m_steps; }
    const std::u16string& Name() const { return m_name; }
    uint32_t m_elementIndex = 0;
    int32_t m_order = 0;

private:
    CalderHuiTop& m_top;
    KyControlSwitch m_switch;
    HuiSwitchSteps m_steps{};
    std::u16string m_name;
};
