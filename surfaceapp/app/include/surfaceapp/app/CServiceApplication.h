// CServiceApplication: the surface application as its network service sees it.
// The worker queue is a KyWorkerThread entered as the process's queue 0, the
// global application lock is the runtime's "QV Remap Lock", the settings are
// the process's CDeravuSettings, and the workstations are those of
// CWorkstationList. The steps that belong to the
// node manager are kept together in CServiceApplicationNodeSteps.cpp.
#pragma once

#include <memory>
#include <string>

#include "surfaceapp/app/CWorkstationList.h"
#include "surfaceapp/service/include/QVApplication.h"

class CServiceApplication : public QVApplication {
public:
    std::unique_ptr<QVWorkQueue> StartWorker(const std::string& name) override;
    KyLock& GlobalLock() override;
    bool ReadSetting(int32_t entry, bool& value) override;

    // The command-set manager's share of a focus change and of a reload.
    void ApplicationChanging() override;
    void ReloadCommandSet(int32_t argument) override;
    // The running input filter (none: nothing happens) borrows the injector
    // of the workstation's registry context, with its interface revision,
    // and sets local control.
    void RouteInput(QVWorkstationContext* workstation, bool local) override;
    // The registry's context of the workstation's identifier, connected
    // when it is not, becomes the current workstation.
    void SetCurrentWorkstation(QVWorkstationContext* bound) override;
    QVWorkstationList& Workstations() override { return workstations_; }
    CWorkstationList& WorkstationList() { return workstations_; }

    // The node manager's steps (CServiceApplicationNodeSteps.cpp).
    void AssignFocusedNode(const CPendingAppFocus& focus, const std::string& commandSetFile) override;
    void LoadApplicationCommandSet(const CPendingAppFocus& focus, const std::string& commandSetFile) override;
    void NotifyAllSurfaces(int32_t code) override;
    bool HasNodeManager() override;
    void DeactivateFocusedNode() override;
    void RemoveNodesOfHost(const tString& hostName) override;
    void ClearAllNodes() override;

private:
    CWorkstationList workstations_;
};
