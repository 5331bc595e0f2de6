#include "framework/BonjORB.h"

#include <algorithm>
#include <cctype>
#include <chrono>

#include "framework/BufferPool.h"
#include "framework/ClientModule.h"
#include "framework/KyDOFErrorReporter.h"
#include "framework/KyTransportText.h"
#include "framework/ReconnectServer.h"
#include "framework/SendManager.h"
#include "framework/ServerModule.h"
#include "platform/KyServiceSocket.h"
#include "platform/KyText.h"
#include "platform/KyUniqueId.h"

#define KYDOF_REPORT_SOURCE "framework/BonjORB"

namespace KyDOF {
namespace {

BonjORB* g_broker = nullptr;
// How long construction waits for the reconnect server's port.
constexpr int32_t kReconnectPortWaitMilliseconds = 2000;
constexpr uint32_t kBroadcastAll = 0xFFFFFFFFu;
// The longest one wait for a change of the discovered services lasts.
constexpr int64_t kServiceWaitSliceMilliseconds = 100;

}  // namespace

void BonjORB::Create()
{
    Create(nullptr);
}

void BonjORB::Create(std::unique_ptr<KyDNSSD> library)
{
    if (g_broker == nullptr)
        g_broker = new BonjORB(std::move(library));
}

BonjORB* BonjORB::Instance()
{
    if (g_broker == nullptr) {
        KYDOF_REPORT(kWarning, "BonjORB::Create not called before BonjORB::Instance");
        Create();
    }
    return g_broker;
}

BonjORB* BonjORB::Current()
{
    return g_broker;
}

void BonjORB::Destroy()
{
    delete g_broker;
    g_broker = nullptr;
}

BonjORB::BonjORB(std::unique_ptr<KyDNSSD> library)
{
    KyUInt32ToText(KyMakeUniqueId(), orbId_, 10, 0);
    BufferPool::Create();
    SendManager::Instance();
    if (ReconnectServer* reconnect = ReconnectServer::Instance())
        reconnect->Start();
    services_ = std::make_unique<KyDOFDNSServices>(*this, std::move(library));
    KyGetNetworkAdapters(services_->adapters);
    services_->interfaceAddress = KySocketAddress();
    services_->broadcastAddress = KySocketAddress(kBroadcastAll, 0);
    services_->Start();
    services_->Browse(kServiceType, 0);
}

BonjORB::~BonjORB()
{
    services_.reset();
    ReconnectServer::DestroyInstance();
    SendManager::Destroy();
    BufferPool::Destroy();
}

void BonjORB::SetInterface(int32_t index)
{
    if (index == 0) {
        interfaceIndex_ = 0;
        services_->interfaceAddress = KySocketAddress();
        services_->broadcastAddress = KySocketAddress(kBroadcastAll, 0);
        return;
    }
    for (const KyNetworkAdapter& adapter : services_->adapters) {
        if (adapter.index == static_cast<uint32_t>(index)) {
            interfaceIndex_ = index;
            services_->interfaceAddress = KySocketAddress();
            services_->broadcastAddress = adapter.GetBroadcastAddress();
            return;
        }
    }
    KYDOF_REPORT(kError, "BonjORB::SetInterface invalid index %d", index);
}

int32_t BonjORB::GetInterfaceIndex(const std::string& macText)
{
    if (macText.empty())
        return 0;
    std::string upper = macText;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const KyNetworkAdapter& adapter : services_->adapters) {
        if (KyNarrowString(KyFormatMacAddress(adapter.mac)) == upper)
            return static_cast<int32_t>(adapter.index);
    }
    return 0;
}

void BonjORB::SetMulticastPortRange(uint16_t low, uint16_t high)
{
    multicastPorts_.store(uint32_t(low) | (uint32_t(high) << 16));
}

bool BonjORB::AddMulticastAddress(const KySocketAddress& address)
{
    if (!address.IsMulticast())
        return false;
    multicastAddresses_.push_back(address);
    return true;
}

std::string BonjORB::InstanceName(const std::string& serviceType, const std::string& serviceName)
{
    if (serviceName.empty())
        return serviceType;
    if (serviceName.compare(0, serviceType.size(), serviceType) == 0)
        return serviceName;
    return serviceType + " " + serviceName;
}

bool BonjORB::RegisterService(ServerModule& server, KyTXTMap& txt)
{
    const uint32_t state = server.GetState();
    if ((state != ServerModule::kDisconnected && state != ServerModule::kTerminated) || server.GetServiceType().empty())
        return false;
    server.SetState(ServerModule::kStartup);
    const std::u16string name = KyWideString(InstanceName(server.GetServiceType(), server.GetServiceName()));

    auto socket = std::make_unique<KyServiceSocket>();
    tKySocketResult result = socket->Open(AF_INET, KySocket::kStream);
    if (result != kKySockRes_Success) {
        KYDOF_REPORT(kError, "BonjORB::RegisterService can't open service socket %d", static_cast<int>(result));
        return false;
    }
    result = socket->Bind(services_->interfaceAddress);
    if (result != kKySockRes_Success) {
        KYDOF_REPORT(kError, "BonjORB::RegisterService can't bind service socket %d", static_cast<int>(result));
        return false;
    }
    KySocketAddress local;
    result = socket->GetLocalAddress(local);
    if (result != kKySockRes_Success) {
        KYDOF_REPORT(kError, "BonjORB::RegisterService can't get local address %d", static_cast<int>(result));
        return false;
    }
    server.SetServiceSocket(std::move(socket));

    KySocketAddress multi;
    if (GetMulticastPortLow() != 0 && FindMultiAddress(server.GetServiceType(), multi, KySocketAddress()))
        SetupServerModuleMultiSocket(server, txt, services_->interfaceAddress, multi);
    uint16_t reconnectPort = 0;
    if (ReconnectServer* reconnect = ReconnectServer::Instance())
        reconnectPort = reconnect->WaitForPort(kReconnectPortWaitMilliseconds);
    KyUInt16ToText(reconnectPort, txt["RP"]);
    txt["ORB"] = orbId_;

    // Lock order (all locks: docs/ARCHITECTURE.md). The map entry is made as the registration joins the layer's list,
    // so that its confirmation finds it; no lock is held while DNS-SD is called.
    KyDOFServiceRecord* record = services_->Register(
        kServiceType, name, local.GetPort(), txt, static_cast<uint32_t>(interfaceIndex_),
        [this, &server](KyDOFServiceRecord* listed) { services_->AddRegistration(listed, server); });
    if (record == nullptr) {
        // DNS-SD refused the service (the error is reported): nothing lists
        // it, and the module may be registered again.
        server.SetServiceSocket(nullptr);
        server.SetMultiSocket(nullptr);
        server.SetState(ServerModule::kDisconnected);
        return false;
    }
    return true;
}

bool BonjORB::UnregisterService(ServerModule& server)
{
    // The confirmation runs on the DNS-SD thread and needs the locks, so the
    // wait for it holds none.
    if (services_->FindRegistration(server) != nullptr) {
        while (server.GetState() != ServerModule::kOnline &&
               server.WaitForState(ServerModule::kOnline, kOnlineWaitMilliseconds)) {
        }
    }
    // Taken from the map as the layer begins the withdrawal, so that a
    // refusal by DNS-SD cannot free the record in between.
    if (services_->DeregisterTaken([&] { return services_->TakeRegistration(server); }) != nullptr)
        server.SetServiceName(std::string());
    server.StopReceiving();
    return true;
}

bool BonjORB::GetTXTRecord(ServerModule& server, KyTXTMap& txt)
{
    // The list lock before the registrations' lock (docs/ARCHITECTURE.md);
    // an entry of the map is a live registration.
    KyScopedLock list(services_->GetServiceListLock());
    const KyDOFServiceRecord* record = services_->FindRegistration(server);
    if (record == nullptr)
        return false;
    txt = record->txt;
    return true;
}

bool BonjORB::UpdateTXTRecord(ServerModule& server, const KyTXTMap& txt)
{
    KyDOFServiceRecord* record = services_->FindRegistration(server);
    if (record == nullptr)
        return false;
    // A registration withdrawn meanwhile is refused (and reported) by the layer.
    services_->UpdateTXTRecord(record, txt);
    return true;
}

KySocketAddress BonjORB::GetInterfaceAddress() const
{
    return services_->interfaceAddress;
}

bool BonjORB::AddClientModule(ClientModule& client)
{
    const uint32_t state = client.GetState();
    if (state != ClientModule::kDisconnected && state != ClientModule::kShutdown)
        return false;
    client.SetState(ClientModule::kWaitingForService);
    services_->AddClient(client);
    return true;
}

bool BonjORB::RemoveClientModule(ClientModule& client)
{
    // Every entry goes, whatever the state: the caller may destroy the module.
    const bool found = services_->RemoveClient(client);
    const uint32_t state = client.GetState();
    client.SetLocalServerModule(nullptr);
    client.SetSingleSocket(nullptr, 0);
    client.SetMultiSocket(nullptr);
    if (state == ClientModule::kShutdown || state == ClientModule::kDisconnected)
        return true;
    client.SetState(ClientModule::kShutdown);
    return found;
}

void BonjORB::IterateServices(KyDNSServices::IterateFunctor& functor)
{
    services_->IterateServices(functor);
}

bool BonjORB::WaitForInstanceID(const std::string& instanceId, int32_t milliseconds)
{
    return WaitForService([&instanceId](const KyDOFServiceRecord& record) { return record.instanceName == instanceId; },
                          milliseconds);
}

bool BonjORB::WaitForService(const std::function<bool(const KyDOFServiceRecord&)>& match, int32_t milliseconds)
{
    class Find : public KyDNSServices::IterateFunctor {
    public:
        explicit Find(const std::function<bool(const KyDOFServiceRecord&)>& match) : match_(match) {}
        bool operator()(KyDOFServiceRecord& record) override { return found = match_(record); }
        bool found = false;

    private:
        const std::function<bool(const KyDOFServiceRecord&)>& match_;
    };
    // The time given counts from the call, however often the services change
    // meanwhile. The change event is shared by every waiter and reset by each,
    // so one wait lasts at most a slice before the list is looked at again.
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::max(milliseconds, 0));
    for (;;) {
        Find find(match);
        services_->IterateServices(find);
        if (find.found)
            return true;
        const int64_t left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        services_->GetServicesChanged().Wait(
            static_cast<int32_t>(std::min<int64_t>(left, kServiceWaitSliceMilliseconds)));
        services_->GetServicesChanged().Reset();
    }
}

}  // namespace KyDOF

#undef KYDOF_REPORT_SOURCE
