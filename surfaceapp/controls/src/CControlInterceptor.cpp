#include "surfaceapp/controls/CControlInterceptor.h"

#include <algorithm>
#include <mutex>
#include <vector>

CControlInterceptor::~CControlInterceptor() = default;

namespace {

std::vector<std::shared_ptr<CControlInterceptor>>& List()
{
    static std::vector<std::shared_ptr<CControlInterceptor>> list;
    return list;
}

// Guards the list alone and is held for nothing but its change or copy, so
// that an output offered from under any other lock orders no lock after it.
std::mutex& ListMutex()
{
    static std::mutex mutex;
    return mutex;
}

}  // namespace

namespace CControlInterceptors {

KyLock& Lock()
{
    static KyLock lock("control interceptors");
    return lock;
}

void Add(const std::shared_ptr<CControlInterceptor>& interceptor)
{
    std::lock_guard<std::mutex> held(ListMutex());
    auto& list = List();
    if (interceptor && std::find(list.begin(), list.end(), interceptor) == list.end())
        list.push_back(interceptor);
}

void Remove(const CControlInterceptor* interceptor)
{
    std::lock_guard<std::mutex> held(ListMutex());
    auto& list = List();
    list.erase(
        std::remove_if(list.begin(), list.end(), [interceptor](const auto& i) { return i.get() == interceptor; }),
        list.end());
}

bool Offer(const std::function<bool(CControlInterceptor&)>& operation)
{
    // A copy: an interceptor may add or remove one while it is asked.
    std::vector<std::shared_ptr<CControlInterceptor>> list;
    {
        std::lock_guard<std::mutex> held(ListMutex());
        list = List();
    }
    for (auto i = list.rbegin(); i != list.rend(); ++i)
        if (operation(**i))
            return true;
    return false;
}

}  // namespace CControlInterceptors
