// The wrappers of the single-control kinds: each creates its library control
// when constructed and destroys it (after the primitive wrappers it handed
// out) when destroyed, answers its type and primitive count, and hands out
// its primitives. A few kinds add operations of their own.
#pragma once

#include <cstdint>
#include <vector>

#include "client/KyControl.h"
#include "client/KyControlKindMembers.h"
#include "client/RazevWrapperMethods.h"

// 1 primitive.
class KyControlAutomationStatus : public KyControl {
    KY_CONTROL_KIND_MEMBERS(KyControlAutomationStatus)
};

// 4 primitives, and whether the second joystick is in use.
class KyControlDualJoystick : public KyControl {
    KY_CONTROL_KIND_MEMBERS(KyControlDualJoystick)

    // SetJoystick1Used, IsJoystick1Used: nothing when the export cannot be bound; false then.
    RAZEV_WRAPPER_METHODS(KyControlDualJoystick);
};

// 15 primitives: 0 the position ("Slider"), 1 its touch sense, 2 to 6 the
// fader's switches, LED and automation display, 7 to 13 a mute switch with
// its LED, switches and automation display, 14 an automation punch switch.
// Assigning a fader joins 6 of them.
class KyControlFader : public KyControl {
    KY_CONTROL_KIND_MEMBERS(KyControlFader)
};

// 2 primitives.
class KyControlGraph : public KyControl {
    KY_CONTROL_KIND_MEMBERS(KyControlGraph)

    RAZEV_WRAPPER_METHODS(KyControlGraph);
};

// 8 primitives (ids 0 to 6 and 14).
class KyControlKnob : public KyControl {
    KY_CONTROL_KIND_MEMBERS(KyControlKnob)
};

// 16 primitives, the array the cell belongs to, and two on/off properties
// kept in the control's numeric attributes 80 and 81.
class KyControlKnobCell : public KyControl {
    KY_CONTROL_KIND_MEMBERS(KyControlKnobCell)

    // A primitive of a knob cell by id (the ids of its primitives).
    using tID = int32_t;

    // The parent array's client wrapper (null when it has none).
    RAZEV_WRAPPER_METHODS(KyControlKnobCell);
    tERR SetFlagAttribute80(bool on);
    // `on` is false when the attribute cannot be read; the read's status.
    tERR GetFlagAttribute80(bool& on);
    tERR SetFlagAttribute81(bool on);
    tERR GetFlagAttribute81(bool& on);
};

// 1 primitive.
class KyControlLed : public KyControl {
    KY_CONTROL_KIND_MEMBERS(KyControlLed)
};

// 26 primitives, a master meter type, a user-data pair, a visibility handle
// and a meter format.
class KyControlMultiMeter : public KyControl {
    KY_CONTROL_KIND_MEMBERS(KyControlMultiMeter)

    RAZEV_WRAPPER_METHODS(KyControlMultiMeter);
    tERR SetFormat(int32_t format, std::vector<int32_t> values);
    // `values` receives what the library wrote whatever the status; only a
    // failed binding leaves it alone.
    tERR GetFormat(int32_t& format, std::vector<int32_t>& values);
};

// 2 primitives (0 the switch's state, 1 its LED), the switch mode and an LED
// override. The mode is 0 to 3 (kERR_OutOfRange outside, the old mode kept):
// with 1 to 3 the LED follows the state unless overridden, with 0 (the
// start) it does not.
class KyControlSwitch : public KyControl {
    KY_CONTROL_KIND_MEMBERS(KyControlSwitch)

    RAZEV_WRAPPER_METHODS(KyControlSwitch);
};

// 1 primitive.
class KyControlTextDisplay : public KyControl {
    KY_CONTROL_KIND_MEMBERS(KyControlTextDisplay)
};

// 6 primitives.
class KyControlTrackball : public KyControl {
    KY_CONTROL_KIND_MEMBERS(KyControlTrackball)
};

// 1 primitive.
class KyControlWheel : public KyControl {
    KY_CONTROL_KIND_MEMBERS(KyControlWheel)
};
