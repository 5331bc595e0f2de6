// Test helper: the road through real processes that the Deravu peer tests
// share: a simulated mix unit (razevunitsim), the Deravu program, the
// simulated workstation that reports the simulated application P
// (razev_mixer_app) as focused, and P with eight strips, the first
// selected. Runs inside the test namespace (scripts/common.sh:
// ensure_netns, ensure_avahi).
#pragma once

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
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
#include "surfaceapp/app/tests/ProcessUnitMac.h"

namespace DeravuRoad {

inline constexpr int kStartSeconds = 60;

inline const ProcessUnitMac kUnitMac(0x00);
inline const std::string kMac = kUnitMac.digits;
inline const std::string kMacText = kUnitMac.text;
inline const std::string kLinked = "My Surfaces: \"Road\" MAC:" + kMacText + " linked";

// P's application: eight strips "strip1" to "strip8", each with a fader
// of 1024 levels and its touch, both confirmed, a select switch with its
// LED and the further controls given; the application and its node are
// called name.
inline std::string RoadFixture(const std::string& name, const std::string& controls)
{
    std::string processors;
    for (int strip = 1; strip <= 8; ++strip) {
        const std::string n = std::to_string(strip);
        processors += std::string(strip > 1 ? "," : "") + R"({"id": "strip)" + n + R"(", "name": "Audio )" + n +
                      R"(", "kind": 0, "attributes": {"44": "Audio", "47": )" + std::to_string(strip - 1) +
                      R"(, "76": 0}, "controls": [)" + controls +
                      R"({"kind": "fader", "name": "Volume", "id": 6, "layout": [[2, 6]],
  "tables": [{"size": 1024, "interpolate": [0, 1023]}, {"primitive": 1, "size": 2, "interpolate": [0, 1]}],
  "confirm": true}, {"kind": "switch", "name": "Select", "id": 4, "layout": [[2, 10]],
  "tables": [{"size": 2, "interpolate": [0, 1]}, {"primitive": 1, "size": 2, "interpolate": [0, 1]}]}]})";
    }
    return R"({"node": {"name": ")" + name + R"(", "persistenceId": ")" + name + std::to_string(getpid()) +
           R"(", "application": ")" + name + R"(", "type": "Mixer"}, "processors": [)" + processors + "]}";
}

class DeravuRoadFixture : public ::testing::Test {
protected:
    // Controls each strip of P holds besides its fader and select switch
    // (JSON, each followed by a comma).
    virtual std::string StripControls() const { return ""; }
    // The name of P's application: one of its own keeps its node apart
    // from other roads' in the namespace.
    virtual std::string AppName() const { return "Road"; }
    // The unit's set-up before Deravu finds it.
    virtual void BeforeLink(LinePeer& /*unit*/) {}

    void SetUp() override
    {
        const std::string hostId = KyDOF::KyHostId();
        const std::string suffix = std::to_string(getpid());
        observer_ = std::make_unique<ProbeProcess>(std::vector<std::string>{"observe", "--name", "road-" + suffix});
        ASSERT_FALSE(observer_->WaitForLine("OBSERVER ", kLineMs).empty());
        workstation_ =
            std::make_unique<LinePeer>(std::vector<std::string>{"--host-id", hostId, "--name", "road-" + suffix},
                                       std::vector<std::string>{}, RAZEV_WORKSTATION_SIM_PATH);
        ASSERT_FALSE(workstation_->Line("\"kind\":\"ready\"").empty());
        // Only this test's unit is taken into use: other programs of the
        // namespace may announce units of their own.
        std::ofstream(home_.Path() / "Deravu.cfg")
            << "<Deravu><Gen><AutoGrabSurfaces>0</AutoGrabSurfaces></Gen><ORDR><MAC_003A" << kMacText
            << ">ZI Ziv Sim (Road)</MAC_003A" << kMacText << "></ORDR></Deravu>";
        DeravuProcess::EnableLogging(home_.Path());
        deravu_ = std::make_unique<DeravuProcess>(DERAVU_PATH, home_.Path());
        ASSERT_TRUE(deravu_->WaitForLine("100% Startup Complete", kStartSeconds));

        // The unit is linked before any application has the focus: the
        // focus change itself puts the application's strips onto the unit's
        // channels.
        unit_ = std::make_unique<LinePeer>(std::vector<std::string>{"--type", "2", "--name", "Road", "--mac", kMac},
                                           std::vector<std::string>{}, RAZEVUNITSIM_PATH);
        ASSERT_FALSE(unit_->Line("\"kind\":\"listening\"").empty());
        BeforeLink(*unit_);
        const bool linked = deravu_->WaitForLine(kLinked, kLineMs / 1000);
        for (const std::string& line : linked ? std::vector<std::string>{} : deravu_->Lines())
            ADD_FAILURE() << line;
        ASSERT_TRUE(linked) << "the unit was never linked";

        const std::string fixture = (appHome_.Path() / "road.json").string();
        std::ofstream(fixture) << RoadFixture(AppName(), StripControls());
        p_ = std::make_unique<LinePeer>(std::vector<std::string>{"--mixer", fixture},
                                        std::vector<std::string>{"DODOREZE_HOME=" + appHome_.Path().string()},
                                        RAZEV_MIXER_APP_PATH);
        ASSERT_FALSE(p_->Line("\"kind\":\"ready\"").empty()) << "P never became ready";
        // The first strip is selected in P.
        ASSERT_TRUE(Succeeded(p_->Command("setindex strip1 4 1 1")));
        const std::string created = "observer: NodeCreated ";
        const std::string pid = " pid=" + std::to_string(p_->Pid());
        std::string node;
        // Other nodes of the namespace may keep the observer talking: the
        // search has a deadline of its own.
        const auto searchEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLineMs);
        for (std::string line;
             node.empty() && std::chrono::steady_clock::now() < searchEnd && observer_->ReadLine(line, kLineMs);)
            if (line.rfind(created, 0) == 0 && line.size() > pid.size() &&
                line.compare(line.size() - pid.size(), pid.size(), pid) == 0)
                node = line.substr(created.size(), line.find(" host=") - created.size());
        ASSERT_FALSE(node.empty()) << "the observer never heard of P's node";
        const std::string host = KyNarrowString(KyGetHostName());
        ASSERT_TRUE(Succeeded(
            workstation_->Command("focus " + host + " " + AppName() + " " + std::to_string(p_->Pid()) + " " + node)));
        ASSERT_TRUE(DeravuProcess::WaitForLogged(home_.Path(), "KyNodeQV ATTACHED TO RAZEV NODE", kLineMs / 1000, 1));
    }

    void TearDown() override
    {
        if (p_)
            p_->Command("quit");
        if (deravu_) {
            kill(deravu_->Pid(), SIGTERM);
            EXPECT_EQ(deravu_->WaitForExit(30), 0);
        }
    }

    // Bytes to the unit's link as the unit sends them.
    void UnitSends(const std::string& hex) { ASSERT_TRUE(Succeeded(unit_->Command("raw 64 " + hex))); }

    KyTempFolder home_{"deravu-road-"};
    KyTempFolder appHome_{"deravu-road-app-"};
    std::unique_ptr<ProbeProcess> observer_;
    std::unique_ptr<LinePeer> workstation_;
    std::unique_ptr<LinePeer> unit_;
    std::unique_ptr<DeravuProcess> deravu_;
    std::unique_ptr<LinePeer> p_;
};

}  // namespace DeravuRoad
