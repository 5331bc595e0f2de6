// UnitsOfType: the units of one type of a unit list as their model's
// class, in list order; an entry of another class is kept as a null entry,
// so that a unit's place is its unit number. No units without a list.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "surfaceapp/hardware/QV2SurfaceList.h"

template <typename Unit>
std::vector<std::shared_ptr<Unit>> UnitsOfType(const QV2SurfaceList* list, uint32_t type)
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
