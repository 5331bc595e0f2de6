// KyMeterTables: how the values of one meter are laid out in a fixed-size
// slot of 32-bit words. A 32-bit meter format code names the leg count, the
// values every leg carries and the values the meter carries once; from those
// follow the value count and the slot class (one of ten slot sizes).
//
// Format code: bits 0-7 leg value mask, bits 12-15 meter value mask,
// bits 27-31 leg count. Leg value b of leg L lies in word
// L * valuesPerLeg + legOrdinal[b]; meter value m in word
// legs * valuesPerLeg + meterOrdinal[m]. An ordinal is the number of set mask
// bits below the bit, -1 for a clear bit.
#pragma once

#include <array>
#include <cstdint>

namespace KyMeterTables {

inline constexpr int32_t kClassCount = 10;
inline constexpr int32_t kLegValueBits = 8;
inline constexpr int32_t kMeterValueBits = 4;
inline constexpr int32_t kMaxValueCount = 42;

using LegOrdinalRow = std::array<int8_t, kLegValueBits>;
using MeterOrdinalRow = std::array<int8_t, kMeterValueBits>;

// Builds the process-wide ordinal tables when they are not built yet.
void EnsureBuilt();

// Slot class 0 to 9 of a format, -1 when its value count is 0 or above 42.
int32_t SlotClass(uint32_t format);
// Words (bytes) per slot of a class 0 to 9; -1 for any other class.
int32_t WordsPerSlot(int32_t slotClass);
int32_t BytesPerSlot(int32_t slotClass);

void Decompose(uint32_t format, uint32_t& legs, uint32_t& valuesPerLeg, uint32_t& meterValues);

// The ordinals of the format's leg value bits 0-7 and meter value bits 0-3.
LegOrdinalRow LegOrdinals(uint32_t format);
MeterOrdinalRow MeterOrdinals(uint32_t format);

}  // namespace KyMeterTables
