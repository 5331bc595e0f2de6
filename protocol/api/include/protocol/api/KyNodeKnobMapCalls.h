// The node's knob-map exports: its registry of knob-map sets by function id
// and set id (KyKnobMapSets) read into the client's records, the sets handed
// out with their client wrappers, and the batching of knob-map changes.
#pragma once

#include <cstdint>

#include "platform/KyStringBuffer.h"
#include "platform/TString.h"

class KyNodeLegacy;

// The function ids, one new text record each (the client owns them): 0; 6
// for a null array, 28 when it cannot be written (the array unchanged).
int32_t KyNodeFunctionIDsInto(KyNodeLegacy& node, KyStringBuffer* ids);
// The set ids of a function id likewise; 20 for an unknown function id.
int32_t KyNodeKnobMapSetIDsInto(KyNodeLegacy& node, const tString& functionId, KyStringBuffer* ids);
// The sets of a function id as client wrappers and handles; 20 for an
// unknown function id, 6 and 28 as above.
int32_t KyNodeKnobMapSetsInto(KyNodeLegacy& node, const tString& functionId, KyStringBuffer* wrappers,
                              KyStringBuffer* sets);
// The set of the two ids with its client wrapper: 0, or 20 and nulls.
int32_t KyNodeGetKnobMapSetFor(KyNodeLegacy& node, const tString& functionId, const tString& setId, void*& wrapper,
                               void*& set);
// A new set (0), the existing one (32), or nulls and 35.
int32_t KyNodeCreateKnobMapSetFor(KyNodeLegacy& node, const tString& functionId, const tString& setId, void*& wrapper,
                                  void*& set);
// Non-zero begins a batch, 0 ends one.
void KyNodeBatchKnobMapChanges(KyNodeLegacy& node, int32_t begin);
