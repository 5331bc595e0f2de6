// CSurfaceNetworkService: the network service "RAZEV_QV" (DOF_QV2) as the
// application manager creates it, over the application it calls
// (CServiceApplication). Its construction publishes the service and starts the
// worker queue 0.
#pragma once

#include <memory>
#include <string>

#include "surfaceapp/app/CAppComponents.h"
#include "surfaceapp/app/CServiceApplication.h"

class DOF_QV2;

class CSurfaceNetworkService : public CNetworkService {
public:
    // Throws std::runtime_error with the reason when the service does not
    // come online.
    CSurfaceNetworkService();
    // Ends the service, then its worker (after the stop command it was told
    // of), then the workstation contexts.
    ~CSurfaceNetworkService() override;

    int32_t BindLocalWorkstation(const std::string& hostId) override;
    void ReleaseLocalWorkstation() override;
    void SetStopSequence(int32_t seq) override;
    int32_t BindNextWorkstation() override;
    // The user's workstations (CSurfaceNetworkServiceWorkstations.cpp). Each
    // takes the global application lock.
    uint32_t AddWorkstation(RazevWSInfo& workstation) override;
    uint32_t RemoveWorkstation(RazevWSInfo& workstation) override;
    uint32_t AttachWorkstation(RazevWSInfo& workstation) override;
    std::string GetBoundInstanceID() override;

    DOF_QV2& Service() { return *service_; }
    CServiceApplication& Application() { return application_; }

private:
    CServiceApplication application_;
    std::unique_ptr<DOF_QV2> service_;
};
