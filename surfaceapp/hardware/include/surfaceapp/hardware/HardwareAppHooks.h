// HardwareAppHooks: what the unit links ask of the application manager,
// which publishes its hooks while it exists. Callers hold a shared reference
// for the length of a call, so the manager may withdraw them at any time.
#pragma once

#include <memory>
#include <string>

class LinkedUnit;

class HardwareAppHooks {
public:
    virtual ~HardwareAppHooks() = default;

    // A unit accepted its information reply (worker thread).
    virtual void ProcessInfoReplyFromSurface(const std::shared_ptr<LinkedUnit>& unit) = 0;
    // A unit's link ended, on the thread that reported it (a socket thread
    // or a writer, which may hold the global application lock): queue the
    // removal, never wait for it here.
    virtual void ConnectionEnded(const std::shared_ptr<LinkedUnit>& unit) = 0;
    // A unit's persistent store changed what "My Surfaces" shows.
    virtual void MySurfacesChanged() = 0;
    // A unit's information reply named another hardware address than the
    // unit's identifier (worker thread).
    virtual void HandleMACAddressMismatch(const std::shared_ptr<LinkedUnit>& unit) = 0;
    // The first disengage and the last engage of the surface clutch, under
    // the global application lock (the node manager's notifications).
    virtual void ClutchDisengaged() {}
    virtual void ClutchEngaged() {}
    // Discovery put a unit into "All Surfaces" or saw the computer holding
    // it release it (newUnit: the unit can be taken), or refreshed its
    // claim: queue the list's update on the worker queue, never run it here
    // (the DNS-SD thread holds the list's lock).
    virtual void QueueAllSurfaceListUpdate(bool newUnit) { (void)newUnit; }
    // A unit's DNS-SD service went away (DNS-SD thread).
    virtual void HandleNetworkServiceRemovalForSurface(const std::string& instanceName) { (void)instanceName; }
    // Shows an alert with one button and no callback.
    virtual void Alert(const std::string& title, const std::string& heading, const std::string& message,
                       const std::string& button) = 0;
};

// Publishes the hooks (null withdraws them).
void PublishHardwareAppHooks(std::shared_ptr<HardwareAppHooks> hooks);
// The published hooks, null while none are.
std::shared_ptr<HardwareAppHooks> GetHardwareAppHooks();
