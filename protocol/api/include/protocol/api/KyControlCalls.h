// The control exports whose work is more than one call: construction of a
// kind for a client wrapper, the per-kind families that hand out primitives
// and their lists, the parent queries that answer client wrappers, and the
// operations that belong to one kind (dual joystick, graph, knob cell).
#pragma once

#include <cstdint>

#include "platform/KyStringBuffer.h"
#include "platform/TString.h"
#include "protocol/core/KyProtocolNumbers.h"
#include "protocol/core/KyStatus.h"

class KyControlLegacy;
class KyProcessorLegacy;
class KySurfaceLegacy;

// A new control of the kind holding the client wrapper, as a handle; null
// when the library heap is exhausted.
void* KyControlConstruct(tCTL type, void* clientWrapper);

// The control's kind (tCTL) as an int; 0.
int32_t KyControlTypeOf(KyControlLegacy& control, int32_t& type);

// The primitive with that id: its client wrapper and the primitive (both
// null when there is none) and, when found, its kind (tPRM); the lookup's
// status (20 none, 30 on an array).
int32_t KyControlPrimitiveOut(KyControlLegacy& control, uint32_t id, void*& wrapper, void*& primitive, int32_t& type);

// The primitives in order: client wrappers and handles (8 bytes each) and
// kinds (4 bytes each) written into the client's three arrays; on a status
// other than 0 the arrays are left as they were (30 on an array, 6 for a
// null record, 28 when a record cannot grow).
int32_t KyControlContainedPrimitivesInto(KyControlLegacy& control, KyStringBuffer* wrappers, KyStringBuffer* primitives,
                                         KyStringBuffer* types);

// The member id an array gave the control (all ones in no array); 0.
int32_t KyControlMemberIdOut(KyControlLegacy& control, uint32_t& id);
// A member id of 10000 or more, taken unsigned, makes a peer: true and the
// member id of the cell it is the peer of (all ones for a control in no
// array); else false and 0. 0.
int32_t KyControlIsPeerOut(KyControlLegacy& control, bool& isPeer, uint32_t& baseMember);
int32_t KyControlHasChildOut(KyControlLegacy& control, bool& hasChild);
// The friendly name stays the kind's: the text only reaches the log. 0.
int32_t KyControlSimpleFriendlyNameCall(KyControlLegacy& control, const tString& name);
// The answer of the control operations that are not provided: 5.
int32_t KyControlNotProvided(KyControlLegacy& control);

// Parents as the client knows them: the parent's client wrapper, null when
// the control has none (or it is gone). 0.
int32_t KyControlParentSurfaceOut(KyControlLegacy& control, void*& wrapper);
int32_t KyControlParentProcessorOut(KyControlLegacy& control, void*& wrapper);
// A null parent clears it; a handle that names no live parent of the kind
// answers KyStatus::kNoObject and changes nothing. 0.
int32_t KyControlSetParentSurfaceFrom(KyControlLegacy& control, void* surface);
int32_t KyControlSetParentProcessorFrom(KyControlLegacy& control, void* processor);

// Freeze, refresh and thaw with their log lines (the control's type, and
// for freeze whether it is an array); the implementation's status.
int32_t KyControlFreezeCall(KyControlLegacy& control);
int32_t KyControlRefreshCall(KyControlLegacy& control);
int32_t KyControlThawCall(KyControlLegacy& control);

// Commands 4 and 5 go to every remote control this control is assigned to
// (5 carries the 32-bit value at byte 8 of record; a null record gives 0);
// any other command does nothing. Always 0.
int32_t KyControlCommandCall(KyControlLegacy& control, uint32_t command, uint32_t value1, uint32_t value2,
                             const void* record);

// The dual joystick's flag; on a control of another kind nothing is stored
// and the flag reads false.
void KyControlSetJoystick1Used(KyControlLegacy& control, bool used);
bool KyControlIsJoystick1Used(KyControlLegacy& control);

// The knob-cell array the cell belongs to and its client wrapper; null in
// both and 20 when it belongs to none (any control of another kind).
int32_t KyControlParentKnobCellArrayOut(KyControlLegacy& control, void*& wrapper, void*& array);
