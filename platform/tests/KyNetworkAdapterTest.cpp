#include "platform/KyNetworkAdapter.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <set>
#include <string>

namespace {

constexpr unsigned kUp = IFF_UP | IFF_RUNNING;

// Builds a getifaddrs-like chain in the order entries are added.
class FakeChain {
public:
    void Packet(const char* name, unsigned flags, int index, KyMacAddress mac)
    {
        sockaddr_ll& link = m_links.emplace_back();
        link.sll_family = AF_PACKET;
        link.sll_ifindex = index;
        link.sll_halen = 6;
        std::copy(mac.begin(), mac.end(), link.sll_addr);
        Add(name, flags, reinterpret_cast<sockaddr*>(&link), nullptr);
    }
    void Inet(const char* name, unsigned flags, const char* address, const char* mask)
    {
        Add(name, flags, V4(address), V4(mask));
    }
    const ifaddrs* Head() const { return m_entries.empty() ? nullptr : &m_entries.front(); }

private:
    sockaddr* V4(const char* text)
    {
        sockaddr_in& v4 = m_v4.emplace_back();
        v4.sin_family = AF_INET;
        inet_pton(AF_INET, text, &v4.sin_addr);
        return reinterpret_cast<sockaddr*>(&v4);
    }
    void Add(const char* name, unsigned flags, sockaddr* address, sockaddr* mask)
    {
        ifaddrs& entry = m_entries.emplace_back();
        entry.ifa_name = const_cast<char*>(name);
        entry.ifa_flags = flags;
        entry.ifa_addr = address;
        entry.ifa_netmask = mask;
        if (m_entries.size() > 1)
            m_entries[m_entries.size() - 2].ifa_next = &entry;
    }
    // deques keep element addresses stable while they grow.
    std::deque<ifaddrs> m_entries;
    std::deque<sockaddr_ll> m_links;
    std::deque<sockaddr_in> m_v4;
};

uint32_t Ip(const char* text)
{
    in_addr address{};
    inet_pton(AF_INET, text, &address);
    return ntohl(address.s_addr);
}

TEST(KyCollectNetworkAdapters, OperationalAdaptersInIndexOrderWithoutLoopback)
{
    FakeChain chain;
    chain.Packet("lo", kUp | IFF_LOOPBACK, 1, {});
    chain.Packet("eth1", kUp, 3, {0x00, 0x0A, 0xBC, 0x01, 0x02, 0xFF});
    chain.Packet("eth0", kUp, 2, {0x02, 0x42, 0xAC, 0x11, 0x00, 0x02});
    chain.Packet("wlan0", IFF_UP, 4, {0x10, 0x20, 0x30, 0x40, 0x50, 0x60});      // not running
    chain.Packet("eth2", IFF_RUNNING, 5, {0x11, 0x21, 0x31, 0x41, 0x51, 0x61});  // down
    chain.Inet("lo", kUp | IFF_LOOPBACK, "127.0.0.1", "255.0.0.0");
    chain.Inet("eth1", kUp, "192.168.1.5", "255.255.255.0");
    chain.Inet("eth1:1", kUp, "172.16.0.1", "255.255.0.0");  // a labelled second address
    chain.Inet("wlan0", IFF_UP, "10.9.9.9", "255.0.0.0");

    std::vector<KyNetworkAdapter> list(1);  // appended to, not replaced
    KyCollectNetworkAdapters(chain.Head(), list);
    ASSERT_EQ(list.size(), 3u);
    const KyNetworkAdapter& eth0 = list[1];
    const KyNetworkAdapter& eth1 = list[2];

    EXPECT_EQ(eth0.name, u"eth0");
    EXPECT_EQ(eth0.index, 2u);
    EXPECT_EQ(eth0.address, KySocketAddress());  // no IPv4 address
    EXPECT_EQ(eth0.mac, (KyMacAddress{0x02, 0x42, 0xAC, 0x11, 0x00, 0x02}));

    EXPECT_EQ(eth1.name, u"eth1");
    EXPECT_EQ(eth1.description, u"eth1");
    EXPECT_EQ(eth1.index, 3u);
    EXPECT_EQ(eth1.address, KySocketAddress(Ip("192.168.1.5"), 0));
    EXPECT_EQ(eth1.mask, KySocketAddress(Ip("255.255.255.0"), 0));
    EXPECT_EQ(eth1.GetBroadcastAddress(), KySocketAddress(Ip("192.168.1.255"), 0));
    EXPECT_EQ(KyFormatMacAddress(eth1.mac), u"00-0A-BC-01-02-FF");
}

TEST(KyCollectNetworkAdapters, EmptyChainAddsNothing)
{
    std::vector<KyNetworkAdapter> list;
    KyCollectNetworkAdapters(nullptr, list);
    EXPECT_TRUE(list.empty());
}

TEST(KyFirstMacAddress, SkipsAllZeroMacs)
{
    std::vector<KyNetworkAdapter> adapters(3);
    adapters[1].mac = {0, 0, 0, 0, 0, 1};
    adapters[2].mac = {9, 9, 9, 9, 9, 9};
    EXPECT_EQ(KyFirstMacAddress(adapters), (KyMacAddress{0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(KyFirstMacAddress({}), KyMacAddress{});
    EXPECT_EQ(KyFirstMacAddress({KyNetworkAdapter{}}), KyMacAddress{});
}

TEST(KyFormatMacAddress, UpperCaseHexWithLeadingZeros)
{
    EXPECT_EQ(KyFormatMacAddress({0x00, 0x0A, 0xBC, 0x01, 0x02, 0xFF}), u"00-0A-BC-01-02-FF");
    EXPECT_EQ(KyFormatMacAddress({}), u"00-00-00-00-00-00");
}

// The interfaces that are up and running and not loopback, asked of the
// system another way (one ioctl per interface name).
std::set<std::string> OperationalInterfaces()
{
    std::set<std::string> names;
    const int probe = ::socket(AF_INET, SOCK_DGRAM, 0);
    struct if_nameindex* all = if_nameindex();
    for (struct if_nameindex* i = all; i != nullptr && i->if_index != 0; ++i) {
        ifreq request{};
        std::snprintf(request.ifr_name, sizeof request.ifr_name, "%s", i->if_name);
        if (ioctl(probe, SIOCGIFFLAGS, &request) != 0)
            continue;
        const unsigned flags = unsigned(request.ifr_flags);
        if ((flags & kUp) == kUp && !(flags & IFF_LOOPBACK))
            names.insert(i->if_name);
    }
    if_freenameindex(all);
    ::close(probe);
    return names;
}

TEST(KyGetNetworkAdapters, ListsTheMachinesOperationalAdapters)
{
    std::vector<KyNetworkAdapter> list;
    ASSERT_FALSE(KyGetNetworkAdapters(list));
    std::set<std::string> listed;
    uint32_t previous = 0;
    for (const KyNetworkAdapter& adapter : list) {
        const std::string name(adapter.name.begin(), adapter.name.end());
        listed.insert(name);
        EXPECT_GT(adapter.index, previous) << name;
        previous = adapter.index;
        EXPECT_EQ(adapter.index, if_nametoindex(name.c_str())) << name;
        EXPECT_NE(adapter.address.GetAddress() >> 24, 127u) << name;
    }
    EXPECT_EQ(listed, OperationalInterfaces());
    // In a namespace that holds only lo there is nothing to list, and the
    // first MAC is six zero bytes.
    if (list.empty())
        EXPECT_EQ(KyGetFirstMacAddress(), KyMacAddress{});
    else
        EXPECT_EQ(KyGetFirstMacAddress(), KyFirstMacAddress(list));
}

TEST(KyGetHostName, MatchesTheSystemsName)
{
    char name[256] = {};
    ASSERT_EQ(gethostname(name, sizeof name - 1), 0);
    const std::u16string wide = KyGetHostName();
    EXPECT_EQ(std::string(wide.begin(), wide.end()), name);
}

}  // namespace
