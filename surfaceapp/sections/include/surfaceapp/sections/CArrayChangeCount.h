// CArrayChangeCount: the member additions, removals and replacements that the
// application reports of the arrays a section is assigned to, counted until
// a thaw of a control (flags bit 0) consumes them: the moment the section
// rebuilds what it took from those arrays. Guarded by its section's lock.
#pragma once

#include <cstdint>

#include "protocol/api/public/Razev2Types.h"

class CArrayChangeCount {
public:
    // Counts a member event; true for a thaw that consumes the changes
    // counted (the count drops to 0). Other events change nothing.
    bool OnControlEvent(tEVT event, uint32_t flags);
    uint32_t Pending() const { return pending_; }

private:
    uint32_t pending_ = 0;
};
