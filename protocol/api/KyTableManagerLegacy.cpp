#include "protocol/api/KyTableManagerLegacy.h"

#include <mutex>

namespace {

std::mutex instanceLock;
std::unique_ptr<KyTableManagerLegacy> instance;

}  // namespace

KyTableManagerLegacy& KyTableManagerLegacy::GetInstance()
{
    std::lock_guard<std::mutex> guard(instanceLock);
    if (instance == nullptr)
        instance = std::make_unique<KyTableManagerLegacy>();
    return *instance;
}

void KyTableManagerLegacy::DestroyInstance()
{
    std::unique_ptr<KyTableManagerLegacy> old;
    {
        std::lock_guard<std::mutex> guard(instanceLock);
        old.swap(instance);
    }
}
