// CDeravuSurfaceCommands: the Surfaces page's requests carried out by the
// application manager's units: the two unit lists, their operations and
// the unified banking through the node accessor.
#pragma once

#include "surfaceapp/settings/presenters/CSurfacesCommands.h"

class CAppManager;

class CDeravuSurfaceCommands : public CSurfacesCommands {
public:
    // manager outlives the commands; without its units every list is empty
    // and every operation does nothing.
    explicit CDeravuSurfaceCommands(CAppManager& manager) : manager_(manager) {}

    Units KnownUnits() override;
    Units UnitsInUse() override;
    uint32_t TypeMaskInUse() override;
    void AddSurfaces(const Units& units, int flags) override;
    void RemoveSurfaces(const Units& units, int flags) override;
    void ReorderSurfaces(bool up, const Units& units, int flags) override;
    Connection ConnectListsChanged(std::function<void()> listener) override;
    void SetUnifiedBanking(bool unified) override;
    std::shared_ptr<CFirmwareUpdateManager> FirmwareManager() override;

private:
    CAppManager& manager_;
};
