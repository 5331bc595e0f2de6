// The node-browser and node-observer interfaces: their method tables against
// the published method lists, replies of an empty node on the wire, the
// attribute methods through the node-browser stub, refused requests, and the
// local node-browser proxy that finds no service.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "dof_comm/IDOF_KyNodeLocal.h"
#include "dof_comm/KyNodeService.h"
#include "dof_comm/NodeBrowserInterface.h"
#include "dof_comm/NodeObserverInterface.h"
#include "dof_comm/probe/ProbeLink.h"
#include "dof_comm/probe/ProbeNodeBrowser.h"
#include "dof_comm/tests/CutRequests.h"
#include "dof_comm/tests/MethodRoundTrip.h"
#include "dof_comm/tests/RecordTestSupport.h"
#include "dof_comm/tests/RecordingObserver.h"
#include "framework/RPCPacketWriter.h"
#include "framework/ServerModule.h"
#include "framework/tests/FakeBroker.h"
#include "framework/tests/ReportCapture.h"
#include "platform/KyProcess.h"
#include "platform/KyText.h"

namespace {

using KyDOF::Probe::ProbeNodeBrowser;
using RecordTest::Bytes;
using RecordTest::ToHex;
using NodeBrowserMethods = KyDOF::DispatcherMethods<KyNodeBrowserMethods::Dispatcher>;

// A server module on 127.0.0.1 with one stub at object index 0, wired as the
// broker wires a registered service, and a client paired with it.
class LoopbackService {
public:
    explicit LoopbackService(KyDOF::Stub& stub) : module_("RAZEV_Test", "loopback", 1005)
    {
        module_.RegisterStub(&stub);
        auto socket = std::make_unique<KyServiceSocket>();
        const KySocketAddress local = BindLoopback(*socket, false);
        if (local.GetPort() == 0)
            return;
        module_.SetServiceSocket(std::move(socket));
        module_.SetState(KyDOF::ServerModule::kOnline);
        module_.StartReceiving();
        connected_ = KyDOF::Probe::ConnectClient(client_, local.GetPort());
    }
    ~LoopbackService() { module_.StopReceiving(); }
    bool Bind(KyDOF::Interface& proxy) { return connected_ && client_.BindInterface(proxy, 0); }
    KyDOF::ClientModule& Client() { return client_; }

private:
    KyDOF::ServerModule module_;
    KyDOF::ClientModule client_{"RAZEV_Test", "loopback"};
    bool connected_ = false;
};

Bytes Contents(const KyDOF::RPCPacket& packet)
{
    return Bytes(packet.Data() + KyDOF::RPCPacket::kHeaderSize, packet.Data() + packet.WritePos());
}

TEST(NodeBrowserInterface, MethodTableFollowsThePublishedList)
{
    // S: two-way with status, T: two-way without, O: one-way; by method number.
    const std::string kinds = "SSSSSSSSSSOOSSSSSOOSOSSOOT";
    std::string table;
    NodeBrowserMethods::ForEach([&]<class M>() {
        using Kind = typename KyDOF::MethodTraits<M>::Kind;
        table += Kind::kTwoWay ? (Kind::kStatus ? 'S' : 'T') : 'O';
    });
    EXPECT_EQ(table, kinds);
    EXPECT_EQ(KyNodeBrowserMethods::Description::kInterfaceId, 0x1009517E9BFull);
    EXPECT_EQ(KyNodeBrowserMethods::Description::kDispatcherIndex, 2);
    EXPECT_EQ(NodeObserverMethods::Description::kInterfaceId, 0x4D0248081DCull);
}

TEST(NodeBrowserInterface, UnboundProxyFailsEveryMethodAndChangesNothing)
{
    IDOF_KyNodeBrowser proxy;
    NodeBrowserMethods::ForEach(
        [&]<class M>() { EXPECT_TRUE(MethodRoundTrip::FailsLeavingArguments<M>(proxy, M::kNumber)); });
}

TEST(NodeBrowserInterface, RequestsCarryOnlyTheirRequestFields)
{
    // The in-out sequence travels even when empty; the length output does not.
    using Request = MethodRoundTrip::MethodCall<KyNodeBrowserMethods::RequestDataFromProcessorNode>;
    Request::Values values{};
    std::get<0>(values) = 7;
    std::get<1>(values) = 99;
    KyDOF::RPCPacket packet(KyNodeBrowserMethods::Description::kInterfaceId, 0, 15, 2);
    {
        KyDOF::RPCPacketWriter writer(packet);
        Request::WriteRequest(writer, values);
    }
    EXPECT_EQ(ToHex(Contents(packet)), "00 00 00 07 00 53 45 51 00 00 00 00");
}

TEST(NodeBrowserInterface, EmptyNodeAndProcessInfoOnTheWire)
{
    ProbeNodeBrowser node;
    SDOF_KyNodeBrowser stub(&node);
    LoopbackService service(stub);
    IDOF_KyNodeBrowser proxy;
    ASSERT_TRUE(service.Bind(proxy));

    struct Case {
        const char* name;
        uint16_t method;
        const char* reply;  // after the 16 header bytes
    };
    const Case cases[] = {
        {"no processors: count, marker, element count, status", 2, "00 00 00 00 00 53 45 51 00 00 00 00 00 00 00 00"},
        {"no surfaces", 5, "00 00 00 00 00 53 45 51 00 00 00 00 00 00 00 00"},
        {"processor count", 0, "00 00 00 00 00 00 00 00"},
        {"Freeze answers frozen", 21, "00 00 00 01 00 00 00 00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KyDOF::RPCPacket packet(KyNodeBrowserMethods::Description::kInterfaceId, 0, c.method, 2);
        {
            KyDOF::RPCPacketWriter writer(packet);  // the header, then the in-out sequence
            if (c.method == 2 || c.method == 5)
                writer.WriteUInt32(0x00534551).WriteUInt32(0);
        }
        ASSERT_TRUE(service.Client().SendRequestWithResponse(packet, false));
        EXPECT_EQ(ToHex(Contents(packet)), c.reply);
    }

    // Method 25: three wide texts and the 64-bit process id, nothing after.
    KyDOF::RPCPacket info(KyNodeBrowserMethods::Description::kInterfaceId, 0, 25, 2);
    {
        KyDOF::RPCPacketWriter header(info);
    }
    ASSERT_TRUE(service.Client().SendRequestWithResponse(info, false));
    const KyDOF::KyNodeProcessInfo self = KyDOF::KyNodeProcessInfo::OfThisProcess();
    KyDOF::RPCPacket expected(0, 0, 0, 0);
    {
        KyDOF::RPCPacketWriter writer(expected);
        writer.WriteTString(self.host);
        writer.WriteTString(self.process);
        writer.WriteTString(self.version);
        writer.WriteUInt64(self.processId);
    }
    EXPECT_EQ(ToHex(Contents(info)), ToHex(Contents(expected)));

    tString host, process, version;
    uint64_t pid = 0;
    proxy.GetNodeProcessInfo(host, process, version, pid);
    EXPECT_EQ(pid, KyGetCurrentProcessId());
    EXPECT_FALSE(process.empty());
    EXPECT_EQ(std::count(version.begin(), version.end(), u'.'), 3);
    // SendObjectText answers 0 whatever it is sent; the attribute methods
    // answer through entry 1 of the same stub.
    EXPECT_EQ(proxy.SendObjectText(DOF_RAZEV_Types::tRemoteHandleSpec{}, u"text"), 0);
    int32_t count = -1;
    EXPECT_EQ(proxy.GetAttributeCount(count), 0);
    EXPECT_EQ(count, 0);
}

TEST(NodeBrowserInterface, RequestsNoStubHandlesAreRefused)
{
    ProbeNodeBrowser node;
    SDOF_KyNodeBrowser browserStub(&node);
    struct Case {
        const char* name;
        uint64_t interfaceId;
        uint16_t method;
        uint16_t dispatcherIndex;
        int32_t result;
    } const cases[] = {
        {"method 26", KyNodeBrowserMethods::Description::kInterfaceId, 26, 2, KyDOF::kDispatchNoMethod},
        {"node-browser id at the attribute entry", KyNodeBrowserMethods::Description::kInterfaceId, 0, 1,
         KyDOF::kDispatchWrongInterface},
        {"past the node-browser entry", KyNodeBrowserMethods::Description::kInterfaceId, 0, 3,
         KyDOF::kDispatchIndexOutOfRange},
    };
    for (const Case& c : cases) {
        KyDOF::RPCPacket packet(c.interfaceId, 0, c.method, c.dispatcherIndex);
        EXPECT_EQ(browserStub.Dispatch(packet), c.result) << c.name;
    }
}

// The node-browser stub reads a short request as far as it goes, for its
// own methods and for the attribute methods it answers too.
TEST(NodeBrowserInterface, ShortRequestsAreReadAsFarAsTheyGo)
{
    ProbeNodeBrowser node;
    SDOF_KyNodeBrowser stub(&node);
    LoopbackService service(stub);
    IDOF_KyNodeBrowser proxy;
    ASSERT_TRUE(service.Bind(proxy));
    int requests = 0;
    NodeBrowserMethods::ForEach([&]<class M>() {
        EXPECT_TRUE(CutRequests::CutAtEveryByte<M>(service.Client(), M::kNumber * 10 + 4, requests));
    });
    KyDOF::DispatcherMethods<KyAttributeMethods::Dispatcher>::ForEach([&]<class M>() {
        EXPECT_TRUE(CutRequests::CutAtEveryByte<M>(service.Client(), M::kNumber * 10 + 4, requests));
    });
    EXPECT_GT(requests, 2 * (25 + 12));
    std::vector<DOF_RAZEV_Types::tRemoteHandleSpec> processors{DOF_RAZEV_Types::tRemoteHandleSpec::Make(1, 2, 3)};
    int32_t count = -1;
    EXPECT_EQ(proxy.GetAllContainedProcessors(count, processors), 0) << "the connection still answers";
    EXPECT_EQ(count, 0);
}

TEST(NodeObserverInterface, NoticesCarryTheirFieldsOneWay)
{
    RecordingObserver observer;
    SDOF_NodeObserver stub(&observer);
    LoopbackService service(stub);
    IDOF_NodeObserver proxy;
    ASSERT_TRUE(service.Bind(proxy));
    proxy.NodeCreated("RAZEV_Node_Browser 1", u"host", u"prog", u"1.2.3.4", 4711);
    proxy.NodeDestroyed("RAZEV_Node_Browser 1", u"host", u"prog", 4711);
    const auto notices = observer.Wait(2);
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0].Summary(), "created RAZEV_Node_Browser 1");
    EXPECT_EQ(notices[0].host + " " + notices[0].process + " " + notices[0].version, "host prog 1.2.3.4");
    EXPECT_EQ(notices[0].processId, 4711u);
    EXPECT_EQ(notices[1].Summary(), "destroyed RAZEV_Node_Browser 1");
    EXPECT_EQ(notices[1].host + " " + notices[1].process, "host prog");
    EXPECT_EQ(notices[1].processId, 4711u);

    // The observer stub has one dispatcher entry.
    KyDOF::RPCPacket packet(NodeObserverMethods::Description::kInterfaceId, 0, 0, 2);
    EXPECT_EQ(stub.Dispatch(packet), KyDOF::kDispatchIndexOutOfRange);
}

TEST(NodeLocalProxy, UnknownInstanceTimesOutUnbound)
{
    ReportCapture reports;
    FakeBroker broker;
    IDOF_KyNodeLocal node("RAZEV_Node_Browser nobody");
    bool reported = false;
    for (const CapturedReport& report : reports.Reports())
        reported |= report.message == "IDOF_KyNodeLocal::IDOF_KyNodeLocal(): timed out waiting to go online\n" &&
                    report.file == "dof_comm/IDOF_KyNodeLocal" && report.line == 58 && report.severity == 2;
    EXPECT_TRUE(reported);
    EXPECT_EQ(node.GetClientModule(), nullptr);
    int32_t count = 77;
    EXPECT_EQ(node.GetContainedProcessorCount(count), -1);
    EXPECT_EQ(count, 77);
    EXPECT_EQ(node.Module().GetServiceType(), "RAZEV_Node_Browser");
    EXPECT_EQ(node.Module().GetServiceName(), "RAZEV_Node_Browser nobody");
}

}  // namespace
