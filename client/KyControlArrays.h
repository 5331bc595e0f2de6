// The wrappers of the two array kinds: a switch array holds switch controls,
// a knob-cell array knob cells (with peers, child arrays, pages and an
// order). Members are wrappers the client made and owns; an array hands
// out the client wrapper the library holds for a member (null for a member
// without one) and never makes, owns or deletes a member wrapper.
#pragma once

#include <cstdint>
#include <vector>

#include "client/KyControl.h"
#include "client/KyControlKindMembers.h"
#include "client/RazevWrapperMethods.h"

class KyControlBrowser;
class KyControlKnobCell;
class KyControlSwitch;

// One group of a knob-cell array. The library reports none.
struct KnobCellArrayGroupEntry {
    uint32_t first = 0;
    uint32_t second = 0;
};

class KyControlSwitchArray : public KyControl {
    KY_CONTROL_KIND_MEMBERS(KyControlSwitchArray)

    // `index` receives the member id (the caller's pointer, passed on).
    tERR PushBack(KyControlSwitch& member, uint32_t* index);
    // A nested switch array as a member.
    tERR PushBack(KyControlSwitchArray& member, uint32_t* index);
    tERR Remove(uint32_t index);
    tERR Replace(uint32_t index, KyControlSwitch& member);
    RAZEV_WRAPPER_METHODS(KyControlSwitchArray);
};

class KyControlKnobCellArray : public KyControl {
    KY_CONTROL_KIND_MEMBERS(KyControlKnobCellArray)

    // The order in which the cells are numbered.
    using tKNOBCELLORDER = int32_t;

    // GetContainedControlByIndex, GetContainedControlByMemberID: GetControl is this lookup too.
    RAZEV_WRAPPER_METHODS(KyControlKnobCellArray);

    tERR PushBack(KyControlKnobCell& cell, uint32_t* index);
    tERR Remove(uint32_t index);
    tERR Replace(uint32_t index, KyControlKnobCell& cell);
    // 45 when the export cannot be bound; on 0 the list is emptied (the
    // library reports no group).
    tERR GetGroups(std::vector<KnobCellArrayGroupEntry*>& groups);
    // The list is replaced whatever the status; only a failed binding
    // leaves it alone.
    tERR GetPages(std::vector<uint32_t>& pages);
    tERR GetConfigPages(std::vector<uint32_t>& pages);
    // A KyControlKnobCell::tID.
    tERR AddChild(uint32_t position, KyControlKnobCellArray& child);
};
