// OmKyControlAutomation: a strip's automation-mode switch and its status
// display, following one host parameter.
#pragma once

#include <cstdint>

#include "adapters/kivas/controls/OmKyControl.h"
#include "client/KyControlKinds.h"

class OmKyControlAutomation final : public OmKyControl {
public:
    // Once only: the switch's control id and layout code (-1: none), the
    // status display's, the processor and, last, the parameter.
    void BindAutomation(int32_t parameter, uint32_t switchId, int32_t switchLayout, uint32_t statusId,
                        int32_t statusLayout, OmKyProcessor* owner);
    // While live: the host's mode (0 off, 1, 2) shown as the surfaces' mode.
    void OnHostFloat(uint32_t parameter, float value) override;
    // The surfaces' mode sent as the host's (-1 for a mode it has not).
    void OnPrimitiveEvent(tEVT event, uint32_t source, uint32_t controlId, uint32_t member, uint32_t primitiveIndex,
                          KyPrimitiveControl* primitive, uint16_t value, void* request) override;

    KyControlSwitch& ModeSwitch() { return switch_; }
    KyControlAutomationStatus& Status() { return status_; }

    // The two directions of the mode mapping.
    static int32_t SurfaceMode(float hostValue);
    static float HostMode(uint16_t surfaceMode);

private:
    void ShowStatus(int32_t mode);

    KyControlSwitch switch_;
    KyControlAutomationStatus status_;
};
