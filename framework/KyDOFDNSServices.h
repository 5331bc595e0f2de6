// KyDOF::KyDOFDNSServices: the transport's DNS-SD layer. It keeps the client
// modules that the broker manages and pairs them with discovered services by
// service type and name, brings the broker's server modules ONLINE when
// DNS-SD confirms their registration, follows the multipoint claims of other
// brokers, and reports DNS-SD errors.
//
// Lock order (all locks: docs/ARCHITECTURE.md), on every path: the service-list lock of the layer, then the
// client lock, then the registration lock; a path may skip one but never
// takes an earlier one while holding a later one. None of them is held while
// a client module connects to its server, nor while an operation of the layer
// (resolve, registration, TXT update, withdrawal) calls into the DNS-SD
// library, whose own locks come before all of them: the layer's replies run
// inside the library and raise their events from there.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "framework/KyDNSServices.h"
#include "framework/KyServicePairing.h"
#include "platform/KyEvent.h"
#include "platform/KyLock.h"
#include "platform/KyNetworkAdapter.h"
#include "platform/KySocketAddress.h"

namespace KyDOF {

class BonjORB;
class ClientModule;
class ServerModule;

class KyDOFDNSServices : public KyDNSServices {
public:
    // Over the system's DNS-SD library, or over the given one (tests).
    explicit KyDOFDNSServices(BonjORB& broker, std::unique_ptr<KyDNSSD> library = nullptr);
    ~KyDOFDNSServices() override;

    void OnServiceEvent(int32_t event, KyDOFServiceRecord* record, uint32_t flags) override;
    void OnError(int32_t code) override;

    // Chooses a matching discovered service for a listed client module that
    // waits for its service and starts connecting it on the pairing thread;
    // true when a connect was started. The module goes ONLINE once it is
    // connected (ClientModule::WaitForState).
    bool PairToService(ClientModule& client);
    // Moves this broker's services away from a conflicting multipoint claim
    // in the record's TXT and makes paired clients follow a moved service.
    void CheckMultipointClaims(KyDOFServiceRecord* record);

    // Client list. AddClient appends (once) and tries to pair; RemoveClient
    // takes every entry out, ends the module's connect if one runs and waits
    // until its pairing has finished, so that the module may then be
    // destroyed.
    void AddClient(ClientModule& client);
    bool RemoveClient(ClientModule& client);
    bool HasClient(ClientModule& client);
    // Whether the module's service is being chosen or connected right now.
    bool IsPairing(ClientModule& client);

    // Registrations: entered as the DNS-SD registration joins the layer's
    // list, so that the confirmation always finds its entry.
    KyDOFServiceRecord* FindRegistration(ServerModule& server);
    // Takes the server's entry out (the record stays with the layer).
    KyDOFServiceRecord* TakeRegistration(ServerModule& server);
    void AddRegistration(KyDOFServiceRecord* record, ServerModule& server);
    size_t RegistrationCount();

    KyLock& GetClientLock() { return clientLock_; }
    KyLock& GetRegistrationLock() { return registrationLock_; }
    KyEvent& GetServicesChanged() { return servicesChanged_; }

    std::vector<KyNetworkAdapter> adapters;
    KySocketAddress interfaceAddress;
    KySocketAddress broadcastAddress;

private:
    struct Candidate;

    // Chooses the service for the client and prepares the client's names;
    // false when there is none usable yet. Runs under the locks.
    bool ChooseService(ClientModule& client, Candidate& candidate);
    void OnRegistrationConfirmed(KyDOFServiceRecord* record);
    void OnRegistrationEnding(KyDOFServiceRecord* record);
    void OnServiceRemoved(KyDOFServiceRecord* record);
    void PairWaitingClients();
    bool IsListed(ClientModule& client) const KY_REQUIRES(clientLock_);
    void EndPairing(ClientModule& client);
    // On the pairing thread: a connect ended (socket null: it failed).
    void OnConnectFinished(const ServicePairing::Request& request, KyDataSocketPtr socket);

    BonjORB& broker_;
    KyLock clientLock_{"KyDOF::KyDOFDNSServices clients"};
    std::vector<ClientModule*> clients_ KY_GUARDED_BY(clientLock_);
    KyLock registrationLock_{"KyDOF::KyDOFDNSServices registrations"};
    std::map<KyDOFServiceRecord*, ServerModule*> registrations_ KY_GUARDED_BY(registrationLock_);
    KyEvent servicesChanged_{0, 0, "KyDOF services changed"};

    // Client modules being paired right now. Its mutex is taken last and
    // never held while waiting for anything else.
    std::mutex pairingMutex_;
    std::condition_variable pairingEnded_;
    std::set<ClientModule*> pairing_;
    // Last: its thread runs OnConnectFinished until it is stopped.
    ServicePairing connects_;
};

}  // namespace KyDOF
