/*
 * Pairs controls of a processor and a surface that carry the same layout code, with a used vector
 * to keep an entry from being paired twice. MatchProcessorControls starts from a map such as
 * BuildLayoutMap fills, while MatchSurfaceControl searches the container for one code at a time.
 */
#include "protocol/model/KyLayoutMatch.h"

namespace KyLayoutMatch {

// Code 0, which is also what a failed attribute read gives, is matched only under rules 0 and 1.
bool CodeTakesPart(uint32_t code, int32_t rule)
{
    return code != 0 || rule == 0 || rule == 1;
}

void BuildLayoutMap(KyControlContainer& container, LayoutMap& map)
{
    KyScopedLock hold(container.Lock());
    map.clear();
    container.ForEach([&](KyContainerControl& control) {
        map.emplace(KyControlContainer::LayoutCode(control), &control);  // an existing code stays
    });
}

std::vector<Match> MatchProcessorControls(const LayoutMap& map, int32_t rule,
                                          const std::vector<DOF_RAZEV_Types::OneKyControlEntryW_WN>& surfaceControls)
{
    std::vector<Match> matches;
    std::vector<bool> used(surfaceControls.size(), false);
    for (const auto& [code, control] : map) {
        if (!CodeTakesPart(code, rule))
            continue;
        for (size_t i = 0; i < surfaceControls.size(); ++i) {
            if (used[i] || static_cast<uint32_t>(surfaceControls[i].matchKey) != code)
                continue;
            // With codes 5 and 7 in the map and surface keys 7, 5, 5, code 5 takes index 1, code 7
            // takes index 0, and index 2 stays unpaired.
            used[i] = true;
            matches.push_back({code, control, i});
            break;
        }
    }
    return matches;
}

KyContainerControl* MatchSurfaceControl(KyControlContainer& container, uint32_t code, int32_t rule,
                                        std::vector<bool>& used)
{
    if (!CodeTakesPart(code, rule))
        return nullptr;
    size_t position = 0;
    KyContainerControl* found = nullptr;
    container.FindFirst([&](KyContainerControl& control) {
        // Counted for skipped controls too, so that the position keeps step with used. A vector
        // kept across calls fits only while the container's order stays the same.
        const size_t here = position++;
        if (here >= used.size() || used[here])
            return false;
        if (control.GetId() == KyContainerControl::kNoControlId || KyControlContainer::LayoutCode(control) != code)
            return false;
        used[here] = true;
        found = &control;
        return true;
    });
    return found;
}

}  // namespace KyLayoutMatch
