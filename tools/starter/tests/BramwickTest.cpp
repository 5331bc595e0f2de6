// The starter: what each entry of the table asks, and the real Bramwick
// program copied into a folder of the test's own beside fake emulator
// programs (scripts that write who they are, their folder and arguments).
// This test process takes in the fakes Bramwick leaves behind, so that
// once they are reaped all that was started has written its line.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "EmulatorStarter.h"
#include "platform/CKyRegistry.h"
#include "platform/KySpawn.h"
#include "platform/tests/KyTempFolder.h"
#include "platform/tests/KyTestSettingsHome.h"
#include "platform/tests/ScopedEnvironment.h"

namespace {

namespace fs = std::filesystem;
using namespace RazevAppTable;

TEST(EmulatorLaunchTest, EachEntryGivesItsProgramNameAndFirstPortOrIsLeftOut)
{
    struct Case {
        RazevAppEntry entry;
        EmulatorLaunch::Kind kind;
        std::string program;
        std::vector<std::string> args;
    };
    const std::vector<Case> cases = {
        {MakeEntry("Editor", "HUI", "9-12"), EmulatorLaunch::kStart, "CalderHUI", {"Editor", "9"}},
        {MakeEntry("Mix Room", "MackieControl", "29-32"),
         EmulatorLaunch::kStart,
         "CalderMackieControl",
         {"Mix Room", "29"}},
        // An unknown protocol still names a program by the rule.
        {MakeEntry("A", "Other", "1-4"), EmulatorLaunch::kStart, "CalderOther", {"A", "1"}},
        {MakeEntry("A", "HUI", "3-6"), EmulatorLaunch::kSkip, "CalderHUI", {}},
        {MakeEntry("A", "../x", "1-4"), EmulatorLaunch::kRefuse, "Calder../x", {}},
        {MakeEntry("A", "HUI/x", "1-4"), EmulatorLaunch::kRefuse, "CalderHUI/x", {}},
        {MakeEntry("A", "..", "1-4"), EmulatorLaunch::kRefuse, "Calder..", {}},
    };
    for (const Case& c : cases) {
        const EmulatorLaunch launch = PlanEmulatorLaunch(c.entry);
        SCOPED_TRACE(Text(c.entry, kProtocol) + " " + Text(c.entry, kMidiPorts));
        EXPECT_EQ(launch.kind, c.kind);
        EXPECT_EQ(launch.program, c.program);
        EXPECT_EQ(launch.args, c.args);
    }
}

class BramwickTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(folder_.Path().empty());
        // Orphans of Bramwick come to this process.
        ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
        fs::copy_file(BRAMWICK_PATH, folder_.Path() / "Bramwick");
    }
    void TearDown() override { prctl(PR_SET_CHILD_SUBREAPER, 0); }

    // A fake emulator program of that name beside Bramwick.
    void Fake(const std::string& name)
    {
        const fs::path path = folder_.Path() / name;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "#!/bin/sh\n"
                               "printf '%s %s %s %s|%s|%s\\n' \"$$\" \"${0##*/}\" \"$(pwd -P)\" \"$#\" \"$1\" \"$2\""
                               " >> \"$BRAMWICK_TEST_STARTS\"\n";
        fs::permissions(path, fs::perms::owner_all);
    }
    void Table(const std::vector<std::pair<int, RazevAppEntry>>& slots)
    {
        for (const auto& [slot, entry] : slots)
            for (const auto& [name, text] : entry)
                ASSERT_EQ(CKyRegistry::AddStringEntry(SlotKey(slot), name, text), 0u);
    }
    // Runs Bramwick to its end and reaps every fake it started; its exit
    // code (-1 when it did not exit) and what it wrote to stderr.
    int Run(std::string& errors)
    {
        const fs::path errorFile = folder_.Path() / "stderr.txt";
        const pid_t bramwick = KySpawnProgram(
            "/bin/sh", {"-c", "exec \"$0\" 2>\"$1\"", (folder_.Path() / "Bramwick").string(), errorFile.string()});
        if (bramwick <= 0)
            return -1;
        int status = 0;
        if (waitpid(bramwick, &status, 0) != bramwick)
            return -1;
        // Every fake it started is a child of this process now.
        while (waitpid(-1, nullptr, 0) > 0 || errno == EINTR) {
        }
        std::ifstream file(errorFile);
        std::stringstream text;
        text << file.rdbuf();
        errors = text.str();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // The fakes' lines in the order they were started (by pid), less the pid.
    std::vector<std::string> Starts() const
    {
        std::vector<std::pair<long, std::string>> lines;
        std::ifstream file(starts_);
        for (std::string line; std::getline(file, line);) {
            const size_t space = line.find(' ');
            lines.emplace_back(std::stol(line.substr(0, space)), line.substr(space + 1));
        }
        std::sort(lines.begin(), lines.end());
        std::vector<std::string> out;
        for (auto& [pid, text] : lines)
            out.push_back(text);
        return out;
    }
    std::string Folder() const { return fs::canonical(folder_.Path()).string(); }

    KyTestSettingsHome home_;
    KyTempFolder folder_{"bramwick-"};
    fs::path starts_ = folder_.Path() / "starts.txt";
    ScopedEnvironment startsEnv_{"BRAMWICK_TEST_STARTS", starts_.c_str()};
};

TEST_F(BramwickTest, StartsEachCompleteSlotsProgramInSlotOrderInItsOwnFolder)
{
    Fake("CalderHUI");
    Fake("CalderMackieControl");
    Table({{5, MakeEntry("Mix Room", "MackieControl", "29-32")},
           {0, MakeEntry("Editor", "HUI", "9-12")},
           {3, {{kApplicationName, "Half"}, {kProtocol, "HUI"}}}});
    std::string errors;
    EXPECT_EQ(Run(errors), 0) << errors;
    EXPECT_EQ(Starts(), (std::vector<std::string>{"CalderHUI " + Folder() + " 2|Editor|9",
                                                  "CalderMackieControl " + Folder() + " 2|Mix Room|29"}));
}

TEST_F(BramwickTest, NoCompleteSlotStartsNothingAndSucceeds)
{
    Fake("CalderHUI");
    Table({{2, {{kApplicationName, "Half"}, {kMidiPorts, "1-4"}}}});
    std::string errors;
    EXPECT_EQ(Run(errors), 0) << errors;
    EXPECT_TRUE(Starts().empty());
}

TEST_F(BramwickTest, AFailedStartEndsTheRunWithOneAndLeavesTheRestUnstarted)
{
    struct Case {
        const char* what;
        RazevAppEntry first;
    };
    for (const Case& c : {Case{"a missing program", MakeEntry("Gone", "MackieControl", "1-4")},
                          Case{"a protocol naming a path", MakeEntry("Out", "../x", "1-4")}}) {
        SCOPED_TRACE(c.what);
        fs::remove(starts_);
        Fake("CalderHUI");
        // The program the protocol "../x" would name, were it followed.
        Fake("Calder../x");
        Table({{0, c.first}, {1, MakeEntry("Editor", "HUI", "5-8")}});
        std::string errors;
        EXPECT_EQ(Run(errors), 1) << errors;
        EXPECT_TRUE(Starts().empty());
    }
}

TEST_F(BramwickTest, AnEntryWhosePortsNameNoGroupIsSkippedWithALine)
{
    Fake("CalderHUI");
    Table({{0, MakeEntry("Odd", "HUI", "2-5")}, {1, MakeEntry("Editor", "HUI", "1-4")}});
    std::string errors;
    EXPECT_EQ(Run(errors), 0) << errors;
    EXPECT_EQ(Starts(), std::vector<std::string>{"CalderHUI " + Folder() + " 2|Editor|1"});
    EXPECT_NE(errors.find("\"Odd\" not started: MIDI Ports \"2-5\""), std::string::npos) << errors;
}

}  // namespace
