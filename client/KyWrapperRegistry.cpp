#include "client/KyWrapperRegistry.h"

#include <mutex>
#include <unordered_map>

namespace {

std::mutex& RegistryLock()
{
    static std::mutex lock;
    return lock;
}

std::unordered_map<void*, void*>& Wrappers()
{
    static std::unordered_map<void*, void*> wrappers;
    return wrappers;
}

}  // namespace

namespace KyWrapperRegistry {

void* FindOrMake(void* object, const std::function<void*()>& make, void (*registerWith)(void* object, void* wrapper))
{
    std::lock_guard<std::mutex> hold(RegistryLock());
    auto& wrappers = Wrappers();
    if (const auto found = wrappers.find(object); found != wrappers.end())
        return found->second;
    void* const wrapper = make();
    if (wrapper != nullptr)
        wrappers.emplace(object, wrapper);
    registerWith(object, wrapper);
    return wrapper;
}

void Forget(void* object, const void* wrapper)
{
    std::lock_guard<std::mutex> hold(RegistryLock());
    auto& wrappers = Wrappers();
    if (const auto found = wrappers.find(object); found != wrappers.end() && found->second == wrapper)
        wrappers.erase(found);
}

}  // namespace KyWrapperRegistry
