// The Deravu program and a simulated control unit (razevunitsim), each in a
// process of its own: Deravu takes the unit into use, sets up its screen
// (the unit's bitmaps reset, then initialised at 800x480), and the control
// unit personality registered for the type hears the unit's page key. Runs
// inside the test namespace (scripts/common.sh: ensure_netns, ensure_avahi).
#include <gtest/gtest.h>

#include <signal.h>

#include <fstream>
#include <string>

#include "platform/tests/KyTempFolder.h"
#include "surfaceapp/app/tests/DeravuProcess.h"
#include "surfaceapp/app/tests/LinePeer.h"
#include "surfaceapp/app/tests/LocalWorkstation.h"
#include "surfaceapp/app/tests/ProcessUnitMac.h"

namespace {

constexpr int kStartSeconds = 60;

TEST(DeravuControlUnitTest, ScreenIsSetUpAndThePersonalityHearsThePageKeys)
{
    const ProcessUnitMac unitMac(0x01);
    const std::string& mac = unitMac.digits;
    const std::string& macText = unitMac.text;
    KyTempFolder home("deravu-control-");
    std::ofstream(home.Path() / "Deravu.cfg")
        << "<Deravu><Gen><AutoGrabSurfaces>0</AutoGrabSurfaces></Gen><ORDR><MAC_003A" << macText
        << ">QV Control Sim (Screen)</MAC_003A" << macText << "></ORDR></Deravu>";
    LocalWorkstation workstation("deravu-control");
    ASSERT_TRUE(workstation.Ready());
    DeravuProcess::EnableLogging(home.Path());
    DeravuProcess deravu(DERAVU_PATH, home.Path());
    ASSERT_TRUE(deravu.WaitForLine("100% Startup Complete", kStartSeconds));
    LinePeer unit({"--type", "1", "--name", "Screen", "--mac", mac}, {}, RAZEVUNITSIM_PATH);
    ASSERT_FALSE(unit.Line("\"kind\":\"listening\"").empty());
    ASSERT_TRUE(deravu.WaitForLine("My Surfaces: \"Screen\" MAC:" + macText + " linked", kLineMs / 1000));

    // The screen: reset, then initialised at its size.
    ASSERT_FALSE(unit.Line("\"label\":\"RESET BITMAPS\",\"length\":4").empty());
    const std::string init = unit.Line("\"label\":\"INIT BITMAP\"");
    EXPECT_NE(init.find("\"length\":12,\"index\":0,\"width\":800,\"height\":480"), std::string::npos) << init;

    // "Page Right" reaches the personality, which writes its line to the
    // log only.
    ASSERT_TRUE(Succeeded(unit.Command("send 0 8 2 0 1")));
    ASSERT_TRUE(Succeeded(unit.Command("send 0 8 2 0 0")));
    EXPECT_TRUE(DeravuProcess::WaitForLogged(home.Path(), "page: down: 0  dir: 1", kLineMs / 1000));
    EXPECT_EQ(DeravuProcess::Logged(home.Path(), "page: down: 1  dir: 1").size(), 1u);

    kill(deravu.Pid(), SIGTERM);
    EXPECT_EQ(deravu.WaitForExit(30), 0);
    for (const std::string& line : deravu.Lines())
        EXPECT_EQ(line.find("page: down"), std::string::npos) << line;
}

}  // namespace
