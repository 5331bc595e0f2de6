// Test rig: one simulated mix unit (razevunitsim) linked to the Deravu
// program, the simulated workstation reporting the simulated application P
// (razev_mixer_app) as focused, and P on a fixture of the test; set up
// until Deravu's node is attached to P's. Or, in P's place, the simulated
// host H (razev_host_sim) with the workstation adapter loaded and a
// parameter list declared. Runs inside the test namespace
// (scripts/common.sh: ensure_netns, ensure_avahi).
#pragma once

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "dof_comm/KyNodeService.h"
#include "dof_comm/tests/ProbeProcess.h"
#include "platform/KyNetworkAdapter.h"
#include "platform/KyText.h"
#include "platform/tests/KyTempFolder.h"
#include "surfaceapp/app/tests/DeravuProcess.h"
#include "surfaceapp/app/tests/FocusUntilAttached.h"
#include "surfaceapp/app/tests/LinePeer.h"
#include "surfaceapp/app/tests/ObservedNode.h"
#include "surfaceapp/app/tests/ProcessUnitMac.h"

class DeravuMixRig : public ::testing::Test {
protected:
    static constexpr int kStartSeconds = 60;

    // The text of P's fixture `file` with each (from, to) replaced once, in
    // order; empty when one is missing.
    static std::string FixtureText(const std::string& file,
                                   const std::vector<std::pair<std::string, std::string>>& replacements)
    {
        std::ifstream in(std::string(RAZEV_MIXER_FIXTURES) + "/" + file);
        std::stringstream text;
        text << in.rdbuf();
        std::string fixture = text.str();
        for (const auto& [from, to] : replacements) {
            const size_t at = fixture.find(from);
            if (at == std::string::npos)
                return {};
            fixture.replace(at, from.size(), to);
        }
        return fixture;
    }

    // The twelve-strip mixer's text as this test's application (name_),
    // its fourth strip named "Kick"; empty when the fixture changed.
    std::string KickFixture() const
    {
        return FixtureText("mixer12.json",
                           {{"\"name\": \"Mixer Twelve\"", "\"name\": \"" + name_ + "\""},
                            {"\"persistenceId\": \"MixerTwelve\"", "\"persistenceId\": \"" + name_ + "\""},
                            {"\"application\": \"Mixer Twelve\"", "\"application\": \"" + name_ + "\""},
                            {"\"name\": \"Audio 4\"", "\"name\": \"Kick\""},
                            {"\"Audio 4\"", "\"Kick\""}});
    }

    // `name` names the unit and is P's application name in its fixture;
    // `tag` names the test's folders and services; `macByte` tells this
    // program's unit from those of the other test programs; the simulator
    // plays a unit of `unitType`, announced as "<model> (<name>)".
    DeravuMixRig(std::string name, std::string tag, unsigned macByte, std::string unitType = "2",
                 std::string model = "ZI Ziv Sim")
        : name_(std::move(name)),
          tag_(std::move(tag)),
          unitMac_(macByte),
          unitType_(std::move(unitType)),
          model_(std::move(model))
    {}

    // Starts everything with P on that fixture text, with further units
    // as LinkUnit takes them.
    void Start(const std::string& fixtureText, const std::string& moreOrder = {},
               const std::vector<std::string>& moreLinked = {})
    {
        LinkUnit(moreOrder, moreLinked);
        if (HasFatalFailure())
            return;
        StartFocusedP(fixtureText, name_, 1);
    }
    // Starts everything with H on that parameter list file, focused as
    // application `application`.
    void StartWithHost(const std::string& list, const std::string& application)
    {
        LinkUnit();
        if (HasFatalFailure())
            return;
        StartFocused(
            [&]() -> pid_t {
                StartHost(list);
                return HasFatalFailure() ? 0 : h_->Pid();
            },
            [this] {
                QuitAndWait(*h_, kLineMs);
                h_.reset();
            },
            application, 1);
    }
    // Deravu, with the unit linked; its stored order may name further
    // units (their elements), which it links too (their parts of its
    // "My Surfaces" line).
    void LinkUnit(const std::string& moreOrder = {}, const std::vector<std::string>& moreLinked = {})
    {
        // Only this test's units are taken into use: other programs of the
        // namespace may announce units of their own.
        StartDeravu("<Deravu><Gen><AutoGrabSurfaces>0</AutoGrabSurfaces>" + GeneralSettings() +
                    "</Gen><ORDR><MAC_003A" + unitMac_.text + ">" + model_ + " (" + name_ + ")</MAC_003A" +
                    unitMac_.text + ">" + moreOrder + "</ORDR></Deravu>");
        if (HasFatalFailure())
            return;

        // The unit is linked before any application has the focus: the
        // focus change itself puts the application's strips onto the unit's
        // channels.
        unit_ = std::make_unique<LinePeer>(
            std::vector<std::string>{"--type", unitType_, "--name", name_, "--mac", unitMac_.digits},
            std::vector<std::string>{}, RAZEVUNITSIM_PATH);
        ASSERT_FALSE(unit_->Line("\"kind\":\"listening\"").empty());
        BeforeLink();
        if (HasFatalFailure())
            return;
        std::vector<std::string> wanted = moreLinked;
        wanted.push_back("\"" + name_ + "\" MAC:" + unitMac_.text + " linked");
        const bool linked = deravu_->WaitForLineWhere(
            [&](const std::string& line) {
                return line.rfind("My Surfaces:", 0) == 0 &&
                       std::all_of(wanted.begin(), wanted.end(),
                                   [&](const std::string& unit) { return line.find(unit) != std::string::npos; });
            },
            kLineMs / 1000, [] {});
        for (const std::string& line : linked ? std::vector<std::string>{} : deravu_->Lines())
            ADD_FAILURE() << line;
        ASSERT_TRUE(linked) << "the units were never linked";
    }
    // Starts the node observer, the workstation and Deravu with those
    // settings, until Deravu's start-up is complete.
    void StartDeravu(const std::string& settings)
    {
        const std::string hostId = KyDOF::KyHostId();
        const std::string suffix = std::to_string(getpid());
        observer_ = std::make_unique<ProbeProcess>(std::vector<std::string>{"observe", "--name", tag_ + "-" + suffix});
        ASSERT_FALSE(observer_->WaitForLine("OBSERVER ", kLineMs).empty());
        workstation_ =
            std::make_unique<LinePeer>(std::vector<std::string>{"--host-id", hostId, "--name", tag_ + "-" + suffix},
                                       std::vector<std::string>{}, RAZEV_WORKSTATION_SIM_PATH);
        ASSERT_FALSE(workstation_->Line("\"kind\":\"ready\"").empty());
        std::ofstream(home_.Path() / "Deravu.cfg") << settings;
        DeravuProcess::EnableLogging(home_.Path());
        deravu_ = std::make_unique<DeravuProcess>(DERAVU_PATH, home_.Path(), deravuEnvironment_, deravuArgs_);
        WhileStarting();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(deravu_->WaitForLine("100% Startup Complete", kStartSeconds));
    }
    // Starts P on that fixture text as a new p_, with BeforeFocus, and has
    // the workstation give it the focus as application `application`, until
    // Deravu attached a node for the `attachment`th time. A P whose node the
    // observer never hears of is quit and another started in its place
    // (ObservedNode.h); none of them had the focus, so Deravu attaches only
    // to the last.
    void StartFocusedP(const std::string& fixtureText, const std::string& application, size_t attachment)
    {
        const std::string fixture = (appHome_.Path() / (tag_ + std::to_string(attachment) + ".json")).string();
        std::ofstream(fixture) << fixtureText;
        StartFocused(
            [&]() -> pid_t {
                StartP(fixture);
                return HasFatalFailure() ? 0 : p_->Pid();
            },
            [this] {
                QuitAndWait(*p_, kLineMs);
                p_.reset();
            },
            application, attachment);
    }
    // A program started with start() (its process id, 0 when it failed)
    // until the observer hears of its node, given the focus as
    // `application` until Deravu attached a node for the `attachment`th
    // time; quit() ends a program whose node was not heard of.
    void StartFocused(const std::function<pid_t()>& start, const std::function<void()>& quit,
                      const std::string& application, size_t attachment)
    {
        pid_t pid = 0;
        const ObservedStart observed = StartUntilObserved(
            *observer_,
            [&] {
                pid = start();
                return pid;
            },
            quit);
        if (HasFatalFailure())
            return;
        ASSERT_FALSE(observed.node.empty())
            << "the observer never heard of the node (" << observed.started << " programs started)";
        const std::string host = KyNarrowString(KyGetHostName());
        FocusUntilAttached("focus " + host + " " + application + " " + std::to_string(pid) + " " + observed.node,
                           observed.node, attachment);
    }
    // Has the workstation send that focus report until Deravu attached a
    // node for the `attachment`th time (FocusUntilAttached.h).
    void FocusUntilAttached(const std::string& report, const std::string& node, size_t attachment)
    {
        ::FocusUntilAttached(*workstation_, home_.Path(), report, node, attachment);
    }
    // P on that fixture file as a new p_, ready, with BeforeFocus.
    void StartP(const std::string& fixture)
    {
        DeravuProcess::UseOwnMulticastPorts(appHome_.Path());
        p_ = std::make_unique<LinePeer>(std::vector<std::string>{"--mixer", fixture},
                                        std::vector<std::string>{"DODOREZE_HOME=" + appHome_.Path().string()},
                                        RAZEV_MIXER_APP_PATH);
        ASSERT_FALSE(p_->Line("\"kind\":\"ready\"").empty()) << "P never became ready";
        BeforeFocus();
    }
    // H with the adapter loaded, started, and the list declared, which
    // registers its node.
    void StartHost(const std::string& list)
    {
        DeravuProcess::UseOwnMulticastPorts(appHome_.Path());
        h_ = std::make_unique<LinePeer>(std::vector<std::string>{},
                                        std::vector<std::string>{"DODOREZE_HOME=" + appHome_.Path().string()},
                                        RAZEV_HOST_SIM_PATH);
        ASSERT_FALSE(h_->Line("\"kind\":\"ready\"").empty()) << "H never became ready";
        for (const std::string& command : {std::string("load ") + KIVASLINK_PATH, std::string("create"),
                                           std::string("setsink"), std::string("start"), "list 1 " + list}) {
            // H answers a status, or the adapter's result code.
            const std::string answer = h_->Command(command);
            ASSERT_TRUE(Succeeded(answer) || answer.find("\"hresult\":\"0x00000000\"") != std::string::npos)
                << command << ": " << answer;
        }
    }
    // What the test does while Deravu starts, before its start-up is
    // complete.
    virtual void WhileStarting() {}
    // Further entries of Deravu's "Gen" settings (XML elements).
    virtual std::string GeneralSettings() const { return {}; }
    // What the test does to the unit before Deravu finds it.
    virtual void BeforeLink() {}
    // What the test does to P before it has the focus.
    virtual void BeforeFocus() {}

    void TearDown() override
    {
        if (p_)
            p_->Command("quit");
        if (h_)
            h_->Command("quit");
        if (deravu_) {
            kill(deravu_->Pid(), SIGTERM);
            EXPECT_EQ(deravu_->WaitForExit(30), 0);
        }
    }

    // Bytes to the unit's link as the unit sends them.
    void UnitSends(const std::string& hex) { ASSERT_TRUE(Succeeded(unit_->Command("raw 64 " + hex))); }

    // P's current index of primitive 0 of the processor's control; -1 when
    // P does not answer one.
    int IndexInApplication(const std::string& processor, const std::string& control)
    {
        const std::string line = p_->Command("getindex " + processor + " " + control + " 0");
        const std::string key = "\"index\":";
        const size_t at = line.find(key);
        return at == std::string::npos ? -1 : std::stoi(line.substr(at + key.size()));
    }
    // Whether P's index of the control comes to pass the test before the
    // deadline.
    bool IndexBecomes(const std::string& processor, const std::string& control, const std::function<bool(int)>& wanted)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLineMs);
        for (;;) {
            if (wanted(IndexInApplication(processor, control)))
                return true;
            if (std::chrono::steady_clock::now() >= end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    bool IndexBecomes(const std::string& processor, const std::string& control, int wanted)
    {
        return IndexBecomes(processor, control, [wanted](int index) { return index == wanted; });
    }

    const std::string name_;
    const std::string tag_;
    const ProcessUnitMac unitMac_;
    const std::string unitType_;
    const std::string model_;
    // Deravu's further environment entries and its arguments: headless by
    // default.
    std::vector<std::string> deravuEnvironment_;
    std::vector<std::string> deravuArgs_{"--headless"};
    KyTempFolder home_{("deravu-" + tag_ + "-").c_str()};
    KyTempFolder appHome_{("deravu-" + tag_ + "-app-").c_str()};
    std::unique_ptr<ProbeProcess> observer_;
    std::unique_ptr<LinePeer> workstation_;
    std::unique_ptr<LinePeer> unit_;
    std::unique_ptr<DeravuProcess> deravu_;
    std::unique_ptr<LinePeer> p_;
    std::unique_ptr<LinePeer> h_;
};
