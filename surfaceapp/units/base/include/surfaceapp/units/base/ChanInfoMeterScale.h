// ChanInfoMeterScale: how a level meter turns a level into a bar height in
// each of its scale types (dB from -120, linear 0..127, fine dB down to
// -27.4), and the two tables behind it.
#pragma once

#include <cstdint>

namespace ChanInfoMeterScale {

constexpr int32_t kFineEntries = 277;
constexpr int32_t kCoarseEntries = 616;

// Fine scale, index 0 at the top: the dB value of the entry.
double FineDb(int32_t index);
// Coarse scale: the entry's height in 280ths of the meter.
int32_t Coarse(int32_t index);
// The fine-scale entry closest to level (a bisection).
int32_t FindScaleIndex(double level);

struct Scale {
    int32_t type = 0;
    int32_t minimum = -120;
    int32_t maximum = 0;
    int32_t range = 120;
    float height = 54;  // the meter's
};
// The bar's height in pixels, ending on the 2-on, 2-off segment grid.
uint16_t LevelToPixels(const Scale& scale, int32_t level);

}  // namespace ChanInfoMeterScale
