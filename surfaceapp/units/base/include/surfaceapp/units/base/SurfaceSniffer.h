// SurfaceSniffer: finds the units by DNS-SD. It browses both unit service
// types, resolves each service with its address and TXT record, makes one
// unit object per hardware address ("lmac") of a known model in "All
// Surfaces" (through the maker it is given: the list of unit types above
// this folder, SurfaceUnits::Create), keeps its claim ("hmac", "host")
// current, and tells the application manager when a unit appears or its
// service goes.
#pragma once

#include "framework/KyDNSServices.h"
#include "surfaceapp/hardware/QV2SurfaceList.h"
#include "surfaceapp/units/base/UnitType.h"

#include <atomic>
#include <memory>

class SurfaceSniffer : public KyDNSServices {
public:
    static constexpr const char* kDeviceType = "_RazevProxyDevice._tcp.";
    static constexpr const char* kProxyType = "_RazevProxy._tcp.";

    // A unit's model with its self reference set; null for a service name
    // of no known model.
    using MakeUnit = UnitType::MakeModel;

    // Over the system's DNS-SD library, or the one given.
    SurfaceSniffer(QV2SurfaceList& allSurfaces, MakeUnit makeUnit);
    SurfaceSniffer(QV2SurfaceList& allSurfaces, MakeUnit makeUnit, std::unique_ptr<KyDNSSD> library);
    ~SurfaceSniffer() override;

    // Clears "All Surfaces" and browses both types; a second call while
    // running does nothing.
    void Start() override;
    void Stop() override;
    bool IsRunning() const { return running_.load(); }

protected:
    void OnServiceEvent(int32_t event, KyDOFServiceRecord* record, uint32_t flags) override;
    void OnError(int32_t code) override;

private:
    void Process(KyDOFServiceRecord* record);

    QV2SurfaceList& allSurfaces_;
    const MakeUnit makeUnit_;
    std::atomic<bool> running_{false};
};
