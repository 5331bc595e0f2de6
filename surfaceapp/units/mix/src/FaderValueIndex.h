// The arithmetic between a motor fader's positions (0 to the adapter's fader
// range) and the value indices of an application control, used when the
// faders of the mix units stand in for knobs (flip). Products are formed in
// 64 bits: a table of tens of thousands of values times a fader range of as
// many steps does not fit 32.
#pragma once

#include <cstdint>

// The value index a fader at position selects on a control of count values:
// (count - 1) x position / range, truncated toward zero. False (index left
// alone) when range is below 1 or the control has fewer than two values.
bool FaderPositionToIndex(int32_t position, int32_t range, int64_t count, int32_t& index);

// The fader position that shows value index of a control of count values:
// index x range / (count - 1) for two values or more; with fewer, range when
// index is not 0, else 0.
int32_t IndexToFaderPosition(int64_t index, int32_t range, int64_t count);
