// BatchMeterScale: how high a meter column draws a level: the dB value
// through the meter's scale table to pixels above the column's bottom,
// snapped so that bars grow in steps of four.
#pragma once

#include <cstdint>

namespace BatchMeterScale {

// Pixels from the bottom for level (dB, truncated toward zero) in a column
// whose meter is meterHeight high at pixelsPerUnit, with topDb at the top.
int32_t LevelToHeight(float level, float meterHeight, float pixelsPerUnit, int32_t topDb = 0);

// The scale table: 616 entries from 280 (silence) down to 0 (full scale).
int32_t ScaleEntry(int32_t index);

}  // namespace BatchMeterScale
