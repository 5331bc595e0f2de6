// KyLayoutMatch: the matching rule of one-shot assignment, by which every
// control of a processor meets the surface control with the same layout code
// ("Layout Name 0", attribute 35). Code 0 takes part only while the rule
// ("Layout Rule 0", attribute 27) is 0 or 1; each surface control is used
// once; where two controls share a code the first in order wins.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "dof_comm/ControlRecords.h"
#include "protocol/model/KyControlContainer.h"

namespace KyLayoutMatch {

inline constexpr uint32_t kLayoutRuleKey = 27;  // "Layout Rule 0"

// Layout code to control, in ascending code order; the first control of a
// code keeps it.
using LayoutMap = std::map<uint32_t, KyContainerControl*>;

// One processor control and the surface control it met (its position in
// the surface's list).
struct Match {
    uint32_t code = 0;
    KyContainerControl* control = nullptr;
    size_t surfacePosition = 0;
};

bool CodeTakesPart(uint32_t code, int32_t rule);

// Rebuilds map from the container's controls in order (under its lock).
void BuildLayoutMap(KyControlContainer& container, LayoutMap& map);

// Walks the map in code order; each taking-part control meets the first
// unused surface control of its code (matchKey) in list order.
std::vector<Match> MatchProcessorControls(const LayoutMap& map, int32_t rule,
                                          const std::vector<DOF_RAZEV_Types::OneKyControlEntryW_WN>& surfaceControls);

// The surface side: the first control in the container's order that is not
// used yet, has an id, and has the code (0 only while the rule lets it take
// part); marks it used. Null when none. used covers the first used.size()
// controls; those beyond are not considered.
KyContainerControl* MatchSurfaceControl(KyControlContainer& container, uint32_t code, int32_t rule,
                                        std::vector<bool>& used);

}  // namespace KyLayoutMatch
