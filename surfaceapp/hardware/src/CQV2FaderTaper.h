// CQV2FaderTaper: the units' fader taper as two tables made at compile time
// from one curve: decibels by fader position (scaled to 0..992), and
// position (on the 0..993 scale) by decibels from -99 dB in 1/16 dB steps.
#pragma once

#include <array>
#include <cstdint>

namespace CQV2FaderTaper {

// Entries of the position table: positions 0 to 992.
constexpr int kPositionEntries = 993;
// Entries of the decibel table: -99 dB + i / 16.
constexpr int kDbEntries = 1776;
constexpr double kFirstDb = -99.0;
constexpr double kStepsPerDb = 16.0;
// The level of positions 0 to 5 ("off").
constexpr double kOffDb = -171.0;
constexpr double kTopDb = 12.0;

const std::array<double, kPositionEntries>& PositionTable();
const std::array<int32_t, kDbEntries>& DbTable();

}  // namespace CQV2FaderTaper
