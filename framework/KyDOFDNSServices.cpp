/*
 * Pairs client modules with discovered services and keeps server modules in step with their
 * registrations. Events arrive in OnServiceEvent: a found service is resolved, and each address or
 * TXT change tries the waiting clients again. PairToService chooses a service under the locks,
 * sets up the multipoint socket without them and hands the connect to connects_, which reports
 * back through OnConnectFinished. From the choice to EndPairing the client stands in pairing_,
 * which bars a second pairing and makes RemoveClient wait. Nested locks are taken in one order:
 * the service-list lock, then clientLock_, then registrationLock_ or pairingMutex_.
 */
#include "framework/KyDOFDNSServices.h"

#include <algorithm>

#include "framework/BonjORB.h"
#include "framework/ClientModule.h"
#include "framework/Connection.h"
#include "framework/KyDNSSDLibrary.h"
#include "framework/KyDOFErrorReporter.h"
#include "framework/KyTransportText.h"
#include "framework/ServerModule.h"
#include "platform/KyDataSocket.h"
#include "platform/KySocketResult.h"
#include "platform/LibraryHeap.h"

#define KYDOF_REPORT_SOURCE "framework/BonjORB"

namespace KyDOF {
namespace {

bool StartsWith(const std::string& text, const std::string& prefix)
{
    // compare clamps the count to the text's length, so a text shorter than the prefix is simply
    // unequal; an empty prefix matches every text.
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Matches a service record to a client module: by exact instance name when
// the module names its service, else by the service type as name prefix.
class TestForServiceMatch : public KyDNSServices::IterateFunctor {
public:
    TestForServiceMatch(const std::string& serviceType, const std::string& serviceName)
        : serviceType_(serviceType), serviceName_(serviceName)
    {}
    bool operator()(KyDOFServiceRecord& record) override
    {
        const bool match =
            serviceName_.empty() ? StartsWith(record.instanceName, serviceType_) : record.instanceName == serviceName_;
        if (match)
            found = &record;
        return match;
    }
    // Points into the layer's records, so it may be used only while the lock that guards the
    // searched list is held.
    KyDOFServiceRecord* found = nullptr;

private:
    // Held by reference: the strings must outlive the functor, and a change to them between two
    // searches changes what it matches. ChooseService relies on this.
    const std::string& serviceType_;
    const std::string& serviceName_;
};

std::unique_ptr<KyDNSSD> OrSystem(std::unique_ptr<KyDNSSD> library)
{
    if (library == nullptr)
        library = std::make_unique<KyDNSSDLibrary>();
    return library;
}

}  // namespace

// What pairing copies out of the chosen record before the locks are released.
struct KyDOFDNSServices::Candidate {
    // Copies, not references: the record may change or be freed as soon as the service-list lock
    // is released.
    KySocketAddress address;
    KyTXTMap txt;
    uint16_t reconnectPort = 0;
};

KyDOFDNSServices::KyDOFDNSServices(BonjORB& broker, std::unique_ptr<KyDNSSD> library)
    : KyDNSServices(OrSystem(std::move(library))),
      broker_(broker),
      connects_([this](const ServicePairing::Request& request, KyDataSocketPtr socket) {
          OnConnectFinished(request, std::move(socket));
      })
{}

KyDOFDNSServices::~KyDOFDNSServices()
{
    // Must happen here: once the base destructor runs, the event overrides and the lists they use
    // are already gone.
    Stop();
}

// Call with clientLock_ held. It compares addresses only, so it also works for a module that has
// been destroyed since its pointer was taken.
bool KyDOFDNSServices::IsListed(ClientModule& client) const
{
    return std::find(clients_.begin(), clients_.end(), &client) != clients_.end();
}

void KyDOFDNSServices::AddClient(ClientModule& client)
{
    {
        KyScopedLock list(GetServiceListLock());
        KyScopedLock clients(clientLock_);
        if (!IsListed(client))
            clients_.push_back(&client);
    }
    // A service discovered earlier may raise no further event, so the client is tried at once. If
    // nothing fits, it stays waiting for the next address or TXT event.
    PairToService(client);
}

bool KyDOFDNSServices::HasClient(ClientModule& client)
{
    KyScopedLock clients(clientLock_);
    return IsListed(client);
}

bool KyDOFDNSServices::IsPairing(ClientModule& client)
{
    std::lock_guard<std::mutex> hold(pairingMutex_);
    return pairing_.count(&client) != 0;
}

// Returns whether the module was listed. The caller must not hold clientLock_: a pairing under way
// may need it to reach EndPairing, and the wait below would then never end.
bool KyDOFDNSServices::RemoveClient(ClientModule& client)
{
    bool found = false;
    {
        KyScopedLock list(GetServiceListLock());
        KyScopedLock clients(clientLock_);
        const auto end = std::remove(clients_.begin(), clients_.end(), &client);
        // Decided before the erase, which invalidates both iterators.
        found = end != clients_.end();
        clients_.erase(end, clients_.end());
    }
    // A connect that began before the removal ends now; its end sees the
    // module gone. The pairing thread itself never waits for its own end.
    connects_.Cancel(client);
    if (connects_.IsPairingThread())
        return found;
    std::unique_lock<std::mutex> hold(pairingMutex_);
    // Returns at once when no pairing of the module is under way. Otherwise the EndPairing of that
    // pairing wakes it.
    pairingEnded_.wait(hold, [&] { return pairing_.count(&client) == 0; });
    return found;
}

// Every path that put a client into pairing_ must come here once; a leftover entry would block
// later pairings and leave RemoveClient waiting. Only the module's address is used.
void KyDOFDNSServices::EndPairing(ClientModule& client)
{
    {
        std::lock_guard<std::mutex> hold(pairingMutex_);
        pairing_.erase(&client);
    }
    pairingEnded_.notify_all();
}

KyDOFServiceRecord* KyDOFDNSServices::FindRegistration(ServerModule& server)
{
    KyScopedLock registrations(registrationLock_);
    for (const auto& [record, module] : registrations_) {
        if (module == &server)
            return record;
    }
    return nullptr;
}

// Finds and erases under one hold of the lock, so of two callers only one gets the record. The
// ending event for that record then finds no entry and leaves the module's service name as it is.
KyDOFServiceRecord* KyDOFDNSServices::TakeRegistration(ServerModule& server)
{
    KyScopedLock registrations(registrationLock_);
    for (auto it = registrations_.begin(); it != registrations_.end(); ++it) {
        if (it->second == &server) {
            KyDOFServiceRecord* record = it->first;
            registrations_.erase(it);
            return record;
        }
    }
    return nullptr;
}

// The entry must exist before event 5 for the record is handled: OnRegistrationConfirmed ignores
// unknown records, and the module would not go online.
void KyDOFDNSServices::AddRegistration(KyDOFServiceRecord* record, ServerModule& server)
{
    KyScopedLock registrations(registrationLock_);
    registrations_[record] = &server;
}

size_t KyDOFDNSServices::RegistrationCount()
{
    KyScopedLock registrations(registrationLock_);
    return registrations_.size();
}

void KyDOFDNSServices::OnError(int32_t code)
{
    // For this code the last socket error is reported in place of the DNS-SD code; other codes are
    // reported as they are.
    if (code == kKyDNSSDErrUnknown)
        KYDOF_REPORT(kWarning, "DNS Services socket error %d", static_cast<int>(KyLastSocketError()));
    else
        KYDOF_REPORT(kWarning, "DNS Services error %d", code);
}

void KyDOFDNSServices::OnServiceEvent(int32_t event, KyDOFServiceRecord* record, uint32_t)
{
    switch (event) {
        case kKyDNSEventServiceAdded:
            // Watching the TXT record is what brings the later TXT events, on which pairing and
            // the multipoint check depend.
            Resolve(record, true);
            break;
        case kKyDNSEventServiceRemoved:
            OnServiceRemoved(record);
            break;
        case kKyDNSEventAddress:
        case kKyDNSEventTXTChanged:
            // Pairing needs both the address and the TXT entry "RP", and either may arrive last,
            // so both events try it. Event 3 alone may find "RP" missing; event 4 then completes
            // the pair.
            PairWaitingClients();
            servicesChanged_.Set();
            if (event == kKyDNSEventTXTChanged)
                CheckMultipointClaims(record);
            break;
        case kKyDNSEventRegistered:
            OnRegistrationConfirmed(record);
            break;
        case kKyDNSEventRegistrationEnding:
            OnRegistrationEnding(record);
            break;
        default:
            break;
    }
}

// The record is still valid here, as it is freed only after the event. Clients that are not online
// are left alone, so a waiting one can still pair with another service.
void KyDOFDNSServices::OnServiceRemoved(KyDOFServiceRecord* record)
{
    KyScopedLock list(GetServiceListLock());
    KyScopedLock clients(clientLock_);
    for (ClientModule* client : clients_) {
        if (client->GetState() == ClientModule::kOnline && client->GetServiceName() == record->instanceName)
            client->SetState(ClientModule::kShutdown);
    }
}

void KyDOFDNSServices::PairWaitingClients()
{
    // Pointers are collected first because PairToService sets up sockets, which must happen with
    // these locks released.
    std::vector<ClientModule*> waiting;
    {
        KyScopedLock list(GetServiceListLock());
        KyScopedLock clients(clientLock_);
        for (ClientModule* client : clients_) {
            if (client->GetState() == ClientModule::kWaitingForService)
                waiting.push_back(client);
        }
    }
    // Each pairing checks again that its module is still listed.
    for (ClientModule* client : waiting)
        PairToService(*client);
}

void KyDOFDNSServices::OnRegistrationConfirmed(KyDOFServiceRecord* record)
{
    ServerModule* server = nullptr;
    {
        // Held to the end, so that the registration cannot be taken or ended between the lookup
        // and the start of the module.
        KyScopedLock registrations(registrationLock_);
        const auto it = registrations_.find(record);
        if (it == registrations_.end())
            return;
        server = it->second;
        // Set even when the module is online already: after a name conflict the confirmed name may
        // differ from the one asked for, such as "name (2)".
        server->SetServiceName(record->instanceName);
        // Registered again after the daemon came back: it runs already.
        if (server->GetState() == ServerModule::kOnline)
            return;
        server->SetState(ServerModule::kOnline);
        server->StartReceiving();
    }
}

void KyDOFDNSServices::OnRegistrationEnding(KyDOFServiceRecord* record)
{
    KyScopedLock registrations(registrationLock_);
    const auto it = registrations_.find(record);
    if (it == registrations_.end())
        return;
    it->second->SetServiceName(std::string());
    // The record is freed after this event, so its key must not stay in the map.
    registrations_.erase(it);
}

// Call with the service-list lock and clientLock_ held. False means that no usable service is
// known yet; the local module and the service name may have been set all the same, and the next
// try then matches that exact name.
bool KyDOFDNSServices::ChooseService(ClientModule& client, Candidate& candidate)
{
    std::string serviceType = client.GetServiceType();
    std::string serviceName = client.GetServiceName();
    TestForServiceMatch match(serviceType, serviceName);

    // Local pass: a server module of this process that serves the service.
    {
        KyScopedLock registrations(registrationLock_);
        ServerModule* local = nullptr;
        for (const auto& [record, server] : registrations_) {
            if (match(*record)) {
                local = server;
                break;
            }
        }
        // Also called with null, which replaces a local module set by an earlier try.
        client.SetLocalServerModule(local);
        if (local != nullptr) {
            // The functor refers to this string, so the network pass now looks for the local
            // module's exact name, unless that name is empty.
            serviceName = local->GetServiceName();
            client.SetServiceName(serviceName);
        }
    }

    // Network pass: the first discovered service that matches.
    match.found = nullptr;
    // Without the reset above, a search with no match would leave the local pass's registration in
    // found and take it for a discovered service.
    IterateServices(match);
    KyDOFServiceRecord* found = match.found;
    // A zero address means that the service is not resolved this far; its address event brings
    // another try.
    if (found == nullptr || found->address.GetAddress() == 0)
        return false;
    client.SetServiceName(found->instanceName);
    const auto rp = found->txt.find("RP");
    if (rp == found->txt.end() || !KyTextToUInt16(rp->second, candidate.reconnectPort, 10))
        return false;
    candidate.address = found->address;
    candidate.txt = found->txt;
    return true;
}

// True means that the connect was handed over, not that the client is online; OnConnectFinished
// decides that.
bool KyDOFDNSServices::PairToService(ClientModule& client)
{
    Candidate candidate;
    {
        KyScopedLock list(GetServiceListLock());
        KyScopedLock clients(clientLock_);
        // The order matters: the pointer may come from PairWaitingClients' copy, so the module's
        // state is read only once it is known to be listed.
        if (!IsListed(client) || client.GetState() != ClientModule::kWaitingForService)
            return false;
        {
            std::lock_guard<std::mutex> hold(pairingMutex_);
            // A failed insert returns without EndPairing, because the entry belongs to the other
            // pairing.
            if (!pairing_.insert(&client).second)
                return false;  // its connect runs already
        }
        if (!ChooseService(client, candidate)) {
            EndPairing(client);
            return false;
        }
    }

    // The multipoint socket with no lock of the layer held; the connect on
    // the pairing thread. Handed over under the client lock, so that a
    // removal either comes first (and nothing starts) or cancels it.
    broker_.SetupClientModuleMultiSocket(client, candidate.txt, interfaceAddress);
    {
        KyScopedLock clients(clientLock_);
        // Checked again because the module may have been removed or changed state while the locks
        // were released.
        if (IsListed(client) && client.GetState() == ClientModule::kWaitingForService) {
            connects_.Add({&client, candidate.address, candidate.reconnectPort});
            return true;
        }
    }
    // Nothing was handed over, so the entry is dropped here; after a handover OnConnectFinished
    // drops it.
    EndPairing(client);
    return false;
}

void KyDOFDNSServices::OnConnectFinished(const ServicePairing::Request& request, KyDataSocketPtr socket)
{
    ClientModule& client = *request.client;
    // With a null socket the client stays waiting, and a later address or TXT event tries again.
    if (socket != nullptr) {
        KyScopedLock clients(clientLock_);
        if (IsListed(client) && client.GetState() == ClientModule::kWaitingForService) {
            client.SetSingleSocket(std::move(socket), request.reconnectPort);
            Connection* connection = client.GetConnection();
            if (connection != nullptr && connection->SetConnected(request.address))
                client.SetState(ClientModule::kOnline);
            else
                client.SetSingleSocket(nullptr, 0);
        }
    }
    // Last use of the module: a waiting RemoveClient may return now and its caller may destroy it.
    EndPairing(client);
}

// Settles multipoint addresses between brokers: a service type keeps to one address, and two types
// do not share one. The claim comes from the TXT entries "MP" (address) and "ORB" (the claiming
// broker's id).
void KyDOFDNSServices::CheckMultipointClaims(KyDOFServiceRecord* record)
{
    KySocketAddress claimed;
    std::string remoteOrb;
    std::string claimant;
    {
        KyScopedLock list(GetServiceListLock());
        const auto mp = record->txt.find("MP");
        if (mp == record->txt.end() || !claimed.Parse(mp->second, true))
            return;
        // Without "ORB" the whole claim is ignored, so paired clients do not follow it either.
        const auto orb = record->txt.find("ORB");
        if (orb == record->txt.end())
            return;
        remoteOrb = orb->second;
        claimant = record->instanceName;
    }

    // The new TXT records are published once the locks are released.
    std::vector<std::pair<KyDOFServiceRecord*, KyTXTMap>> updates;
    {
        KyScopedLock list(GetServiceListLock());
        KyScopedLock registrations(registrationLock_);
        // The broker with the greater orbId gives way; a broker also sees its
        // own services, which never conflict with themselves.
        if (remoteOrb.compare(broker_.GetOrbId()) < 0 && broker_.GetMulticastPortLow() != 0) {
            // Example: own id "B2" and remote id "A1" compare below zero, so this broker moves its
            // services. Equal ids give 0, and nothing moves.
            for (const auto& [registration, server] : registrations_) {
                const auto mp = registration->txt.find("MP");
                KySocketAddress current;
                if (mp == registration->txt.end() || !current.Parse(mp->second, true))
                    continue;
                const bool sameType = StartsWith(claimant, server->GetServiceType());
                const bool equal = current == claimed;
                // Same type at the same address is shared use, and different types at different
                // addresses are apart. The two mixed cases conflict: one type at two addresses, or
                // two types at one.
                if (sameType == equal)
                    continue;  // no conflict
                KySocketAddress moved;
                // When no other address is found, the registration keeps its current one.
                if (!broker_.FindMultiAddress(server->GetServiceType(), moved, current))
                    continue;
                // A copy, so that the listed record is changed only through UpdateTXTRecord.
                KyTXTMap txt = registration->txt;
                broker_.SetupServerModuleMultiSocket(*server, txt, interfaceAddress, moved);
                updates.emplace_back(registration, std::move(txt));
            }
        }
    }
    // A registration withdrawn meanwhile is refused by the layer.
    for (auto& [registration, txt] : updates)
        UpdateTXTRecord(registration, txt);

    // Clients paired with the claimant follow it to its whole new address.
    KyScopedLock list(GetServiceListLock());
    // Reached even when this broker gave way on nothing, since following the claimant does not
    // depend on the id order.
    KyScopedLock clients(clientLock_);
    for (ClientModule* client : clients_) {
        if (client->GetState() != ClientModule::kOnline || client->GetServiceName() != claimant)
            continue;
        KyScopedLock module(client->GetLock());
        Connection* multi = client->GetMultiConnection();
        // An unchanged address, as when only other TXT entries changed, leaves the connection
        // untouched.
        if (multi != nullptr && !(multi->GetRemoteAddress() == claimed))
            multi->SetRemoteAddress(claimed);
    }
}

}  // namespace KyDOF

#undef KYDOF_REPORT_SOURCE
