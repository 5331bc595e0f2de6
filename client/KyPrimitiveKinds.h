// The wrappers of the twelve primitive kinds. Each creates (owns) or adopts a
// library primitive of its kind, answers its type code (tPRM) and adds the
// operations only that kind has; the graph has a header of its own.
#pragma once

#include <cstdint>

#include "client/KyPrimitiveGraph.h"
#include "client/KyPrimitiveKindMembers.h"
#include "client/RazevWrapperMethods.h"

class KyRefCountedObj;

// The type codes (tPRM) the kinds answer and WrapPrimitiveHandle knows.
inline constexpr int32_t kKyPrimitiveAutomationStatus = 0;
inline constexpr int32_t kKyPrimitiveBitmapDisplay = 1;
inline constexpr int32_t kKyPrimitiveGraph = 2;
inline constexpr int32_t kKyPrimitiveJoystick = 3;
inline constexpr int32_t kKyPrimitiveKnob = 4;
inline constexpr int32_t kKyPrimitiveLed = 5;
inline constexpr int32_t kKyPrimitiveMeter = 6;
inline constexpr int32_t kKyPrimitiveSlider = 7;
inline constexpr int32_t kKyPrimitiveSwitch = 8;
inline constexpr int32_t kKyPrimitiveTextDisplay = 10;
inline constexpr int32_t kKyPrimitiveTrackball = 12;
inline constexpr int32_t kKyPrimitiveWheel = 13;

class KyPrimitiveAutomationStatus : public KyPrimitiveControl {
    KY_PRIMITIVE_KIND_MEMBERS(KyPrimitiveAutomationStatus)

    RAZEV_WRAPPER_METHODS(KyPrimitiveAutomationStatus);
};

class KyPrimitiveBitmapDisplay : public KyPrimitiveControl {
    KY_PRIMITIVE_KIND_MEMBERS(KyPrimitiveBitmapDisplay)

    // The library handle of the given bitmap-table wrapper is passed; the
    // library does not provide bitmap tables (5).
    tERR SetBitmapTable(KyRefCountedObj& table);
};

class KyPrimitiveJoystick : public KyPrimitiveControl {
    KY_PRIMITIVE_KIND_MEMBERS(KyPrimitiveJoystick)

    // InitializePosition: a width by height grid of entries of the value type (tTYP).
    RAZEV_WRAPPER_METHODS(KyPrimitiveJoystick);
};

class KyPrimitiveKnob : public KyPrimitiveControl {
    KY_PRIMITIVE_KIND_MEMBERS(KyPrimitiveKnob)

    RAZEV_WRAPPER_METHODS(KyPrimitiveKnob);
};

class KyPrimitiveLed : public KyPrimitiveControl {
    KY_PRIMITIVE_KIND_MEMBERS(KyPrimitiveLed)
};

class KyPrimitiveMeter : public KyPrimitiveControl {
    KY_PRIMITIVE_KIND_MEMBERS(KyPrimitiveMeter)

    // SetMeterType, GetMeterType, SetRole, GetRole, SetMeterPositionMode, GetMeterPositionMode: the meter type
    // (tMETERTYPE), its role and position mode.
    RAZEV_WRAPPER_METHODS(KyPrimitiveMeter);
};

class KyPrimitiveSlider : public KyPrimitiveControl {
    KY_PRIMITIVE_KIND_MEMBERS(KyPrimitiveSlider)
};

class KyPrimitiveSwitch : public KyPrimitiveControl {
    KY_PRIMITIVE_KIND_MEMBERS(KyPrimitiveSwitch)

    // SetSwitchMode, GetSwitchMode: the switch mode (tSWITCH).
    RAZEV_WRAPPER_METHODS(KyPrimitiveSwitch);
};

class KyPrimitiveTextDisplay : public KyPrimitiveControl {
    KY_PRIMITIVE_KIND_MEMBERS(KyPrimitiveTextDisplay)
};

class KyPrimitiveTrackball : public KyPrimitiveControl {
    KY_PRIMITIVE_KIND_MEMBERS(KyPrimitiveTrackball)

    // TrackballMoved: ticks moved on each axis and a value passed on unchanged.
    RAZEV_WRAPPER_METHODS(KyPrimitiveTrackball);
};

class KyPrimitiveWheel : public KyPrimitiveControl {
    KY_PRIMITIVE_KIND_MEMBERS(KyPrimitiveWheel)

    // WheelMoved: ticks moved and a value passed on unchanged.
    RAZEV_WRAPPER_METHODS(KyPrimitiveWheel);
};
