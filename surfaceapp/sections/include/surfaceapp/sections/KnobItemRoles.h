// KnobItemRoles: what the system section and the fader strip share to report
// knob cells to the personalities: the item role of a knob primitive, and a
// strip number as a personality counts its channels.
#pragma once

#include <cstdint>

class CSectionNode;
class CSectionPersonality;

// Context mode in which a personality counts only its own units' channels.
inline constexpr int32_t kContextOwnUnits = 2;

// The item code with which a change of a knob cell's primitive is reported
// to the personalities: 0 → 22, 1 → 29, 3 → 27, 7 → 25, 9 → 26, 11 → 24;
// -1 for every other primitive.
int32_t KnobPrimitiveRole(uint32_t primitiveIndex);

// The strip unchanged, unless the personality counts the strip in its own
// units (context mode 2): then its number among the channels of the units
// of the personality's type (-1 when it is on none of them).
int32_t LocalStrip(CSectionNode& node, CSectionPersonality* personality, int32_t strip);
