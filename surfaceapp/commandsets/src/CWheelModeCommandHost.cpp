#include "surfaceapp/commandsets/CWheelModeCommandHost.h"

#include <utility>

#include "surfaceapp/runtime/KyPublished.h"

namespace {

KyPublished<CWheelModeCommandHost>& PublishedHost()
{
    static KyPublished<CWheelModeCommandHost> host;
    return host;
}

}  // namespace

std::shared_ptr<CWheelModeCommandHost> CWheelModeCommandHost::Published()
{
    return PublishedHost().Get();
}

void CWheelModeCommandHost::Publish(std::shared_ptr<CWheelModeCommandHost> host)
{
    PublishedHost().Set(std::move(host));
}
