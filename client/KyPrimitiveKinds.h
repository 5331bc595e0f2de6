// The wrappers of the twelve primitive kinds. Each creates (owns) or adopts a
// library primitive of its kind, answers its type code (tPRM) and adds the
// operations only that kind has; the graph has a header of its own.
#pragma once

#include <cstdint>

#include "client/KyPrimitiveGraph.h"
#include "client/KyPrimitiveKindMembers.h"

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

    tERR SetAutomationMode(int32_t mode);
    tERR GetAutomationMode(int32_t& mode);
};

class KyPrimitiveBitmapDisplay : public KyPrimitiveControl {
    KY_PRIMITIVE_KIND_MEMBERS(KyPrimitiveBitmapDisplay)

    // The library handle of the given bitmap-table wrapper is passed; the
    // library does not provide bitmap tables (5).
    tERR SetBitmapTable(KyRefCountedObj& table);
};

class KyPrimitiveJoystick : public KyPrimitiveControl {
    KY_PRIMITIVE_KIND_MEMBERS(KyPrimitiveJoystick)

    // A width by height grid of entries of the value type (tTYP).
    virtual tERR InitializePosition(int32_t type, uint16_t width, uint16_t height);
    tERR GetValueTableDimensions(uint16_t& width, uint16_t& height);
};

class KyPrimitiveKnob : public KyPrimitiveControl {
    KY_PRIMITIVE_KIND_MEMBERS(KyPrimitiveKnob)

    tERR SetNumberOfRotations(int32_t rotations);
    tERR GetNumberOfRotations(int32_t& rotations);
    tERR SetPositionRingMode(int32_t mode);
    tERR GetPositionRingMode(int32_t& mode);
    tERR SetPositionRingOverride(int32_t on);
    tERR GetPositionRingOverride(bool& on);
    tERR SetPositionRingIndex(int32_t index);
    tERR GetPositionRingIndex(int32_t& index);
};

class KyPrimitiveLed : public KyPrimitiveControl {
    KY_PRIMITIVE_KIND_MEMBERS(KyPrimitiveLed)
};

class KyPrimitiveMeter : public KyPrimitiveControl {
    KY_PRIMITIVE_KIND_MEMBERS(KyPrimitiveMeter)

    // The meter type (tMETERTYPE), its role and position mode.
    tERR SetMeterType(int32_t type);
    tERR GetMeterType(int32_t& type);
    tERR SetRole(int32_t role);
    tERR GetRole(int32_t& role);
    tERR SetMeterPositionMode(int32_t mode);
    tERR GetMeterPositionMode(int32_t& mode);
};

class KyPrimitiveSlider : public KyPrimitiveControl {
    KY_PRIMITIVE_KIND_MEMBERS(KyPrimitiveSlider)
};

class KyPrimitiveSwitch : public KyPrimitiveControl {
    KY_PRIMITIVE_KIND_MEMBERS(KyPrimitiveSwitch)

    // The switch mode (tSWITCH).
    tERR SetSwitchMode(int32_t mode);
    tERR GetSwitchMode(int32_t& mode);
};

class KyPrimitiveTextDisplay : public KyPrimitiveControl {
    KY_PRIMITIVE_KIND_MEMBERS(KyPrimitiveTextDisplay)
};

class KyPrimitiveTrackball : public KyPrimitiveControl {
    KY_PRIMITIVE_KIND_MEMBERS(KyPrimitiveTrackball)

    tERR SetNumTicksPerRevolution(int32_t ticks);
    tERR GetNumTicksPerRevolution(int32_t& ticks);
    // Ticks moved on each axis and a value passed on unchanged.
    tERR TrackballMoved(int32_t x, int32_t y, float value);
};

class KyPrimitiveWheel : public KyPrimitiveControl {
    KY_PRIMITIVE_KIND_MEMBERS(KyPrimitiveWheel)

    tERR SetNumTicksPerRevolution(int32_t ticks);
    tERR GetNumTicksPerRevolution(int32_t& ticks);
    // Ticks moved and a value passed on unchanged.
    tERR WheelMoved(int32_t ticks, float value);
    tERR SetUseSurfaceUpdateBatching(int32_t flag);
    tERR GetUseSurfaceUpdateBatching(bool& flag);
    tERR GetNumTicksPerCoarseTick(int32_t& ticks);
    tERR GetCoarseTicksMoved(int32_t& ticks);
    tERR SetSurfaceWheelDetails(int32_t ticksPerRevolution, int32_t ticksPerCoarseTick);
};
