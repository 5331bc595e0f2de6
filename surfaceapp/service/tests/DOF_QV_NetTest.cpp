// The service "RAZEV_QV" over the fake DNS-SD layer: what it registers, its
// bounded wait for going online, the answers of its methods to a workstation's
// calls, requests that no method takes, and the wait for an assigned node,
// which leaves the receive thread and ends at its deadline.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "dof_comm/KyNodeService.h"
#include "framework/RPCPacketWriter.h"
#include "framework/tests/ReportCapture.h"
#include "framework/tests/ServiceChurn.h"
#include "platform/KyText.h"
#include "platform/KyUserName.h"
#include "surfaceapp/service/tests/QVServiceFixture.h"

namespace {

using Clock = std::chrono::steady_clock;

TEST_F(QVServiceTest, RegistersWithTheHostIdAndBackEndVersion)
{
    std::string error;
    ASSERT_TRUE(Start(error)) << error;
    const std::string name = QVRegistrationName(broker);
    const std::string hostId = KyDOF::KyHostId();
    // "RAZEV_QV <host id> <number>"
    ASSERT_EQ(name.rfind("RAZEV_QV " + hostId + " ", 0), 0u) << name;
    EXPECT_EQ(service->GetInstanceName(), name);
    const KyTXTMap txt = broker.RegisteredTxt(name);
    EXPECT_EQ(txt.at("Host_ID"), hostId);
    EXPECT_EQ(txt.at("Razev_BE_Ver"), "2");
    // The worker started under its name and ran its first command.
    ASSERT_NE(app.worker, nullptr);
    EXPECT_EQ(app.worker->Name(), "QV Worker Thread");
    app.worker->Drain();
    EXPECT_TRUE(WaitForLogged("thread starting..."));
}

TEST_F(QVServiceTest, OnlineWaitIsBoundedAndTheServiceCanStartAgain)
{
    std::string error;
    EXPECT_FALSE(Start(error, false, {300, 3000}));
    EXPECT_EQ(error, "Timeout waiting for Deravu QV to go online");
    EXPECT_EQ(app.worker, nullptr);  // no worker without the service
    EXPECT_EQ(broker.broker->Services().RegistrationCount(), 0u);
    // Withdrawn, so that the next attempt registers afresh and succeeds.
    error.clear();
    EXPECT_TRUE(Start(error)) << error;
}

TEST_F(QVServiceTest, AnswersTheWorkstationsQuestions)
{
    std::string error;
    ASSERT_TRUE(Start(error)) << error;
    ASSERT_TRUE(Connect());

    tString version = u"x", revision = u"y", user = u"z";
    proxy.GetServiceInfo(version, revision, user);
    EXPECT_EQ(version, u"1.0");
    EXPECT_EQ(revision, u"1.0");
    EXPECT_EQ(user, KyGetUserName());
    EXPECT_NE(user, u"");

    bool alive = false;
    proxy.Ping(alive);
    EXPECT_TRUE(alive);

    tString name;
    proxy.GetServiceName(name);
    EXPECT_EQ(KyNarrowString(name), service->GetInstanceName());
    tString surface = u"unchanged";
    proxy.GetSurfaceName(surface);
    EXPECT_EQ(surface, u"");
}

// A request sent as it is, then a ping, which answers once the request
// before it has been dispatched.
struct RawCase {
    const char* what;
    uint64_t interfaceId;
    uint16_t method;
    int32_t code;  // the dispatch result the server reports
};

TEST_F(QVServiceTest, RequestsNoMethodTakesAreReportedAndChangeNothing)
{
    std::string error;
    ASSERT_TRUE(Start(error)) << error;
    ASSERT_TRUE(Connect());
    constexpr uint64_t kId = QVNetMethods::Description::kInterfaceId;
    static_assert(kId == 0x158AA10572ull);
    const RawCase cases[] = {
        {"wrong interface id", kId + 1, 3, KyDOF::kDispatchWrongInterface},
        {"method 13", kId, 13, KyDOF::kDispatchNoMethod},
        {"focus report cut short", kId, 4, KyDOF::kDispatchHandlerFailed},
    };
    for (const RawCase& c : cases) {
        ReportCapture reports;
        KyDOF::RPCPacket packet(c.interfaceId, 0, c.method, 1);
        {
            KyDOF::RPCPacketWriter writer(packet);
            writer.WriteTString(u"host");  // no more of a focus report
        }
        ASSERT_TRUE(client->SendRequestNoResponse(packet)) << c.what;
        bool alive = false;
        proxy.Ping(alive);
        ASSERT_TRUE(alive) << c.what;
        bool reported = false;
        for (const std::string& message : reports.Messages())
            reported |= message.find("Unmarshall error=" + std::to_string(c.code)) != std::string::npos;
        EXPECT_TRUE(reported) << c.what;
    }
    app.worker->Drain();
    EXPECT_TRUE(app.Steps().empty());
}

TEST_F(QVServiceTest, BogusNodeIsLoggedAtItsDeadlineWhileTheServiceAnswers)
{
    std::string error;
    ASSERT_TRUE(Start(error)) << error;
    ASSERT_TRUE(Connect());
    const std::string bogus = "AssignToRazevNode Bogus Node ID  RAZEV_Node_Browser nobody";
    // The discovered services change all the time: a wait that began again at
    // every change would never end.
    ServiceChurn churn(broker, 20, 1000);
    const auto sent = Clock::now();
    proxy.AssignToRazevNode("RAZEV_Node_Browser nobody", u"ws", u"App", 42, u"");
    bool alive = false;
    proxy.Ping(alive);
    EXPECT_TRUE(alive);
    EXPECT_FALSE(QLSCapture::Logged(bogus)) << "the ping waited for the node";

    ASSERT_TRUE(WaitForLogged(bogus, 10000));
    const auto logged = Clock::now();
    EXPECT_FALSE(churn.Capped()) << "the wait outlasted the changes";
    churn.Stop();
    EXPECT_GE(logged - sent, std::chrono::milliseconds(3000));
    app.worker->Drain();
    EXPECT_TRUE(app.Steps().empty()) << "no focus change for an unknown node";
}

TEST_F(QVServiceTest, AssignedNodeFoundWithinTheWaitBecomesTheFocus)
{
    std::string error;
    ASSERT_TRUE(Start(error)) << error;
    ASSERT_TRUE(Connect());
    proxy.AssignToRazevNode("RAZEV_Node_Browser later", u"ws", u"Mixer", 7, u"inst");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    broker.Discover("RAZEV_Node_Browser later", 1, {{"RP", "1"}});
    ASSERT_TRUE(WaitForLogged("AssignToRazevNode good Node ID RAZEV_Node_Browser later"));
    ASSERT_TRUE(WaitForLogged("App focus ==>"));
    app.worker->Drain();
    const auto steps = app.Steps();
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0].what, "changing");
    EXPECT_EQ(steps[1].what, "assign");
    EXPECT_EQ(steps[1].focus.nodeId, "RAZEV_Node_Browser later");
    EXPECT_EQ(steps[1].focus.app.hostName, "ws");
    EXPECT_EQ(steps[1].focus.app.processId, 7u);
    EXPECT_EQ(steps[1].focus.app.instance, u"inst");
    EXPECT_EQ(steps[1].file, "Mixer.xml");
    EXPECT_EQ(steps[2].what, "notify");
    EXPECT_EQ(steps[2].code, 50);
}

}  // namespace
