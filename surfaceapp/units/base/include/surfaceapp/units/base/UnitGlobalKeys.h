// UnitGlobalKeys: the keys the strip units' personalities answer alike: the
// bank keys (through the application switcher while it is active), the
// nudge keys, the shift keys feeding the shared shift latch, the foot switch
// and the keys that reach the transport. Worker thread, under the global
// application lock.
#pragma once

#include <cstdint>

class SurfacePersonality;

namespace UnitGlobalKeys {

// dir < 0 the left key, > 0 the right one. Each answers true (consumed).
bool BankKey(SurfacePersonality& personality, int32_t dir, bool pressed);
// One strip along; with the shift layer set, the key cycles one of the
// system section's two nudge switches instead (the second for dir >= 1).
bool NudgeKey(SurfacePersonality& personality, int32_t dir, bool pressed);
bool ShiftKey(SurfacePersonality& personality, int32_t dir, bool pressed);
// The node's foot-switch operation (the transport key it is set to).
bool FootSwitch(SurfacePersonality& personality, bool pressed);
// Transport switch `id` (4 to 13) of the transport section of the node that
// drives the transport (surface 2); nothing without that node.
void TransportSwitch(int32_t id, bool pressed);

}  // namespace UnitGlobalKeys
