#include "platform/KyNetworkAdapter.h"

#include "platform/KyText.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>

namespace {

std::u16string Wide(const std::string& text)
{
    std::u16string wide;
    KyNarrowToWide(text.c_str(), wide);
    return wide;
}

uint32_t HostOrderAddress(const sockaddr* address)
{
    if (address == nullptr || address->sa_family != AF_INET)
        return 0;
    sockaddr_in v4;
    std::memcpy(&v4, address, sizeof v4);
    return ntohl(v4.sin_addr.s_addr);
}

struct Interface {
    unsigned flags = 0;
    bool hasPacket = false;
    bool hasInet = false;
    KyNetworkAdapter record;
};

}  // namespace

KySocketAddress KyNetworkAdapter::GetBroadcastAddress() const
{
    return KySocketAddress(address.GetAddress() | ~mask.GetAddress(), 0);
}

void KyCollectNetworkAdapters(const ifaddrs* chain, std::vector<KyNetworkAdapter>& list)
{
    std::map<std::string, Interface> interfaces;
    for (const ifaddrs* entry = chain; entry != nullptr; entry = entry->ifa_next) {
        if (entry->ifa_name == nullptr || entry->ifa_addr == nullptr)
            continue;
        std::string device = entry->ifa_name;
        device = device.substr(0, device.find(':'));
        Interface& found = interfaces[device];
        found.flags |= entry->ifa_flags;
        if (entry->ifa_addr->sa_family == AF_PACKET && !found.hasPacket) {
            sockaddr_ll link;
            std::memcpy(&link, entry->ifa_addr, sizeof link);
            found.hasPacket = true;
            found.record.index = uint32_t(link.sll_ifindex);
            const size_t length = std::min<size_t>(link.sll_halen, found.record.mac.size());
            std::memcpy(found.record.mac.data(), link.sll_addr, length);
        } else if (entry->ifa_addr->sa_family == AF_INET && !found.hasInet) {
            found.hasInet = true;
            found.record.address = KySocketAddress(HostOrderAddress(entry->ifa_addr), 0);
            found.record.mask = KySocketAddress(HostOrderAddress(entry->ifa_netmask), 0);
        }
    }

    std::vector<KyNetworkAdapter> adapters;
    for (auto& [device, found] : interfaces) {
        const bool operational = (found.flags & IFF_UP) && (found.flags & IFF_RUNNING);
        if (!operational || (found.flags & IFF_LOOPBACK))
            continue;
        if (!found.hasPacket)
            found.record.index = if_nametoindex(device.c_str());
        found.record.name = Wide(device);
        found.record.description = found.record.name;
        adapters.push_back(found.record);
    }
    std::stable_sort(adapters.begin(), adapters.end(),
                     [](const KyNetworkAdapter& a, const KyNetworkAdapter& b) { return a.index < b.index; });
    list.insert(list.end(), adapters.begin(), adapters.end());
}

bool KyGetNetworkAdapters(std::vector<KyNetworkAdapter>& list, bool /*unused*/)
{
    ifaddrs* chain = nullptr;
    if (::getifaddrs(&chain) != 0)
        return true;
    KyCollectNetworkAdapters(chain, list);
    ::freeifaddrs(chain);
    return false;
}

KyMacAddress KyGetFirstMacAddress()
{
    std::vector<KyNetworkAdapter> adapters;
    KyGetNetworkAdapters(adapters);
    return KyFirstMacAddress(adapters);
}

KyMacAddress KyFirstMacAddress(const std::vector<KyNetworkAdapter>& adapters)
{
    for (const KyNetworkAdapter& adapter : adapters) {
        if (std::any_of(adapter.mac.begin(), adapter.mac.end(), [](uint8_t b) { return b != 0; }))
            return adapter.mac;
    }
    return KyMacAddress{};
}

std::u16string KyFormatMacAddress(const KyMacAddress& mac)
{
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    std::u16string text;
    for (size_t i = 0; i < mac.size(); ++i) {
        if (i != 0)
            text += u'-';
        text += kDigits[mac[i] >> 4];
        text += kDigits[mac[i] & 0x0F];
    }
    return text;
}

std::u16string KyGetHostName()
{
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        return {};
    return Wide(name);
}
