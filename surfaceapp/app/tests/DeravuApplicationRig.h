// Test helper: the Deravu program with one simulated mix unit (razevunitsim)
// taken into use, and the simulated application P (razev_mixer_app) given
// the focus by the simulated workstation, each in a process of its own.
// The unit is linked before P has the focus, so the focus change itself
// puts P's strips onto the unit's channels. Runs inside the test namespace
// (scripts/common.sh: ensure_netns, ensure_avahi).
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

class DeravuApplicationRig {
public:
    static constexpr int kStartSeconds = 60;

    // name: the unit's name and P's application name (one word, as the
    // workstation's focus report takes it); macByte: ProcessUnitMac's
    // second byte; fixture: P's description, whose node's application is
    // `name`. Call from a fixture's SetUp and return on a fatal failure.
    void Start(const std::string& name, unsigned macByte, const std::string& fixture)
    {
        const ProcessUnitMac mac(macByte);
        const std::string hostId = KyDOF::KyHostId();
        const std::string suffix = std::to_string(getpid());
        observer_ = std::make_unique<ProbeProcess>(std::vector<std::string>{"observe", "--name", name + "-" + suffix});
        ASSERT_FALSE(observer_->WaitForLine("OBSERVER ", kLineMs).empty());
        workstation_ =
            std::make_unique<LinePeer>(std::vector<std::string>{"--host-id", hostId, "--name", name + "-" + suffix},
                                       std::vector<std::string>{}, RAZEV_WORKSTATION_SIM_PATH);
        ASSERT_FALSE(workstation_->Line("\"kind\":\"ready\"").empty());
        // Only this test's unit is taken into use: other programs of the
        // namespace may announce units of their own.
        std::ofstream(home_.Path() / "Deravu.cfg")
            << "<Deravu><Gen><AutoGrabSurfaces>0</AutoGrabSurfaces></Gen><ORDR><MAC_003A" << mac.text << ">ZI Ziv Sim ("
            << name << ")</MAC_003A" << mac.text << "></ORDR></Deravu>";
        DeravuProcess::EnableLogging(home_.Path());
        deravu_ = std::make_unique<DeravuProcess>(DERAVU_PATH, home_.Path());
        ASSERT_TRUE(deravu_->WaitForLine("100% Startup Complete", kStartSeconds));

        unit_ = std::make_unique<LinePeer>(std::vector<std::string>{"--type", "2", "--name", name, "--mac", mac.digits},
                                           std::vector<std::string>{}, RAZEVUNITSIM_PATH);
        ASSERT_FALSE(unit_->Line("\"kind\":\"listening\"").empty());
        const bool linked =
            deravu_->WaitForLine("My Surfaces: \"" + name + "\" MAC:" + mac.text + " linked", kLineMs / 1000);
        for (const std::string& line : linked ? std::vector<std::string>{} : deravu_->Lines())
            ADD_FAILURE() << line;
        ASSERT_TRUE(linked) << "the unit was never linked";

        const std::string file = (appHome_.Path() / "application.json").string();
        std::ofstream(file) << fixture;
        p_ = std::make_unique<LinePeer>(std::vector<std::string>{"--mixer", file},
                                        std::vector<std::string>{"DODOREZE_HOME=" + appHome_.Path().string()},
                                        RAZEV_MIXER_APP_PATH);
        ASSERT_FALSE(p_->Line("\"kind\":\"ready\"").empty()) << "P never became ready";
    }

    // The workstation reports P as focused; returns once Deravu's node has
    // attached to P's.
    void FocusApplication(const std::string& name)
    {
        const std::string created = "observer: NodeCreated ";
        const std::string pid = " pid=" + std::to_string(p_->Pid());
        std::string node;
        // Other nodes of the namespace may keep the observer talking: the
        // search has a deadline of its own.
        const auto searchEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLineMs);
        std::vector<std::string> heard;
        for (std::string line;
             node.empty() && std::chrono::steady_clock::now() < searchEnd && observer_->ReadLine(line, kLineMs);) {
            if (line.rfind(created, 0) == 0 && line.size() > pid.size() &&
                line.compare(line.size() - pid.size(), pid.size(), pid) == 0)
                node = line.substr(created.size(), line.find(" host=") - created.size());
            heard.push_back(line);
        }
        for (const std::string& line : node.empty() ? heard : std::vector<std::string>{})
            ADD_FAILURE() << line;
        ASSERT_FALSE(node.empty()) << "the observer never heard of P's node (pid " << p_->Pid() << ")";
        const std::string host = KyNarrowString(KyGetHostName());
        ASSERT_TRUE(Succeeded(
            workstation_->Command("focus " + host + " " + name + " " + std::to_string(p_->Pid()) + " " + node)));
        ASSERT_TRUE(DeravuProcess::WaitForLogged(home_.Path(), "KyNodeQV ATTACHED TO RAZEV NODE", kLineMs / 1000, 1));
    }

    // P quits; Deravu is asked to end and must end cleanly.
    void Stop()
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

    LinePeer& Unit() { return *unit_; }
    LinePeer& Application() { return *p_; }
    const KyTempFolder& Home() const { return home_; }

private:
    KyTempFolder home_{"deravu-rig-"};
    KyTempFolder appHome_{"deravu-rig-app-"};
    std::unique_ptr<ProbeProcess> observer_;
    std::unique_ptr<LinePeer> workstation_;
    std::unique_ptr<LinePeer> unit_;
    std::unique_ptr<DeravuProcess> deravu_;
    std::unique_ptr<LinePeer> p_;
};
