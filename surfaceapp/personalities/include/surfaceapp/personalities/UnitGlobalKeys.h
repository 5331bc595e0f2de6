// UnitGlobalKeys: the keys the strip units' personalities answer alike: the
// bank keys (through the application switcher while it is active), the
// nudge keys and the shift keys feeding the shared shift latch. Worker
// thread, under the global application lock.
#pragma once

#include <cstdint>

class SurfacePersonality;

namespace UnitGlobalKeys {

// dir < 0 the left key, > 0 the right one. Each answers true (consumed).
bool BankKey(SurfacePersonality& personality, int32_t dir, bool pressed);
// Nothing while the shift layer is set.
bool NudgeKey(SurfacePersonality& personality, int32_t dir, bool pressed);
bool ShiftKey(SurfacePersonality& personality, int32_t dir, bool pressed);

}  // namespace UnitGlobalKeys
