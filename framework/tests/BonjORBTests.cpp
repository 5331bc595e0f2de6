// The object broker and service pairing over the fake DNS-SD library:
// registration and its TXT keys, confirmation, pairing by type and name,
// removal of services and of client modules, and the broker's reports.
#include <gtest/gtest.h>

#include <thread>

#include "framework/BonjORB.h"
#include "framework/ClientModule.h"
#include "framework/Connection.h"
#include "framework/ServerModule.h"
#include "framework/tests/FakeBroker.h"
#include "framework/tests/ReportCapture.h"
#include "framework/tests/ScopedBrokerEntry.h"
#include "framework/tests/ServiceChurn.h"
#include "platform/KyServiceSocket.h"

namespace {

using KyDOF::BonjORB;
using KyDOF::ClientModule;
using KyDOF::ServerModule;

// Also the instance name of a service registered with an empty name, which is why some tests look
// a registration up by the type alone.
constexpr const char* kType = "RAZEV_Node_Browser";

// Matches the whole text, so a test that expects a number in a report also checks that nothing
// follows it.
bool HasMessage(ReportCapture& reports, const std::string& text)
{
    for (const std::string& message : reports.Messages()) {
        if (message == text)
            return true;
    }
    return false;
}

// A listening TCP server module, known to the broker under its own name.
struct Registered {
    // The name "A" is registered as "RAZEV_Node_Browser A", an empty one as the bare type. The
    // result is kept in ok for the test to assert, since a constructor cannot hold a fatal gtest
    // assertion.
    explicit Registered(FakeBroker& broker, const std::string& name = "") : server(kType, name, 1005)
    {
        ok = broker.RegisterOnline(server);
    }
    // Asks for the broker through Instance(), which would create a new one if none existed.
    // Declare a Registered after its FakeBroker, so that it is destroyed first.
    ~Registered() { BonjORB::Instance()->UnregisterService(server); }
    ServerModule server;
    bool ok = false;
};

TEST(BonjORBNames, InstanceNameFromTypeAndName)
{
    // A name that begins with the type is taken as it is, and the test is on the prefix alone:
    // "RAZEV_Node_BrowserX" stays unchanged although no space follows the type. Other names are
    // appended after a space, and an empty name gives the type without a trailing space.
    struct Case {
        const char* name;
        const char* expected;
    } const cases[] = {
        {"", "RAZEV_Node_Browser"},
        {"4711", "RAZEV_Node_Browser 4711"},
        {"RAZEV_Node_Browser 12", "RAZEV_Node_Browser 12"},
        {"RAZEV_Node_BrowserX", "RAZEV_Node_BrowserX"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BonjORB::InstanceName(kType, c.name), c.expected) << c.name;
}

TEST(BonjORBCreate, InstanceBeforeCreateReportsOnceAndCreates)
{
    ReportCapture reports;
    // Clears away a broker that may be left from earlier, so that the next call meets the case
    // without one.
    BonjORB::Destroy();
    BonjORB* first = BonjORB::Instance();
    ASSERT_NE(first, nullptr);
    // A late Create must keep the broker that Instance made, or pointers handed out before it
    // would dangle.
    BonjORB::Create();
    EXPECT_EQ(BonjORB::Instance(), first);
    int count = 0;
    // Adds 1 for each equal message. Instance is called twice, and the second call finds a broker,
    // so the sum has to stay at 1.
    for (const std::string& message : reports.Messages())
        count += message == "BonjORB::Create not called before BonjORB::Instance";
    EXPECT_EQ(count, 1);
    BonjORB::Destroy();
}

TEST(BonjORBRegister, TxtCarriesCallerKeysReconnectPortAndOrb)
{
    FakeBroker broker;
    ServerModule server(kType, "4711", 1005);
    // Unregisters the module when the test leaves early through a fatal assertion. It is declared
    // after the module and so runs before the module is destroyed.
    const ScopedServiceRegistration unregister(*broker.broker, server);
    KyTXTMap txt{{"Host_ID", "00-11-22-33-44-55"}, {"Razev_BE_Ver", "2"}};
    ASSERT_TRUE(broker.broker->RegisterService(server, txt));
    // The accepted call alone does not bring the module online; that waits for the confirmation
    // delivered further down.
    EXPECT_EQ(server.GetState(), ServerModule::kStartup);
    const KyTXTMap published = broker.RegisteredTxt("RAZEV_Node_Browser 4711");
    EXPECT_EQ(published.at("Host_ID"), "00-11-22-33-44-55");
    EXPECT_EQ(published.at("Razev_BE_Ver"), "2");
    EXPECT_EQ(published.at("ORB"), broker.broker->GetOrbId());
    // A client needs a usable reconnect port from this key, so the number published must be a real
    // port and not 0.
    EXPECT_NE(published.at("RP"), "0");
    EXPECT_EQ(published.count("MP"), 0u);  // multipoint channels are off
    EXPECT_NE(broker.RegisteredPort("RAZEV_Node_Browser 4711"), 0);

    // The confirmation carries the name DNS-SD chose.
    broker.Confirm("RAZEV_Node_Browser 4711", "RAZEV_Node_Browser 4711 (2)");
    // Waits for the state rather than reading it at once, because the confirmation is handled on
    // the DNS-SD thread.
    ASSERT_TRUE(server.WaitForState(ServerModule::kOnline, 5000));
    // The module takes over the name from the confirmation, here with " (2)" added, and no longer
    // goes by the one it asked for.
    EXPECT_EQ(server.GetServiceName(), "RAZEV_Node_Browser 4711 (2)");

    // A module that is ONLINE is not registered twice.
    KyTXTMap again;
    // Refusing the second call keeps one module from having two registrations.
    EXPECT_FALSE(broker.broker->RegisterService(server, again));

    EXPECT_TRUE(broker.broker->UnregisterService(server));
    EXPECT_EQ(server.GetServiceName(), "");
    // The DNS-SD thread may still hold the registration from the
    // confirmation: it then ends it as it lets go.
    EXPECT_TRUE(broker.fake->WaitDeallocated(broker.Registration("RAZEV_Node_Browser 4711")));
    EXPECT_EQ(broker.broker->Services().RegistrationCount(), 0u);
}

TEST(BonjORBRegister, TxtOfARegistrationIsReadAndReplaced)
{
    FakeBroker broker;
    ServerModule server(kType, "txt", 1005);
    KyTXTMap txt;
    // Both calls depend on an existing registration: they fail before it here, and again after
    // UnregisterService at the end.
    EXPECT_FALSE(broker.broker->GetTXTRecord(server, txt)) << "not registered";
    EXPECT_FALSE(broker.broker->UpdateTXTRecord(server, {{"QV_Name", "x"}}));

    ASSERT_TRUE(broker.RegisterOnline(server, {{"Host_ID", "AA"}, {"QV_Name", ""}}));
    ASSERT_TRUE(broker.broker->GetTXTRecord(server, txt));
    EXPECT_EQ(txt.at("Host_ID"), "AA");
    // A key with an empty value is kept as a key and does not vanish from the record.
    EXPECT_EQ(txt.at("QV_Name"), "");
    EXPECT_EQ(txt.at("ORB"), broker.broker->GetOrbId());

    // Edits the record just read and hands it back whole, so the caller's Host_ID and the broker's
    // own ORB stay in it.
    txt["QV_Name"] = "Studio";
    ASSERT_TRUE(broker.broker->UpdateTXTRecord(server, txt));
    const KyTXTMap published = broker.RegisteredTxt("RAZEV_Node_Browser txt");
    EXPECT_EQ(published.at("QV_Name"), "Studio");
    EXPECT_EQ(published.at("Host_ID"), "AA");
    KyTXTMap again;
    ASSERT_TRUE(broker.broker->GetTXTRecord(server, again));
    // Comparing the whole maps also covers the keys the broker added, not just the two checked
    // above.
    EXPECT_EQ(again, txt);

    EXPECT_TRUE(broker.broker->UnregisterService(server));
    EXPECT_FALSE(broker.broker->GetTXTRecord(server, again));
    EXPECT_FALSE(broker.broker->UpdateTXTRecord(server, txt));
}

TEST(BonjORBRegister, RefusedRegistrationFailsAndLeavesNothingListed)
{
    ReportCapture reports;
    FakeBroker broker;
    // Fails the register call alone; the other kinds of call return 0 and succeed, so the failure
    // can come from nothing but the registration.
    broker.fake->SetCallResult([](FakeDNSSD::Kind kind, const std::string&) {
        return kind == FakeDNSSD::Kind::Register ? kKyDNSSDErrUnknown : 0;
    });
    ServerModule server(kType, "", 1005);
    const ScopedServiceRegistration unregister(*broker.broker, server);
    KyTXTMap txt;
    EXPECT_FALSE(broker.broker->RegisterService(server, txt));
    // A refused call has to undo what it began: the module is back in its idle state, without a
    // listening socket and without an entry in the list.
    EXPECT_EQ(server.GetState(), ServerModule::kDisconnected);
    EXPECT_EQ(server.GetServiceSocket(), nullptr);
    EXPECT_EQ(broker.broker->Services().RegistrationCount(), 0u);
    bool reported = false;
    // rfind with position 0 can match at the start only, which makes it a prefix test; the text
    // after the prefix is left open.
    for (const std::string& message : reports.Messages())
        reported |= message.rfind("DNS Services socket error ", 0) == 0;
    EXPECT_TRUE(reported);
    // Refused, the module may be registered again once DNS-SD takes it.
    broker.fake->SetCallResult(nullptr);
    EXPECT_TRUE(broker.RegisterOnline(server));
}

TEST(BonjORBRegister, RegistrationEndedByDNSSDLeavesTheMap)
{
    FakeBroker broker;
    ServerModule server(kType, "", 1005);
    const ScopedServiceRegistration unregister(*broker.broker, server);
    KyTXTMap txt;
    // Here the call itself succeeds and the entry is listed; the refusal comes later, in the
    // reply.
    ASSERT_TRUE(broker.broker->RegisterService(server, txt));
    ASSERT_EQ(broker.broker->Services().RegistrationCount(), 1u);
    // The daemon refuses it in its reply.
    FakeDNSSD::Operation* op = broker.Registration(kType);
    broker.fake->DeliverRegister(op, kType, kKyDNSSDErrBadParam);
    // The reply is handled on the DNS-SD thread, so the count is read once that thread is done
    // with it.
    broker.fake->WaitProcessed(op);
    EXPECT_EQ(broker.broker->Services().RegistrationCount(), 0u);
    EXPECT_NE(server.GetState(), ServerModule::kOnline);
    // Unregistering still succeeds although the registration has already left the list, so an
    // owner need not know that DNS-SD ended it.
    EXPECT_TRUE(broker.broker->UnregisterService(server));
}

TEST(BonjORBRegister, OnlineServerFollowsItsRegistrationAcrossADaemonRestart)
{
    FakeBroker broker;
    ServerModule server(kType, "", 1005);
    ASSERT_TRUE(broker.RegisterOnline(server));
    FakeDNSSD::Operation* first = broker.Registration(kType);

    // The daemon is lost by way of an error reply to the running operations, and the module should
    // outlive that with its state unchanged.
    broker.fake->LoseDaemon(FakeDNSSD::Loss::kErrorReply);
    // Waits until the old operation has ended before the daemon returns, which keeps the old and
    // the new registration apart.
    ASSERT_TRUE(broker.fake->WaitDeallocated(first));
    broker.fake->RestoreDaemon();
    // The count of 2 takes in the first registration, so this waits for the one the broker makes
    // again by itself.
    ASSERT_TRUE(broker.fake->WaitStarted(FakeDNSSD::Kind::Register, 2));
    FakeDNSSD::Operation* renewed = broker.Registration(kType);
    // Makes sure the lookup returned the new operation; the old one has been deallocated and must
    // not receive the reply below.
    ASSERT_NE(renewed, first);
    // Decodes the raw record of the new operation to show that the broker's own key was sent
    // again, not just the service name.
    EXPECT_EQ(KyDecodeTXTRecord(renewed->txt.data(), renewed->txt.size()).at("ORB"), broker.broker->GetOrbId());

    // Someone else took the name meanwhile: the module keeps running under
    // the one DNS-SD gives it now.
    broker.fake->DeliverRegister(renewed, std::string(kType) + " (2)");
    broker.fake->WaitProcessed(renewed);
    EXPECT_EQ(server.GetServiceName(), std::string(kType) + " (2)");
    EXPECT_EQ(server.GetState(), ServerModule::kOnline);
    // The renewal takes the place of the old entry instead of adding a second one.
    EXPECT_EQ(broker.broker->Services().RegistrationCount(), 1u);

    EXPECT_TRUE(broker.broker->UnregisterService(server));
    // The DNS-SD thread may still hold the registration from its last reply:
    // it then ends it as it lets go.
    EXPECT_TRUE(broker.fake->WaitDeallocated(renewed));
    EXPECT_EQ(broker.broker->Services().RegistrationCount(), 0u);
}

TEST(BonjORBErrors, OnErrorTexts)
{
    ReportCapture reports;
    FakeBroker broker;
    // Calls the error handler directly, since this test is about the text of the report and needs
    // no failing operation.
    broker.broker->Services().OnError(kKyDNSSDErrBadParam);
    EXPECT_TRUE(HasMessage(reports, "DNS Services error -65540"));
}

TEST(BonjORBInterface, MacTextAndInvalidIndex)
{
    ReportCapture reports;
    FakeBroker broker;
    KyNetworkAdapter adapter;
    adapter.mac = {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e};
    adapter.index = 77;
    adapter.address = KySocketAddress(10, 1, 2, 3);
    adapter.mask = KySocketAddress(255, 255, 255, 0);
    // Puts a made-up adapter straight into the broker's list, so the results do not depend on the
    // network cards of the machine.
    broker.broker->Services().adapters.push_back(adapter);

    // The text must have dashes between the bytes, while upper and lower case are equal. Without
    // dashes, or empty, it matches no adapter and gives 0.
    EXPECT_EQ(broker.broker->GetInterfaceIndex("00-1A-2B-3C-4D-5E"), 77);
    EXPECT_EQ(broker.broker->GetInterfaceIndex("00-1a-2b-3c-4d-5e"), 77);
    EXPECT_EQ(broker.broker->GetInterfaceIndex("001A2B3C4D5E"), 0);
    EXPECT_EQ(broker.broker->GetInterfaceIndex(""), 0);

    broker.broker->SetInterface(77);
    EXPECT_EQ(broker.broker->GetInterface(), 77);
    EXPECT_EQ(broker.broker->Services().broadcastAddress, KySocketAddress(10, 1, 2, 255));
    // An index that no adapter has is reported and changes nothing, so 77 stays selected.
    broker.broker->SetInterface(12345);
    EXPECT_TRUE(HasMessage(reports, "BonjORB::SetInterface invalid index 12345"));
    EXPECT_EQ(broker.broker->GetInterface(), 77);
    // 0 is accepted although no adapter has it: it drops the selection, and the broadcast address
    // returns to 255.255.255.255.
    broker.broker->SetInterface(0);
    EXPECT_EQ(broker.broker->GetInterface(), 0);
    EXPECT_EQ(broker.broker->Services().broadcastAddress, KySocketAddress(255, 255, 255, 255));
}

TEST(BonjORBMulticast, OnlyMulticastGroupsAreAdded)
{
    FakeBroker broker;
    EXPECT_TRUE(broker.broker->AddMulticastAddress(KySocketAddress(224, 1, 239, 42)));
    EXPECT_FALSE(broker.broker->AddMulticastAddress(KySocketAddress(10, 0, 0, 1)));
    EXPECT_FALSE(broker.broker->AddMulticastAddress(KySocketAddress(255, 255, 255, 255)));
    ASSERT_EQ(broker.broker->GetMulticastAddresses().size(), 1u);
}

TEST(BonjORBWait, WaitForInstanceID)
{
    FakeBroker broker;
    // The instance is not known yet, so the wait has to run out and return false.
    EXPECT_FALSE(broker.broker->WaitForInstanceID("RAZEV_Node_Browser 1", 20));
    broker.Discover("RAZEV_Node_Browser 1", 4000, {{"RP", "4001"}});
    // With a time of 0 the call answers from what is known now, so an instance already discovered
    // is found without waiting.
    EXPECT_TRUE(broker.broker->WaitForInstanceID("RAZEV_Node_Browser 1", 0));
}

TEST(BonjORBWait, TheTimeCountsFromTheCallHoweverOftenTheServicesChange)
{
    FakeBroker broker;
    // Services come and go every few milliseconds until the wait has ended:
    // a wait that began again at each change would not end while they do.
    ServiceChurn churn(broker, 5, 2000);
    // The name belongs to no service, so each change can wake the wait but never satisfy it.
    const bool found = broker.broker->WaitForInstanceID("RAZEV_Node_Browser nobody", 200);
    // Read before Stop, to learn whether the changes were still going on when the wait returned.
    // Had they already reached their cap, a wait that restarts at each change could have ended
    // too, and the result would prove nothing.
    const bool whileChanging = !churn.Capped();
    churn.Stop();
    EXPECT_FALSE(found);
    EXPECT_TRUE(whileChanging) << "the wait outlasted the changes";
}

// Waits, by the pairing's own end, until the module's pairing is over.
bool PairingEnds(FakeBroker& broker, ClientModule& client)
{
    // Ten seconds is a bound for failure only; the loop returns as soon as the pairing is over.
    // The steady clock keeps a change of the system time from moving the deadline.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (broker.broker->Services().IsPairing(client)) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

TEST(BonjORBClients, AddAcceptsOnlyIdleModules)
{
    FakeBroker broker;
    ClientModule client(kType, "");
    EXPECT_TRUE(broker.broker->AddClientModule(client));  // no service yet
    EXPECT_EQ(client.GetState(), ClientModule::kWaitingForService);
    // The module is already waiting for a service, and a second add must not list it twice.
    EXPECT_FALSE(broker.broker->AddClientModule(client));
    EXPECT_TRUE(broker.broker->RemoveClientModule(client));
    EXPECT_EQ(client.GetState(), ClientModule::kShutdown);
    EXPECT_FALSE(broker.broker->Services().HasClient(client));

    ClientModule never(kType, "");
    // Removing a module that was never added succeeds and leaves its state alone, whereas an added
    // one goes to SHUTDOWN.
    EXPECT_TRUE(broker.broker->RemoveClientModule(never));
    EXPECT_EQ(never.GetState(), ClientModule::kDisconnected);
}

TEST(BonjORBPairing, PairsWithFirstServiceOfTheTypeAndKeepsToIt)
{
    FakeBroker broker;
    // A is registered before B, and that order decides which local server the client below is tied
    // to.
    Registered a(broker, "A");
    Registered b(broker, "B");
    ASSERT_TRUE(a.ok && b.ok);
    ClientModule client(kType, "");
    // Takes the client off the broker if an assertion ends the test early. When the test has
    // already removed it, this second removal finds nothing to do.
    const ScopedClientModule removeClient(*broker.broker, client);
    ASSERT_TRUE(broker.broker->AddClientModule(client));
    // Its own registrations make the local server module known, and the
    // client then looks for that exact instance.
    EXPECT_EQ(client.GetLocalServerModule(), &a.server);
    EXPECT_EQ(client.GetServiceName(), "RAZEV_Node_Browser A");
    // A local registration fixes the instance, but the pairing still waits until DNS-SD has
    // discovered that service.
    EXPECT_EQ(client.GetState(), ClientModule::kWaitingForService);

    broker.DiscoverOwn("RAZEV_Node_Browser B");  // not the chosen instance
    EXPECT_EQ(client.GetState(), ClientModule::kWaitingForService);
    broker.DiscoverOwn("RAZEV_Node_Browser A");
    ASSERT_TRUE(client.WaitForState(ClientModule::kOnline, 5000));
    EXPECT_TRUE(client.GetConnection()->IsConnected());
    EXPECT_TRUE(broker.broker->RemoveClientModule(client));
}

TEST(BonjORBPairing, ByTypeInDiscoveryOrderOnceTheAddressIsKnown)
{
    FakeBroker broker;
    // A plain listening socket is all a connect needs.
    KyServiceSocket listener;
    const KySocketAddress local = BindLoopback(listener, true);
    ASSERT_NE(local.GetPort(), 0);
    // Port 4001 is published but nothing listens on it; the client merely has to store it, as the
    // last check of the test shows.
    const KyTXTMap txt{{"RP", "4001"}, {"ORB", "1"}};

    // "X" is discovered first but its address is not known yet; "Y" is
    // complete. The client takes the first of its type, X, and waits for it.
    auto x = broker.Add("RAZEV_Node_Browser X");
    broker.Resolve(x, local.GetPort(), txt);
    // Y could be paired at once, so a client that prefers whichever service is ready would go
    // online here.
    broker.Discover("RAZEV_Node_Browser Y", local.GetPort(), txt);
    ClientModule client(kType, "");
    const ScopedClientModule removeClient(*broker.broker, client);
    ASSERT_TRUE(broker.broker->AddClientModule(client));
    EXPECT_EQ(client.GetState(), ClientModule::kWaitingForService);
    // The name stays empty while X has no address: the client waits for X without having noted it
    // as its chosen instance.
    EXPECT_EQ(client.GetServiceName(), "");

    // The address was the last piece missing, and its arrival alone starts the pairing.
    broker.Address(x);
    ASSERT_TRUE(client.WaitForState(ClientModule::kOnline, 5000));
    EXPECT_EQ(client.GetServiceName(), "RAZEV_Node_Browser X");
    // X was discovered but not registered with this broker, so there is no local server module to
    // point to.
    EXPECT_EQ(client.GetLocalServerModule(), nullptr);
    EXPECT_EQ(client.GetConnection()->GetReconnectPort(), 4001);
}

TEST(BonjORBPairing, ChosenInstanceIsKeptEvenWhenItsConnectFails)
{
    FakeBroker broker;
    KyServiceSocket closed;  // bound, never listening: connects are refused
    const KySocketAddress local = BindLoopback(closed, false);
    ASSERT_NE(local.GetPort(), 0);
    broker.Discover("RAZEV_Node_Browser P", local.GetPort(), {{"RP", "4001"}});
    ClientModule client(kType, "");
    const ScopedClientModule removeClient(*broker.broker, client);
    ASSERT_TRUE(broker.broker->AddClientModule(client));
    // The instance is noted when its connect starts, not when it succeeds, so the name is set
    // already.
    EXPECT_EQ(client.GetServiceName(), "RAZEV_Node_Browser P");
    // A refused connect ends the pairing without waiting for anything.
    ASSERT_TRUE(PairingEnds(broker, client)) << "the refused connect of P was still running";
    EXPECT_EQ(client.GetState(), ClientModule::kWaitingForService);
    // The failed connect does not free the client to take another service of the type; it goes on
    // waiting for P.
    EXPECT_EQ(client.GetServiceName(), "RAZEV_Node_Browser P");
    EXPECT_EQ(client.GetConnection(), nullptr);
}

TEST(BonjORBPairing, ServiceThatNeverAnswersHoldsUpNoOtherPairing)
{
    FakeBroker broker;
    // A listener whose one-place queue is taken: further connects get no
    // answer at all.
    KyServiceSocket silent;
    // Holds the connections that fill the listener's queue. They have to stay open for the whole
    // test, because closing them could let the stuck connect through.
    std::vector<KyDataSocket> fillers;
    const KySocketAddress silentAddress = SilentLoopback(silent, fillers);
    ASSERT_NE(silentAddress.GetPort(), 0);
    KyServiceSocket live;
    const KySocketAddress liveAddress = BindLoopback(live, true);
    ASSERT_NE(liveAddress.GetPort(), 0);

    ClientModule stuck(kType, "RAZEV_Node_Browser Silent");
    ClientModule other(kType, "RAZEV_Node_Browser Live");
    const ScopedClientModule removeStuck(*broker.broker, stuck);
    const ScopedClientModule removeOther(*broker.broker, other);
    // Both modules are added before a service is known, so the order of the discoveries below
    // decides whose connect starts first.
    ASSERT_TRUE(broker.broker->AddClientModule(stuck));
    ASSERT_TRUE(broker.broker->AddClientModule(other));
    broker.Discover("RAZEV_Node_Browser Silent", silentAddress.GetPort(), {{"RP", "4001"}});
    ASSERT_TRUE(broker.broker->Services().IsPairing(stuck)) << "no connect was started for the silent service";
    // Discovered while the silent connect is still pending: if connects ran one after another,
    // this one would have to wait for the other's time-out.
    broker.Discover("RAZEV_Node_Browser Live", liveAddress.GetPort(), {{"RP", "4001"}});

    ASSERT_TRUE(other.WaitForState(ClientModule::kOnline, 5000)) << "the live service was not paired";
    // Confirms that the two connects overlapped; without it, a silent connect that failed early
    // would let the test pass for the wrong reason.
    EXPECT_TRUE(broker.broker->Services().IsPairing(stuck)) << "the silent service's connect ended early";
    EXPECT_EQ(stuck.GetState(), ClientModule::kWaitingForService);
    // Removing the waiting module ends its connect rather than waiting for
    // the connect's deadline.
    EXPECT_TRUE(broker.broker->RemoveClientModule(stuck));
    // Checked without a wait, so the removal must have ended the connect by the time it returned.
    EXPECT_FALSE(broker.broker->Services().IsPairing(stuck));
}

TEST(BonjORBPairing, ServiceWithoutReconnectPortIsNeverPaired)
{
    FakeBroker broker;
    Registered a(broker, "A");
    ASSERT_TRUE(a.ok);
    // Service Z gets A's real record and port, less the reconnect port, so that key alone can be
    // what prevents the pairing.
    KyTXTMap txt = broker.RegisteredTxt("RAZEV_Node_Browser A");
    txt.erase("RP");
    ClientModule client("RAZEV_Node_Browser", "RAZEV_Node_Browser Z");
    const ScopedClientModule removeClient(*broker.broker, client);
    ASSERT_TRUE(broker.broker->AddClientModule(client));
    auto service = broker.Discover("RAZEV_Node_Browser Z", broker.RegisteredPort("RAZEV_Node_Browser A"), txt);
    EXPECT_EQ(client.GetState(), ClientModule::kWaitingForService);
    // A value that is not a number counts like a missing key, also when it comes in a later update
    // of the record.
    txt["RP"] = "not a number";
    broker.Txt(service, txt);
    EXPECT_EQ(client.GetState(), ClientModule::kWaitingForService);
    EXPECT_EQ(client.GetConnection(), nullptr);
}

TEST(BonjORBPairing, RemovedServiceShutsItsClientsDownForGood)
{
    FakeBroker broker;
    Registered a(broker, "A");
    ASSERT_TRUE(a.ok);
    ClientModule client(kType, "RAZEV_Node_Browser A");
    const ScopedClientModule removeClient(*broker.broker, client);
    ASSERT_TRUE(broker.broker->AddClientModule(client));
    broker.DiscoverOwn("RAZEV_Node_Browser A");
    ASSERT_TRUE(client.WaitForState(ClientModule::kOnline, 5000));

    // The removal of the service, not a broken connection, is what ends the pairing here; the
    // server module itself is still registered.
    broker.Remove("RAZEV_Node_Browser A");
    EXPECT_EQ(client.GetState(), ClientModule::kShutdown);
    // The same name is announced again, and a client that was shut down must not be paired a
    // second time.
    broker.DiscoverOwn("RAZEV_Node_Browser A");
    EXPECT_EQ(client.GetState(), ClientModule::kShutdown);

    // Still listed while SHUTDOWN; removing takes it off every list.
    EXPECT_TRUE(broker.broker->Services().HasClient(client));
    EXPECT_TRUE(broker.broker->RemoveClientModule(client));
    EXPECT_FALSE(broker.broker->Services().HasClient(client));
    // Removal also drops the connection object, which the SHUTDOWN state by itself does not
    // promise.
    EXPECT_EQ(client.GetConnection(), nullptr);
}

TEST(BonjORBPairing, DestroyedClientIsNeverReachedByLaterEvents)
{
    FakeBroker broker;
    Registered a(broker, "A");
    ASSERT_TRUE(a.ok);
    for (int round = 0; round < 3; ++round) {
        // Held by pointer so that the test chooses the moment of destruction. No service named Q
        // ever appears, so the module is removed while it is still waiting.
        auto client = std::make_unique<ClientModule>(kType, "RAZEV_Node_Browser Q");
        ASSERT_TRUE(broker.broker->AddClientModule(*client));
        ASSERT_TRUE(broker.broker->RemoveClientModule(*client));
        client.reset();  // freed: the sanitizer catches any later use
    }
    // These events come after the modules are gone, so a pointer left in one of the broker's lists
    // would be followed now.
    broker.DiscoverOwn("RAZEV_Node_Browser A");
    broker.Remove("RAZEV_Node_Browser A");
    EXPECT_FALSE(broker.broker->WaitForInstanceID("RAZEV_Node_Browser A", 0));
}

TEST(BonjORBPairing, RemovalWaitsForAPairingInProgress)
{
    // The client is removed and destroyed from another thread while the
    // broker's thread connects it; the removal must wait for the connect.
    FakeBroker broker;
    Registered a(broker, "A");
    ASSERT_TRUE(a.ok);
    // Where the removal meets the connect depends on thread timing, so several rounds give it more
    // than one chance to fall in the middle.
    for (int round = 0; round < 5; ++round) {
        auto client = std::make_unique<ClientModule>(kType, "RAZEV_Node_Browser A");
        ASSERT_TRUE(broker.broker->AddClientModule(*client));
        // The service is built up in steps and its address held back, because the address is what
        // starts the pairing.
        auto service = broker.Add("RAZEV_Node_Browser A");
        broker.Resolve(service, broker.RegisteredPort("RAZEV_Node_Browser A"),
                       broker.RegisteredTxt("RAZEV_Node_Browser A"));
        broker.fake->DeliverQuery(service.address, kKyDNSSDFlagsAdd, kKyDNSSDTypeA, {127, 0, 0, 1});
        EXPECT_TRUE(broker.broker->RemoveClientModule(*client));
        // Once the removal has returned, the broker must hold no reference to the module, since
        // the next step frees it.
        EXPECT_FALSE(broker.broker->Services().HasClient(*client));
        client.reset();
        // Waits after the client is freed, so the rest of the event's handling runs without the
        // module and must not touch it.
        broker.fake->WaitProcessed(service.address);
        // Takes the service away, so that the next round can announce it afresh and start a new
        // pairing.
        broker.Remove("RAZEV_Node_Browser A");
    }
}

}  // namespace
