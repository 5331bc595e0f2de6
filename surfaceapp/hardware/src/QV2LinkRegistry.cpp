#include "QV2LinkRegistry.h"

#include "platform/KyLock.h"
#include "surfaceapp/hardware/QV2HardwareConnection.h"

#include <unordered_map>

namespace {

struct Registry {
    KyLock lock{"unit links"};
    std::unordered_map<uint32_t, QV2HardwareConnection*> links KY_GUARDED_BY(lock);
};

Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}

}  // namespace

void QV2LinkRegistry::Add(QV2HardwareConnection& link)
{
    Registry& registry = TheRegistry();
    KyScopedLock held(registry.lock);
    registry.links[link.GetConnectionNumber()] = &link;
}

void QV2LinkRegistry::Remove(const QV2HardwareConnection& link)
{
    Registry& registry = TheRegistry();
    KyScopedLock held(registry.lock);
    const auto found = registry.links.find(link.GetConnectionNumber());
    if (found != registry.links.end() && found->second == &link)
        registry.links.erase(found);
}

bool QV2LinkRegistry::WithLink(uint32_t number, const std::function<void(QV2HardwareConnection&)>& use)
{
    Registry& registry = TheRegistry();
    KyScopedLock held(registry.lock);
    const auto found = registry.links.find(number);
    if (found == registry.links.end())
        return false;
    use(*found->second);
    return true;
}
