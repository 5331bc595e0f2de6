/*
 * Turns a dB level into a bar height in two ways: levels at or below -21 take one of four fixed
 * heights, louder ones go through the scale table. Both results are snapped.
 */
#include "BatchMeterScale.h"

#include <algorithm>
#include <cmath>

namespace BatchMeterScale {

namespace {

constexpr int32_t kEntries = 616;
constexpr float kFloor = -55.0F;

// Heights moved to the nearest value of the form 4k + 2 above them or on
// them; 0 and 1 stay.
int32_t Snap(int32_t height)
{
    if (height < 2)
        return height;
    switch (height % 4) {
        case 3:
            return height - 1;
        case 0:
            return height + 2;
        case 1:
            return height + 1;
        default:
            return height;
    }
}

// Serves whole dB values of -21 and below; after Snap its 9 and 5 become 10 and 6.
int32_t LowHeight(int32_t db)
{
    if (db >= -27)
        return 9;
    if (db >= -37)
        return 5;
    if (db >= -64)
        return 2;
    return 0;
}

}  // namespace

int32_t ScaleEntry(int32_t index)
{
    if (index < 280)
        return 280;
    // Two indices share one unit here, from 279 down to 240; from 360 on each index is one unit,
    // from 239 down to 0.
    if (index < 360)
        return 279 - (index - 280) / 2;
    if (index < 600)
        return 599 - index;
    return 0;
}

int32_t LevelToHeight(float level, float meterHeight, float pixelsPerUnit, int32_t topDb)
{
    // NaN and values beyond any int draw as silence or full scale.
    if (std::isnan(level))
        return 0;
    const float clamped = std::clamp(level, -1000.0F, 1000.0F);
    const auto db = static_cast<int32_t>(clamped);
    if (db <= -21)
        return Snap(LowHeight(db));
    const float span = float(topDb) - kFloor;
    const float t = std::clamp(float(db) - kFloor, 0.0F, span);
    const float perUnit = float(kEntries) / span;
    // With topDb 0 there are 616 / 55 = 11.2 entries per dB, so -20 dB gives index 392 and entry
    // 207. In a meter 63 high at 0.225 per unit that is 63 - 46 = 17, snapped to 18. At 0 dB the
    // product is 616, one past the table, hence the clamp.
    const float product = perUnit * t;
    const int32_t index = std::clamp(static_cast<int32_t>(std::floor(product)), 0, kEntries - 1);
    const auto height = static_cast<int32_t>(std::floor(meterHeight)) -
                        static_cast<int32_t>(std::floor(float(ScaleEntry(index)) * pixelsPerUnit));
    return Snap(std::max(height, 0));
}

}  // namespace BatchMeterScale
