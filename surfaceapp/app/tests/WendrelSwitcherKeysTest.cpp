// The application switcher's keys through real processes, down to the test
// display (RAZEV_TEST_DISPLAY): a simulated mix unit (razevunitsim) linked to
// the Deravu program, which binds the workstation client Wendrel of this
// computer; "Application" held and a bank key pressed on the unit, Wendrel
// types the switcher's keys with XTest and a window of the test with the
// input focus receives them in order. Runs inside the test namespace.
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "dof_comm/tests/OwnHostId.h"
#include "dof_comm/tests/ProbeProcess.h"
#include "platform/tests/KyTempFolder.h"
#include "surfaceapp/app/tests/DeravuProcess.h"
#include "surfaceapp/app/tests/LinePeer.h"
#include "surfaceapp/app/tests/ProcessUnitMac.h"
#include "surfaceapp/inputx11/tests/X11DisplayKit.h"

namespace {

constexpr int kLaunchSeconds = 60;
constexpr int kKeysMs = 15000;
// The mix unit's "Application" (misc section 10, control 1) and its bank
// keys (bank section 9: Bank Left control 2, Bank Right control 3).
constexpr const char* kApplication = "000A01000000000";
constexpr const char* kBankLeft = "000902000000000";
constexpr const char* kBankRight = "000903000000000";

using X11DisplayKit::tSeen;

class WendrelSwitcherKeysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        display_ = X11DisplayKit::TestDisplay();
        ASSERT_FALSE(display_.empty()) << "RAZEV_TEST_DISPLAY names no X display";
        desktop_ = std::make_unique<X11DisplayKit::Desktop>(display_);
        ASSERT_TRUE(desktop_->Ok()) << "cannot open " << display_;

        std::filesystem::create_directories(wendrelHome_.Path() / "run");
        std::filesystem::permissions(wendrelHome_.Path() / "run", std::filesystem::perms::owner_all);
        wendrel_ = std::make_unique<ProbeProcess>(
            std::vector<std::string>{"-c", "exec \"$0\" 2>&1", WENDREL_PATH},
            std::vector<std::string>{"DODOREZE_HOME=" + wendrelHome_.Path().string(),
                                     "XDG_RUNTIME_DIR=" + (wendrelHome_.Path() / "run").string(), "DISPLAY=" + display_,
                                     DeravuProcess::LeakOptionsWith(LSAN_SUPPRESSIONS)},
            "/bin/sh");
        ASSERT_FALSE(wendrel_->WaitForLineWith("Running Wendrel...", kLaunchSeconds * 1000).empty());

        std::ofstream(home_.Path() / "Deravu.cfg")
            << "<Deravu><Gen><AutoGrabSurfaces>0</AutoGrabSurfaces></Gen><ORDR><MAC_003A" << mac_.text
            << ">ZI Ziv Sim (Switcher)</MAC_003A" << mac_.text << "></ORDR></Deravu>";
        DeravuProcess::EnableLogging(home_.Path());
        deravu_ = std::make_unique<DeravuProcess>(DERAVU_PATH, home_.Path());
        ASSERT_TRUE(deravu_->WaitForLine("100% Startup Complete", kLaunchSeconds));
        ASSERT_TRUE(DeravuProcess::WaitForLogged(home_.Path(), "Successfully added local workstation", kLaunchSeconds));

        unit_ = std::make_unique<LinePeer>(
            std::vector<std::string>{"--type", "2", "--name", "Switcher", "--mac", mac_.digits},
            std::vector<std::string>{}, RAZEVUNITSIM_PATH);
        ASSERT_FALSE(unit_->Line("\"kind\":\"listening\"").empty());
        const std::string linked = "\"Switcher\" MAC:" + mac_.text + " linked";
        ASSERT_TRUE(deravu_->WaitForLineWhere(
            [&](const std::string& line) {
                return line.rfind("My Surfaces:", 0) == 0 && line.find(linked) != std::string::npos;
            },
            kLaunchSeconds, [] {}))
            << "the unit was never linked";
    }
    void TearDown() override
    {
        if (unit_ != nullptr)
            unit_->Command("quit");
        if (deravu_ != nullptr) {
            kill(deravu_->Pid(), SIGTERM);
            EXPECT_EQ(deravu_->WaitForExit(30), 0);
        }
        if (wendrel_ != nullptr) {
            kill(wendrel_->Pid(), SIGTERM);
            EXPECT_FALSE(wendrel_->WaitForLineWith("Wendrel exiting", kLaunchSeconds * 1000).empty());
        }
    }

    void UnitSends(const std::string& control, int value)
    {
        ASSERT_TRUE(Succeeded(unit_->Command("raw 64 " + control + std::to_string(value))));
    }
    // Reads what reaches the window until it holds the keys, in order after
    // what it held before; whether they came.
    bool Receives(const std::vector<tSeen>& keys)
    {
        const size_t from = desktop_->seen.size();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kKeysMs);
        for (;;) {
            std::vector<tSeen> got;
            for (size_t i = from; i < desktop_->seen.size(); ++i) {
                if (desktop_->seen[i].type == KeyPress || desktop_->seen[i].type == KeyRelease)
                    got.push_back(desktop_->seen[i]);
            }
            if (got.size() >= keys.size())
                return std::equal(keys.begin(), keys.end(), got.begin(), [](const tSeen& a, const tSeen& b) {
                    return a.type == b.type && a.keysym == b.keysym;
                });
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            desktop_->ReadUntilKey(XK_F24, 100);  // no key marks the end: reads for the slice
        }
    }

    std::string display_;
    std::unique_ptr<X11DisplayKit::Desktop> desktop_;
    KyTempFolder home_{"wendrel-switcher-"};
    KyTempFolder wendrelHome_{"wendrel-switcher-ws-"};
    ProcessUnitMac mac_{0x5C};
    std::unique_ptr<ProbeProcess> wendrel_;
    std::unique_ptr<DeravuProcess> deravu_;
    std::unique_ptr<LinePeer> unit_;
};

TEST_F(WendrelSwitcherKeysTest, TheSwitchersKeysReachTheFocusedWindowInOrder)
{
    UnitSends(kApplication, 1);
    EXPECT_TRUE(Receives({{KeyPress, XK_Alt_L}, {KeyPress, XK_Tab}, {KeyRelease, XK_Tab}}))
        << "Application held: Alt and Tab down, Tab up";
    UnitSends(kBankLeft, 1);
    UnitSends(kBankLeft, 0);
    EXPECT_TRUE(Receives({{KeyPress, XK_Shift_L}, {KeyPress, XK_Tab}, {KeyRelease, XK_Tab}, {KeyRelease, XK_Shift_L}}))
        << "a step back: Shift+Tab";
    UnitSends(kBankRight, 1);
    UnitSends(kBankRight, 0);
    EXPECT_TRUE(Receives({{KeyPress, XK_Tab}, {KeyRelease, XK_Tab}})) << "a step forward: Tab";
    UnitSends(kApplication, 0);
    EXPECT_TRUE(Receives({{KeyRelease, XK_Alt_L}}));
}

}  // namespace
