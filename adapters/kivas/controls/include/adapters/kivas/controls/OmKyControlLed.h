// OmKyControlLed: a surface LED that shows one host Bool, or its inverse.
#pragma once

#include "adapters/kivas/controls/OmKyControl.h"
#include "client/KyControlKinds.h"

class OmKyControlLed final : public OmKyControl {
public:
    // Once only: the control id, layout code (attribute 35), inversion,
    // processor and, last, the parameter.
    void BindLed(int32_t parameter, uint32_t controlId, int32_t layoutCode, bool invert, OmKyProcessor* owner);
    // While live, for the bound parameter: on is the value, or its inverse.
    void OnHostBool(uint32_t parameter, uint8_t value) override;

    KyControlLed& Wrapper() { return led_; }

private:
    KyControlLed led_;
    bool inverted_ = false;
};
