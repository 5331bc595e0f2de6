#include "surfaceapp/app/CSurfaceNetworkService.h"

#include <stdexcept>

#include "CSurfaceLockHostOfService.h"
#include "CWorkstationContext.h"
#include "surfaceapp/app/AppOutput.h"
#include "surfaceapp/nodeinfo/CNodeInfoService.h"
#include "surfaceapp/runtime/KyAppLock.h"
#include "surfaceapp/service/include/DOF_QV2.h"

namespace {

// The service as the view-side accessor asks it.
class NodeInfoServiceOfQV2 : public CNodeInfoService {
public:
    explicit NodeInfoServiceOfQV2(DOF_QV2& service) : service_(service) {}
    void GetFocusedAppInfo(CAppInfo& app) override { service_.GetFocusedAppInfo(app); }
    void SetSelectViaTouch(bool on) override { service_.SetSelectViaTouch(on); }
    void SetUnifiedBanking(bool on) override { service_.SetUnifiedBanking(on); }

private:
    DOF_QV2& service_;
};

}  // namespace

CSurfaceNetworkService::CSurfaceNetworkService() : service_(std::make_unique<DOF_QV2>(application_))
{
    std::string error;
    if (!service_->Start(error))
        throw std::runtime_error(error);
    AppNote("The network service is online as " + service_->GetInstanceName());
    CNodeInfoService::Publish(std::make_shared<NodeInfoServiceOfQV2>(*service_));
    CSurfaceLockTable::SetHost(std::make_shared<CSurfaceLockHostOfService>(*service_, *this));
}

CSurfaceNetworkService::~CSurfaceNetworkService()
{
    {
        // The accessor asks the service only under the global application
        // lock: once withdrawn under it, no call is still under way.
        KyScopedLock global(KyGlobalAppLock());
        CNodeInfoService::Publish(nullptr);
    }
    CSurfaceLockTable::SetHost(nullptr);
    service_.reset();
    // The registry's links go while the broker they were added to is there.
    CWorkstationContext::ClearAll();
}

void CSurfaceNetworkService::ReleaseLocalWorkstation()
{
    service_->ReleaseAll();
}

int32_t CSurfaceNetworkService::BindNextWorkstation()
{
    return service_->BindNext();
}

void CSurfaceNetworkService::SetStopSequence(int32_t seq)
{
    service_->SetStopCommand(seq);
}
