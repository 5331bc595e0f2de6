// KnobItemRoles: what the system section and the fader strip share to report
// knob cells to the personalities: the item role of a knob primitive, and a
// strip number as a personality counts its channels.
#pragma once

#include <cstdint>

#include "protocol/api/public/Razev2Constants.h"

class CKyKnobSetManager;
class CSectionNode;
class CSectionPersonality;
struct KyAttributeChangeForm;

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

// What the library reported of a primitive of a knob cell that a section's
// knob-set manager shows: the array's id (controlId), the member's id
// (controlIndex), and the integer attribute change a value record carried
// (null when none).
struct KnobCellEvent {
    tEVT event;
    uint32_t flags;
    uint32_t controlId;
    uint32_t controlIndex;
    uint32_t primitiveIndex;
    uint16_t state;
    const KyAttributeChangeForm* change;
};

// Tells the personalities through the node of a knob cell's event, `first`
// leading the seven values: a value record of primitive 11 carrying
// attribute 93 as a touch notice; any other value record, a state change or
// a position-ring change as (first, the cell's member index, array id,
// member id, KnobPrimitiveRole, state, flags), a state change's flags being
// 0x1000000 for the knob itself (a value, no LED) and 0 for the rest.
// Nothing for other events, or for a cell the manager does not hold.
void ReportKnobCell(CSectionNode& node, CKyKnobSetManager& manager, int32_t first, const KnobCellEvent& cell);
