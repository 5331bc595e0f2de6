#include "surfaceapp/controls/CControlInterceptor.h"

#include <algorithm>
#include <vector>

CControlInterceptor::~CControlInterceptor() = default;

namespace {

std::vector<std::shared_ptr<CControlInterceptor>>& List()
{
    static std::vector<std::shared_ptr<CControlInterceptor>> list;
    return list;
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
    KyScopedLock held(Lock());
    auto& list = List();
    if (interceptor && std::find(list.begin(), list.end(), interceptor) == list.end())
        list.push_back(interceptor);
}

void Remove(const CControlInterceptor* interceptor)
{
    KyScopedLock held(Lock());
    auto& list = List();
    list.erase(
        std::remove_if(list.begin(), list.end(), [interceptor](const auto& i) { return i.get() == interceptor; }),
        list.end());
}

bool Offer(const std::function<bool(CControlInterceptor&)>& operation)
{
    KyScopedLock held(Lock());
    // A copy: an interceptor may add or remove one while it is asked.
    const std::vector<std::shared_ptr<CControlInterceptor>> list = List();
    for (auto i = list.rbegin(); i != list.rend(); ++i)
        if (operation(**i))
            return true;
    return false;
}

}  // namespace CControlInterceptors
