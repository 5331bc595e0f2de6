// KyRebuildKnobMapSets: a surface node's knob-map sets rebuilt from what its
// processor node sent (node method 119): a complete transfer replaces every
// set silently; a change transfer applies the removals, then the sets, maps
// and entries made or changed, in list order, each telling raise its event
// 58 to 63. Every object keeps the processor's handle; records naming
// objects that are not there change nothing.
#pragma once

#include "protocol/nodes/KyNodeClient.h"

class KyKnobMapSets;

// Runs under the knob-map lock, raise included.
void KyRebuildKnobMapSets(KyKnobMapSets& store, const KyReceivedKnobMaps& transfer, const KyKnobMapEventRaiser& raise);
