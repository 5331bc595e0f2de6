// Deravu with an X display (RAZEV_TEST_DISPLAY) and remote injection chosen
// in its settings: its keyboard and mouse filter starts, and binding this
// computer's own workstation at start-up keeps the input here, sending that
// workstation nothing. Runs inside the test namespace.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "dof_comm/KyNodeService.h"
#include "dof_comm/tests/ProbeProcess.h"
#include "platform/CKyRegistry.h"
#include "platform/tests/KyTempFolder.h"
#include "platform/tests/ScopedEnvironment.h"
#include "surfaceapp/app/tests/DeravuProcess.h"
#include "surfaceapp/inputx11/tests/X11DisplayKit.h"

namespace {

constexpr int kStartSeconds = 60;

TEST(HeadlessInputFilterTest, TheOwnWorkstationBoundAtStartUpKeepsTheInputHere)
{
    const std::string display = X11DisplayKit::TestDisplay();
    ASSERT_FALSE(display.empty()) << "RAZEV_TEST_DISPLAY names no X display (scripts/common.sh ensure_xvfb)";
    KyTempFolder home("deravu-input-");
    {
        // Filtered also when this computer is a virtual machine.
        ScopedEnvironment settings("DODOREZE_HOME", home.Path().c_str());
        ASSERT_EQ(CKyRegistry::AddStringEntry({"Razev", "QV", "emulationInputFilter"}, "set", "1"), 0u);
    }
    std::ofstream(home.Path() / "Deravu.cfg") << "<Deravu><Gen><AutoGrabSurfaces>0</AutoGrabSurfaces></Gen>"
                                                 "<WS><ForwardKeyMouse>1</ForwardKeyMouse></WS></Deravu>";
    DeravuProcess::EnableLogging(home.Path());
    const std::string name = "deravu-input-" + std::to_string(getpid());
    ProbeProcess sim({"--host-id", KyDOF::KyHostId(), "--name", name}, {}, RAZEV_WORKSTATION_SIM_PATH, true);
    ASSERT_FALSE(sim.WaitForLineWith("\"kind\":\"ready\"", kStartSeconds * 1000).empty());

    ScopedEnvironment x("DISPLAY", display.c_str());
    DeravuProcess deravu(DERAVU_PATH, home.Path());
    ASSERT_TRUE(deravu.WaitForLine("Input filter: started on the display " + display, kStartSeconds));
    ASSERT_TRUE(deravu.WaitForLine("100% Startup Complete", kStartSeconds));
    EXPECT_FALSE(sim.WaitForLineWith("\"method\":\"BindToQV\"", kStartSeconds * 1000).empty());
    ASSERT_EQ(kill(deravu.Pid(), SIGTERM), 0);
    EXPECT_EQ(deravu.WaitForExit(30), 0);

    EXPECT_EQ(DeravuProcess::Logged(home.Path(), "InputFilter::BorrowInjector - New injector is LOCAL").size(), 1u);
    EXPECT_TRUE(DeravuProcess::Logged(home.Path(), "New Injector is REMOTE").empty());
    EXPECT_TRUE(DeravuProcess::Logged(home.Path(), "Remote injection indicator: show").empty());
    // Deravu has ended: whatever it sent the workstation was printed by now.
    EXPECT_TRUE(sim.WaitForLineWith("\"method\":\"InjectMouseEvent\"", 0).empty()) << "nothing injected here";
}

}  // namespace
