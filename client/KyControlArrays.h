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
    tERR NewGroup(uint32_t a, uint32_t b);
    tERR NewPage(uint32_t a);
    tERR NewConfigPage(uint32_t a, uint32_t b);
    tERR NewRadioGroup(uint32_t a, uint32_t b);
};

class KyControlKnobCellArray : public KyControl {
    KY_CONTROL_KIND_MEMBERS(KyControlKnobCellArray)

    // The order in which the cells are numbered.
    using tKNOBCELLORDER = int32_t;

    // GetControl is this lookup too.
    virtual tERR GetContainedControlByIndex(uint32_t index, KyControl*& cell);
    virtual tERR GetContainedControlByMemberID(uint32_t memberId, KyControl*& cell);

    tERR PushBack(KyControlKnobCell& cell, uint32_t* index);
    tERR PushBackBrowser(KyControlKnobCell& cell, uint32_t* index, KyControlBrowser& browser);
    tERR PushBackMatchingRemoteID(KyControlKnobCell& cell, uint32_t* index, uint32_t remoteId);
    tERR Remove(uint32_t index);
    tERR Replace(uint32_t index, KyControlKnobCell& cell);
    tERR NewGroup(uint32_t a, uint32_t b);
    tERR NewPage(uint32_t a);
    tERR NewConfigPage(uint32_t a);
    // 45 when the export cannot be bound; on 0 the list is emptied (the
    // library reports no group).
    tERR GetGroups(std::vector<KnobCellArrayGroupEntry*>& groups);
    // The list is replaced whatever the status; only a failed binding
    // leaves it alone.
    tERR GetPages(std::vector<uint32_t>& pages);
    tERR GetConfigPages(std::vector<uint32_t>& pages);
    tERR AddPeerKnobCell(uint32_t position, KyControlKnobCell& peer, uint32_t* id);
    tERR AddPeerKnobCellBrowser(uint32_t position, KyControlKnobCell& peer, uint32_t* id, KyControlBrowser& browser);
    tERR AddPeerKnobCellMatchingRemoteID(uint32_t position, KyControlKnobCell& peer, uint32_t* id, uint32_t remoteId);
    tERR GetPeerKnobCell(uint32_t position, KyControl*& peer, uint32_t* id);
    tERR GetPeerKnobCellID(uint32_t position, uint32_t* id);
    // A KyControlKnobCell::tID.
    tERR SetPeerSubstituteSwitch(int32_t element);
    tERR GetPeerSubstituteSwitch(int32_t& element);
    tERR SetKnobCellOrder(tKNOBCELLORDER order);
    tERR GetKnobCellOrder(tKNOBCELLORDER& order);
    tERR AddChild(uint32_t position, KyControlKnobCellArray& child);
    tERR GetChild(uint32_t position, KyControl*& child);
    tERR RemoveChild(uint32_t position);
    tERR EngageChild(uint32_t position);
    tERR DisengageChild(uint32_t position);
};
