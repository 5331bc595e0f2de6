// The numbers that the protocol's client callbacks and objects share: the
// event codes (tEVT, from the public C types) passed first to every client
// callback, the control types (tCTL) and the primitive types (tPRM). Value
// types (tTYP) and text lengths (tSTRLEN) live with the value table
// (KyPrimitiveTableRecord.h).
#pragma once

#include <cstdint>

#include "protocol/api/public/Razev2Types.h"

enum tCTL : int32_t {
    kCTL_AutomationStatus = 0,
    kCTL_BitmapDisplay = 1,
    kCTL_Fader = 2,
    kCTL_Graph = 3,
    kCTL_Joystick = 4,
    kCTL_DualJoystick = 5,
    kCTL_Knob = 6,
    kCTL_KnobCell = 7,
    kCTL_KnobCellArray = 8,
    kCTL_Led = 9,
    kCTL_Meter = 10,
    kCTL_MultiMeter = 11,
    kCTL_Slider = 12,
    kCTL_Switch = 13,
    kCTL_SwitchArray = 14,
    kCTL_TextDisplay = 15,
    kCTL_Trackball = 16,
    kCTL_Wheel = 17,
    kCTL_None = 18,
};

enum tPRM : uint8_t {
    kPRM_AutomationStatus = 0,
    kPRM_BitmapDisplay = 1,
    kPRM_Graph = 2,
    kPRM_Joystick = 3,
    kPRM_Knob = 4,
    kPRM_Led = 5,
    kPRM_Meter = 6,
    kPRM_Slider = 7,
    kPRM_Switch = 8,
    kPRM_TextDisplay = 10,
    kPRM_Trackball = 12,
    kPRM_Wheel = 13,
    // A primitive whose kind has not stored its own number yet.
    kPRM_Unset = 14,
};
