// OmValueScale: the value scales a knob's table is built from (a code with
// a minimum and a maximum), and the shared scales registered at start-up.
#pragma once

#include <cstdint>
#include <string>

class KyPrimitiveControl;

namespace OmScale {
inline constexpr int32_t kNone = 0;
inline constexpr int32_t kLinear = 1;
inline constexpr int32_t kGain144 = 2;
inline constexpr int32_t kGainAng = 3;
inline constexpr int32_t kPanLR = 4;
inline constexpr int32_t kExp = 5;
inline constexpr int32_t kNState = 6;
inline constexpr int32_t kAlgorithmic = 7;
inline constexpr int32_t kStepped = 9;
inline constexpr int32_t kText = 10;
}  // namespace OmScale

// The name a shared scale is registered under, "name.min.max" with six
// decimals; empty for the codes that have no name (8 and above).
std::u16string SharedScaleName(int32_t scale, float minimum, float maximum);

// The primitive uses the registered table of the same scale, minimum and
// maximum, or gets a table of its own. Non-finite ends build kLinear 0 to
// 1; kExp whose ends are not both above 0 builds kLinear.
void ApplyScale(KyPrimitiveControl& primitive, int32_t scale, float minimum, float maximum);
// Builds the scale into a new shared table and registers it, unless a
// table is registered under its name already. The table lives until the
// process ends.
void CreateSharedScale(int32_t scale, float minimum, float maximum);
// The 21 shared scales of start-up.
void CreateSharedScales();

// Entry counts the panner's joystick mapping reads.
inline constexpr uint16_t PanScaleSize()
{
    return 201;
}
inline constexpr uint16_t LinearScaleSize()
{
    return 255;
}

// A number of states or entries from whole-number ends, trunc(max) -
// trunc(min) + 1, or 0 when that is not within 1 to 1023 (or an end is
// not finite).
uint16_t WholeNumberCount(float minimum, float maximum);
