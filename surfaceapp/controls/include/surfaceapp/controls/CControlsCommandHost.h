// CControlsCommandHost: the part of the command host that the unit controls
// answer: switch LEDs, smart-switch labels and feedback, control numbers and
// the current modifier layer. The application's host derives from it and
// adds the wheel-mode calls.
#pragma once

#include <cstdint>

#include "surfaceapp/commandsets/CWheelModeCommandHost.h"

class CControlsCommandHost : public CWheelModeCommandHost {
public:
    void SetKeyLed(CQVSurfaceControl* control, bool on, bool colour, int32_t blink) override;
    int32_t CurrentCommandLayer() override;
    bool IsSmartSwitch(CQVSurfaceControl* control) override;
    bool HasLabelLayers(CQVSurfaceControl* control) override;
    CQV_LCDLabel* FirstLabel(CQVSurfaceControl* control, int32_t layer) override;
    void ShowFirstLabel(CQVSurfaceControl* control, int32_t layer) override;
    void ShowSwitchFeedback(CQVSurfaceControl* control, int32_t layer, bool showLabel, bool light) override;
    int32_t ControlNumber(CQVSurfaceControl* control) override;
};
