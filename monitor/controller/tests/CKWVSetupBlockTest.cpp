// The set-up file through the real driver library: a known state written
// byte for byte, read back into the driver, and the start-up's choice
// between the file and the reset state.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "KWVIniDocument.h"
#include "monitor/controller/CKWVSetupBlock.h"
#include "monitor/controller/CVspAPI.h"
#include "platform/CKyRegistry.h"
#include "platform/KySettingsStore.h"
#include "platform/tests/KyTempFolder.h"

namespace {

// Gives the file's bytes with their line ends untouched. A file that cannot be opened gives an
// empty text and no failure, so a test that needs the file to exist has to check for that itself.
std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs each test against the real driver library with a temporary home folder. block_ reaches the
// driver through the pointer to api_, so Save and Load need the binding made in SetUp.
class CKWVSetupBlockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The home has to be redirected before Bind, so that nothing the driver or the settings
        // look up there comes from the user's own folder.
        setenv("DODOREZE_HOME", home_.Path().c_str(), 1);
        // A fatal failure here skips the test's body, but TearDown still runs.
        ASSERT_EQ(api_.Bind(), kVAIOk);
        block_.api = &api_;
        path_ = (home_.Path() / "Setup.ini").string();
    }
    void TearDown() override
    {
        api_.Unbind();
        unsetenv("DODOREZE_HOME");
    }
    static void SetMachineDriver(const std::string& name)
    {
        // The assertion ends only this helper when it fails; the calling test goes on.
        ASSERT_TRUE(KySettingsStore::Current().Update([&](KySettingsData& data) {
            data.CreateKey(KySettingsRoot::LocalMachine, "Software\\Dodoreze\\ASIO")["Driver"] = {true, name};
            return true;
        }));
    }
    // A state with a value of its own in every part of the file.
    void KnownState()
    {
        // The driver name and the port lists go into the block, everything below them into the
        // driver through api_, so a complete file has to draw on both.
        block_.driverName = "Sonoline USB";
        block_.hardwareInputCount = 8;
        block_.hardwareOutputCount = 10;
        block_.enabledInputCount = 2;
        block_.enabledInputs[0] = 0;
        block_.enabledInputs[1] = 3;
        block_.enabledOutputCount = 1;
        block_.enabledOutputs[0] = 4;
        ASSERT_EQ(api_.VAISetCrSpeaker(1), kVAIOk);
        ASSERT_EQ(api_.VAISetFormat(0, 6), kVAIOk);
        ASSERT_EQ(api_.VAISetDim(0, 1), kVAIOk);
        ASSERT_EQ(api_.VAISetLevel(0, 0.5F), kVAIOk);
        ASSERT_EQ(api_.VAISetCut(1, 1), kVAIOk);
        ASSERT_EQ(api_.VAISetLevel(2, 0.25F), kVAIOk);
        ASSERT_EQ(api_.VAISetDimLevel(0.2F), kVAIOk);
        ASSERT_EQ(api_.VAISetFixedLevel(0.125F), kVAIOk);
        // Zeroing the record leaves no stray bytes behind the name or in the padding, which a
        // byte-for-byte comparison could otherwise stumble over.
        VAITalkbackRecord talkback{};
        talkback.level = 0.75F;
        std::strcpy(talkback.name, "Producer");
        talkback.sends[1] = 1;
        talkback.modes[0] = 1;
        ASSERT_EQ(api_.VAICreateTalkback(&talkback), kVAIOk);
        ASSERT_EQ(api_.VAISetTalkback(1), kVAIOk);
        ASSERT_EQ(api_.VAISetTrim(3, 0.5F), kVAIOk);
        ASSERT_EQ(api_.VAISetICut(17, 1), kVAIOk);
        ASSERT_EQ(api_.VAIRouteMixerOut(0, 4), kVAIOk);
        ASSERT_EQ(api_.VAIRouteKyOut(1, 2, 5), kVAIOk);
        ASSERT_EQ(api_.VAIRouteKyIn(3, 6, 7), kVAIOk);
        int32_t identifier = 0;
        // The sections start at channels 0 and 8, and the later calls for sources and deletion
        // name them by these same numbers.
        ASSERT_EQ(api_.VAICreateSect(0, "Playback", 0, 2, 2, &identifier), kVAIOk);
        ASSERT_EQ(api_.VAICreateSect(0, "Surround", 8, 6, 6, &identifier), kVAIOk);
        ASSERT_EQ(api_.VAISetSources(0, {0, 8}), kVAIOk);
        ASSERT_EQ(api_.VAISetSources(1, {8}), kVAIOk);
    }

    KyTempFolder home_{"setup-block-"};
    CVspAPI api_{AURVANE_PATH};
    CKWVSetupBlock block_;
    std::string path_;
};

TEST_F(CKWVSetupBlockTest, AKnownStateIsWrittenByteForByte)
{
    KnownState();
    ASSERT_TRUE(block_.Save(path_));
    const std::string golden = FileText(std::string(RAZEV_SETUP_GOLDEN) + "/KnownState.ini");
    // FileText gives an empty text for a missing file, so without this check a lost golden file
    // and a failed save would compare as equal.
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(FileText(path_), golden);
    EXPECT_EQ(CKyRegistry::FindStringEntry({"ASIO"}, "DataFile"), path_) << "the file is the one in use";
}

TEST_F(CKWVSetupBlockTest, ReadingTheFileBackGivesTheDriverTheSameState)
{
    KnownState();
    ASSERT_TRUE(block_.Save(path_));
    const std::string saved = FileText(path_);
    // Another state in the driver, and a block that knows nothing.
    ASSERT_EQ(api_.VAIDeleteSection(0), kVAIOk);
    ASSERT_EQ(api_.VAIDeleteSection(8), kVAIOk);
    block_.Reset();
    ASSERT_EQ(api_.VAISetDim(0, 0), kVAIOk);
    ASSERT_EQ(api_.VAISetTalkback(0), kVAIOk);
    ASSERT_EQ(api_.VAIRouteKyOut(1, -1, -1), kVAIOk);
    CKWVSetupBlock fresh;
    fresh.api = &api_;
    fresh.Load(path_);
    EXPECT_EQ(fresh.driverName, "Sonoline USB");
    EXPECT_EQ(fresh.enabledInputCount, 2);
    EXPECT_EQ(fresh.enabledInputs[1], 3);
    // Saving again gives the same file: every getter reads what it read.
    const std::string again = (home_.Path() / "Again.ini").string();
    ASSERT_TRUE(fresh.Save(again));
    EXPECT_EQ(FileText(again), saved);
}

TEST_F(CKWVSetupBlockTest, AFileOfTheLargerControllerIsRefusedWithItsMessage)
{
    SetMachineDriver("Sonoline USB");
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the block reads it.
    std::ofstream(path_) << "[General]\nDriver=Sonoline USB\n[MonInsSend]\nx=1\n[MainLevels]\nDimLevel=0.5\n";
    ASSERT_EQ(SetSetupFilePath(path_), 0U);
    std::vector<std::string> alerts;
    // A refused file does not end the start-up: the call still returns true, gives one alert, and
    // the dim level stays 0.1 instead of the file's 0.5.
    ASSERT_TRUE(block_.LoadAtStartup([&](const std::string& text) { alerts.push_back(text); }));
    EXPECT_EQ(alerts, std::vector<std::string>{" Setup-file is incompatible with Glasmoor"});
    float dim = 0.0F;
    ASSERT_EQ(api_.VAIGetDimLevel(&dim), kVAIOk);
    EXPECT_FLOAT_EQ(dim, 0.1F) << "not loaded";

    // The same sections in another order: MonInsSend now comes first, where it is not compared, so
    // the file is accepted and its 0.5 reaches the driver.
    std::ofstream(path_) << "[MonInsSend]\nx=1\n[General]\nDriver=Sonoline USB\n[MainLevels]\nDimLevel=0.5\n";
    EXPECT_TRUE(IsCompatibleSetupFile(path_)) << "the first section is never compared";
    ASSERT_TRUE(block_.LoadAtStartup([&](const std::string& text) { alerts.push_back(text); }));
    ASSERT_EQ(api_.VAIGetDimLevel(&dim), kVAIOk);
    EXPECT_FLOAT_EQ(dim, 0.5F);
    // The list collects over both starts, so one entry means that the second start added none.
    EXPECT_EQ(alerts.size(), 1U);
}

TEST_F(CKWVSetupBlockTest, WithoutADriverNameStartUpEndsAndWithoutAFileTheDriverIsReset)
{
    // No machine driver has been named yet, and that alone makes the start-up return false.
    EXPECT_FALSE(block_.LoadAtStartup(nullptr));
    SetMachineDriver("Sonoline USB");
    // Format 6 and trim 0.5 are set so that the 2 and the 1.0 read below can only come from the
    // reset.
    ASSERT_EQ(api_.VAISetFormat(0, 6), kVAIOk);
    ASSERT_EQ(api_.VAISetTrim(2, 0.5F), kVAIOk);
    ASSERT_TRUE(block_.LoadAtStartup(nullptr));
    int32_t format = 0;
    ASSERT_EQ(api_.VAIGetFormat(0, &format), kVAIOk);
    EXPECT_EQ(format, 2);
    float trim = 0.0F;
    ASSERT_EQ(api_.VAIGetTrim(2, &trim), kVAIOk);
    EXPECT_EQ(trim, 1.0F);
    std::string defaultPath;
    ASSERT_TRUE(GetDefaultSetupPath(defaultPath));
    EXPECT_EQ(defaultPath, (home_.Path() / "Glasmoor" / "Default.ini").string());
    EXPECT_FALSE(std::ifstream(defaultPath).good()) << "no file until one is saved";

    // The reset block carries the hardware driver's name, so the file it
    // writes is the one the next start loads.
    EXPECT_EQ(block_.driverName, "Sonoline USB");
    ASSERT_EQ(api_.VAISetDimLevel(0.3F), kVAIOk);
    ASSERT_TRUE(block_.Save(defaultPath));
    // Moving the driver to 0.9 after the save proves that the 0.3 read at the end came from the
    // file and was not simply left standing.
    ASSERT_EQ(api_.VAISetDimLevel(0.9F), kVAIOk);
    CKWVSetupBlock next;
    next.api = &api_;
    ASSERT_TRUE(next.LoadAtStartup(nullptr));
    float dim = 0.0F;
    ASSERT_EQ(api_.VAIGetDimLevel(&dim), kVAIOk);
    EXPECT_FLOAT_EQ(dim, 0.3F);
}

TEST_F(CKWVSetupBlockTest, DamagedStructuresCountAsMissingAndBadPortsAreDropped)
{
    // Set before the load, so that finding 0.75 afterwards shows the bad structure neither
    // replaced nor zeroed the level.
    ASSERT_EQ(api_.VAISetLevel(1, 0.75F), kVAIOk);
    std::ofstream(path_) << "[General]\nDriver=x\n[InputPorts]\nCount=4\nInput=1,99,-4,7\n[OutputPorts]\n"
                            "Output=9\n"
                            "[MonitorA]\nData=0000000000000040FF\n";  // the checksum is 40
    block_.Load(path_);
    // Of 1, 99, -4 and 7 the two outside the port range are dropped and the rest close up, so the
    // count falls from 4 to 2 and 7 moves to index 1.
    EXPECT_EQ(block_.enabledInputCount, 2);
    EXPECT_EQ(block_.enabledInputs[0], 1);
    EXPECT_EQ(block_.enabledInputs[1], 7);
    EXPECT_EQ(block_.enabledOutputCount, 1) << "the count defaults to one";
    EXPECT_EQ(block_.enabledOutputs[0], 9);
    float level = 0.0F;
    ASSERT_EQ(api_.VAIGetLevel(1, &level), kVAIOk);
    EXPECT_FLOAT_EQ(level, 0.75F) << "a damaged structure is not applied";

    // A count of 90 is held to 56, and the absence of an Output list does not lower it.
    std::ofstream(path_) << "[OutputPorts]\nCount=90\n";
    block_.Load(path_);
    EXPECT_EQ(block_.enabledOutputCount, 56);
}

TEST_F(CKWVSetupBlockTest, FewerSectionsSavedOverMoreLeaveTheOthersInTheFile)
{
    int32_t identifier = 0;
    // The first save writes five sections, Section 0 to Section 4, named s0 to s16.
    for (const int start : {0, 4, 8, 12, 16})
        ASSERT_EQ(api_.VAICreateSect(0, "s" + std::to_string(start), start, 1, 1, &identifier), kVAIOk);
    ASSERT_TRUE(block_.Save(path_));
    for (const int start : {0, 4})
        ASSERT_EQ(api_.VAIDeleteSection(start), kVAIOk);
    // Three sections remain and are numbered afresh, so s8 moves into Section 0. Section 4 is not
    // rewritten and still reads s16, which is why Count, and not the presence of a section, tells
    // how many are current. In EnabledSections an unused place holds identifier -1 and room 0.
    ASSERT_TRUE(block_.Save(path_));
    const KWVIniDocument file = KWVIniDocument::Read(path_);
    EXPECT_EQ(file.Get("Sections", "Count").value_or(""), "3");
    EXPECT_EQ(file.Get("Section 0", "Name").value_or(""), "s8");
    EXPECT_EQ(file.Get("Section 4", "Name").value_or(""), "s16") << "left from the first save";
    EXPECT_EQ(file.Get("EnabledSections", "Id2").value_or(""), "-1");
    EXPECT_EQ(file.Get("EnabledSections", "Room2").value_or(""), "0");
}

}  // namespace

namespace {

// The save at a session's end keeps a file of other hardware and writes
// one of this hardware, one without a driver, or a new one.
TEST_F(CKWVSetupBlockTest, TheSessionEndKeepsASetUpOfOtherHardwareAndWritesTheRest)
{
    SetMachineDriver("Simulated");
    ASSERT_EQ(SetSetupFilePath(path_), 0u);
    // Only a file that names a different driver is kept; one without a Driver line counts as free
    // to write.
    const struct {
        const char* existing;  // null: no file yet
        bool written;
    } cases[] = {{nullptr, true},
                 {"[General]\r\nDriver=Simulated\r\n", true},
                 {"[General]\r\nOther=1\r\n", true},
                 {"[General]\r\nDriver=JACK\r\n", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.existing == nullptr ? "no file" : c.existing);
        // Each case starts without the file that the one before it left behind, or the case with
        // no file would not be tested.
        std::remove(path_.c_str());
        if (c.existing != nullptr)
            std::ofstream(path_, std::ios::binary) << c.existing;
        std::vector<std::string> logged;
        block_.driverName = "Simulated";
        EXPECT_EQ(block_.SaveAtSessionEnd([&](const std::string& line) { logged.push_back(line); }), c.written);
        const std::string text = FileText(path_);
        if (c.written) {
            EXPECT_NE(text.find("Driver=Simulated"), std::string::npos) << text;
            EXPECT_TRUE(logged.empty());
        } else {
            // A case that expects no writing must have an existing text, since comparing a string
            // with a null pointer is undefined.
            EXPECT_EQ(text, c.existing);
            ASSERT_EQ(logged.size(), 1u);
            EXPECT_NE(logged[0].find("kept " + path_), std::string::npos) << logged[0];
        }
    }
    // No file in use: nothing is written.
    ASSERT_EQ(SetSetupFilePath(kKWVNoSetupFile), 0u);
    std::remove(path_.c_str());
    EXPECT_FALSE(block_.SaveAtSessionEnd(nullptr));
    EXPECT_TRUE(FileText(path_).empty());
}

}  // namespace
