// Nodes that find each other through the system's DNS-SD daemon: a peer
// process publishes a node-browser service, this process pairs with it and
// calls it, observers of the same host hear of nodes, the service's
// withdrawal takes its clients offline, a registration without a reachable
// daemon fails at once, and two services of one type share a multipoint
// channel. Needs the daemon of the test namespace (scripts/common.sh,
// ensure_avahi); runs inside that namespace.
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "dof_comm/IDOF_KyNodeLocal.h"
#include "dof_comm/KyNodeService.h"
#include "dof_comm/NodeObserverInterface.h"
#include "dof_comm/probe/ProbeInterface.h"
#include "dof_comm/probe/ProbeObject.h"
#include "dof_comm/tests/ProbeProcess.h"
#include "dof_comm/tests/RecordingObserver.h"
#include "framework/BonjORB.h"
#include "framework/ServerModule.h"
#include "framework/tests/ScopedBrokerEntry.h"
#include "platform/KyNetworkAdapter.h"
#include "platform/KyText.h"
#include "platform/tests/AvahiBrowse.h"

namespace {

using KyDOF::BonjORB;
using KyDOF::ClientModule;
using KyDOF::ServerModule;
using Clock = std::chrono::steady_clock;

constexpr int kDeadlineMilliseconds = 10000;

// A service name no other test (or run) uses at the same time.
std::string UniqueName(const char* what)
{
    static std::atomic<int> counter{0};
    return std::string(what) + std::to_string(getpid()) + "-" + std::to_string(++counter);
}

// The text after the prefix in a line of the peer, or empty.
std::string After(const std::string& line, const std::string& prefix)
{
    return line.rfind(prefix, 0) == 0 ? line.substr(prefix.size()) : std::string();
}

class NodeDiscovery : public ::testing::Test {
protected:
    NodeDiscovery() { BonjORB::Create(); }
    ~NodeDiscovery() override { BonjORB::Destroy(); }
};

TEST_F(NodeDiscovery, NodeIsPublishedPairedCalledAndTakenOffline)
{
    const std::string name = UniqueName("t");
    ProbeProcess node({"node", "--name", name});
    ASSERT_TRUE(node.Started());
    const std::string instance = After(node.WaitForLine("NODE "), "NODE ");
    ASSERT_EQ(instance, "RAZEV_Node_Browser " + name);

    // The published record carries the node's TXT keys and the broker's.
    const std::string published = AvahiBrowseLine(instance, kDeadlineMilliseconds);
    ASSERT_FALSE(published.empty());
    EXPECT_NE(published.find("\"Host_ID=" + KyDOF::KyHostId() + "\""), std::string::npos) << published;
    EXPECT_NE(published.find("\"Razev_BE_Ver=2\""), std::string::npos) << published;
    EXPECT_NE(published.find("\"RP="), std::string::npos) << published;
    EXPECT_NE(published.find("\"ORB="), std::string::npos) << published;

    {
        IDOF_KyNodeLocal proxy(instance);
        ASSERT_EQ(proxy.Module().GetState(), ClientModule::kOnline);
        tString host, process, version;
        uint64_t pid = 0;
        proxy.GetNodeProcessInfo(host, process, version, pid);
        EXPECT_EQ(pid, static_cast<uint64_t>(node.Pid()));
        EXPECT_EQ(KyNarrowString(process), "razevprobe");
        EXPECT_EQ(host, KyGetHostName());
        EXPECT_EQ(std::count(version.begin(), version.end(), u'.'), 3);
        int32_t count = -1;
        EXPECT_EQ(proxy.GetContainedProcessorCount(count), 0);
        EXPECT_EQ(count, 0);

        // Unregistering withdraws the service: the client goes offline.
        node.Kill(SIGTERM);
        EXPECT_EQ(node.WaitForLine("node: unregistered"), "node: unregistered");
        EXPECT_TRUE(proxy.Module().WaitForState(ClientModule::kShutdown, kDeadlineMilliseconds));
    }
    EXPECT_EQ(node.Wait(), 0);
}

TEST_F(NodeDiscovery, ObserverOfTheSameHostHearsOfTheNode)
{
    RecordingObserver observer;
    SDOF_NodeObserver stub(&observer);
    ServerModule module(KyDOF::kNodeObserverServiceType, UniqueName("o"), 1005);
    const ScopedServiceRegistration unregister(*BonjORB::Instance(), module);
    module.RegisterStub(&stub);
    KyTXTMap txt{{"Host_ID", KyDOF::KyHostId()}};
    ASSERT_TRUE(BonjORB::Instance()->RegisterService(module, txt));
    ASSERT_TRUE(module.WaitForState(ServerModule::kOnline, kDeadlineMilliseconds));

    const std::string name = UniqueName("t");
    ProbeProcess node({"node", "--name", name, "--observer", module.GetServiceName()});
    const std::string instance = After(node.WaitForLine("NODE "), "NODE ");
    ASSERT_FALSE(instance.empty());
    auto notices = observer.WaitAbout(instance, 1);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].Summary(), "created " + instance);
    EXPECT_EQ(notices[0].processId, static_cast<uint64_t>(node.Pid()));
    EXPECT_EQ(notices[0].process, "razevprobe");
    EXPECT_EQ(notices[0].host, KyNarrowString(KyGetHostName()));

    node.Kill(SIGTERM);
    notices = observer.WaitAbout(instance, 2);
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[1].Summary(), "destroyed " + instance);
    EXPECT_EQ(notices[1].processId, static_cast<uint64_t>(node.Pid()));
    EXPECT_EQ(node.Wait(), 0);
}

TEST(NodeDiscoveryWithoutDaemon, RegistrationFailsAtOnceWithItsStatus)
{
    // No system bus at that address: the DNS-SD library cannot reach the
    // daemon, and the node's registration answers 35 instead of waiting.
    ProbeProcess node({"node", "--name", UniqueName("t")},
                      {"DBUS_SYSTEM_BUS_ADDRESS=unix:path=/nonexistent/razev-no-bus"});
    ASSERT_TRUE(node.Started());
    EXPECT_EQ(node.WaitForLine("node: registration failed"), "node: registration failed, status 35");
    EXPECT_EQ(node.Wait(), 3);
}

TEST_F(NodeDiscovery, TwoServersOfOneTypeShareAChannelAndBothDispatchOneDatagram)
{
    // Multicast stays on lo: this test runs inside the test namespace.
    BonjORB* broker = BonjORB::Instance();
    const auto base = static_cast<uint16_t>(40000 + (getpid() % 2000) * 8);
    ASSERT_TRUE(broker->AddMulticastAddress(KySocketAddress(224, 1, 239, 42)));
    broker->SetMulticastPortRange(base, static_cast<uint16_t>(base + 7));

    const std::string type = "RAZEV_Probe" + std::to_string(getpid());
    KyDOF::Probe::ProbeObject objects[2];
    KyDOF::Probe::ProbeStub stubs[2] = {KyDOF::Probe::ProbeStub(&objects[0]), KyDOF::Probe::ProbeStub(&objects[1])};
    ServerModule first(type, "a", 1005);
    const ScopedServiceRegistration unregisterFirst(*broker, first);
    ServerModule second(type, "b", 1005);
    const ScopedServiceRegistration unregisterSecond(*broker, second);
    first.RegisterStub(&stubs[0]);
    second.RegisterStub(&stubs[1]);
    KyTXTMap firstTxt;
    ASSERT_TRUE(broker->RegisterService(first, firstTxt));
    ASSERT_TRUE(first.WaitForState(ServerModule::kOnline, kDeadlineMilliseconds));
    ASSERT_EQ(firstTxt.count("MP"), 1u);

    // Once the first service's record is known, the second joins its address.
    ClientModule client(type, first.GetServiceName());
    const ScopedClientModule removeClient(*broker, client);
    ASSERT_TRUE(broker->AddClientModule(client));
    ASSERT_TRUE(client.WaitForState(ClientModule::kOnline, kDeadlineMilliseconds));
    KyTXTMap secondTxt;
    ASSERT_TRUE(broker->RegisterService(second, secondTxt));
    ASSERT_TRUE(second.WaitForState(ServerModule::kOnline, kDeadlineMilliseconds));
    EXPECT_EQ(secondTxt["MP"], firstTxt["MP"]);

    // One datagram to the shared address reaches both servers.
    KyDOF::Probe::ProbeProxy proxy;
    ASSERT_TRUE(client.BindInterface(proxy, 0));
    using RecordToAll =
        KyDOF::Method<KyDOF::Probe::ProbeMethods::Description, KyDOF::Probe::ProbeMethods::Record::kNumber,
                      KyDOF::OneWayMulti, &KyDOF::Probe::ProbeTarget::Record, KyDOF::In<int32_t>>;
    RecordToAll::Call(proxy, 4242);
    const auto deadline = Clock::now() + std::chrono::milliseconds(kDeadlineMilliseconds);
    while (Clock::now() < deadline && (objects[0].Recorded().empty() || objects[1].Recorded().empty()))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(objects[0].Recorded(), std::vector<int32_t>{4242});
    EXPECT_EQ(objects[1].Recorded(), std::vector<int32_t>{4242});
}

}  // namespace
