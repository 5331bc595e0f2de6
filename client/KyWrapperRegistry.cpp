#include "client/KyWrapperRegistry.h"

#include <mutex>
#include <unordered_map>

namespace {

std::mutex& RegistryLock()
{
    static std::mutex lock;
    return lock;
}

// A wrapper and the registration of its family: an entry of another family
// is stale (its object is gone and the heap gave the address to an object of
// another kind), never handed out.
struct Entry {
    void* wrapper;
    void (*registerWith)(void*, void*);
};

std::unordered_map<void*, Entry>& Wrappers()
{
    static std::unordered_map<void*, Entry> wrappers;
    return wrappers;
}

}  // namespace

namespace KyWrapperRegistry {

void* FindOrMake(void* object, const std::function<void*()>& make, void (*registerWith)(void* object, void* wrapper))
{
    std::lock_guard<std::mutex> hold(RegistryLock());
    auto& wrappers = Wrappers();
    if (const auto found = wrappers.find(object); found != wrappers.end()) {
        if (found->second.registerWith == registerWith)
            return found->second.wrapper;
        wrappers.erase(found);
    }
    void* const wrapper = make();
    if (wrapper != nullptr)
        wrappers.emplace(object, Entry{wrapper, registerWith});
    registerWith(object, wrapper);
    return wrapper;
}

void Forget(void* object, const void* wrapper)
{
    std::lock_guard<std::mutex> hold(RegistryLock());
    auto& wrappers = Wrappers();
    if (const auto found = wrappers.find(object); found != wrappers.end() && found->second.wrapper == wrapper)
        wrappers.erase(found);
}

void* Find(void* object)
{
    std::lock_guard<std::mutex> hold(RegistryLock());
    auto& wrappers = Wrappers();
    const auto found = wrappers.find(object);
    return found != wrappers.end() ? found->second.wrapper : nullptr;
}

}  // namespace KyWrapperRegistry
