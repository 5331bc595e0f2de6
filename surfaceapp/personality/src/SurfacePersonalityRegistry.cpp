#include "surfaceapp/personality/SurfacePersonalityRegistry.h"

#include <algorithm>
#include <utility>

SurfacePersonalityRegistry& SurfacePersonalityRegistry::Instance()
{
    static SurfacePersonalityRegistry registry;
    return registry;
}

bool SurfacePersonalityRegistry::Register(std::shared_ptr<SurfacePersonality> personality)
{
    if (!personality || GetPersonality(personality->GetUnitType()))
        return false;
    personalities_.push_back(std::move(personality));
    return true;
}

std::shared_ptr<SurfacePersonality> SurfacePersonalityRegistry::GetPersonality(int32_t unitType) const
{
    const auto found = std::find_if(personalities_.begin(), personalities_.end(),
                                    [unitType](const auto& p) { return p->GetUnitType() == unitType; });
    return found != personalities_.end() ? *found : nullptr;
}

void SurfacePersonalityRegistry::Clear()
{
    // Released after the list is empty: a personality's destructor finds
    // the registry consistent.
    std::vector<std::shared_ptr<SurfacePersonality>> released;
    released.swap(personalities_);
}
