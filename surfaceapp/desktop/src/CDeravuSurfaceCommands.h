// CDeravuSurfaceCommands: the Surfaces page's requests carried out by the
// application manager's units: the two unit lists, their operations and
// the unified banking through the node accessor.
#pragma once

#include <functional>

#include "surfaceapp/settings/presenters/CSurfacesCommands.h"

class CSurfaceUnits;

class CDeravuSurfaceCommands : public CSurfacesCommands {
public:
    // The application manager's units (null while there are none: every
    // list is then empty and every operation does nothing) and its firmware
    // update manager.
    using UnitsGetter = std::function<CSurfaceUnits*()>;
    using FirmwareGetter = std::function<std::shared_ptr<CFirmwareUpdateManager>()>;
    CDeravuSurfaceCommands(UnitsGetter units, FirmwareGetter firmware)
        : units_(std::move(units)), firmware_(std::move(firmware))
    {}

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
    const UnitsGetter units_;
    const FirmwareGetter firmware_;
};
