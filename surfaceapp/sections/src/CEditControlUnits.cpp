/*
 * Holds the process-wide edit control units in a function-local holder built on first use; Publish
 * replaces what Published returns from then on.
 */
#include "surfaceapp/sections/CEditControlUnits.h"

#include <utility>

#include "surfaceapp/runtime/KyPublished.h"

namespace {

KyPublished<CEditControlUnits>& PublishedUnits()
{
    static KyPublished<CEditControlUnits> units;
    return units;
}

}  // namespace

std::shared_ptr<CEditControlUnits> CEditControlUnits::Published()
{
    return PublishedUnits().Get();
}

void CEditControlUnits::Publish(std::shared_ptr<CEditControlUnits> units)
{
    PublishedUnits().Set(std::move(units));
}
