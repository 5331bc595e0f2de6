// CQVNetworkService: the network service "RAZEV_QV" (DOF_QV2) as the
// application manager creates it, over the application it calls
// (CQVApplication). Its construction publishes the service and starts the
// worker queue 0.
#pragma once

#include <memory>
#include <string>

#include "surfaceapp/app/CAppComponents.h"
#include "surfaceapp/app/CQVApplication.h"

class DOF_QV2;

class CQVNetworkService : public CNetworkService {
public:
    // Throws std::runtime_error with the reason when the service does not
    // come online.
    CQVNetworkService();
    // Ends the service, then its worker (after the stop command it was told
    // of), then the workstation contexts.
    ~CQVNetworkService() override;

    int32_t BindLocalWorkstation(const std::string& hostId) override;
    void ReleaseLocalWorkstation() override;
    void SetStopSequence(int32_t seq) override;
    int32_t BindNextWorkstation() override;

    DOF_QV2& Service() { return *service_; }

private:
    CQVApplication application_;
    std::unique_ptr<DOF_QV2> service_;
};
