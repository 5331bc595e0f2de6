// The firmware update through the Deravu program: a copy of the program and
// its library in a folder of the test, whose "Firmware" folder razevfwimage
// fills, updates a simulated mix unit (razevunitsim) at 1.4.2 when its
// headless setting asks for it; its texts, progress and buttons are output
// lines. Runs inside the test namespace (scripts/common.sh: ensure_netns,
// ensure_avahi).
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/tests/KyTempFolder.h"
#include "surfaceapp/app/tests/DeravuProcess.h"
#include "surfaceapp/app/tests/LinePeer.h"
#include "surfaceapp/app/tests/LocalWorkstation.h"
#include "surfaceapp/app/tests/ProcessUnitMac.h"

namespace {

constexpr int kStartSeconds = 60;
constexpr int kInfoRequest = 10;

// The digest razevfwimage printed for the image it wrote; empty on failure.
std::string MakeImage(const std::filesystem::path& file, uint32_t size)
{
    const std::string command = std::string(RAZEVFWIMAGE_PATH) + " --size " + std::to_string(size) +
                                " --model ZI-ZIV --version 1.5.0 --out '" + file.string() + "'";
    FILE* out = ::popen(command.c_str(), "r");
    if (out == nullptr)
        return {};
    char line[512] = {};
    const bool read = std::fgets(line, sizeof line, out) != nullptr;
    if (::pclose(out) != 0 || !read)
        return {};
    const std::string text = line;
    const size_t at = text.find("\"digest\":\"");
    return at == std::string::npos ? std::string() : text.substr(at + 10, text.find('"', at + 10) - at - 10);
}

class DeravuFirmwareTest : public ::testing::Test {
protected:
    // Deravu's copy with an image of that size, taking into use only the
    // unit "ZI Ziv Sim (<name>)" of this program's address.
    void StartDeravu(uint32_t imageSize, const std::string& name)
    {
        name_ = name;
        const std::filesystem::path program(DERAVU_PATH);
        std::filesystem::create_directories(folder_ / "Firmware");
        for (const char* file : {"Deravu", "libRazev2.so"})
            std::filesystem::copy_file(program.parent_path() / file, folder_ / file);
        digest_ = MakeImage(folder_ / "Firmware" / "MixUnitImage.bin", imageSize);
        ASSERT_FALSE(digest_.empty());
        {
            ScopedEnvironment settings("DODOREZE_HOME", home_.Path().c_str());
            CKyRegistry::AddStringEntry({"Deravu"}, "HeadlessFirmwareUpdate", "1");
        }
        std::ofstream(home_.Path() / "Deravu.cfg")
            << "<Deravu><Gen><AutoGrabSurfaces>0</AutoGrabSurfaces></Gen><ORDR><MAC_003A" << mac_.text
            << ">ZI Ziv Sim (" << name << ")</MAC_003A" << mac_.text << "></ORDR></Deravu>";
        workstation_ = std::make_unique<LocalWorkstation>("deravu-firmware");
        ASSERT_TRUE(workstation_->Ready());
        DeravuProcess::EnableLogging(home_.Path());
        deravu_ = std::make_unique<DeravuProcess>((folder_ / "Deravu").string(), home_.Path());
        ASSERT_TRUE(deravu_->WaitForLine("100% Startup Complete", kStartSeconds));
    }
    std::unique_ptr<LinePeer> StartUnit(const std::vector<std::string>& commands = {})
    {
        auto unit =
            std::make_unique<LinePeer>(std::vector<std::string>{"--type", "2", "--name", name_, "--mac", mac_.digits},
                                       std::vector<std::string>{}, RAZEVUNITSIM_PATH);
        EXPECT_FALSE(unit->Line("\"kind\":\"listening\"").empty());
        for (const std::string& command : commands)
            EXPECT_TRUE(Succeeded(unit->Command(command))) << command;
        return unit;
    }
    size_t Count(const std::string& line) const
    {
        const std::vector<std::string>& lines = deravu_->Lines();
        return size_t(std::count(lines.begin(), lines.end(), line));
    }
    void TearDown() override
    {
        if (deravu_) {
            kill(deravu_->Pid(), SIGTERM);
            EXPECT_EQ(deravu_->WaitForExit(30), 0);
        }
    }

    KyTempFolder home_{"deravu-firmware-"};
    const std::filesystem::path folder_ = home_.Path() / "program";
    const ProcessUnitMac mac_{0x57};
    std::string name_;
    std::string digest_;
    std::unique_ptr<LocalWorkstation> workstation_;
    std::unique_ptr<DeravuProcess> deravu_;
};

TEST_F(DeravuFirmwareTest, AnOlderUnitIsUpdatedInPiecesAndShutDown)
{
    ASSERT_NO_FATAL_FAILURE(StartDeravu(2500, "Desk A"));
    std::unique_ptr<LinePeer> unit = StartUnit({"firmware write 100 25"});
    const std::string offered =
        "Firmware text: ZI Ziv Sim (Desk A)\\r\\ncurrent version:  1.4.2  \\r\\nupgrade to 1.5.0\\r\\n\\r\\nChange "
        "firmware on the following unit?\\r\\n\\r\\n";
    ASSERT_TRUE(deravu_->WaitForLine(offered, kLineMs / 1000, true));
    ASSERT_TRUE(deravu_->WaitForLine("Firmware text: \\r\\nClick 'Done' and power on unit to run the updated firmware.",
                                     kLineMs / 1000));
    EXPECT_TRUE(deravu_->WaitForLine("Firmware buttons: Cancel off, Update Firmware off, Done on", 5));

    // The simulator's lines are read up to the shut-down.
    EXPECT_FALSE(unit->Line("\"label\":\"SHUTDOWN MSG\"").empty());
    const std::vector<std::string> pieces = unit->Seen("\"kind\":\"firmware\",\"piece\"");
    ASSERT_EQ(pieces.size(), 3u);
    const char* const expected[] = {
        "\"piece\":1044,\"offset\":0,\"header\":\"1A0100000000041400"
        "0009C4000004000000"
        "0000\"",
        "\"piece\":1044,\"offset\":1024,",
        "\"piece\":472,\"offset\":2048,",
    };
    for (size_t i = 0; i < pieces.size(); ++i)
        EXPECT_NE(pieces[i].find(expected[i]), std::string::npos) << pieces[i];
    EXPECT_FALSE(unit->Seen("\"state\":\"received\"").empty());
    EXPECT_FALSE(unit->Seen("\"digest\":\"" + digest_ + "\"").empty());
    for (const char* progress : {"Firmware progress: 50", "Firmware progress: 100"})
        EXPECT_EQ(Count(progress), 1u) << progress;
    // The unit shuts itself down: it is taken out of use.
    EXPECT_TRUE(deravu_->WaitForLine("Unit removed: MAC:" + mac_.text, kLineMs / 1000));
}

TEST_F(DeravuFirmwareTest, AUnitGoneWhileTheImageIsSentEndsTheRunWithTextThree)
{
    ASSERT_NO_FATAL_FAILURE(StartDeravu(1024 * 1024, "Desk B"));
    std::unique_ptr<LinePeer> unit = StartUnit({"firmwaredrop 65536"});
    ASSERT_TRUE(deravu_->WaitForLine("Firmware: Update Firmware pressed", kLineMs / 1000));
    EXPECT_FALSE(unit->Line("\"why\":\"firmware drop\"").empty());
    ASSERT_TRUE(
        deravu_->WaitForLine("Firmware text: \\r\\nCould not send firmware to ZI Ziv Sim (Desk B).\\r\\nMake "
                             "sure your network and power cables are firmly connected and update this unit "
                             "again.\\r\\n",
                             kLineMs / 1000));
    EXPECT_TRUE(deravu_->WaitForLine("Firmware buttons: Cancel off, Update Firmware off, Done on", 5));
    const std::vector<std::string>& lines = deravu_->Lines();
    EXPECT_TRUE(std::none_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.rfind("Firmware text: \\r\\nThere may have been an error", 0) == 0;
    }));
    // The unit that went is taken out of use.
    ASSERT_TRUE(deravu_->WaitForLine("Unit removed: MAC:" + mac_.text, kLineMs / 1000));

    // It comes back, started anew at the image's version (1.5.0), once its
    // service was seen gone: it is linked again and asked for its
    // information.
    unit.reset();
    ASSERT_TRUE(deravu_->WaitForLine("Unit service gone: ZI Ziv Sim (" + name_ + ")", kLineMs / 1000));
    const std::string linked = "My Surfaces: \"" + name_ + "\" MAC:" + mac_.text + " linked";
    const size_t linkedBefore = Count(linked);
    unit = StartUnit({"info firmware " + std::to_string(0x01050000)});
    size_t seen = 0;
    EXPECT_TRUE(deravu_->WaitForLineWhere(
        [&](const std::string& line) { return line == linked && ++seen > linkedBefore; }, kLineMs / 1000, [] {}));
    EXPECT_FALSE(unit->Line("\"kind\":\"recv\",\"type\":" + std::to_string(kInfoRequest) + ",").empty());
}

}  // namespace
