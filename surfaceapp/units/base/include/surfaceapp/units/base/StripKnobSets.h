// StripKnobSets: what the mix and control unit personalities ask of the
// knob-set managers of the channel strips, in the personalities' own terms
// (select a key, the cells of a knob set, a cell's values), over their walk.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "surfaceapp/knobsets/CKyKnobSetManager.h"
#include "surfaceapp/units/base/MixKnobLayout.h"

class CKyNodeQV2;
class CKySurfaceQV2ChanStrip;

namespace StripKnobSets {

// The channel strip's knob-set manager; null without a strip or manager.
// It lives as long as the strip.
CKyKnobSetManager* Of(CKySurfaceQV2ChanStrip* section);
// Selects the key for the context in the normal layer, keeping its knob
// flags, on the first page.
void SelectKey(CKyKnobSetManager& manager, CStripContext& context, const std::string& key, uint32_t flags);
// The key the manager has the context at.
std::string CurrentKey(CKyKnobSetManager& manager, CStripContext& context);
// Cells of the context's knob set (of its layer).
int32_t CellCount(CKyKnobSetManager& manager, CStripContext& context);
// The back switch: cycled, and up one level unless the manager is locked.
void Back(CKyKnobSetManager& manager, CStripContext& context, bool pressed, uint32_t flags);
// The number of values and the current index of the control of a cell on
// the context's page; false when the cell has no control or the library
// cannot say.
bool ValueCount(CKyKnobSetManager& manager, CStripContext& context, int32_t cell, int64_t& count);
bool CurrentIndex(CKyKnobSetManager& manager, CStripContext& context, int32_t cell, int32_t& index);
// The node's pan layout; none without a node.
std::optional<MixKnobLayout::PanLayout> PanLayoutOf(CKyNodeQV2* node);

}  // namespace StripKnobSets
