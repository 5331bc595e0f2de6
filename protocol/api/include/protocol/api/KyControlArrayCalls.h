// The knob-cell array and switch array exports between the C boundary and
// the array classes: each first checks that the control it is given is an
// array of the kind the operation needs (31 otherwise, outputs untouched),
// turns the handles it receives into controls, and writes the client-wrapper
// pointers of the controls it finds (null when there is none).
#pragma once

#include <cstdint>

#include "platform/KyStringBuffer.h"

class KyControlLegacy;

inline constexpr uint32_t kKyArrayNewMemberId = 0xFFFFFFFFu;

// ---- Both arrays ----

// The member at position, then its primitive of that id; wrapper and
// primitive receive the primitive's client wrapper and handle (null when
// none), type its kind when one was found.
int32_t KyArrayGetPrimitive(KyControlLegacy& array, uint32_t position, uint32_t id, void*& wrapper, void*& primitive,
                            int32_t& type);
// The member at position (9 past the end, wrapper null).
int32_t KyArrayGetControl(KyControlLegacy& array, uint32_t position, void*& wrapper);
// Every member's client wrapper in list order, 8 bytes each; on a non-zero
// result the record is untouched.
int32_t KyArrayGetContainedControls(KyControlLegacy& array, KyStringBuffer* controls);
// Adds member (a knob cell to a knob-cell array, a switch to a switch array)
// with a new member id.
int32_t KyArrayPushBack(KyControlLegacy& array, void* member, uint32_t& memberId);
int32_t KyArrayRemove(KyControlLegacy& array, uint32_t memberId);
// 5: nothing is replaced.
int32_t KyArrayReplace(KyControlLegacy& array);

// ---- Knob-cell array ----

// memberId is all ones first; a null browser gives 6, else the member id
// the browser reports for its control is requested.
int32_t KyArrayPushBackBrowser(KyControlLegacy& array, void* cell, uint32_t& memberId, void* browser);
int32_t KyArrayPushBackMatchingRemoteID(KyControlLegacy& array, void* cell, uint32_t& memberId, uint32_t remoteId);
int32_t KyArrayGetContainedControlByIndex(KyControlLegacy& array, uint32_t position, void*& wrapper);
// 0 also when no member has the id (wrapper null then).
int32_t KyArrayGetContainedControlByMemberID(KyControlLegacy& array, uint32_t memberId, void*& wrapper);
int32_t KyArrayAddPeerKnobCell(KyControlLegacy& array, uint32_t baseMember, void* peer, uint32_t& peerId);
int32_t KyArrayAddPeerKnobCellBrowser(KyControlLegacy& array, uint32_t baseMember, void* peer, uint32_t& peerId,
                                      void* browser);
int32_t KyArrayAddPeerKnobCellMatchingRemoteID(KyControlLegacy& array, uint32_t baseMember, void* peer,
                                               uint32_t& peerId, uint32_t remotePeerId);
int32_t KyArrayGetPeerKnobCell(KyControlLegacy& array, uint32_t baseMember, void*& wrapper, uint32_t& peerId);
int32_t KyArrayGetPeerKnobCellID(KyControlLegacy& array, uint32_t baseMember, uint32_t& peerId);
int32_t KyArraySetPeerSubstituteSwitch(KyControlLegacy& array, int32_t id);
int32_t KyArrayGetPeerSubstituteSwitch(KyControlLegacy& array, int32_t& id);
int32_t KyArraySetKnobCellOrder(KyControlLegacy& array, int32_t order);
int32_t KyArrayGetKnobCellOrder(KyControlLegacy& array, int32_t& order);
int32_t KyArrayAddChild(KyControlLegacy& array, uint32_t member, void* child);
int32_t KyArrayGetChild(KyControlLegacy& array, uint32_t member, void*& wrapper);
int32_t KyArrayRemoveChild(KyControlLegacy& array, uint32_t member);
int32_t KyArrayEngageChild(KyControlLegacy& array, uint32_t member);
int32_t KyArrayDisengageChild(KyControlLegacy& array, uint32_t member);
int32_t KyArrayNewPage(KyControlLegacy& array, uint32_t page);
int32_t KyArrayNewConfigPage(KyControlLegacy& array, uint32_t page);
// The lists, 4 bytes per entry; on a non-zero result the record is untouched.
int32_t KyArrayGetPages(KyControlLegacy& array, KyStringBuffer* pages);
int32_t KyArrayGetConfigPages(KyControlLegacy& array, KyStringBuffer* pages);
// Nothing is stored: 0.
int32_t KyArrayNewGroup(KyControlLegacy& array);
// Both records become empty: an array keeps no groups.
int32_t KyArrayGetGroups(KyControlLegacy& array, KyStringBuffer* first, KyStringBuffer* second);

// ---- Switch array ----

// The group and page operations of a switch array store nothing: 0.
int32_t KyArraySwitchStoresNothing(KyControlLegacy& array);
