// KyControlKnobCellArrayBrowserLegacy: the browser of a knob-cell array of
// another node.
#pragma once

#include <cstdint>
#include <vector>

#include "protocol/api/KyControlBrowserLegacy.h"

// The browsed knob-cell array takes members of an array of this process
// (localArray) as its peers: those at the given indices, or those of one
// page (KyControlKnobCellArrayBrowserLegacy.cpp). 29 when localArray has no
// valid handle of its own; the browsed array's answer otherwise.
class KyControlKnobCellArrayBrowserLegacy : public KyControlBrowserLegacy {
public:
    using KyControlBrowserLegacy::KyControlBrowserLegacy;
    int32_t GetBrowserKind() const override { return kKnobCellArrayKind; }
    int32_t AssignToTheseIndices(KyControlLegacy& localArray, const std::vector<int32_t>& indices);
    int32_t AssignToPage(KyControlLegacy& localArray, int32_t page, int32_t pageKind);
};
