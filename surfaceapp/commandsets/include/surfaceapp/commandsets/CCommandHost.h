// CCommandHost: what every command reaches above the command sets: a key's
// LED and labels, and the current command layer. The application publishes
// one; while none is published the commands light no LED, take layer 0 as
// current and see no smart switch.
#pragma once

#include <cstdint>
#include <memory>

class CQVSurfaceControl;
class CQV_LCDLabel;

class CCommandHost {
public:
    virtual ~CCommandHost() = default;

    // When control is a switch, its LED is sent (on, colour: 0 the first, 1
    // the second, blink); nothing for any other control.
    virtual void SetKeyLed(CQVSurfaceControl* control, bool on, bool colour, int32_t blink) = 0;
    // The modifier layer the units' keys are on.
    virtual int32_t CurrentCommandLayer() = 0;

    // Whether control is a smart switch; the calls below do nothing, or
    // answer nothing, for any other control.
    virtual bool IsSmartSwitch(CQVSurfaceControl* /*control*/) { return false; }
    // Whether the switch has label layers above layer 0.
    virtual bool HasLabelLayers(CQVSurfaceControl* /*control*/) { return false; }
    // The switch's first label of the layer, null when it has none.
    virtual CQV_LCDLabel* FirstLabel(CQVSurfaceControl* /*control*/, int32_t /*layer*/) { return nullptr; }
    // The switch shows its first label of the layer.
    virtual void ShowFirstLabel(CQVSurfaceControl* /*control*/, int32_t /*layer*/) {}
    // When the switch has labels on the layer: shows the first (with
    // showLabel), gives the LED its colour and lights it (with light).
    virtual void ShowSwitchFeedback(CQVSurfaceControl* /*control*/, int32_t /*layer*/, bool /*showLabel*/,
                                    bool /*light*/)
    {}
    // The control's number (0 without control).
    virtual int32_t ControlNumber(CQVSurfaceControl* /*control*/) { return 0; }

    static std::shared_ptr<CCommandHost> Published();
    static void Publish(std::shared_ptr<CCommandHost> host);
};
