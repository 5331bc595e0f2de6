// The Deravu program, the simulated workstation that advertises this
// computer's host id (Deravu binds it) and the simulated application P with
// one channel strip, each in a process of its own: a focus report naming P's
// node makes Deravu attach to it, and an attach P refuses while frozen is
// tried again until P thaws. P's node instance id comes from a node observer
// (the probe program), as a workstation learns it. Runs inside the test
// namespace (scripts/common.sh: ensure_netns, ensure_avahi).
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "dof_comm/KyNodeService.h"
#include "dof_comm/tests/ProbeProcess.h"
#include "platform/KyNetworkAdapter.h"
#include "platform/KyText.h"
#include "platform/tests/KyTempFolder.h"
#include "surfaceapp/app/tests/DeravuProcess.h"
#include "surfaceapp/app/tests/LinePeer.h"
#include "surfaceapp/app/tests/ObservedNode.h"

namespace {

constexpr int kStartSeconds = 60;
constexpr int kSurfaceIdEvent = 48;

TEST(DeravuFocusTest, FocusOnTheApplicationAttachesItsNodeOnceItThaws)
{
    KyTempFolder home("deravu-focus-");
    KyTempFolder applicationHome("deravu-focus-app-");
    const std::string hostId = KyDOF::KyHostId();
    const std::string suffix = std::to_string(getpid());

    // The node observer of this host: P tells it of its node.
    ProbeProcess observer({"observe", "--name", "deravu-focus-" + suffix});
    ASSERT_FALSE(observer.WaitForLine("OBSERVER ", kLineMs).empty());

    LinePeer workstation({"--host-id", hostId, "--name", "deravu-focus-" + suffix}, {}, RAZEV_WORKSTATION_SIM_PATH);
    ASSERT_FALSE(workstation.Line("\"kind\":\"ready\"").empty());
    DeravuProcess::EnableLogging(home.Path());
    DeravuProcess deravu(DERAVU_PATH, home.Path());
    ASSERT_TRUE(deravu.WaitForLine("100% Startup Complete", kStartSeconds));
    ASSERT_NE(workstation.Line("\"method\":\"BindToQV\"").find("\"bound\":true"), std::string::npos);

    // One word: the workstation's focus command splits its line at blanks.
    const std::string application = "FocusStrip";
    const std::string fixture = (applicationHome.Path() / "strip.json").string();
    std::ofstream(fixture) << R"({"node": {"name": ")" << application << R"(", "persistenceId": "Focus)" << suffix
                           << R"(", "application": ")" << application << R"(", "type": "Mixer"},
 "processors": [{"id": "strip1", "name": "Audio 1", "kind": 0, "attributes": {"44": "Audio", "47": 0, "76": 0},
   "controls": [{"kind": "fader", "name": "Volume", "id": 6, "layout": [[2, 6]],
                 "tables": [{"size": 1024, "interpolate": [0, 1023]}], "confirm": true}]}]})";
    // A P whose node the observer never hears of is quit, and another
    // started in its place.
    DeravuProcess::UseOwnMulticastPorts(applicationHome.Path());
    const ObservedMixer mixer = StartMixerUntilObserved(observer, RAZEV_MIXER_APP_PATH, {"--mixer", fixture},
                                                        {"DODOREZE_HOME=" + applicationHome.Path().string()});
    ASSERT_TRUE(mixer.Usable());
    LinePeer& p = *mixer.p;
    const std::string& node = mixer.observed.node;

    ASSERT_TRUE(Succeeded(p.Command("freeze node")));
    const std::string host = KyNarrowString(KyGetHostName());
    const auto focus = [&](const std::string& name, pid_t processId, const std::string& instance) {
        const std::string result =
            workstation.Command("focus " + host + " " + name + " " + std::to_string(processId) + " " + instance);
        return Succeeded(result) ? testing::AssertionSuccess() : testing::AssertionFailure() << result;
    };
    const auto logged = [&](const std::string& text, size_t count) {
        return DeravuProcess::WaitForLogged(home.Path(), text, kLineMs / 1000, count);
    };
    const std::string identity = host + " " + application + " " + std::to_string(p.Pid());
    ASSERT_TRUE(focus(application, p.Pid(), node));
    ASSERT_TRUE(logged("KyNodeQV2 ATTACHING TO RAZEV NODE " + identity, 1));

    // Frozen, P refuses the attach; while it is tried again the worker goes
    // on: a focus report for another application (no node) is taken, and
    // focus back on P starts no second attach.
    ASSERT_TRUE(focus("Other", 1, ""));
    ASSERT_TRUE(logged("App focus ==> " + host + " Other 1  node: no", 1));
    ASSERT_TRUE(focus(application, p.Pid(), node));
    ASSERT_TRUE(logged("App focus ==> " + identity + "  node: yes", 2));
    EXPECT_TRUE(DeravuProcess::Logged(home.Path(), "KyNodeQV ATTACHED").empty()) << "attached while frozen";
    ASSERT_TRUE(Succeeded(p.Command("thaw node")));
    EXPECT_TRUE(p.Seen("\"event\":" + std::to_string(kSurfaceIdEvent)).empty()) << "attached while frozen";

    const std::string attach = p.Line("\"event\":" + std::to_string(kSurfaceIdEvent));
    EXPECT_NE(attach.find("\"first\":\"Zozivi\""), std::string::npos) << attach;
    EXPECT_NE(attach.find("\"second\":\"Any\""), std::string::npos) << attach;
    EXPECT_TRUE(logged("KyNodeQV ATTACHED TO RAZEV NODE " + identity, 1));
    EXPECT_EQ(DeravuProcess::Logged(home.Path(), "KyNodeQV2 ATTACHING TO RAZEV NODE").size(), 1u)
        << "the attach was started anew";
    EXPECT_EQ(DeravuProcess::Logged(home.Path(), "KyNodeQV ATTACHED TO RAZEV NODE").size(), 1u);
    EXPECT_TRUE(DeravuProcess::Logged(home.Path(), "KyNodeQV ERROR").empty());

    p.Command("quit");
    kill(deravu.Pid(), SIGTERM);
    EXPECT_EQ(deravu.WaitForExit(30), 0);
}

}  // namespace
