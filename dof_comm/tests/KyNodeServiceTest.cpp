// The node's publication over the fake DNS-SD layer: the TXT record it asks
// for, the bounded wait for the confirmation, and its notices to a node
// observer of the same host that this process discovered.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "dof_comm/KyNodeService.h"
#include "dof_comm/NodeObserverInterface.h"
#include "dof_comm/probe/ProbeNodeBrowser.h"
#include "dof_comm/tests/RecordingObserver.h"
#include "framework/tests/FakeBroker.h"
#include "framework/tests/ScopedBrokerEntry.h"
#include "platform/KyNetworkAdapter.h"
#include "platform/KyText.h"
#include "platform/tests/ScopedEnvironment.h"

namespace {

using KyDOF::KyNodeService;

// The host id is the first adapter's address unless the environment names
// another one; an empty value names none.
TEST(KyNodeService, HostIdIsTheFirstAdaptersAddressUnlessTheEnvironmentGivesOne)
{
    const std::string machine = KyNarrowString(KyFormatMacAddress(KyGetFirstMacAddress()));
    struct Case {
        const char* value;
        std::string expected;
    };
    const Case cases[] = {{nullptr, machine}, {"", machine}, {"06-52-00-00-12-34", "06-52-00-00-12-34"}};
    for (const Case& c : cases) {
        ScopedEnvironment given(KyDOF::kHostIdVariable, c.value);
        EXPECT_EQ(KyDOF::KyHostId(), c.expected) << (c.value == nullptr ? "(unset)" : c.value);
    }
}

TEST(KyNodeService, NeverConfirmedRegistrationFailsAfterABoundedWait)
{
    FakeBroker broker;
    KyDOF::Probe::ProbeNodeBrowser node;
    SDOF_KyNodeBrowser stub(&node);
    KyNodeService service(stub, "unconfirmed");
    EXPECT_EQ(service.Register(), KyDOF::kNodeRegistrationFailed);
    EXPECT_EQ(service.GetInstanceId(), "");
    EXPECT_EQ(broker.broker->Services().RegistrationCount(), 0u);
    // What it asked DNS-SD for: the node's keys besides the broker's.
    const KyTXTMap txt = broker.RegisteredTxt("RAZEV_Node_Browser unconfirmed");
    EXPECT_EQ(txt.at("Host_ID"), KyDOF::KyHostId());
    EXPECT_EQ(txt.at("Razev_BE_Ver"), "2");
    EXPECT_EQ(txt.count("RP"), 1u);
    EXPECT_EQ(txt.count("ORB"), 1u);
}

TEST(KyNodeService, ObserverOfThisHostHearsOfRegistrationAndUnregistration)
{
    FakeBroker broker;
    // An observer service of this process, known to DNS-SD with this host's id.
    RecordingObserver observer;
    SDOF_NodeObserver observerStub(&observer);
    KyDOF::ServerModule observerModule(KyDOF::kNodeObserverServiceType, "o", 1005);
    const ScopedServiceRegistration unregisterObserver(*broker.broker, observerModule);
    observerModule.RegisterStub(&observerStub);
    ASSERT_TRUE(broker.RegisterOnline(observerModule, {{"Host_ID", KyDOF::KyHostId()}}));
    broker.DiscoverOwn("RAZEV_Node_Observer o");
    // One of another host is not told.
    broker.Discover("RAZEV_Node_Observer elsewhere", 1, {{"Host_ID", "11-22-33-44-55-66"}, {"RP", "1"}});

    KyDOF::Probe::ProbeNodeBrowser node;
    SDOF_KyNodeBrowser stub(&node);
    KyNodeService service(stub, "n");
    // The confirmation arrives while Register waits for it.
    std::thread confirm([&] {
        while (broker.Registration("RAZEV_Node_Browser n") == nullptr)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        broker.Confirm("RAZEV_Node_Browser n", "RAZEV_Node_Browser n");
    });
    EXPECT_EQ(service.Register(), 0);
    confirm.join();
    EXPECT_EQ(service.GetInstanceId(), "RAZEV_Node_Browser n");
    service.Unregister();
    const auto notices = observer.Wait(2);
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0].Summary(), "created RAZEV_Node_Browser n");
    EXPECT_EQ(notices[1].Summary(), "destroyed RAZEV_Node_Browser n");
}

}  // namespace
