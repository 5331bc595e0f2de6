// Client and server modules with the probe interface inside one process:
// dispatch results and their reports, reply headers, binding, states, stop,
// and which requests of the generated stubs wait for a reply.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>

#include "dof_comm/SDOF_KyNode.h"
#include "dof_comm/probe/ProbeLink.h"
#include "dof_comm/tests/RawRequest.h"
#include "framework/ModuleStateNames.h"
#include "framework/TransportTimeouts.h"
#include "framework/tests/ReportCapture.h"

using namespace KyDOF;
using namespace KyDOF::Probe;

namespace {

// Polls the captured reports for one containing the text (5 s at most).
bool WaitForReport(ReportCapture& capture, const std::string& text)
{
    for (int i = 0; i < 5000; ++i) {
        for (const std::string& message : capture.Messages())
            if (message.find(text) != std::string::npos)
                return true;
        KySleepMilliseconds(1);
    }
    return false;
}

struct ErrorCodes : ClientModule::ErrorListener {
    std::vector<int32_t> codes;
    void OnClientModuleError(ClientModule&, int32_t code) override { codes.push_back(code); }
};

}  // namespace

TEST(ModuleDispatchTest, EveryDispatchFailureIsReportedWithItsCodeAndAnswersNothing)
{
    ReportCapture capture;
    ProbeServer server;
    ASSERT_TRUE(server.Started());
    ProbeClient client(server.Port());
    ASSERT_TRUE(client.Connected());
    for (const RawRequestCase& c : kFailingRequests) {
        SCOPED_TRACE(c.name);
        capture.Clear();
        RPCPacket packet;
        c.Build(packet);
        ASSERT_TRUE(client.Module().SendRequestNoResponse(packet));
        int32_t sum = 0;
        ASSERT_EQ(client.Proxy().Add(3, 4, sum), 0);  // answered: the request before it was handled
        EXPECT_EQ(sum, 7);
        EXPECT_TRUE(WaitForReport(capture, "ReceiveAndHandlePackets:RAZEV_Probe probe, ip=127.0.0.1:"));
        EXPECT_TRUE(WaitForReport(capture, ", Unmarshall error=" + std::to_string(c.expectedCode)));
    }
    EXPECT_EQ(server.Module().ConnectionCount(), 1u) << "the client's connection stayed";
}

TEST(ModuleDispatchTest, ReplyCarriesTheRequestHeaderAndTheResults)
{
    ProbeServer server;
    ProbeClient client(server.Port());
    ASSERT_TRUE(client.Connected());
    RPCPacket packet(ProbeMethods::Description::kInterfaceId, 0, ProbeMethods::Add::kNumber,
                     ProbeMethods::Description::kDispatcherIndex);
    {
        RPCPacketWriter writer(packet);
        writer.WriteInt32(20).WriteInt32(22);
    }
    ASSERT_TRUE(client.Module().SendRequestWithResponse(packet, false));
    EXPECT_EQ(packet.interfaceId, ProbeMethods::Description::kInterfaceId);
    EXPECT_EQ(packet.objectIndex, 0u);
    EXPECT_EQ(packet.methodNumber, ProbeMethods::Add::kNumber);
    EXPECT_EQ(packet.dispatcherIndex, ProbeMethods::Description::kDispatcherIndex);
    ASSERT_EQ(packet.WritePos(), RPCPacket::kHeaderSize + 8) << "sum and status follow the header";
    RPCPacketReader reader(packet, RPCPacketReader::kFromArguments);
    int32_t sum = 0;
    int32_t status = -1;
    reader.ReadInt32(sum).ReadInt32(status);
    EXPECT_EQ(sum, 42);
    EXPECT_EQ(status, 0);
}

TEST(ModuleDispatchTest, TwoWayCallWithoutReplyFailsWithTwoCodeThreeReports)
{
    ProbeServer server;
    ProbeClient client(server.Port());
    ASSERT_TRUE(client.Connected());
    ErrorCodes errors;
    client.Module().SetErrorListener(&errors);
    SetThreadTimeoutOverride(kShortReceiveTimeout, 100);
    RPCPacket packet;
    kFailingRequests[0].Build(packet);
    EXPECT_FALSE(client.Module().SendRequestWithResponse(packet, false));
    SetThreadTimeoutOverride(kShortReceiveTimeout, 0);
    EXPECT_EQ(errors.codes, (std::vector<int32_t>{3, 3}));
    int32_t sum = 0;
    EXPECT_EQ(client.Proxy().Add(1, 2, sum), 0) << "the next call re-establishes the link";
    EXPECT_EQ(sum, 3);
    client.Module().SetErrorListener(nullptr);
}

TEST(ModuleDispatchTest, UnpairedAndOfflineModulesFailWithTheirCodes)
{
    ReportCapture capture;
    ClientModule unpaired("RAZEV_Probe", "nobody");
    RPCPacket packet(ProbeMethods::Description::kInterfaceId, 0, ProbeMethods::Add::kNumber, 1);
    {
        RPCPacketWriter writer(packet);
    }
    EXPECT_FALSE(unpaired.SendRequestNoResponse(packet));
    EXPECT_FALSE(unpaired.SendRequestWithResponse(packet, false));
    EXPECT_FALSE(unpaired.SendRequestMulti(packet));
    EXPECT_TRUE(WaitForReport(capture, "ClientModule error RAZEV_Probe nobody 1"));

    ProbeServer server;
    ClientModule paired("RAZEV_Probe", "probe");
    ASSERT_TRUE(ConnectClient(paired, server.Port()));
    EXPECT_TRUE(paired.SendRequestNoResponse(packet));
    EXPECT_FALSE(paired.SendRequestMulti(packet)) << "no multicast connection";
    paired.SetState(ClientModule::kShutdown);
    capture.Clear();
    EXPECT_FALSE(paired.SendRequestWithResponse(packet, false));
    EXPECT_TRUE(WaitForReport(capture, "ClientModule error RAZEV_Probe probe 2"));
}

TEST(ModuleDispatchTest, BindingRulesAndUnboundProxies)
{
    ReportCapture capture;
    ProbeServer server;
    ClientModule module("RAZEV_Probe", "probe");
    ProbeProxy proxy;
    int32_t count = 5;
    EXPECT_EQ(proxy.GetCount(count), -1) << "unbound";
    EXPECT_EQ(count, 5);

    module.SetState(ClientModule::kWaitingForService);
    EXPECT_FALSE(module.BindInterface(proxy, 0));
    EXPECT_TRUE(
        WaitForReport(capture, "ClientModule::BindInterface on RAZEV_Probe failed because state is WAITINGFORSERVICE"));
    EXPECT_EQ(proxy.GetClientModule(), nullptr);

    ASSERT_TRUE(ConnectClient(module, server.Port()));
    EXPECT_FALSE(module.BindInterface(proxy, -1));
    EXPECT_TRUE(module.BindInterface(proxy, 0));
    EXPECT_EQ(proxy.GetClientModule(), &module);
    EXPECT_EQ(proxy.GetLocalStub(), nullptr);
    EXPECT_EQ(proxy.GetCount(count), 0);

    // The same service served inside this process.
    module.SetLocalServerModule(&server.Module());
    EXPECT_TRUE(module.BindInterface(proxy, 0));
    EXPECT_EQ(proxy.GetLocalStub(), server.Module().GetStub(0));
    EXPECT_EQ(proxy.GetCount(count), 0);
    EXPECT_FALSE(module.BindInterface(proxy, 1));
    EXPECT_TRUE(WaitForReport(capture, "ClientModule::BindInterface on RAZEV_Probe failed.  No stub for id 1"));
    EXPECT_EQ(proxy.GetClientModule(), nullptr);
    EXPECT_EQ(proxy.GetObjectIndex(), -1);

    ProbeProxy orphan;  // bound to a local module but found no stub there
    orphan.SetClientModule(&module);
    orphan.SetObjectIndex(1);
    EXPECT_EQ(orphan.GetCount(count), -1);
    module.SetLocalServerModule(nullptr);
}

TEST(ModuleDispatchTest, StubTableIndexesAndStateNames)
{
    ServerModule module("RAZEV_Node_Browser", "abc", 1005);
    ProbeStub a, b, c;
    EXPECT_EQ(module.RegisterStub(&a), 0u);
    EXPECT_EQ(module.RegisterStub(&b), 1u);
    EXPECT_EQ(module.RegisterStub(&c), 2u);
    EXPECT_EQ(module.GetStub(1), &b);
    EXPECT_EQ(module.GetStub(3), nullptr);
    EXPECT_EQ(a.GetServerModule(), &module);

    const char* serverNames[] = {"DISCONNECTED", "STARTUP",    "ONLINE",      "ONLINE_IN_ERROR",
                                 "SHUTDOWN",     "TERMINATED", "UNKNOWNSTATE"};
    const char* clientNames[] = {"DISCONNECTED",    "WAITINGFORSERVICE", "STARTUP",     "ONLINE",
                                 "ONLINE_IN_ERROR", "SHUTDOWN",          "UNKNOWNSTATE"};
    for (uint32_t s = 0; s < 7; ++s) {
        EXPECT_STREQ(ServerModuleStateName(s), serverNames[s]);
        EXPECT_STREQ(ClientModuleStateName(s), clientNames[s]);
    }
}

TEST(ModuleDispatchTest, StopOnANeverStartedModuleKeepsItsSockets)
{
    ServerModule module("RAZEV_Probe", "idle", 1005);
    auto socket = std::make_unique<KyServiceSocket>();
    ASSERT_EQ(socket->Open(AF_INET, KySocket::kStream), 0);
    ASSERT_EQ(socket->Bind(KySocketAddress(kLoopback, 0)), 0);
    module.SetServiceSocket(std::move(socket));
    module.StopReceiving();
    EXPECT_EQ(module.GetState(), ServerModule::kDisconnected);
    EXPECT_NE(module.GetServiceSocket(), nullptr);
}

TEST(ModuleDispatchTest, ReceiveThreadIsNamedAndStopsOnRequest)
{
    ProbeServer server(0, "abc");
    ASSERT_TRUE(server.Started());
    EXPECT_EQ(server.Module().GetName(), "KyDOF SM:RAZEV_Probe-abc");
    // The test thread and the receive thread both report states.
    struct States : ServerModule::StateListener {
        std::mutex lock;
        std::vector<uint32_t> seen;
        void OnServerModuleState(ServerModule&, uint32_t state) override
        {
            std::lock_guard<std::mutex> hold(lock);
            seen.push_back(state);
        }
        std::vector<uint32_t> Seen()
        {
            std::lock_guard<std::mutex> hold(lock);
            return seen;
        }
    } states;
    server.Module().SetStateListener(&states);
    server.Module().StopReceiving();
    EXPECT_EQ(server.Module().GetState(), ServerModule::kTerminated);
    EXPECT_EQ(states.Seen(), (std::vector<uint32_t>{ServerModule::kShutdown, ServerModule::kTerminated}));
    EXPECT_EQ(server.Module().GetServiceSocket(), nullptr);
    server.Module().SetStateListener(nullptr);
}

TEST(ModuleDispatchTest, WaitForStateFollowsStateChanges)
{
    ClientModule module("RAZEV_Probe", "");
    module.SetState(ClientModule::kOnline);
    EXPECT_TRUE(module.WaitForState(ClientModule::kOnline, 0));
    EXPECT_FALSE(module.WaitForState(ClientModule::kShutdown, 20));
    std::thread changer([&] {
        module.SetState(ClientModule::kWaitingForService);
        module.SetState(ClientModule::kShutdown);
    });
    EXPECT_TRUE(module.WaitForState(ClientModule::kShutdown, 5000));
    changer.join();
}

TEST(ModuleDispatchTest, SendingToABrokenLinkFailsAndTheNextCallRelinks)
{
    ProbeServer server;
    ProbeClient client(server.Port());
    ASSERT_TRUE(client.Connected());
    // The link breaks under the module.
    client.Module().GetConnection()->GetSocket()->Shutdown();
    int32_t sum = 0;
    EXPECT_EQ(client.Proxy().Add(1, 1, sum), -1);
    EXPECT_EQ(client.Proxy().Add(2, 2, sum), 0);
    EXPECT_EQ(sum, 4);
}

TEST(ModuleDispatchTest, CallsToAllServersTravelInDatagramsAndAreDispatchedInOrder)
{
    ReportCapture capture;
    ProbeServer server;
    ASSERT_TRUE(server.Started());
    KyDataSocketPtr serverSocket(KyHeapNew<KyDataSocket>());
    ASSERT_EQ(serverSocket->Open(AF_INET, KySocket::kDatagram), 0);
    ASSERT_EQ(serverSocket->Bind(KySocketAddress(kLoopback, 0)), 0);
    KySocketAddress serviceAddress;
    ASSERT_EQ(serverSocket->GetLocalAddress(serviceAddress), 0);
    server.Module().SetMultiSocket(std::move(serverSocket));

    ProbeClient client(server.Port());
    ASSERT_TRUE(client.Connected());
    KyDataSocketPtr wrong(KyHeapNew<KyDataSocket>());
    ASSERT_EQ(wrong->Open(AF_INET, KySocket::kStream), 0);
    client.Module().SetMultiSocket(std::move(wrong));
    EXPECT_TRUE(WaitForReport(capture, "ClientModule::SetMultiSocket(): wrong socket type"));
    EXPECT_EQ(client.Module().GetMultiConnection(), nullptr);

    KyDataSocketPtr clientSocket(KyHeapNew<KyDataSocket>());
    ASSERT_EQ(clientSocket->Open(AF_INET, KySocket::kDatagram), 0);
    client.Module().SetMultiSocket(std::move(clientSocket));
    ASSERT_NE(client.Module().GetMultiConnection(), nullptr);
    client.Module().GetMultiConnection()->SetRemoteAddress(serviceAddress);

    // Queued under the send lock, the three calls leave in one datagram. The
    // module's lock comes first, as in every call of the module.
    {
        KyScopedLock module(client.Module().GetLock());
        KyScopedLock hold(client.Module().GetMultiConnection()->GetSendLock());
        for (int32_t v = 1; v <= 3; ++v) {
            RPCPacket packet(ProbeMethods::Description::kInterfaceId, 0, ProbeMethods::Record::kNumber, 1);
            RPCPacketWriter(packet).WriteInt32(v);
            ASSERT_TRUE(client.Module().SendRequestMulti(packet));
        }
    }
    for (int i = 0; i < 5000 && server.Object().Recorded().size() < 3; ++i)
        KySleepMilliseconds(1);
    EXPECT_EQ(server.Object().Recorded(), (std::vector<int32_t>{1, 2, 3}));
}

TEST(ModuleDispatchTest, AStubTellsWhichRequestsWaitForAReply)
{
    // What the server module asks before it dispatches a request whose
    // caller has hung up: only calls that wait for a reply are dropped.
    struct Case {
        const char* name;
        uint64_t interfaceId;
        uint16_t method;
        uint16_t dispatcher;
        bool expectsReply;
    };
    const uint64_t attribute = KyAttributeMethods::Description::kInterfaceId;
    const uint64_t browser = KyNodeBrowserMethods::Description::kInterfaceId;
    const uint64_t node = KyDOF::Node::NodeMethods::Description::kInterfaceId;
    const Case nodeCases[] = {
        {"node: one-way batch", node, 0, 3, false},
        {"node: one-way-multi batch", node, 1, 3, false},
        {"node: two-way with status", node, 2, 3, true},
        {"browser: two-way", browser, 8, 2, true},
        {"browser: one-way keep-alive", browser, 11, 2, false},
        {"attribute: two-way without status", attribute, 0, 1, true},
        {"dispatcher index 0", node, 2, 0, false},
        {"dispatcher index past the chain", node, 2, 4, false},
        {"interface of another depth", browser, 8, 3, false},
        {"method past the interface", browser, 9999, 2, false},
    };
    KyDOF::Node::SDOF_KyNode nodeStub;
    for (const Case& c : nodeCases) {
        SCOPED_TRACE(c.name);
        RPCPacket packet(c.interfaceId, 0, c.method, c.dispatcher);
        EXPECT_EQ(nodeStub.ExpectsReply(packet), c.expectsReply);
    }
    ProbeStub probeStub;
    const uint64_t probe = ProbeMethods::Description::kInterfaceId;
    EXPECT_TRUE(probeStub.ExpectsReply(RPCPacket(probe, 0, 0, 1)));   // GetValue
    EXPECT_FALSE(probeStub.ExpectsReply(RPCPacket(probe, 0, 3, 1)));  // Put
    EXPECT_FALSE(probeStub.ExpectsReply(RPCPacket(probe, 0, 4, 1)));  // Record
}
