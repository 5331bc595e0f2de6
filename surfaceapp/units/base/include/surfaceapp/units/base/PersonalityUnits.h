// What the unit personalities share in reaching their units: the units of
// their type in "My Surfaces" as their model's objects, and hooks that call
// a handler on the personality only while it exists.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "surfaceapp/controls/CQVSurfaceControl.h"
#include "surfaceapp/hardware/QV2SurfaceList.h"

namespace PersonalityUnits {

// The units of the type in list order, each cast to Unit (empty where a
// unit is of another kind); none without a list.
template <typename Unit>
std::vector<std::shared_ptr<Unit>> OfType(const QV2SurfaceList* list, int32_t type)
{
    std::vector<std::shared_ptr<Unit>> units;
    if (list == nullptr)
        return units;
    std::vector<QV2SurfaceList::UnitPtr> all;
    list->GetSurfacesOfType(type, all);
    for (const QV2SurfaceList::UnitPtr& unit : all)
        units.push_back(std::dynamic_pointer_cast<Unit>(unit));
    return units;
}

// A hook that calls handler(personality, value, hook context) while the
// personality exists, and answers true (consumed) once it is gone.
template <typename Personality, typename Handler>
CQVSurfaceControl::Hook WeakHook(const std::weak_ptr<Personality>& weak, Handler handler)
{
    return [weak, handler](int32_t value, int32_t context) {
        const std::shared_ptr<Personality> self = weak.lock();
        return self == nullptr || handler(*self, value, context);
    };
}

}  // namespace PersonalityUnits
