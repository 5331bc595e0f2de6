// CCommandHost: what every command reaches above the command sets: a key's
// LED and the current command layer. The application publishes one; while
// none is published the commands light no LED and take layer 0 as current.
#pragma once

#include <cstdint>
#include <memory>

class CQVSurfaceControl;

class CCommandHost {
public:
    virtual ~CCommandHost() = default;

    // When control is a switch, its LED is sent (on, colour: 0 the first, 1
    // the second, blink); nothing for any other control.
    virtual void SetKeyLed(CQVSurfaceControl* control, bool on, bool colour, int32_t blink) = 0;
    // The modifier layer the units' keys are on.
    virtual int32_t CurrentCommandLayer() = 0;

    static std::shared_ptr<CCommandHost> Published();
    static void Publish(std::shared_ptr<CCommandHost> host);
};
