/*
 * Both classes publish into one shared slot, and the wheel-mode accessor downcasts whatever it
 * holds at run time, so its callers get null both before publication and when the published host
 * is some other kind of CCommandHost.
 */
#include "surfaceapp/commandsets/CWheelModeCommandHost.h"

#include <utility>

#include "surfaceapp/runtime/KyPublished.h"

namespace {

KyPublished<CCommandHost>& PublishedHost()
{
    static KyPublished<CCommandHost> host;
    return host;
}

}  // namespace

std::shared_ptr<CCommandHost> CCommandHost::Published()
{
    return PublishedHost().Get();
}

void CCommandHost::Publish(std::shared_ptr<CCommandHost> host)
{
    PublishedHost().Set(std::move(host));
}

std::shared_ptr<CWheelModeCommandHost> CWheelModeCommandHost::Published()
{
    return std::dynamic_pointer_cast<CWheelModeCommandHost>(CCommandHost::Published());
}

void CWheelModeCommandHost::Publish(std::shared_ptr<CWheelModeCommandHost> host)
{
    CCommandHost::Publish(std::move(host));
}
