// The broker's multipoint channels: choosing a shared multicast or broadcast
// address for a service type, and the server's receiving and the client's
// sending datagram sockets.
#include <vector>

#include "framework/BonjORB.h"
#include "framework/ClientModule.h"
#include "framework/Connection.h"
#include "framework/KyDOFErrorReporter.h"
#include "framework/ServerModule.h"
#include "platform/KyDataSocket.h"
#include "platform/KySocketResult.h"
#include "platform/LibraryHeap.h"

#define KYDOF_REPORT_SOURCE "framework/BonjORB"

namespace KyDOF {
namespace {

// Collects the multipoint addresses in use and finds the first one used by a
// service of the type, passing over the caller's own address.
class FindMultiAddressFunctor : public KyDNSServices::IterateFunctor {
public:
    // Both arguments are held by reference, so they must outlive the iteration; FindMultiAddress
    // meets this by passing its own parameters.
    FindMultiAddressFunctor(const std::string& serviceType, const KySocketAddress& current)
        : serviceType_(serviceType), current_(current)
    {}
    bool operator()(KyDOFServiceRecord& record) override
    {
        // A record with no MP entry, or one that does not parse, adds neither a used address nor a
        // match.
        const auto mp = record.txt.find("MP");
        KySocketAddress address;
        if (mp == record.txt.end() || !address.Parse(mp->second, true))
            return false;
        // Noted before the tests below, so the caller's current address and those of other service
        // types also count as taken when a free one is searched for.
        used.push_back(address);
        // The type is compared with the start of the instance name; whatever follows it in the
        // name plays no part.
        if (address == current_ || record.instanceName.compare(0, serviceType_.size(), serviceType_) != 0)
            return false;
        foundAddress = address;
        found = true;
        return true;
    }

    KySocketAddress foundAddress;
    std::vector<KySocketAddress> used;
    bool found = false;

private:
    const std::string& serviceType_;
    const KySocketAddress& current_;
};

// Compares whole addresses: with group A on port 5000 taken, group B on port 5000 is still free.
bool IsUsed(const std::vector<KySocketAddress>& used, const KySocketAddress& candidate)
{
    for (const KySocketAddress& address : used) {
        if (address == candidate)
            return true;
    }
    return false;
}

// Serves the broadcast case, where one address is shared and the port alone tells services apart,
// so a port counts as taken whatever address it is used with.
bool PortUsed(const std::vector<KySocketAddress>& used, uint16_t port)
{
    for (const KySocketAddress& address : used) {
        if (address.GetPort() == port)
            return true;
    }
    return false;
}

// The outcome is in result, not in the pointer: when Open fails the socket returned is not null
// but unusable, so callers must test result first.
KyDataSocketPtr NewDatagramSocket(tKySocketResult& result)
{
    KyDataSocketPtr socket(KyHeapNew<KyDataSocket>());
    if (socket == nullptr) {
        result = kKySockRes_NoBuffers;
        return socket;
    }
    result = socket->Open(AF_INET, KySocket::kDatagram);
    return socket;
}

}  // namespace

// An address that another service of this type already uses takes precedence, so that the type
// stays on one channel; a free one is searched for only when there is none. The result parameter
// is written only when true is returned.
bool BonjORB::FindMultiAddress(const std::string& serviceType, KySocketAddress& result, const KySocketAddress& current)
{
    FindMultiAddressFunctor find(serviceType, current);
    services_->IterateServices(find);

    if (find.found) {
        const KySocketAddress& address = find.foundAddress;
        // Besides the configured broadcast address, the none address is also taken as broadcast.
        const bool broadcast = address.GetAddress() == services_->broadcastAddress.GetAddress() || address.IsNone();
        bool allowed = broadcast && InRange(address.GetPort());
        for (const KySocketAddress& group : multicastAddresses_)
            allowed = allowed || (address.GetAddress() == group.GetAddress() && InRange(address.GetPort()));
        if (allowed) {
            result = address;
            return true;
        }
        // A shared address outside the configured groups or port range fails the call. Falling
        // through to the search instead would put services of one type on different channels.
        KYDOF_REPORT(kError, "BonjORB::FindMultiAddress address already in use for service type %s is not allowed",
                     serviceType.c_str());
        return false;
    }

    // The port counter is wider than a port, so a range ending at 65535
    // cannot wrap around to 0.
    const uint32_t lowest = GetMulticastPortLow();
    const uint32_t highest = GetMulticastPortHigh();
    if (multicastAddresses_.empty()) {
        // Without multicast groups the lowest free port on the broadcast address is chosen. Both
        // bounds are included, and a low bound above the high one ends in the report below.
        for (uint32_t port = lowest; port <= highest; ++port) {
            if (!PortUsed(find.used, static_cast<uint16_t>(port))) {
                result = KySocketAddress(services_->broadcastAddress.GetAddress(), static_cast<uint16_t>(port));
                return true;
            }
        }
        KYDOF_REPORT(kError, "BonjORB::FindMultiAddress no free broadcast ports available");
        return false;
    }
    // Tries each group on one port before moving to the next port. With groups A and B and ports
    // 5000 to 5001 the order is A:5000, B:5000, A:5001, B:5001.
    for (uint32_t port = lowest; port <= highest; ++port) {
        for (const KySocketAddress& group : multicastAddresses_) {
            const KySocketAddress candidate(group.GetAddress(), static_cast<uint16_t>(port));
            if (!IsUsed(find.used, candidate)) {
                result = candidate;
                return true;
            }
        }
    }
    KYDOF_REPORT(kError, "BonjORB::FindMultiAddress no free multicast:port combinations available");
    return false;
}

// The new socket stays local until every step has succeeded, so a failure on the way simply drops
// it and leaves txt as it was.
bool BonjORB::SetupServerModuleMultiSocket(ServerModule& server, KyTXTMap& txt, const KySocketAddress& interfaceAddress,
                                           const KySocketAddress& address)
{
    // The old socket goes first, so after a failure the server has no multipoint socket at all.
    server.SetMultiSocket(nullptr);
    tKySocketResult result = kKySockRes_Success;
    KyDataSocketPtr socket = NewDatagramSocket(result);
    if (result != kKySockRes_Success) {
        KYDOF_REPORT(kError, "BonjORB::SetupServerModuleMultiSocket can't open multi socket %d",
                     static_cast<int>(result));
        return false;
    }
    // Must come before Bind, since address reuse is looked at when the port is bound; it lets
    // several servers on one host receive on the shared port.
    result = socket->SetReuseAddress(true);
    if (result != kKySockRes_Success) {
        KYDOF_REPORT(kError, "BonjORB::SetupServerModuleMultiSocket can't set reuse address %d",
                     static_cast<int>(result));
        return false;
    }
    result = socket->SetMulticastInterface(interfaceAddress);
    if (result != kKySockRes_Success) {
        KYDOF_REPORT(kError, "BonjORB::SetupServerModuleMultiSocket can't set multicast interface %d",
                     static_cast<int>(result));
        return false;
    }
    // Binds to address 0, meaning any local address, with only the port taken from the channel;
    // the group itself is joined separately below.
    const KySocketAddress bindAddress(0, address.GetPort());
    result = socket->Bind(bindAddress);
    if (result != kKySockRes_Success) {
        KYDOF_REPORT(kError, "BonjORB::SetupServerModuleMultiSocket can't bind multi socket. Result %d. Address %s",
                     static_cast<int>(result), bindAddress.ToString(true).c_str());
        return false;
    }
    // A broadcast address has no group to join; binding the port is enough to receive on it.
    if (address.IsMulticast()) {
        result = socket->JoinMulticastGroup(address);
        if (result != kKySockRes_Success) {
            KYDOF_REPORT(kError, "BonjORB::SetupServerModuleMultiSocket can't join multicast group %d",
                         static_cast<int>(result));
            return false;
        }
    }
    // The address is put into txt only after the server has its socket, so clients are not pointed
    // to a channel that failed to open.
    server.SetMultiSocket(std::move(socket));
    txt["MP"] = address.ToString(true);
    return true;
}

// A service without a usable MP entry offers no multipoint channel; that counts as success and
// drops any datagram connection the client had. When a socket step fails, the client keeps its
// earlier one.
bool BonjORB::SetupClientModuleMultiSocket(ClientModule& client, const KyTXTMap& txt,
                                           const KySocketAddress& interfaceAddress)
{
    const auto mp = txt.find("MP");
    KySocketAddress address;
    if (mp == txt.end() || !address.Parse(mp->second, true)) {
        client.SetMultiSocket(nullptr);
        return true;
    }
    tKySocketResult result = kKySockRes_Success;
    KyDataSocketPtr socket = NewDatagramSocket(result);
    // Set for multicast addresses too; without this option the system refuses datagrams sent to a
    // broadcast address.
    if (result == kKySockRes_Success)
        result = socket->SetBroadcast(true);
    if (result != kKySockRes_Success) {
        KYDOF_REPORT(kError, "BonjORB::SetupClientModuleMultiSocket can't set broadcast %d", static_cast<int>(result));
        return false;
    }
    result = socket->SetMulticastInterface(interfaceAddress);
    if (result != kKySockRes_Success) {
        KYDOF_REPORT(kError, "BonjORB::SetupClientModuleMultiSocket can't set multicast interface %d",
                     static_cast<int>(result));
        return false;
    }
    // Held over both calls so that no request can be queued on the new connection before it has
    // its remote address. SetMultiSocket takes the same lock again, so the lock has to be
    // recursive.
    KyScopedLock module(client.GetLock());
    client.SetMultiSocket(std::move(socket));
    if (Connection* connection = client.GetMultiConnection())
        connection->SetRemoteAddress(address);
    return true;
}

}  // namespace KyDOF

#undef KYDOF_REPORT_SOURCE
