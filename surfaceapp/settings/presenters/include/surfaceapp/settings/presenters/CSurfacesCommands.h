// CSurfacesCommands: what the Surfaces page asks of the application manager:
// the two unit lists, the list operations and the unified banking.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CFirmwareUpdateManager;
class SurfaceInfo;

class CSurfacesCommands {
public:
    using Units = std::vector<std::shared_ptr<SurfaceInfo>>;
    // Held while the listener stays connected.
    using Connection = std::shared_ptr<void>;

    virtual ~CSurfacesCommands() = default;

    // Copies taken under each list's own lock: the units found on the
    // network ("All Surfaces") and those in use ("My Surfaces").
    virtual Units KnownUnits() = 0;
    virtual Units UnitsInUse() = 0;
    // Bit n set when a unit of type n is in use.
    virtual uint32_t TypeMaskInUse() = 0;
    // The list operations, with the list operations' flags.
    virtual void AddSurfaces(const Units& units, int flags) = 0;
    virtual void RemoveSurfaces(const Units& units, int flags) = 0;
    virtual void ReorderSurfaces(bool up, const Units& units, int flags) = 0;
    // Called on the thread that changed either list.
    virtual Connection ConnectListsChanged(std::function<void()> listener) = 0;
    // Pushes the value to the units in use, the network service and the
    // current node, then writes and saves setting 9.
    virtual void SetUnifiedBanking(bool unified) = 0;
    // The application's firmware update manager, made on first use.
    virtual std::shared_ptr<CFirmwareUpdateManager> FirmwareManager() = 0;
};
