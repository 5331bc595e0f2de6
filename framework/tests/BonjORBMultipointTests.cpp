// Multipoint channels over the fake DNS-SD library: the choice of a shared
// address per service type, moves away from another broker's conflicting
// claim, and clients that follow a moved service. Sockets join groups on lo
// only: these tests run inside the test network namespace.
#include <unistd.h>

#include <gtest/gtest.h>

#include "framework/BonjORB.h"
#include "framework/ClientModule.h"
#include "framework/Connection.h"
#include "framework/ServerModule.h"
#include "framework/tests/FakeBroker.h"
#include "framework/tests/ReportCapture.h"
#include "framework/tests/ScopedBrokerEntry.h"
#include "platform/KyServiceSocket.h"

namespace {

using KyDOF::BonjORB;
using KyDOF::ClientModule;
using KyDOF::ServerModule;

// The tests add this group before kGroup43, and the broker tries groups in the order they were
// added, so the expected addresses name this one first.
const KySocketAddress kGroup42(224, 1, 239, 42);
const KySocketAddress kGroup43(224, 1, 239, 43);

// Ports of this test process's multipoint channels, apart from other runs.
uint16_t BasePort()
{
    // Gives each process a block of eight ports: pid 12345 leaves 345, times 8 is 2760, so the
    // base is 32760. The highest base is 30000 + 1999 * 8 = 45992, so neither the cast nor the few
    // ports added to it can pass 65535. Two processes share a block when their pids differ by a
    // multiple of 2000.
    return static_cast<uint16_t>(30000 + (getpid() % 2000) * 8);
}

KySocketAddress With(const KySocketAddress& group, uint16_t port)
{
    return KySocketAddress(group.GetAddress(), port);
}

// Compares the whole message, so a report with a different prefix or a longer text does not count.
bool ReportedExactly(ReportCapture& reports, const std::string& text)
{
    for (const std::string& message : reports.Messages()) {
        if (message == text)
            return true;
    }
    return false;
}

TEST(BonjORBMultipoint, BroadcastModeTakesTheLowestFreePortPerType)
{
    ReportCapture reports;
    FakeBroker broker;
    broker.broker->SetMulticastPortRange(4245, 4246);
    const KySocketAddress all(255, 255, 255, 255);
    KySocketAddress result;
    ASSERT_TRUE(broker.broker->FindMultiAddress("RAZEV_A", result, KySocketAddress()));
    EXPECT_EQ(result, With(all, 4245));
    // The discovered MP entry ties port 4245 to RAZEV_A, which is why the next type has to go on
    // to 4246.
    broker.Discover("RAZEV_A 1", 4000, {{"MP", "255.255.255.255:4245"}});

    ASSERT_TRUE(broker.broker->FindMultiAddress("RAZEV_B", result, KySocketAddress()));
    EXPECT_EQ(result, With(all, 4246));
    broker.Discover("RAZEV_B 1", 4000, {{"MP", "255.255.255.255:4246"}});

    // The range includes both of its ends, so 4245 and 4246 are two ports, and a third type finds
    // neither free.
    EXPECT_FALSE(broker.broker->FindMultiAddress("RAZEV_C", result, KySocketAddress()));
    EXPECT_TRUE(ReportedExactly(reports, "BonjORB::FindMultiAddress no free broadcast ports available"));
    // A service of a type that has an address joins it.
    ASSERT_TRUE(broker.broker->FindMultiAddress("RAZEV_A", result, KySocketAddress()));
    EXPECT_EQ(result, With(all, 4245));
}

TEST(BonjORBMultipoint, MulticastModeTriesTheGroupsInOrderForEachPort)
{
    ReportCapture reports;
    FakeBroker broker;
    broker.broker->AddMulticastAddress(kGroup42);
    broker.broker->AddMulticastAddress(kGroup43);
    broker.broker->SetMulticastPortRange(4245, 4246);
    // The group changes fastest and the port slowest: both groups are used on 4245 before 4246 is
    // touched. Two groups times two ports make four addresses, and the fifth type below gets none.
    const KySocketAddress expected[] = {With(kGroup42, 4245), With(kGroup43, 4245), With(kGroup42, 4246),
                                        With(kGroup43, 4246)};
    int n = 0;
    for (const KySocketAddress& address : expected) {
        KySocketAddress result;
        // Each round needs a new type, because a type that already has an address would be given
        // that one again.
        const std::string type = "RAZEV_T" + std::to_string(n++);
        ASSERT_TRUE(broker.broker->FindMultiAddress(type, result, KySocketAddress()));
        EXPECT_EQ(result, address) << type;
        broker.Discover(type + " 1", 4000, {{"MP", address.ToString(true)}});
    }
    KySocketAddress result;
    EXPECT_FALSE(broker.broker->FindMultiAddress("RAZEV_Last", result, KySocketAddress()));
    EXPECT_TRUE(ReportedExactly(reports, "BonjORB::FindMultiAddress no free multicast:port combinations available"));
}

TEST(BonjORBMultipoint, AddressOfTheTypeOutsideTheSettingsIsRefused)
{
    ReportCapture reports;
    FakeBroker broker;
    broker.broker->AddMulticastAddress(kGroup42);
    broker.broker->SetMulticastPortRange(4245, 4246);
    // Each service breaks one setting alone: RAZEV_A has a port in the range but a group that was
    // not added, RAZEV_B has the added group but port 5000. The broker must refuse both rather
    // than pick a second address for a type already in use elsewhere.
    broker.Discover("RAZEV_A 1", 4000, {{"MP", "224.9.9.9:4245"}});
    broker.Discover("RAZEV_B 1", 4000, {{"MP", "224.1.239.42:5000"}});
    KySocketAddress result;
    EXPECT_FALSE(broker.broker->FindMultiAddress("RAZEV_A", result, KySocketAddress()));
    EXPECT_FALSE(broker.broker->FindMultiAddress("RAZEV_B", result, KySocketAddress()));
    EXPECT_TRUE(ReportedExactly(
        reports, "BonjORB::FindMultiAddress address already in use for service type RAZEV_A is not allowed"));
}

TEST(BonjORBMultipoint, RangeEndingAtTheLastPortDoesNotWrap)
{
    FakeBroker broker;
    // A range of one port at the top of the 16-bit numbers. A 16-bit counter stepped past 65535
    // becomes 0, so a search that compared it with the end of the range would never finish.
    broker.broker->SetMulticastPortRange(65535, 65535);
    KySocketAddress result;
    ASSERT_TRUE(broker.broker->FindMultiAddress("RAZEV_A", result, KySocketAddress()));
    EXPECT_EQ(result.GetPort(), 65535);
    broker.Discover("RAZEV_A 1", 4000, {{"MP", "255.255.255.255:65535"}});
    // With the single port taken the search has to end in failure, not go on from port 0.
    EXPECT_FALSE(broker.broker->FindMultiAddress("RAZEV_B", result, KySocketAddress()));
}

// A broker with one registered, confirmed service of type "RAZEV_Meter" on a
// multicast channel.
class MultipointMove : public ::testing::Test {
protected:
    // The groups and the range are set before the registration, since the channel is chosen while
    // the service registers. The range holds four ports, base to base + 3.
    MultipointMove() : base(BasePort()), server("RAZEV_Meter", "", 1005)
    {
        broker.broker->AddMulticastAddress(kGroup42);
        broker.broker->AddMulticastAddress(kGroup43);
        broker.broker->SetMulticastPortRange(base, static_cast<uint16_t>(base + 3));
        registered = broker.RegisterOnline(server);
    }
    // This body runs before the members are destroyed, so the service is unregistered while both
    // the module and the broker still exist.
    ~MultipointMove() override { broker.broker->UnregisterService(server); }
    // Reads the channel from the TXT record the broker registered, so the tests see what other
    // hosts would be told and not the broker's own notes.
    KySocketAddress Published()
    {
        KySocketAddress address;
        address.Parse(broker.RegisteredTxt("RAZEV_Meter")["MP"], true);
        return address;
    }

    // Declared before the server module and therefore destroyed after it.
    FakeBroker broker;
    const uint16_t base;
    ServerModule server;
    // Holds the result for the tests to assert, because a fatal gtest assertion cannot be used in
    // a constructor.
    bool registered = false;
};

TEST_F(MultipointMove, ServiceGetsItsChannelAtRegistration)
{
    ASSERT_TRUE(registered);
    EXPECT_EQ(Published(), With(kGroup42, base));
    EXPECT_EQ(server.ConnectionCount(), 1u);  // the multipoint connection
}

TEST_F(MultipointMove, OnlyTheBrokerWithTheGreaterOrbIdMoves)
{
    ASSERT_TRUE(registered);
    // The same group and port as this service's channel, claimed for a different type, is what
    // makes a conflict.
    const std::string claim = With(kGroup42, base).ToString(true);
    // A claim without "ORB", or from a greater orbId, changes nothing.
    auto other = broker.Discover("RAZEV_Other 1", 4000, {{"MP", claim}});
    EXPECT_EQ(Published(), With(kGroup42, base));
    // "~" sorts after digits and letters in ASCII, so this claimant counts as the greater one and
    // has to move itself.
    broker.Txt(other, {{"MP", claim}, {"ORB", "~"}});
    EXPECT_EQ(Published(), With(kGroup42, base));
    // The claimant's orbId is smaller: this broker gives way to a free address.
    broker.Txt(other, {{"MP", claim}, {"ORB", "0"}});
    // The search starts again with the first port: the other type now holds kGroup42 there, so
    // kGroup43 on the same port is next.
    EXPECT_EQ(Published(), With(kGroup43, base));
    // The move replaces the multipoint connection; a count of 2 would mean the old one was left
    // behind.
    EXPECT_EQ(server.ConnectionCount(), 1u);
}

TEST_F(MultipointMove, SameTypeOnAnotherAddressIsJoined)
{
    ASSERT_TRUE(registered);
    // Lies inside the settings but is not the next free address, so landing on it shows that the
    // service joined the other one instead of searching.
    const KySocketAddress theirs = With(kGroup43, static_cast<uint16_t>(base + 2));
    broker.Discover("RAZEV_Meter 2", 4000, {{"MP", theirs.ToString(true)}, {"ORB", "0"}});
    EXPECT_EQ(Published(), theirs);
}

TEST_F(MultipointMove, ClientFollowsTheWholeNewAddress)
{
    ASSERT_TRUE(registered);
    KyServiceSocket listener;
    const KySocketAddress local = BindLoopback(listener, true);
    ASSERT_NE(local.GetPort(), 0);

    // One port above this broker's own channel, so the peer's address does not conflict with it.
    const KySocketAddress before = With(kGroup42, static_cast<uint16_t>(base + 1));
    // The service's broker orbId is greater than any decimal one: it is the
    // peer that moves, never this broker.
    auto service =
        broker.Discover("RAZEV_Peer 1", local.GetPort(), {{"RP", "4001"}, {"ORB", "~"}, {"MP", before.ToString(true)}});
    ClientModule client("RAZEV_Peer", "");
    const ScopedClientModule removeClient(*broker.broker, client);
    ASSERT_TRUE(broker.broker->AddClientModule(client));
    // Pairing connects on a thread of its own.
    ASSERT_TRUE(client.WaitForState(ClientModule::kOnline, 5000)) << "the client was not paired";
    ASSERT_NE(client.GetMultiConnection(), nullptr);
    EXPECT_EQ(client.GetMultiConnection()->GetRemoteAddress(), before);

    // Both the group and the port differ from before, so a client that took over just one of them
    // would fail the check.
    const KySocketAddress after = With(kGroup43, static_cast<uint16_t>(base + 3));
    broker.Txt(service, {{"RP", "4001"}, {"ORB", "~"}, {"MP", after.ToString(true)}});
    EXPECT_EQ(client.GetMultiConnection()->GetRemoteAddress(), after);
    // The peer's move must leave this broker's own service where it was.
    EXPECT_EQ(Published(), With(kGroup42, base));
    broker.broker->RemoveClientModule(client);
    EXPECT_EQ(client.GetMultiConnection(), nullptr);
}

}  // namespace
