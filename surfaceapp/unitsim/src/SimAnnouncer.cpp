#include "surfaceapp/unitsim/SimAnnouncer.h"

#include "platform/KyText.h"

#include <cstdio>
#include <utility>

namespace UnitSim {

namespace {

// The names simulated units announce; the transport unit's has its own.
const char* SimModelName(int unitType)
{
    static const char* const names[] = {"QV Control Sim", "ZI Ziv Sim", "RI Duzez Sim", "VO Rizizavuv Evi"};
    return unitType >= 1 && unitType <= 4 ? names[unitType - 1] : "";
}

}  // namespace

std::string SimAnnouncer::InstanceName(int unitType, const std::string& name)
{
    std::string instance = SimModelName(unitType);
    if (!name.empty())
        instance += " (" + name + ")";
    return instance;
}

std::string SimAnnouncer::MacText(const std::array<uint8_t, 6>& mac)
{
    char text[18];
    std::snprintf(text, sizeof text, "%02X-%02X-%02X-%02X-%02X-%02X", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
    return text;
}

SimAnnouncer::SimAnnouncer() = default;

SimAnnouncer::SimAnnouncer(std::unique_ptr<KyDNSSD> library) : KyDNSServices(std::move(library)) {}

SimAnnouncer::~SimAnnouncer()
{
    Stop();
}

bool SimAnnouncer::Announce(const std::string& instanceName, uint16_t port, const std::array<uint8_t, 6>& mac,
                            const std::string& host, const KySocketAddress& hostAddress)
{
    Start();
    KyDOFServiceRecord* previous = nullptr;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        previous = std::exchange(record_, nullptr);
        lmac_ = MacText(mac);
        registered_.clear();
    }
    if (previous != nullptr)
        Deregister(previous);
    KyDOFServiceRecord* record =
        RegisterOnHost(kServiceType, KyWideString(instanceName.c_str()), port, KyTXTMap{{"lmac", MacText(mac)}}, 0,
                       host, hostAddress, [this](KyDOFServiceRecord* listed) {
                           std::lock_guard<std::mutex> guard(mutex_);
                           record_ = listed;
                       });
    return record != nullptr;
}

void SimAnnouncer::Claim(const std::string& host, const std::array<uint8_t, 6>& hostMac)
{
    std::string lmac;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        lmac = lmac_;
    }
    SetTXT({{"lmac", lmac}, {"hmac", MacText(hostMac)}, {"host", host}});
}

void SimAnnouncer::Free()
{
    std::string lmac;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        lmac = lmac_;
    }
    SetTXT({{"lmac", lmac}});
}

std::string SimAnnouncer::RegisteredName() const
{
    std::lock_guard<std::mutex> guard(mutex_);
    return registered_;
}

void SimAnnouncer::SetTXT(const KyTXTMap& txt)
{
    KyDOFServiceRecord* record = nullptr;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        record = record_;
    }
    // A registration that ended meanwhile is no live one: the layer checks.
    if (record != nullptr)
        UpdateTXTRecord(record, txt);
}

void SimAnnouncer::OnServiceEvent(int32_t event, KyDOFServiceRecord* record, uint32_t flags)
{
    std::lock_guard<std::mutex> guard(mutex_);
    if (record != record_)
        return;
    if (event == kKyDNSEventRegistered)
        registered_ = record->instanceName;
    else if (event == kKyDNSEventRegistrationEnding)
        record_ = nullptr;
    (void)flags;
}

}  // namespace UnitSim
