#include "platform/KyLogSetup.h"

#include "KyTestSettingsHome.h"
#include "platform/CKyRegistry.h"
#include "platform/PlatformLog.h"
#include "platform/QLSLog.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<int> EnabledTags()
{
    std::vector<int> tags;
    for (int tag = 0; tag < QLS::kTagCount; ++tag)
        if (QLS::CLogManager::IsTagEnabled(tag))
            tags.push_back(tag);
    return tags;
}

class KyLogSetupTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        KyLogShutdown();
        QLS::CLogManager::SetOutputCallback(&QLS::WriteStandardError);
    }
    static void Set(const std::string& name, const std::string& value)
    {
        ASSERT_EQ(CKyRegistry::AddStringEntry({"Logging"}, name, value), 0u);
    }
    // Logs to files in the test's own folder.
    void UseFileIn(const std::string& stem) { Set("File", home.Folder() + "/" + stem); }

    KyTestSettingsHome home;
};

TEST_F(KyLogSetupTest, EnabledValues)
{
    struct Case {
        const char* value;  // null: absent
        bool on;
    };
    for (const Case c : {Case{nullptr, false}, Case{"", false}, Case{"0", false}, Case{"1", true}, Case{"yes", true},
                         Case{"00", true}}) {
        const std::string label = c.value ? c.value : "<absent>";
        if (c.value)
            Set("ClientEnabled", c.value);
        UseFileIn("Enabled");
        EXPECT_EQ(KyLogReadEnabled("Client"), c.on) << label;
        KyLogSetup("Client");
        EXPECT_EQ(QLS::IsEnabled(), c.on) << label;
        EXPECT_EQ(fs::exists(home.Folder() + "/EnabledClient.txt"), c.on) << label;
        KyLogShutdown();
        fs::remove(home.Folder() + "/EnabledClient.txt");
    }
}

TEST_F(KyLogSetupTest, LevelsAndCategories)
{
    struct Case {
        const char* level;
        const char* cats;
        std::vector<int> tags;
    };
    const Case cases[] = {
        {"3", "", {3, 4, 5, 6}},
        {"7", "", {}},
        {"0", "", {0, 1, 2, 3, 4, 5, 6}},
        {"-1", "", {0, 1, 2, 3, 4, 5, 6, 255}},
        {" +5x", "", {5, 6}},
        {"", "20,,24,300,6,abc", {20, 24}},
        {"4", "7,255,256,-1", {4, 5, 6, 7, 255}},
    };
    for (const Case& c : cases) {
        Set("SurfaceLevel", c.level);
        Set("SurfaceCats", c.cats);
        KyLogSetup("Surface");
        EXPECT_EQ(EnabledTags(), c.tags) << "Level " << c.level << " Cats " << c.cats;
        KyLogShutdown();
    }
    Set("SurfaceLevel", "-100000");
    KyLogSetup("Surface");
    EXPECT_EQ(EnabledTags().size(), 256u);
}

// The file is named from File, the prefix and ".txt", starts with the two
// heading lines and then takes the log lines.
TEST_F(KyLogSetupTest, FileNamedFromTheSettingsReceivesTheLines)
{
    Set("ClientEnabled", "1");
    Set("ClientLevel", "3");
    Set("ClientCats", "20,24");
    UseFileIn("Run");
    KyLogSetup("Client");
    const std::string path = home.Folder() + "/RunClient.txt";
    EXPECT_EQ(KyLogFilePath(), path);
    QLS::Log(QLS::kTags<QLS::kInfo, 20>, "first %s line", "logged");
    QLS::Log(QLS::kTags<QLS::kChatty>, "not enabled");
    KyLogShutdown();
    EXPECT_EQ(KyLogFilePath(), "");

    std::istringstream text(ReadFile(path));
    std::string line;
    std::getline(text, line);
    EXPECT_TRUE(std::regex_match(
        line, std::regex(R"(======== logging started at \w{3} \w{3} [ \d]\d \d\d:\d\d:\d\d \d{4} ========)")))
        << line;
    std::getline(text, line);
    EXPECT_EQ(line, "======== logging categories: 3,4,5,6,20,24");
    std::getline(text, line);
    EXPECT_TRUE(std::regex_match(
        line, std::regex(R"( +\d+  \d\d:\d\d:\d\d\.\d{6}  \(00\.\d{6}\) :  \[Main +\]\tfirst logged line)")))
        << line;
    EXPECT_FALSE(std::getline(text, line)) << "unexpected line: " << line;
}

// The log file is the user's alone: made so, and made so again when an
// earlier run left it readable by others.
TEST_F(KyLogSetupTest, TheFileIsReadableByTheUserAlone)
{
    Set("ClientEnabled", "1");
    UseFileIn("Private");
    const std::string path = home.Folder() + "/PrivateClient.txt";
    for (const bool existed : {false, true}) {
        SCOPED_TRACE(existed ? "left readable by all" : "new");
        if (existed) {
            std::ofstream(path) << "an earlier run\n";
            fs::permissions(
                path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
        }
        KyLogSetup("Client");
        ASSERT_EQ(KyLogFilePath(), path);
        KyLogShutdown();
        const fs::perms allowed = fs::status(path).permissions() & fs::perms::all;
        EXPECT_EQ(allowed, fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(ReadFile(path).find("an earlier run"), std::string::npos);
    }
}

// Without a file named in the settings the log goes into the state folder,
// made when missing; a relative XDG_STATE_HOME counts as unset.
TEST_F(KyLogSetupTest, DefaultFileIsInTheStateFolder)
{
    struct Case {
        const char* state;  // XDG_STATE_HOME; null: unset
        const char* file;   // under the test's folder, which is also HOME
    };
    const std::string home = this->home.Folder();
    const char* savedHome = std::getenv("HOME");
    const char* savedState = std::getenv("XDG_STATE_HOME");
    const std::string keptHome = savedHome ? savedHome : "";
    const std::string keptState = savedState ? savedState : "";
    const std::string absolute = home + "/state";
    for (const Case c : {Case{nullptr, "/.local/state/Dodoreze/RazevLogClient.txt"},
                         Case{"relative/state", "/.local/state/Dodoreze/RazevLogClient.txt"},
                         Case{absolute.c_str(), "/state/Dodoreze/RazevLogClient.txt"}}) {
        SCOPED_TRACE(c.state ? c.state : "(unset)");
        setenv("HOME", home.c_str(), 1);
        if (c.state)
            setenv("XDG_STATE_HOME", c.state, 1);
        else
            unsetenv("XDG_STATE_HOME");
        Set("ClientEnabled", "1");
        KyLogSetup("Client");
        EXPECT_EQ(KyLogFilePath(), home + c.file);
        EXPECT_TRUE(fs::exists(home + c.file));
        KyLogShutdown();
        fs::remove_all(home + "/.local");
        fs::remove_all(absolute);
    }
    savedHome ? setenv("HOME", keptHome.c_str(), 1) : unsetenv("HOME");
    savedState ? setenv("XDG_STATE_HOME", keptState.c_str(), 1) : unsetenv("XDG_STATE_HOME");
}

TEST_F(KyLogSetupTest, SecondSetupChangesNothing)
{
    Set("ClientEnabled", "1");
    Set("ClientLevel", "5");
    UseFileIn("Once");
    KyLogSetup("Client");
    Set("SurfaceEnabled", "1");
    Set("SurfaceLevel", "0");
    KyLogSetup("Surface");
    EXPECT_EQ(EnabledTags(), (std::vector<int>{5, 6}));
    EXPECT_EQ(KyLogFilePath(), home.Folder() + "/OnceClient.txt");
    EXPECT_FALSE(fs::exists(home.Folder() + "/OnceSurface.txt"));
}

TEST_F(KyLogSetupTest, FileThatCannotOpenLeavesTheOutputWhereItWas)
{
    Set("ClientEnabled", "1");
    Set("ClientLevel", "4");
    Set("File", home.Folder() + "/no-such-folder/Run");
    KyLogSetup("Client");
    EXPECT_EQ(QLS::CLogManager::GetOutputCallback(), &QLS::WriteStandardError);
    EXPECT_EQ(EnabledTags(), (std::vector<int>{4, 5, 6}));
    EXPECT_TRUE(QLS::IsEnabled());
}

// Platform errors become log lines with the single tag Error.
TEST_F(KyLogSetupTest, PlatformErrorsAreLoggedWithTheErrorTag)
{
    Set("ClientEnabled", "1");
    Set("ClientLevel", "5");
    UseFileIn("Errors");
    KyLogSetup("Client");
    KyPlatformLogError("platform failure %d in %s", 42, "KyThread");
    KyLogShutdown();
    const std::string text = ReadFile(home.Folder() + "/ErrorsClient.txt");
    EXPECT_NE(text.find("]\tplatform failure 42 in KyThread\n"), std::string::npos) << text;
}

}  // namespace
