/*
 * Holds one personality per unit type in a list shared by the whole process. Register and
 * Unregister change it, and All and ForType hand out shared pointers, so a personality in use
 * outlives its removal.
 */
#include "surfaceapp/node/CUnitPersonalities.h"

#include <algorithm>

namespace {

// Its lock is a leaf: the list is copied under it and the personalities
// called after it is let go.
struct Registry {
    KyLock lock{"unit personalities"};
    std::vector<std::shared_ptr<CUnitPersonality>> list KY_GUARDED_BY(lock);
};

Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}

}  // namespace

CUnitPersonality::~CUnitPersonality() = default;

void CUnitPersonalities::Register(std::shared_ptr<CUnitPersonality> personality)
{
    if (personality == nullptr)
        return;
    // Locals are destroyed in reverse order, so being declared before the lock guard makes this
    // one go last. A personality's destructor thus never runs with the list locked. Unregister
    // relies on the same order.
    std::shared_ptr<CUnitPersonality> replaced;  // let go after the lock
    Registry& r = TheRegistry();
    KyScopedLock held(r.lock);
    auto& registry = r.list;
    const auto same = std::find_if(registry.begin(), registry.end(),
                                   [&](const auto& p) { return p->UnitType() == personality->UnitType(); });
    // A personality of the same unit type takes over the old one's place in the list.
    if (same != registry.end()) {
        replaced = std::move(*same);
        *same = std::move(personality);
    } else {
        registry.push_back(std::move(personality));
    }
}

// Matches by address and not by type, so a personality already replaced cannot remove its
// successor.
void CUnitPersonalities::Unregister(const CUnitPersonality* personality)
{
    std::vector<std::shared_ptr<CUnitPersonality>> removed;  // let go after the lock
    Registry& r = TheRegistry();
    KyScopedLock held(r.lock);
    auto& registry = r.list;
    for (auto at = registry.begin(); at != registry.end();) {
        if (at->get() == personality) {
            removed.push_back(std::move(*at));
            at = registry.erase(at);
        } else {
            ++at;
        }
    }
}

std::vector<std::shared_ptr<CUnitPersonality>> CUnitPersonalities::All()
{
    Registry& r = TheRegistry();
    KyScopedLock held(r.lock);
    return r.list;
}

std::shared_ptr<CUnitPersonality> CUnitPersonalities::ForType(uint32_t type)
{
    Registry& r = TheRegistry();
    KyScopedLock held(r.lock);
    for (const auto& personality : r.list) {
        if (personality->UnitType() == type)
            return personality;
    }
    return nullptr;
}
