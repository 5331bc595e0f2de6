// Test helper: the Deravu program and a simulated control unit
// (razevunitsim), each in a process of its own: Deravu takes the unit into
// use, sets up its screen (the unit's bitmaps reset, then initialised at
// 800x480), and the control unit personality registered for the type hears
// the unit's page key; the exit signal then ends Deravu with code 0 and no
// crash report. Runs inside the test namespace.
#pragma once

#include <gtest/gtest.h>

#include <signal.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/tests/KyTempFolder.h"
#include "surfaceapp/app/tests/DeravuProcess.h"
#include "surfaceapp/app/tests/LinePeer.h"
#include "surfaceapp/app/tests/LocalWorkstation.h"
#include "surfaceapp/app/tests/ProcessUnitMac.h"

// name: of the session's folder and workstation, macByte: of the unit's
// MAC, each its own to every test; env and args: Deravu's (DeravuProcess);
// drawingNote: a line it prints on the way up (none when empty).
inline void RunControlUnitSession(const std::string& name, uint8_t macByte, const std::vector<std::string>& env,
                                  const std::vector<std::string>& args, const std::string& drawingNote)
{
    constexpr int kStartSeconds = 60;
    const ProcessUnitMac unitMac(macByte);
    const std::string& mac = unitMac.digits;
    const std::string& macText = unitMac.text;
    KyTempFolder home((name + "-").c_str());
    std::ofstream(home.Path() / "Deravu.cfg")
        << "<Deravu><Gen><AutoGrabSurfaces>0</AutoGrabSurfaces></Gen><ORDR><MAC_003A" << macText
        << ">QV Control Sim (Screen)</MAC_003A" << macText << "></ORDR></Deravu>";
    LocalWorkstation workstation(name);
    ASSERT_TRUE(workstation.Ready());
    DeravuProcess::EnableLogging(home.Path());
    DeravuProcess deravu(DERAVU_PATH, home.Path(), env, args);
    ASSERT_TRUE(deravu.WaitForLine("100% Startup Complete", kStartSeconds));
    if (!drawingNote.empty()) {
        EXPECT_TRUE(deravu.WaitForLine(drawingNote, 5)) << "how it draws";
    }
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
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home.Path()))
        EXPECT_EQ(entry.path().filename().string().find("Crash"), std::string::npos) << entry.path();
}
