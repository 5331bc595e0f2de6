// The Deravu program beside the real workstation client Wendrel and the
// simulated application P, each in a process of its own: Deravu finds and
// binds the workstation of its own host id, P's node reaches Deravu through
// Wendrel's node observer and AssignToRazevNode, and P's end reaches it
// through ReleaseRazevNode. Runs inside the test namespace.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>

#include "dof_comm/tests/ProbeProcess.h"
#include "platform/tests/KyTempFolder.h"
#include "surfaceapp/app/tests/DeravuProcess.h"
#include "surfaceapp/app/tests/LinePeer.h"

namespace {

constexpr int kStartSeconds = 60;
constexpr int kNoticeSeconds = 15;
constexpr int kAttempts = 3;

// Wendrel with a settings and run-time folder of its own; its log (standard
// error) read as its output.
std::unique_ptr<ProbeProcess> StartWendrel(const std::filesystem::path& home)
{
    std::filesystem::create_directories(home / "run");
    std::filesystem::permissions(home / "run", std::filesystem::perms::owner_all);
    return std::make_unique<ProbeProcess>(
        std::vector<std::string>{"-c", "exec \"$0\" 2>&1", WENDREL_PATH},
        std::vector<std::string>{"DODOREZE_HOME=" + home.string(), "XDG_RUNTIME_DIR=" + (home / "run").string()},
        "/bin/sh");
}

TEST(DeravuWendrelTest, DeravuBindsTheWorkstationAndHearsOfTheApplicationsNode)
{
    KyTempFolder home("deravu-wendrel-");
    KyTempFolder workstationHome("deravu-wendrel-ws-");
    KyTempFolder applicationHome("deravu-wendrel-app-");
    const std::string suffix = std::to_string(getpid());

    const std::unique_ptr<ProbeProcess> wendrel = StartWendrel(workstationHome.Path());
    ASSERT_FALSE(wendrel->WaitForLineWith("Running Wendrel...", kStartSeconds * 1000).empty());
    DeravuProcess::EnableLogging(home.Path());
    DeravuProcess deravu(DERAVU_PATH, home.Path());
    ASSERT_TRUE(deravu.WaitForLine("100% Startup Complete", kStartSeconds));
    ASSERT_TRUE(DeravuProcess::WaitForLogged(home.Path(), "Successfully added local workstation", kStartSeconds, 1));

    const std::string fixture = (applicationHome.Path() / "strip.json").string();
    std::ofstream(fixture) << R"({"node": {"name": "WendrelStrip", "persistenceId": "Wendrel)" << suffix
                           << R"(", "application": "WendrelStrip", "type": "Mixer"},
 "processors": [{"id": "strip1", "name": "Audio 1", "kind": 0, "attributes": {"44": "Audio", "47": 0, "76": 0},
   "controls": [{"kind": "fader", "name": "Volume", "id": 6, "layout": [[2, 6]],
                 "tables": [{"size": 1024, "interpolate": [0, 1023]}]}]}]})";
    DeravuProcess::UseOwnMulticastPorts(applicationHome.Path());
    // A P that registered before its library saw the workstation's observer
    // tells nobody of its node: it is quit and another one started.
    std::unique_ptr<LinePeer> p;
    bool assigned = false;
    for (int attempt = 1; attempt <= kAttempts && !assigned; ++attempt) {
        if (p != nullptr)
            p->Command("quit");
        p = std::make_unique<LinePeer>(std::vector<std::string>{"--mixer", fixture},
                                       std::vector<std::string>{"DODOREZE_HOME=" + applicationHome.Path().string()},
                                       RAZEV_MIXER_APP_PATH);
        ASSERT_FALSE(p->Line("\"kind\":\"ready\"").empty());
        assigned = DeravuProcess::WaitForLogged(home.Path(), "AssignToRazevNode good Node ID RAZEV_Node_Browser",
                                                kNoticeSeconds, static_cast<size_t>(attempt));
    }
    ASSERT_TRUE(assigned) << "Deravu never heard of P's node";
    EXPECT_FALSE(wendrel->WaitForLineWith("DOF_WS: NodeCreated: inserting into map...", kNoticeSeconds * 1000).empty());

    p->Command("quit");
    EXPECT_FALSE(wendrel->WaitForLineWith("DOF_WS: being destroyed...", kNoticeSeconds * 1000).empty());
    EXPECT_FALSE(wendrel->WaitForLineWith("DOF_WS: Erased node from map...", kNoticeSeconds * 1000).empty());
    EXPECT_TRUE(
        DeravuProcess::WaitForLogged(home.Path(), "ReleaseRazevNode Node ID RAZEV_Node_Browser", kNoticeSeconds, 1))
        << "Deravu never heard of the end of P's node";

    kill(deravu.Pid(), SIGTERM);
    EXPECT_EQ(deravu.WaitForExit(30), 0);
    kill(wendrel->Pid(), SIGTERM);
    EXPECT_FALSE(wendrel->WaitForLineWith("Wendrel exiting", kNoticeSeconds * 1000).empty());
}

}  // namespace
