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
    if (!personality)
        return false;
    KyScopedLock held(lock_);
    if (Find(personality->GetUnitType()))
        return false;
    personalities_.push_back(std::move(personality));
    return true;
}

std::shared_ptr<SurfacePersonality> SurfacePersonalityRegistry::GetPersonality(int32_t unitType) const
{
    KyScopedLock held(lock_);
    return Find(unitType);
}

std::shared_ptr<SurfacePersonality> SurfacePersonalityRegistry::Find(int32_t unitType) const
{
    const auto found = std::find_if(personalities_.begin(), personalities_.end(),
                                    [unitType](const auto& p) { return p->GetUnitType() == unitType; });
    return found != personalities_.end() ? *found : nullptr;
}

void SurfacePersonalityRegistry::Clear()
{
    // Released after the lock: a personality's destructor may look here.
    std::vector<std::shared_ptr<SurfacePersonality>> released;
    KyScopedLock held(lock_);
    released.swap(personalities_);
}
