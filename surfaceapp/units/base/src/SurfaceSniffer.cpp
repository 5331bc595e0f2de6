/*
 * Finds surfaces on the network through DNS service discovery and enters them in the list of all
 * surfaces. An added service is only resolved; the resolve, address and text events that follow
 * bring its record to Process, which creates or updates the unit and queues a list update with the
 * application hooks. The running flag decides whether events still have an effect. Record fields
 * are read under the service list lock, and the surface list has a lock of its own.
 */
#include "surfaceapp/units/base/SurfaceSniffer.h"

#include "platform/QLSLog.h"
#include "surfaceapp/hardware/HardwareAppHooks.h"

#include <string>

namespace {

const uint8_t* const kTags = QLS::kTags<QLS::kInfo, 128>;
const uint8_t* const kErrorTags = QLS::kTags<QLS::kError, 128>;

// A missing key and an empty value look the same to the caller, which Process relies on for its
// completeness and claim tests.
std::string Value(const KyTXTMap& txt, const char* key)
{
    const auto found = txt.find(key);
    return found != txt.end() ? found->second : std::string();
}

// Keeps the low 32 bits to match the %x in the log lines. On a 64-bit platform the result
// identifies an object in the log but cannot be turned back into a pointer.
unsigned Address(const void* object)
{
    return unsigned(reinterpret_cast<uintptr_t>(object));
}

}  // namespace

SurfaceSniffer::SurfaceSniffer(QV2SurfaceList& allSurfaces, MakeUnit makeUnit)
    : allSurfaces_(allSurfaces), makeUnit_(makeUnit)
{}

SurfaceSniffer::SurfaceSniffer(QV2SurfaceList& allSurfaces, MakeUnit makeUnit, std::unique_ptr<KyDNSSD> library)
    : KyDNSServices(std::move(library)), allSurfaces_(allSurfaces), makeUnit_(makeUnit)
{}

// Clearing the flag first makes late events drop their work. The service is stopped here rather
// than left to the base destructor, because by then this class's event handlers and members are
// gone.
SurfaceSniffer::~SurfaceSniffer()
{
    running_.store(false);
    KyDNSServices::Stop();
}

void SurfaceSniffer::Start()
{
    QLS::Log(kTags, "****** starting to sniff for surfaces... ******");
    // A second Start only logs. Going on would clear the list and browse twice.
    if (running_.load())
        return;
    // Units from an earlier run are dropped before browsing can report new ones.
    allSurfaces_.Clear();
    KyDNSServices::Start();
    Browse(kDeviceType, 0);
    Browse(kProxyType, 0);
    running_.store(true);
}

void SurfaceSniffer::Stop()
{
    // The exchange lets just one of several concurrent calls do the stopping, and makes Stop
    // without Start harmless to call.
    if (!running_.exchange(false))
        return;
    KyDNSServices::Stop();
    QLS::Log(kTags, "****** stopped sniffing for surfaces... ******");
}

void SurfaceSniffer::OnServiceEvent(int32_t event, KyDOFServiceRecord* record, uint32_t flags)
{
    (void)flags;
    std::string name;
    std::string type;
    std::string host;
    {
        // The strings are copied so that the lock is released before resolving, logging and
        // calling the hooks.
        KyScopedLock held(GetServiceListLock());
        name = record->instanceName;
        type = record->serviceType;
        host = record->hostTarget;
    }
    switch (event) {
        case kKyDNSEventServiceAdded:
            QLS::Log(kTags, "SurfaceSniffer %s service browse added, resolving...", type.c_str());
            Resolve(record, true);
            break;
        case kKyDNSEventServiceRemoved:
            QLS::Log(kTags, "SurfaceSniffer %s service browse removed", name.c_str());
            // The unit is not taken out of the list here; the hooks get the service name and
            // handle the removal.
            if (running_.load()) {
                if (std::shared_ptr<HardwareAppHooks> hooks = GetHardwareAppHooks())
                    hooks->HandleNetworkServiceRemovalForSurface(name);
                QLS::Log(kTags, "SurfaceSniffer removed service %s on host %s", name.c_str(), host.c_str());
            }
            break;
        case kKyDNSEventResolved:
        case kKyDNSEventAddress:
        case kKyDNSEventTXTChanged:
            QLS::Log(kTags, event == kKyDNSEventResolved  ? "SurfaceSniffer resolved event"
                            : event == kKyDNSEventAddress ? "SurfaceSniffer Query IP event"
                                                          : "SurfaceSniffer Query TXT event");
            // Each of the three events may bring the part that was still lacking, the address or
            // the text record, so all of them try the whole record again.
            if (running_.load())
                Process(record);
            break;
        case kKyDNSEventRegistered:
            QLS::Log(kTags, "SurfaceSniffer service registered event");
            break;
        case kKyDNSEventRegistrationEnding:
            QLS::Log(kTags, "SurfaceSniffer service unregistered event");
            break;
        default:
            QLS::Log(kTags, "SurfaceSniffer unknown event");
            break;
    }
}

void SurfaceSniffer::OnError(int32_t code)
{
    QLS::Log(kErrorTags, "ERROR %d with SurfaceSniffer", int(code));
}

// Runs several times for one service, so a unit that is already listed only has its claim
// refreshed.
void SurfaceSniffer::Process(KyDOFServiceRecord* record)
{
    std::string name;
    KySocketAddress address;
    KyTXTMap txt;
    {
        KyScopedLock held(GetServiceListLock());
        name = record->instanceName;
        address = record->address;
        txt = record->txt;
    }
    if (!SurfaceInfo::IsKnownModel(name))
        return;
    const std::string lmac = Value(txt, "lmac");
    const std::string hmac = Value(txt, "hmac");
    const std::string host = Value(txt, "host");
    // Not complete yet: a later event of the record tries again.
    if (address.GetAddress() == 0 || lmac.empty())
        return;
    const std::string id = "MAC:" + lmac;

    // Held from the lookup to the end, so that two events for one id cannot both add a unit. The
    // hooks are therefore called with this lock held.
    KyScopedLock held(allSurfaces_.GetLock());
    bool created = false;
    std::shared_ptr<SurfaceInfo> unit = allSurfaces_.GetSurfaceByID(id);
    // A failed lookup is recognised by the missing serial, not by a null pointer.
    if (unit->GetSerial() == SurfaceInfo::kNoSerial) {
        unit = makeUnit_(name, id, address);
        if (!unit)
            return;
        allSurfaces_.Add(unit);
        created = true;
        QLS::Log(kTags, "SurfaceSniffer added surface:%x with %s to ALL list", Address(unit.get()), id.c_str());
    }
    // A claim without a host name keeps the name known before.
    // A unit released by the computer that held it (this one too, when its
    // link dropped) can be taken again, as a new one can.
    const bool released = unit->SetClaimed(!hmac.empty(), host.empty() ? unit->GetClaimedBy() : host);
    if (released)
        QLS::Log(kTags, "SurfaceSniffer surface:%x with %s released", Address(unit.get()), id.c_str());
    // Every complete record queues an update. The argument is true only for a new or released
    // unit; a text change on a unit that stays claimed passes false.
    if (std::shared_ptr<HardwareAppHooks> hooks = GetHardwareAppHooks())
        hooks->QueueAllSurfaceListUpdate(created || released);
}
