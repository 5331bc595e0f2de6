// KnobSetManagerShared: what the per-strip and the global knob-set managers
// share: the paging-button state (each kind of manager keeps one set for the
// whole process), the member a knob display update names, and the value of a
// knob cell as the views read and set it.
#pragma once

#include <atomic>
#include <cstdint>

#include "surfaceapp/knobsets/CKyKnobSetManager.h"

class CPagingButtons {
public:
    // Flags as the paging builds them (kPagePressed, kPageNext): records the
    // button's state, sets kPageBothHeld while both are held and
    // kPageLatched from the event after both were held until both are up.
    // Worker thread.
    void Combine(uint32_t& flags);
    void Reset();

private:
    std::atomic<bool> previousHeld_{false};
    std::atomic<bool> nextHeld_{false};
    std::atomic<bool> latched_{false};
};

// The member index and id a knob display update of context `c` reports for
// `position` (with kMemberIndexes: a member index within the part the
// context's mode shows; a peer reports its base's index); false when it
// reports nothing. In configuration mode the index counts from the first
// configuration member.
bool KnobDisplayMember(CKyKnobSetManager& manager, CStripContext& c, int32_t position, uint32_t flags, int32_t& index,
                       int32_t& memberId);

// The value index of the knob cell at a position of `c`, read or requested
// when the application initialised its value; kNotFoundStatus otherwise.
tERR GetKnobCellValueIndex(CKyKnobSetManager& manager, CStripContext* c, int32_t position, int32_t& index);
tERR SetKnobCellValueIndex(CKyKnobSetManager& manager, CStripContext* c, int32_t position, int32_t index);
