// KyDOF::BonjORB: the object broker of the transport, one per process. It
// owns the DNS-SD layer, makes sure the process-wide transport objects exist
// (buffer pool, send manager, reconnect server), publishes server modules as
// DNS-SD services of type "_KyDOF._tcp.", hands client modules to the
// pairing, chooses the interface for discovery and keeps the multicast
// settings that the multipoint channels draw on.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/KyDNSServices.h"
#include "framework/KyDOFDNSServices.h"
#include "framework/KyTXTRecord.h"
#include "platform/KySocketAddress.h"

namespace KyDOF {

class ClientModule;
class ServerModule;

class BonjORB {
public:
    // The DNS-SD type of every service of the transport.
    static constexpr const char* kServiceType = "_KyDOF._tcp.";
    // How long one wait of UnregisterService for ONLINE lasts.
    static constexpr int32_t kOnlineWaitMilliseconds = 1000;

    // Creates the broker if there is none; silent.
    static void Create();
    // The same over the given DNS-SD library (tests pass a fake).
    static void Create(std::unique_ptr<KyDNSSD> library);
    // The broker, created (with a report) when Create was not called.
    static BonjORB* Instance();
    static void Destroy();
    // The broker if there is one; never creates it.
    static BonjORB* Current();

    BonjORB(const BonjORB&) = delete;
    BonjORB& operator=(const BonjORB&) = delete;

    // Selects the interface that services are registered on and whose
    // broadcast address multipoint channels use (0: all). The browse stays on
    // all interfaces, so it sees the services of the selected one as well.
    void SetInterface(int32_t index);
    int32_t GetInterfaceIndex(const std::string& macText);
    void SetMulticastPortRange(uint16_t low, uint16_t high);
    bool AddMulticastAddress(const KySocketAddress& address);

    bool RegisterService(ServerModule& server, KyTXTMap& txt);
    bool UnregisterService(ServerModule& server);
    // A copy of the TXT record the module's service is registered with (the
    // broker's own keys included); false when it is not registered.
    bool GetTXTRecord(ServerModule& server, KyTXTMap& txt);
    // Replaces that TXT record through DNS-SD; false when the module is not
    // registered.
    bool UpdateTXTRecord(ServerModule& server, const KyTXTMap& txt);
    // The address services are bound to on the selected interface (port 0;
    // 0.0.0.0 while all interfaces are used).
    KySocketAddress GetInterfaceAddress() const;
    bool AddClientModule(ClientModule& client);
    bool RemoveClientModule(ClientModule& client);
    void IterateServices(KyDNSServices::IterateFunctor& functor);
    bool WaitForInstanceID(const std::string& instanceId, int32_t milliseconds);
    // Waits until a discovered service satisfies match (called under the
    // service list's lock): true then, false once milliseconds have passed
    // since the call (0: one look at the services found so far).
    bool WaitForService(const std::function<bool(const KyDOFServiceRecord&)>& match, int32_t milliseconds);

    // Multipoint channels.
    bool FindMultiAddress(const std::string& serviceType, KySocketAddress& result, const KySocketAddress& current);
    bool SetupServerModuleMultiSocket(ServerModule& server, KyTXTMap& txt, const KySocketAddress& interfaceAddress,
                                      const KySocketAddress& address);
    bool SetupClientModuleMultiSocket(ClientModule& client, const KyTXTMap& txt,
                                      const KySocketAddress& interfaceAddress);

    // The instance name a server module is registered under.
    static std::string InstanceName(const std::string& serviceType, const std::string& serviceName);

    const std::string& GetOrbId() const { return orbId_; }
    int32_t GetInterface() const { return interfaceIndex_; }
    uint16_t GetMulticastPortLow() const { return static_cast<uint16_t>(multicastPorts_.load() & 0xFFFFu); }
    uint16_t GetMulticastPortHigh() const { return static_cast<uint16_t>(multicastPorts_.load() >> 16); }
    const std::vector<KySocketAddress>& GetMulticastAddresses() const { return multicastAddresses_; }
    KyDOFDNSServices& Services() { return *services_; }

private:
    explicit BonjORB(std::unique_ptr<KyDNSSD> library);
    ~BonjORB();

    bool InRange(uint16_t port) const
    {
        const uint32_t ports = multicastPorts_.load();
        return port >= (ports & 0xFFFFu) && port <= (ports >> 16);
    }

    std::string orbId_;
    int32_t interfaceIndex_ = 0;
    // The lowest port in the low half, the highest in the high half: set by
    // the manager after the DNS-SD thread has started, which reads it.
    std::atomic<uint32_t> multicastPorts_{0};
    std::vector<KySocketAddress> multicastAddresses_;
    std::unique_ptr<KyDOFDNSServices> services_;
};

}  // namespace KyDOF
