// CSurfaceLockHostOfService: the surface lock table's view of the
// application: the focus and the bound workstation of the network service,
// the focused node's name from the accessor, the units of the surface
// model's sections, and the command-set manager's load of an application's
// set (posted to the worker queue).
#pragma once

#include <string>

#include "surfaceapp/app/CAppComponents.h"
#include "surfaceapp/node/CSurfaceLockTable.h"

class DOF_QV2;

class CSurfaceLockHostOfService : public CSurfaceLockHost {
public:
    CSurfaceLockHostOfService(DOF_QV2& service, CNetworkService& network) : service_(service), network_(network) {}

    void GetFocusedAppInfo(CAppInfo& app) override;
    std::string GetBoundInstanceID() override;
    std::string GetFocusedNodeName() override;
    // A section with a hardware address shows a unit.
    bool SectionHasUnit(int32_t index) override;
    void LoadCommandSet(const CAppInfo& app) override;

private:
    DOF_QV2& service_;
    CNetworkService& network_;
};
