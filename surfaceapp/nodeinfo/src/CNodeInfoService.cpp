/*
 * Keeps the one published service in a function-local static, made on first use, which Publish
 * replaces and Current hands out as a shared pointer.
 */
#include "surfaceapp/nodeinfo/CNodeInfoService.h"

#include <utility>

#include "surfaceapp/runtime/KyPublished.h"

namespace {

KyPublished<CNodeInfoService>& PublishedService()
{
    static KyPublished<CNodeInfoService> service;
    return service;
}

}  // namespace

void CNodeInfoService::Publish(std::shared_ptr<CNodeInfoService> service)
{
    PublishedService().Set(std::move(service));
}

std::shared_ptr<CNodeInfoService> CNodeInfoService::Current()
{
    return PublishedService().Get();
}
