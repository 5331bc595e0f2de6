#include "platform/KyIPv4Text.h"
#include "platform/KySocketAddress.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstring>
#include <map>

namespace {

constexpr uint32_t Ip(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    return (a << 24) | (b << 16) | (c << 8) | d;
}

struct ParseCase {
    const char* text;
    bool addressOk;
    uint32_t address;  // expected when addressOk
};

TEST(KyParseIPv4Address, TableOfTexts)
{
    const ParseCase cases[] = {
        {"10.1.2.3", true, Ip(10, 1, 2, 3)},
        {"10.1.2.3:4000", true, Ip(10, 1, 2, 3)},
        {"1.2.3.4.5", true, Ip(1, 2, 3, 4)},
        {"255.255.255.255", true, 0xFFFFFFFFu},
        {"0.0.0.0", true, 0},
        {" 1. 2.3.4", true, Ip(1, 2, 3, 4)},
        {"1.2.3.4x", true, Ip(1, 2, 3, 4)},
        {"1.2.3", false, 0},
        {"1..2.3.4", false, 0},
        {"1.2.3.256", false, 0},
        {"256.1.1.1", false, 0},
        {"1.2.3.", false, 0},
        {"", false, 0},
        {"a.b.c.d", false, 0},
        {":1.2.3.4", false, 0},
        {"1.2.3.99999", false, 0},
        {"1.2.-3.4", false, 0},
    };
    for (const ParseCase& c : cases) {
        uint32_t address = 0xDEADBEEF;
        EXPECT_EQ(KyParseIPv4Address(c.text, address), c.addressOk) << c.text;
        EXPECT_EQ(address, c.addressOk ? c.address : 0xDEADBEEF) << c.text;
    }
}

TEST(KyParsePort, TableOfTexts)
{
    struct Case {
        const char* text;
        bool ok;
        uint16_t port;  // starting at 7
    } const cases[] = {
        {"1.2.3.4", true, 7},                                        // no colon: unchanged
        {"1.2.3.4:80", true, 80},       {"1.2.3.4:", false, 7},      // empty port
        {"1.2.3.4:x", true, 7},                                      // not a number: unchanged
        {"1.2.3.4:65535", true, 65535}, {"1.2.3.4:65536", true, 7},  // does not fit: unchanged
        {"1.2.3.4:12ab", true, 12},
    };
    for (const Case& c : cases) {
        uint16_t port = 7;
        EXPECT_EQ(KyParsePort(c.text, port), c.ok) << c.text;
        EXPECT_EQ(port, c.port) << c.text;
    }
}

TEST(KySocketAddress, TextConstructorTakesTextPortUnlessOneIsGiven)
{
    const KySocketAddress fromText("10.1.2.3:4000", 0);
    EXPECT_EQ(fromText.GetAddress(), Ip(10, 1, 2, 3));
    EXPECT_EQ(fromText.GetPort(), 4000);
    const KySocketAddress given("10.1.2.3:4000", 5000);
    EXPECT_EQ(given.GetPort(), 5000);
    const KySocketAddress bad("nonsense", 0);
    EXPECT_EQ(bad.GetAddress(), 0u);
    EXPECT_EQ(bad.GetPort(), 0);
}

TEST(KySocketAddress, ParseWithPortFailsOnEmptyPortButKeepsAddress)
{
    KySocketAddress address;
    EXPECT_FALSE(address.Parse(std::string_view("10.1.2.3:"), true));
    EXPECT_EQ(address.GetAddress(), Ip(10, 1, 2, 3));
    EXPECT_TRUE(address.Parse(std::string_view("10.1.2.3:"), false));
    KySocketAddress untouched(Ip(9, 9, 9, 9), 1);
    EXPECT_FALSE(untouched.Parse(std::string_view("1.2.3"), false));
    EXPECT_EQ(untouched.GetAddress(), Ip(9, 9, 9, 9));
}

TEST(KySocketAddress, WideParseMatchesNarrowParse)
{
    KySocketAddress address;
    EXPECT_TRUE(address.Parse(std::u16string_view(u"192.168.7.9:1234"), true));
    EXPECT_EQ(address, KySocketAddress(Ip(192, 168, 7, 9), 1234));
    // Non-ASCII text behind the fourth number is ignored like any other.
    EXPECT_TRUE(address.Parse(std::u16string_view(u"1.2.3.4\u00e9"), false));
    EXPECT_EQ(address.GetAddress(), Ip(1, 2, 3, 4));
    EXPECT_FALSE(address.Parse(std::u16string_view(u"1.2.\u0663.4"), false));  // Arabic-Indic 3
    EXPECT_EQ(address.GetAddress(), 0x01020304u);
}

TEST(KySocketAddress, TextRoundTrip)
{
    const KySocketAddress cases[] = {KySocketAddress(Ip(192, 168, 0, 5), 80), KySocketAddress(Ip(0, 0, 0, 0), 1),
                                     KySocketAddress(Ip(255, 255, 255, 255), 65535),
                                     KySocketAddress(Ip(10, 0, 0, 7), 0), KySocketAddress(127, 0, 0, 1)};
    for (const KySocketAddress& original : cases) {
        KySocketAddress narrow;
        ASSERT_TRUE(narrow.Parse(original.ToString(true), true)) << original.ToString(true);
        EXPECT_EQ(narrow, original) << original.ToString(true);
        KySocketAddress wide;
        ASSERT_TRUE(wide.Parse(original.ToWideString(true), true));
        EXPECT_EQ(wide, original);
    }
}

TEST(KySocketAddress, ToStringShowsPortOnlyWhenAskedAndNotZero)
{
    EXPECT_EQ(KySocketAddress(Ip(192, 168, 0, 5), 0).ToString(true), "192.168.0.5");
    EXPECT_EQ(KySocketAddress(Ip(192, 168, 0, 5), 80).ToString(true), "192.168.0.5:80");
    EXPECT_EQ(KySocketAddress(Ip(192, 168, 0, 5), 80).ToString(false), "192.168.0.5");
    EXPECT_EQ(KySocketAddress(Ip(192, 168, 0, 5), 80).ToWideString(true), u"192.168.0.5:80");
}

TEST(KySocketAddress, MulticastAndNone)
{
    EXPECT_TRUE(KySocketAddress(224, 0, 0, 0).IsMulticast());
    EXPECT_TRUE(KySocketAddress(239, 255, 255, 255).IsMulticast());
    EXPECT_FALSE(KySocketAddress(240, 0, 0, 1).IsMulticast());
    EXPECT_FALSE(KySocketAddress(223, 255, 255, 255).IsMulticast());
    KySocketAddress none(Ip(1, 2, 3, 4), 99);
    EXPECT_FALSE(none.IsNone());
    none.SetNone();
    EXPECT_TRUE(none.IsNone());
    EXPECT_EQ(none.GetPort(), 99);
}

TEST(KySocketAddress, LessOrdersByAddressThenPort)
{
    const KySocketAddress a(Ip(10, 0, 0, 1), 9), b(Ip(10, 0, 0, 2), 1), c(Ip(10, 0, 0, 1), 1);
    EXPECT_TRUE(a.Less(b));
    EXPECT_FALSE(b.Less(a));
    EXPECT_TRUE(c.Less(a));
    EXPECT_FALSE(a.Less(a));
    const KySocketAddress high(Ip(200, 0, 0, 1), 1);  // unsigned: 200.x above 10.x
    EXPECT_TRUE(a.Less(high));

    std::map<KySocketAddress, int, KySocketAddressLess> map{{a, 1}, {b, 2}, {c, 3}};
    EXPECT_EQ(map.size(), 3u);
    EXPECT_EQ(map.begin()->second, 3);
}

TEST(KySocketAddress, SetPortFromNetworkOrder)
{
    KySocketAddress address;
    address.SetPort(htons(5000), true);
    EXPECT_EQ(address.GetPort(), 5000);
    address.SetPort(5001, false);
    EXPECT_EQ(address.GetPort(), 5001);
}

TEST(KySocketAddress, SystemAddressRoundTripInNetworkOrder)
{
    const KySocketAddress original(Ip(10, 0, 0, 7), 5000);
    sockaddr_storage system;
    ASSERT_EQ(original.ToSystemAddress(system), socklen_t(sizeof(sockaddr_in)));
    const auto* v4 = reinterpret_cast<const sockaddr_in*>(&system);
    EXPECT_EQ(v4->sin_family, AF_INET);
    EXPECT_EQ(v4->sin_port, htons(5000));
    EXPECT_EQ(v4->sin_addr.s_addr, htonl(Ip(10, 0, 0, 7)));
    EXPECT_EQ(KySocketAddress::FromSystemAddress(reinterpret_cast<const sockaddr*>(&system)), original);

    sockaddr_storage unspecified{};
    EXPECT_EQ(KySocketAddress::FromSystemAddress(reinterpret_cast<const sockaddr*>(&unspecified)), KySocketAddress());
    EXPECT_EQ(KySocketAddress::FromSystemAddress(nullptr), KySocketAddress());

    sockaddr_in6 v6{};
    v6.sin6_family = AF_INET6;
    v6.sin6_port = htons(77);
    v6.sin6_addr.s6_addr[15] = 1;
    const KySocketAddress six = KySocketAddress::FromSystemAddress(reinterpret_cast<const sockaddr*>(&v6));
    EXPECT_EQ(six.GetFamily(), AF_INET6);
    EXPECT_EQ(six.GetPort(), 77);
    EXPECT_NE(six, KySocketAddress(0u, 77));  // the IPv6 bytes take part in equality
    EXPECT_FALSE(six.Less(KySocketAddress(Ip(255, 255, 255, 255), 65535)));
}

}  // namespace
