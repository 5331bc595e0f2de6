// The pan rows: what each panner subkind takes, as knob rows matched on
// (subkind digit, parameter name).
#pragma once

#include <span>

#include "adapters/kivas/inserts/OmKnobRows.h"

// Row flags: which position the cell drives.
inline constexpr int32_t kPanMainFlags = 0x0F;
inline constexpr int32_t kPanXPair0Flags = 0x0E;
inline constexpr int32_t kPanHalfScale = 0x04;
inline constexpr int32_t kPanXPair1 = 0x10;
inline constexpr int32_t kPanYPair0 = 0x20;
inline constexpr int32_t kPanYPair1 = 0x40;
inline constexpr int32_t kPanDrives = 0x7F;

std::span<const OmKnobRow> PanRows();
