// The service published through the namespace's DNS-SD daemon, with the
// simulated workstation as its caller and callee: the advertised record, the
// workstation's questions, a burst of focus reports, an unknown node, and
// the service's calls into the workstation and its injectors. Runs inside
// the test namespace (scripts/common.sh: ensure_netns, ensure_avahi).
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

#include "dof_comm/KyNodeService.h"
#include "dof_comm/WSKeyEventInjectorInterface.h"
#include "dof_comm/WSMouseEventInjectorInterface.h"
#include "dof_comm/WSWorkstationInterface.h"
#include "dof_comm/tests/ProbeProcess.h"
#include "framework/BonjORB.h"
#include "framework/ClientModule.h"
#include "platform/KyText.h"
#include "platform/KyUserName.h"
#include "platform/tests/AvahiBrowse.h"
#include "platform/tests/QLSTestCapture.h"
#include "surfaceapp/service/include/DOF_QV2.h"
#include "surfaceapp/service/tests/FakeQVApplication.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kDeadlineMilliseconds = 10000;
constexpr const char* kSimHostId = "02-00-5E-10-20-30";

// Lines of the log that contain the text.
bool Logged(const std::string& text)
{
    return QLSCapture::Logged(text);
}

class PublishedService : public QLSTest {
protected:
    void SetUp() override
    {
        QLSTest::SetUp();
        KyDOF::BonjORB::Create();
        service_ = std::make_unique<DOF_QV2>(app_);
        std::string error;
        ASSERT_TRUE(service_->Start(error)) << error;
        instance_ = service_->GetInstanceName();
    }
    void TearDown() override
    {
        sim_.reset();
        service_.reset();
        KyDOF::BonjORB::Destroy();
        QLSTest::TearDown();
    }

    // Starts the simulated workstation under a name of its own; its
    // "RAZEV_Workstation" instance, empty when it did not come up.
    std::string StartSim()
    {
        static std::atomic<int> counter{0};
        const std::string name = "sim" + std::to_string(getpid()) + "-" + std::to_string(++counter);
        sim_ = std::make_unique<ProbeProcess>(std::vector<std::string>{"--host-id", kSimHostId, "--name", name},
                                              std::vector<std::string>{}, RAZEV_WORKSTATION_SIM_PATH, true);
        const std::string ready = Line("\"kind\":\"ready\"");
        return ready.empty() ? std::string() : "RAZEV_Workstation " + name;
    }
    // Sends a command to the workstation; its result line.
    std::string Command(const std::string& command)
    {
        if (!sim_->WriteLine(command))
            return {};
        return Line("\"cmd\":\"" + command.substr(0, command.find(' ')) + "\"");
    }
    // The next line of the workstation that holds the text, or empty.
    std::string Line(const std::string& text) { return sim_->WaitForLineWith(text, kDeadlineMilliseconds); }
    // The workstation, bound to the service.
    void StartBoundSim()
    {
        ASSERT_FALSE(StartSim().empty());
        const std::string bound = Command("bind " + instance_);
        ASSERT_NE(bound.find("\"status\":0"), std::string::npos) << bound;
    }

    FakeQVApplication app_;
    std::unique_ptr<DOF_QV2> service_;
    std::string instance_;
    std::unique_ptr<ProbeProcess> sim_;
};

TEST_F(PublishedService, AdvertisedWithItsHostIdAndBackEndVersion)
{
    const std::string published = AvahiBrowseLine(instance_, kDeadlineMilliseconds);
    ASSERT_FALSE(published.empty()) << instance_;
    EXPECT_NE(published.find("\"Razev_BE_Ver=2\""), std::string::npos) << published;
    EXPECT_NE(published.find("\"Host_ID=" + KyDOF::KyHostId() + "\""), std::string::npos) << published;
}

TEST_F(PublishedService, AnswersTheBoundWorkstation)
{
    StartBoundSim();
    const std::string info = Command("info");
    EXPECT_NE(
        info.find("\"version\":\"1.0\",\"revision\":\"1.0\",\"user\":\"" + KyNarrowString(KyGetUserName()) + "\""),
        std::string::npos)
        << info;
    const std::string ping = Command("ping");
    EXPECT_NE(ping.find("\"alive\":true"), std::string::npos) << ping;
    const std::string names = Command("names");
    EXPECT_NE(names.find("\"name\":\"" + instance_ + "\",\"surface\":\"\""), std::string::npos) << names;
}

TEST_F(PublishedService, ABurstOfFocusReportsLeavesTheNewest)
{
    StartBoundSim();
    app_.worker->Hold();
    for (const char* report : {"focus ws1 First 1", "focus ws1 Second 2", "focus ws1 Third 3"})
        EXPECT_NE(Command(report).find("\"status\":0"), std::string::npos) << report;
    Command("ping");  // answered once the reports have been handled
    app_.worker->Release();
    app_.worker->Drain();
    auto steps = app_.Steps();
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[1].what, "load");
    EXPECT_EQ(steps[1].focus.app.application, u"Third");
    EXPECT_EQ(steps[2].code, 50);

    // The same report once more changes nothing.
    app_.ClearSteps();
    Command("focus ws1 Third 3");
    Command("ping");
    app_.worker->Drain();
    EXPECT_TRUE(app_.Steps().empty());
}

TEST_F(PublishedService, AnUnknownNodeIsLoggedAfterItsWaitWhileTheServiceAnswers)
{
    StartBoundSim();
    const std::string bogus = "AssignToRazevNode Bogus Node ID  RAZEV_Node_Browser nobody";
    const auto sent = Clock::now();
    const std::string assigned = Command("assign ws1 App 5 RAZEV_Node_Browser nobody");
    EXPECT_NE(assigned.find("\"status\":0"), std::string::npos) << assigned;
    const std::string ping = Command("ping");
    EXPECT_NE(ping.find("\"alive\":true"), std::string::npos) << ping;
    EXPECT_FALSE(Logged(bogus)) << "the ping waited for the node";
    const auto deadline = sent + std::chrono::milliseconds(kDeadlineMilliseconds);
    while (!Logged(bogus) && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(Logged(bogus));
    EXPECT_GE(Clock::now() - sent, std::chrono::milliseconds(3000));
    app_.worker->Drain();
    EXPECT_TRUE(app_.Steps().empty());
}

TEST_F(PublishedService, CallsTheWorkstationAndItsInjectors)
{
    const std::string simInstance = StartSim();
    ASSERT_FALSE(simInstance.empty());
    KyDOF::ClientModule link("RAZEV_Workstation", simInstance);
    KyDOF::BonjORB* broker = KyDOF::BonjORB::Instance();
    ASSERT_TRUE(broker->AddClientModule(link));
    ASSERT_TRUE(link.WaitForState(KyDOF::ClientModule::kOnline, kDeadlineMilliseconds));
    IDOF_WSWorkstation workstation;
    ASSERT_TRUE(link.BindInterface(workstation, 0));

    QVTypes::tWorkstationInfo info;
    workstation.GetWorkstationInfo(info);
    EXPECT_EQ(KyNarrowString(info.macAddress), kSimHostId);
    EXPECT_EQ(QVTypes::KeptRevision(info), 2u);
    EXPECT_EQ(info.instanceName, simInstance);

    // The node observer it extends answers at the chain's first level.
    workstation.NodeCreated("RAZEV_Node_Browser n", u"ws", u"app", u"1.0.0.0", 77);
    EXPECT_NE(Line("\"method\":\"NodeCreated\"").find("\"node\":\"RAZEV_Node_Browser n\""), std::string::npos);

    bool bound = false;
    workstation.BindToQV(instance_, bound);
    EXPECT_TRUE(bound);
    EXPECT_NE(Line("\"method\":\"BindToQV\"").find("\"bound\":true"), std::string::npos);
    workstation.IsQVBound(bound);
    EXPECT_TRUE(bound);

    uint32_t keyIndex = 0xFFFFFFFFu, mouseIndex = 0xFFFFFFFFu;
    workstation.GetKeyInjectorIndex(keyIndex);
    workstation.GetMouseInjectorIndex(mouseIndex);
    ASSERT_EQ(keyIndex, 1u);
    ASSERT_EQ(mouseIndex, 2u);
    IDOF_WSKeyEventInjector keys;
    IDOF_WSMouseEventInjector mouse;
    ASSERT_TRUE(link.BindInterface(keys, static_cast<int32_t>(keyIndex)));
    ASSERT_TRUE(link.BindInterface(mouse, static_cast<int32_t>(mouseIndex)));
    keys.InjectKeyDown({0x41, QVTypes::kKeyEventExtended, 0});
    keys.InjectKeySequence({{0x42, 0, 0}, {0x42, QVTypes::kKeyEventRelease, 0}});
    mouse.InjectMouseEvent(-3, 4, 1, -120);
    EXPECT_NE(Line("\"method\":\"InjectKeyDown\"").find("\"key\":{\"vk\":65,\"flags\":1,\"extra\":0}"),
              std::string::npos);
    EXPECT_NE(Line("\"method\":\"InjectKeySequence\"")
                  .find("\"keys\":[{\"vk\":66,\"flags\":0,\"extra\":0},{\"vk\":66,\"flags\":2,\"extra\":0}]"),
              std::string::npos);
    EXPECT_NE(Line("\"method\":\"InjectMouseEvent\"").find("\"x\":-3,\"y\":4,\"flags\":1,\"data\":-120"),
              std::string::npos);

    workstation.UnbindFromQV();
    EXPECT_FALSE(Line("\"method\":\"UnbindFromQV\"").empty());
    workstation.Unbind();
    keys.Unbind();
    mouse.Unbind();
    broker->RemoveClientModule(link);
}

}  // namespace
