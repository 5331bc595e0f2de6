// Raw requests to the workstation's service: which dispatcher answers which
// interface id, object and dispatcher index, and the codes the transport
// reports for those it refuses (1 index beyond the table, 2 wrong interface,
// 4 unknown method, 5 index 0, 6 arguments cut short). Each refusal is seen
// in the server's report, once a later call on the same link was answered.
#include <gtest/gtest.h>

#include <functional>

#include "dof_comm/NodeObserverInterface.h"
#include "framework/RPCPacketWriter.h"
#include "framework/TransportTimeouts.h"
#include "framework/tests/ReportCapture.h"
#include "workstation/tests/WorkstationHostFixture.h"

namespace {

constexpr uint64_t kObserverId = NodeObserverMethods::Description::kInterfaceId;
constexpr uint64_t kWorkstationId = WSWorkstationMethods::Description::kInterfaceId;

int CountCode(ReportCapture& reports, int32_t code)
{
    int count = 0;
    for (const std::string& message : reports.Messages())
        count += message.find("Unmarshall error=" + std::to_string(code)) != std::string::npos;
    return count;
}

class WSWorkstationDispatchTest : public WorkstationHostTest {
protected:
    // A one-way request; args writes its arguments.
    void Send(uint64_t interfaceId, uint32_t object, uint16_t method, uint16_t dispatcher,
              const std::function<void(KyDOF::RPCPacketWriter&)>& args)
    {
        KyDOF::RPCPacket packet(interfaceId, object, method, dispatcher);
        {
            KyDOF::RPCPacketWriter writer(packet);
            args(writer);
        }
        ASSERT_TRUE(link->SendRequestNoResponse(packet));
    }
    // Every request sent before has been dispatched once this returns.
    void Settle()
    {
        bool bound = true;
        proxy.IsQVBound(bound);
        ASSERT_FALSE(bound);
    }
};

void NodeCreatedArguments(KyDOF::RPCPacketWriter& writer)
{
    writer.WriteString("RAZEV_Node_Browser raw");
    writer.WriteTString(u"ws");
    writer.WriteTString(u"RawApp");
    writer.WriteTString(u"1.2.3.4");
    writer.WriteUInt64(31);
}

TEST_F(WSWorkstationDispatchTest, RequestsReachTheirDispatcherOrAreRefusedWithTheirCode)
{
    ReportCapture reports;
    const auto none = [](KyDOF::RPCPacketWriter&) {};
    struct Case {
        const char* what;
        uint64_t interfaceId;
        uint32_t object;
        uint16_t method;
        uint16_t dispatcher;
        std::function<void(KyDOF::RPCPacketWriter&)> args;
        int32_t code;
    } const cases[] = {
        {"workstation id at dispatcher 1", kWorkstationId, 0, 7, 1, none, KyDOF::kDispatchWrongInterface},
        {"workstation id at the key injector", kWorkstationId, 1, 0, 1, none, KyDOF::kDispatchWrongInterface},
        {"unknown method", kWorkstationId, 0, 99, 2, none, KyDOF::kDispatchNoMethod},
        {"short arguments", kObserverId, 0, 0, 1,
         [](KyDOF::RPCPacketWriter& writer) { writer.WriteString("RAZEV_Node_Browser cut"); },
         KyDOF::kDispatchHandlerFailed},
        {"dispatcher 3", kWorkstationId, 0, 0, 3, none, KyDOF::kDispatchIndexOutOfRange},
        {"dispatcher 0", kWorkstationId, 0, 0, 0, none, KyDOF::kDispatchIndexZero},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reports.Clear();
        Send(c.interfaceId, c.object, c.method, c.dispatcher, c.args);
        Settle();
        EXPECT_EQ(CountCode(reports, c.code), 1);
    }
    std::vector<QVTypes::tWSApplication> applications;
    proxy.GetApplications(applications);
    EXPECT_TRUE(applications.empty()) << "no refused request reached the table";

    // The node-observer id at object 0 and dispatcher 1 reaches NodeCreated.
    reports.Clear();
    Send(kObserverId, 0, 0, 1, NodeCreatedArguments);
    Settle();
    proxy.GetApplications(applications);
    ASSERT_EQ(applications.size(), 1u);
    EXPECT_EQ(applications[0].name, u"RawApp");
    EXPECT_EQ(applications[0].processId, 31u);
    EXPECT_TRUE(reports.Messages().empty());
}

TEST_F(WSWorkstationDispatchTest, MethodZeroOfTheWorkstationListsAndMethodSixAnswersNothing)
{
    workstation->NodeCreated("RAZEV_Node_Browser n", u"ws", u"Listed", u"1.0.0.0", 8);
    // Method 0 at dispatcher 2: GetApplications, answered with the sequence.
    KyDOF::RPCPacket list(kWorkstationId, 0, 0, 2);
    {
        KyDOF::RPCPacketWriter writer(list);
        writer.WriteUInt32(0x00534551).WriteUInt32(0);
    }
    ASSERT_TRUE(link->SendRequestWithResponse(list, false));
    std::vector<QVTypes::tWSApplication> applications;
    proxy.GetApplications(applications);
    ASSERT_EQ(applications.size(), 1u);

    // Method 6 is one-way on the wire: a caller waiting for a reply gives up.
    ReportCapture reports;
    const uint32_t before = KyDOF::SetThreadTimeoutOverride(KyDOF::kShortReceiveTimeout, 500);
    KyDOF::RPCPacket bound(kWorkstationId, 0, 6, 2);
    {
        KyDOF::RPCPacketWriter writer(bound);
    }
    EXPECT_FALSE(link->SendRequestWithResponse(bound, false));
    KyDOF::SetThreadTimeoutOverride(KyDOF::kShortReceiveTimeout, before);
    EXPECT_EQ(CountCode(reports, KyDOF::kDispatchHandled), 0) << "handled, not refused";
}

}  // namespace
