// UnitSim::SimAnnouncer: announces a simulated unit by DNS-SD as a unit of
// its model does: its service with its own hardware address in the TXT key
// "lmac", and, while a computer holds the unit, that computer's address and
// name in "hmac" and "host".
#pragma once

#include "framework/KyDNSServices.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace UnitSim {

class SimAnnouncer : public KyDNSServices {
public:
    static constexpr const char* kServiceType = "_RazevProxyDevice._tcp.";

    // The service name of a simulated unit of the type (1 to 4), with the
    // stored name in parentheses when there is one: "ZI Ziv Sim (Desk A)".
    static std::string InstanceName(int unitType, const std::string& name);
    // "00-1A-2B-3C-4D-5E".
    static std::string MacText(const std::array<uint8_t, 6>& mac);

    // Over the system's DNS-SD library, or the one given.
    SimAnnouncer();
    explicit SimAnnouncer(std::unique_ptr<KyDNSSD> library);
    ~SimAnnouncer() override;

    // Starts the layer and registers the service (one at a time: a second
    // call withdraws the first). False when DNS-SD refused it.
    // With a host, the service names that host (a ".local" name) and the
    // registration publishes its address record with hostAddress.
    bool Announce(const std::string& instanceName, uint16_t port, const std::array<uint8_t, 6>& mac,
                  const std::string& host = std::string(), const KySocketAddress& hostAddress = KySocketAddress());
    // The unit is held by the computer of that name and address.
    void Claim(const std::string& host, const std::array<uint8_t, 6>& hostMac);
    // No computer holds the unit.
    void Free();
    // The name DNS-SD confirmed (empty until it did).
    std::string RegisteredName() const;

protected:
    void OnServiceEvent(int32_t event, KyDOFServiceRecord* record, uint32_t flags) override;

private:
    void SetTXT(const KyTXTMap& txt);

    mutable std::mutex mutex_;  // a leaf: the fields below
    KyDOFServiceRecord* record_ = nullptr;
    std::string lmac_;
    std::string registered_;
};

}  // namespace UnitSim
