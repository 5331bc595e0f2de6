// The Deravu program in a process of its own: one instance at a time, the
// start-up's progress lines with the search for this computer's own
// workstation, the exit on SIGTERM with the configuration saved once, and the
// crash of its worker thread.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/syscall.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "dof_comm/KyNodeService.h"
#include "dof_comm/tests/OwnHostId.h"
#include "dof_comm/tests/ProbeProcess.h"
#include "platform/CKyRegistry.h"
#include "platform/tests/KyTempFolder.h"
#include "platform/tests/ScopedEnvironment.h"
#include "surfaceapp/app/tests/DeravuProcess.h"
#include "surfaceapp/app/tests/LocalWorkstation.h"

namespace {

// Runs the built program, or a copy of it, over a temporary home folder and judges it from
// outside: by its output lines, exit status, log, and the files it leaves. Settings, log switches
// and simulated workstations have to be in place before a DeravuProcess is constructed, because
// its constructor starts the child. A test then waits for a progress line to know how far the
// start-up has come, and sends a signal. WaitForExit comes before the final checks: it also drains
// the pipe, so that Lines() is complete when lines are counted or compared.
constexpr int kStartSeconds = 60;

class DeravuProcessTest : public ::testing::Test {
protected:
    // Held by the fixture, so it outlives the DeravuProcess objects local to a test body: their
    // destructors kill and reap a child that still runs while the folder object is still there.
    KyTempFolder home_{"deravu-home-"};
};

// The progress lines of the output, in order.
std::vector<std::string> ProgressLines(const std::vector<std::string>& lines)
{
    std::vector<std::string> progress;
    for (const std::string& line : lines) {
        const size_t percent = line.find("% ");
        // The sign must stand within the first four characters: "5% " has it at 1 and "100% " at
        // 3, while a line that mentions a percentage further on is left out.
        if (percent != std::string::npos && percent < 4)
            progress.push_back(line);
    }
    return progress;
}

// No workstation advertises this computer's host id: the search reports ten
// attempts, one second apart, before the start-up completes.
TEST_F(DeravuProcessTest, StartUpReportsItsProgressAndSigtermEndsItOnceWithZero)
{
    DeravuProcess::EnableLogging(home_.Path());
    // What the configuration holds comes back from the save at the stop.
    const std::string configuration = (home_.Path() / "Deravu.cfg").string();
    // DeravuProcess writes its default settings only where no such file exists, so this text
    // stands and has to switch AutoGrabSurfaces off itself. The temporary stream closes with the
    // statement, before the child starts.
    std::ofstream(configuration) << "<Deravu><Gen><SelectViaTouch>1</SelectViaTouch>"
                                    "<AutoGrabSurfaces>0</AutoGrabSurfaces></Gen>"
                                    "<Kept><Entry>text</Entry></Kept></Deravu>";
    DeravuProcess deravu(DERAVU_PATH, home_.Path());
    ASSERT_GT(deravu.Pid(), 0);
    ASSERT_TRUE(deravu.WaitForLine("100% Startup Complete", kStartSeconds));
    std::vector<std::string> expected = {
        "5% Starting distributed object system...", "10% Initializing objects...",
        "20% Creating surface controls...",         "25% Setting user parameters...",
        "28% Searching for Razev workstations...",
    };
    // One line for each attempt: 30, 37, 44 and so on to 93 makes ten, after the 28% line that
    // opens the search.
    for (int percent = 30; percent <= 93; percent += 7)
        expected.push_back(std::to_string(percent) + "% Searching for Razev workstations...");
    expected.push_back("100% Startup Complete");
    EXPECT_EQ(ProgressLines(deravu.Lines()), expected);

    ASSERT_EQ(kill(deravu.Pid(), SIGTERM), 0);
    EXPECT_EQ(deravu.WaitForExit(30), 0);
    int stops = 0;
    // Counted rather than merely found, so that a stop that ran twice fails the test.
    for (const std::string& line : deravu.Lines())
        stops += line == "Stopping on the worker thread" ? 1 : 0;
    EXPECT_EQ(stops, 1);
    int saves = 0;
    // Matches a save of whatever status; together with the search for "status 0" below, a count of
    // one means that the only save succeeded.
    for (const std::string& line : deravu.Lines())
        saves += line.rfind("Configuration saved: ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(saves, 1);
    EXPECT_NE(std::find(deravu.Lines().begin(), deravu.Lines().end(), "Configuration saved: status 0"),
              deravu.Lines().end());
    std::ifstream saved(configuration);
    const std::string text((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("<SelectViaTouch>1</SelectViaTouch>"), std::string::npos) << text;
    EXPECT_NE(text.find("<Entry>text</Entry>"), std::string::npos) << text;

    std::vector<std::string> attempts;
    for (int attempt = 1; attempt <= 10; ++attempt) {
        attempts.push_back("Couldn't find ourselves in workstation list or successfully bind (attempt " +
                           std::to_string(attempt) + ") ...trying again...");
    }
    // Logged returns what follows the first tab of each matching line, in file order, so a
    // missing, repeated or reordered attempt breaks the equality.
    EXPECT_EQ(DeravuProcess::Logged(home_.Path(), "Couldn't find ourselves"), attempts);
    EXPECT_TRUE(DeravuProcess::Logged(home_.Path(), "Successfully added local workstation").empty());

    // The registry is looked up through DODOREZE_HOME; without this the test would not read the
    // settings of the child's home.
    ScopedEnvironment home("DODOREZE_HOME", home_.Path().c_str());
    EXPECT_EQ(CKyRegistry::FindStringEntry({"Deravu"}, "SuppressSplash"), "1");
}

// What stands in the configuration file's place, and whether a save keeps
// it aside before replacing it.
struct UnreadableConfiguration {
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    const char* name;
    // Puts the obstacle at the given path; false when that failed, which ends the test before
    // Deravu is started.
    std::function<bool(const std::filesystem::path&)> make;
    bool keptAside;
};

class DeravuUnreadableConfigurationTest : public DeravuProcessTest,
                                          public ::testing::WithParamInterface<UnreadableConfiguration> {};

// A FIFO (no writer ever comes) or elements nested far deeper than a load
// reads, as "Deravu.cfg": the start-up completes with the defaults,
// SIGTERM ends Deravu with 0, and the save at the stop leaves a file that
// reads.
TEST_P(DeravuUnreadableConfigurationTest, StartUpCompletesAndSigtermEndsItWithZero)
{
    const std::filesystem::path configuration = home_.Path() / "Deravu.cfg";
    // Has to precede the DeravuProcess: its constructor finds something at this path and leaves it
    // alone. That check does not open the path, so a FIFO does not block it.
    ASSERT_TRUE(GetParam().make(configuration));
    DeravuProcess deravu(DERAVU_PATH, home_.Path());
    ASSERT_GT(deravu.Pid(), 0);
    // Not an ASSERT: even when the start-up hangs on the file, the test goes on to see whether
    // SIGTERM ends the program.
    EXPECT_TRUE(deravu.WaitForLine("100% Startup Complete", kStartSeconds));
    ASSERT_EQ(kill(deravu.Pid(), SIGTERM), 0);
    EXPECT_EQ(deravu.WaitForExit(30), 0) << "SIGTERM did not end Deravu";
    EXPECT_NE(std::find(deravu.Lines().begin(), deravu.Lines().end(), "Configuration saved: status 0"),
              deravu.Lines().end());
    // For the FIFO this holds only if the save put a regular file in its place instead of writing
    // into it.
    EXPECT_TRUE(std::filesystem::is_regular_file(configuration));
    std::ifstream saved(configuration);
    const std::string text((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("<Deravu"), std::string::npos) << text.substr(0, 200);
    // Checked both ways: the nested file must have been kept under this name, and for the FIFO no
    // such file may appear.
    EXPECT_EQ(std::filesystem::exists(configuration.string() + ".unreadable"), GetParam().keptAside);
}

const UnreadableConfiguration kUnreadableConfigurations[] = {
    {"Fifo", [](const std::filesystem::path& path) { return ::mkfifo(path.c_str(), 0600) == 0; }, false},
    {"NestedFarTooDeep",
     [](const std::filesystem::path& path) {
         // The text is well formed, about 3.5 MB of it, so its depth alone is what a load has to
         // cope with.
         constexpr int kDepth = 500000;
         std::string text = "<Deravu>";
         for (int i = 0; i < kDepth; ++i)
             text += "<a>";
         for (int i = 0; i < kDepth; ++i)
             text += "</a>";
         text += "</Deravu>";
         return static_cast<bool>(std::ofstream(path) << text);
     },
     true},
};

INSTANTIATE_TEST_SUITE_P(Files, DeravuUnreadableConfigurationTest, ::testing::ValuesIn(kUnreadableConfigurations),
                         [](const ::testing::TestParamInfo<UnreadableConfiguration>& info) { return info.param.name; });

// Two simulated workstations, one advertising this computer's host id: the
// first search finds it, so that no attempt is reported; it is added and
// bound with the service's instance name (the host id and a number), the
// other is left alone.
TEST_F(DeravuProcessTest, WorkstationAdvertisingOurHostIdIsFoundAtTheFirstSearch)
{
    // The process id keeps the names apart from those of the same test running in another process.
    const std::string name = "deravu-sim-" + std::to_string(getpid());
    ProbeProcess sim({"--host-id", KyDOF::KyHostId(), "--name", name}, {}, RAZEV_WORKSTATION_SIM_PATH, true);
    ProbeProcess other({"--host-id", TestHostId(0x0C), "--name", name + "-other"}, {}, RAZEV_WORKSTATION_SIM_PATH,
                       true);
    // Both must be ready before Deravu starts, or its first search could miss them and report
    // attempts. These waits take milliseconds, those of DeravuProcess seconds.
    ASSERT_FALSE(sim.WaitForLineWith("\"kind\":\"ready\"", kStartSeconds * 1000).empty());
    ASSERT_FALSE(other.WaitForLineWith("\"kind\":\"ready\"", kStartSeconds * 1000).empty());
    DeravuProcess::EnableLogging(home_.Path());
    DeravuProcess deravu(DERAVU_PATH, home_.Path());
    ASSERT_TRUE(deravu.WaitForLine("100% Startup Complete", kStartSeconds));
    const std::vector<std::string> expected = {
        "5% Starting distributed object system...", "10% Initializing objects...",
        "20% Creating surface controls...",         "25% Setting user parameters...",
        "28% Searching for Razev workstations...",  "100% Startup Complete",
    };
    // The output goes from 28% straight to 100%: a single further search would add a 30% line.
    EXPECT_EQ(ProgressLines(deravu.Lines()), expected);
    const std::string bind = sim.WaitForLineWith("\"method\":\"BindToQV\"", kStartSeconds * 1000);
    // Accepts the instance name with or without its "RAZEV_QV " prefix. An empty bind, when no
    // such line came in time, does not match and fails the check.
    const std::regex service("\"service\":\"(RAZEV_QV )?" + KyDOF::KyHostId() + " [0-9]+\",\"bound\":true");
    EXPECT_TRUE(std::regex_search(bind, service)) << bind;
    ASSERT_EQ(kill(deravu.Pid(), SIGTERM), 0);
    EXPECT_EQ(deravu.WaitForExit(30), 0);
    EXPECT_EQ(DeravuProcess::Logged(home_.Path(),
                                    "Successfully added local workstation to \"my workstation\" list (bind succeeded)")
                  .size(),
              1u);
    const std::vector<std::string> adding = DeravuProcess::Logged(home_.Path(), "Adding workstation ");
    // An ASSERT, because the first element is read next.
    ASSERT_EQ(adding.size(), 1u);
    EXPECT_NE(adding[0].find(" " + KyDOF::KyHostId()), std::string::npos) << adding[0];
    EXPECT_TRUE(DeravuProcess::Logged(home_.Path(), "Couldn't find ourselves").empty());
    // Deravu has ended: a bind of the other workstation would have been
    // printed by now.
    EXPECT_TRUE(other.WaitForLineWith("\"method\":\"BindToQV\"", 0).empty()) << "the other one is not bound";
}

TEST_F(DeravuProcessTest, SecondInstanceEndsAtOnceWithZeroAndSaysNothing)
{
    DeravuProcess first(DERAVU_PATH, home_.Path());
    // The first instance has to be under way before the second starts, or either of them could be
    // the one that stays.
    ASSERT_TRUE(first.WaitForLine("5% Starting distributed object system...", kStartSeconds));
    DeravuProcess second(DERAVU_PATH, home_.Path());
    EXPECT_EQ(second.WaitForExit(10), 0);
    EXPECT_TRUE(second.Lines().empty());
    ASSERT_EQ(kill(first.Pid(), SIGINT), 0);
    // The first was only seen to begin its start-up, so the signal may reach it in the middle of
    // that; hence a longer wait than after a completed start.
    EXPECT_EQ(first.WaitForExit(60), 0);
}

// A fake workstation client that leaves a file named after its folder.
void WriteFakeWorkstationClient(const std::filesystem::path& folder, const std::string& mark)
{
    const std::filesystem::path path = folder / "Wendrel";
    // The shell expands DODOREZE_HOME when the script runs, so the mark lands in the home folder
    // that Deravu hands down in its environment.
    std::ofstream(path) << "#!/bin/sh\necho started > \"$DODOREZE_HOME/" << mark << "\"\n";
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

TEST_F(DeravuProcessTest, WorkstationClientStartsFromTheLibrarysFolder)
{
    namespace fs = std::filesystem;
    const fs::path program = home_.Path() / "program";
    const fs::path library = home_.Path() / "library";
    fs::create_directories(program);
    fs::create_directories(library);
    // In the build folder the program and the library lie side by side; copies in two folders make
    // it visible which of the two places the client is taken from.
    fs::copy_file(DERAVU_PATH, program / "Deravu");
    fs::copy_file(fs::path(DERAVU_PATH).parent_path() / "libRazev2.so", library / "libRazev2.so");
    WriteFakeWorkstationClient(program, "beside-program");
    WriteFakeWorkstationClient(library, "beside-library");
    DeravuProcess deravu((program / "Deravu").string(), home_.Path(), {"LD_LIBRARY_PATH=" + library.string()});
    ASSERT_TRUE(deravu.WaitForLine("10% Initializing objects...", kStartSeconds));
    // WaitForLine looks through the lines already read first, so one second is enough even if this
    // line came before the 10% one.
    EXPECT_TRUE(deravu.WaitForLine("Started the workstation client " + (library / "Wendrel").string(), 1));
    EXPECT_TRUE(fs::exists(home_.Path() / "beside-library"));
    EXPECT_FALSE(fs::exists(home_.Path() / "beside-program"));
    ASSERT_EQ(kill(deravu.Pid(), SIGTERM), 0);
    EXPECT_EQ(deravu.WaitForExit(60), 0);
}

TEST_F(DeravuProcessTest, FaultOnTheWorkerThreadWritesACrashReportAndExits255)
{
    LocalWorkstation workstation("deravu-fault");
    ASSERT_TRUE(workstation.Ready());
    DeravuProcess deravu(DERAVU_PATH, home_.Path());
    ASSERT_TRUE(deravu.WaitForLine("100% Startup Complete", kStartSeconds));
    const pid_t worker = deravu.ThreadNamed("QV Worker");
    ASSERT_NE(worker, 0);
    // Aims the signal at the worker alone; kill() addresses the whole process and would leave the
    // choice of thread to the kernel.
    ASSERT_EQ(syscall(SYS_tgkill, deravu.Pid(), worker, SIGFPE), 0);
    // WaitForExit gives 128 plus the signal's number for a process that a signal killed, 136 for
    // SIGFPE on Linux, so 255 shows that the program caught the fault and exited by itself.
    EXPECT_EQ(deravu.WaitForExit(30), 255);
    bool report = false;
    std::error_code error;
    // With the error code a missing folder yields an empty loop instead of an exception, and the
    // test fails on the report that was not found.
    for (const auto& entry : std::filesystem::directory_iterator(home_.Path() / "Vize_CrashReports", error)) {
        const std::string name = entry.path().filename().string();
        report = report || (name.rfind("Deravu", 0) == 0 && entry.path().extension() == ".log");
    }
    EXPECT_TRUE(report);
}

}  // namespace
