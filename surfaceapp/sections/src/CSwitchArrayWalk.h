// CSwitchArrayWalk: the walk over an application's switch array and the
// switch arrays nested in it, depth first in member order, that hands each
// switch member to a visitor. An application's arrays may nest deeper than
// any surface needs, or contain themselves; the walk opens arrays only down
// to kMaxSwitchArrayDepth levels below the first and logs what it left out.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class KyControlBrowser;

struct CSwitchArrayMember {
    // Destroys the member's library browser when the last holder lets go.
    std::shared_ptr<KyControlBrowser> browser;
    int32_t controlType = 0;
};

// Control types of the members the walk looks at.
inline constexpr int32_t kSwitchControlType = 13;
inline constexpr int32_t kSwitchArrayControlType = 14;
// Levels of arrays nested below the array the walk starts from that it
// still opens.
inline constexpr int kMaxSwitchArrayDepth = 8;

// The members of an array; empty when they cannot be listed.
using CListSwitchArrayMembers = std::function<std::vector<CSwitchArrayMember>(KyControlBrowser& array)>;
using CVisitArraySwitch = std::function<void(const std::shared_ptr<KyControlBrowser>& member)>;

// Visits every switch of `array` and of the arrays nested in it; members of
// other types are dropped. False when an array lay too deep to be opened.
bool WalkSwitchArray(KyControlBrowser& array, const CListSwitchArrayMembers& list, const CVisitArraySwitch& visit);

// Lists an array's members through the library; each member's browser is
// destroyed with its last holder.
std::vector<CSwitchArrayMember> ListLibraryArrayMembers(KyControlBrowser& array);
