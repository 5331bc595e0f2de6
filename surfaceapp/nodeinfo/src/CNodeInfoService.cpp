#include "surfaceapp/nodeinfo/CNodeInfoService.h"

#include <utility>

#include "platform/KyLock.h"

namespace {

KyLock& PublishedLock()
{
    static KyLock lock("node info service");
    return lock;
}

std::shared_ptr<CNodeInfoService>& Published()
{
    static std::shared_ptr<CNodeInfoService> service;
    return service;
}

}  // namespace

void CNodeInfoService::Publish(std::shared_ptr<CNodeInfoService> service)
{
    std::shared_ptr<CNodeInfoService> replaced;
    {
        KyScopedLock held(PublishedLock());
        replaced = std::exchange(Published(), std::move(service));
    }
}

std::shared_ptr<CNodeInfoService> CNodeInfoService::Current()
{
    KyScopedLock held(PublishedLock());
    return Published();
}
