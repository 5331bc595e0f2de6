// The Deravu program in a process of its own: one instance at a time, the
// start-up's progress lines, the exit on SIGTERM and the crash of its worker
// thread.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/syscall.h>

#include <fstream>
#include <string>

#include "platform/CKyRegistry.h"
#include "platform/tests/KyTempFolder.h"
#include "platform/tests/ScopedEnvironment.h"
#include "surfaceapp/app/tests/DeravuProcess.h"

namespace {

constexpr int kStartSeconds = 60;

class DeravuProcessTest : public ::testing::Test {
protected:
    KyTempFolder home_{"deravu-home-"};

    // The id of the thread whose system name starts with name; 0 if none.
    static pid_t ThreadNamed(pid_t pid, const std::string& name)
    {
        const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
        DIR* dir = opendir(tasks.c_str());
        pid_t found = 0;
        while (dir != nullptr && found == 0) {
            const dirent* entry = readdir(dir);
            if (entry == nullptr)
                break;
            std::string comm;
            std::getline(std::ifstream(tasks + "/" + entry->d_name + "/comm"), comm);
            if (comm.rfind(name, 0) == 0)
                found = static_cast<pid_t>(std::stoi(entry->d_name));
        }
        if (dir != nullptr)
            closedir(dir);
        return found;
    }
};

TEST_F(DeravuProcessTest, StartUpReportsItsProgressAndSigtermEndsItOnceWithZero)
{
    DeravuProcess deravu(DERAVU_PATH, home_.Path());
    ASSERT_GT(deravu.Pid(), 0);
    ASSERT_TRUE(deravu.WaitForLine("100% Startup Complete", kStartSeconds));
    std::vector<std::string> progress;
    for (const std::string& line : deravu.Lines()) {
        if (line.find("% ") != std::string::npos && line.find("% ") < 4)
            progress.push_back(line);
    }
    const std::vector<std::string> expected = {
        "5% Starting distributed object system...", "10% Initializing objects...",
        "20% Creating surface controls...",         "25% Setting user parameters...",
        "28% Searching for Razev workstations...",  "100% Startup Complete",
    };
    EXPECT_EQ(progress, expected);

    ASSERT_EQ(kill(deravu.Pid(), SIGTERM), 0);
    EXPECT_EQ(deravu.WaitForExit(30), 0);
    int stops = 0;
    for (const std::string& line : deravu.Lines())
        stops += line == "Stopping on the worker thread" ? 1 : 0;
    EXPECT_EQ(stops, 1);

    ScopedEnvironment home("DODOREZE_HOME", home_.Path().c_str());
    EXPECT_EQ(CKyRegistry::FindStringEntry({"Deravu"}, "SuppressSplash"), "1");
}

TEST_F(DeravuProcessTest, SecondInstanceEndsAtOnceWithZeroAndSaysNothing)
{
    DeravuProcess first(DERAVU_PATH, home_.Path());
    ASSERT_TRUE(first.WaitForLine("5% Starting distributed object system...", kStartSeconds));
    DeravuProcess second(DERAVU_PATH, home_.Path());
    EXPECT_EQ(second.WaitForExit(10), 0);
    EXPECT_TRUE(second.Lines().empty());
    ASSERT_EQ(kill(first.Pid(), SIGINT), 0);
    EXPECT_EQ(first.WaitForExit(60), 0);
}

// A fake workstation client that leaves a file named after its folder.
void WriteFakeWorkstationClient(const std::filesystem::path& folder, const std::string& mark)
{
    const std::filesystem::path path = folder / "Wendrel";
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
    fs::copy_file(DERAVU_PATH, program / "Deravu");
    fs::copy_file(fs::path(DERAVU_PATH).parent_path() / "libRazev2.so", library / "libRazev2.so");
    WriteFakeWorkstationClient(program, "beside-program");
    WriteFakeWorkstationClient(library, "beside-library");
    DeravuProcess deravu((program / "Deravu").string(), home_.Path(), {"LD_LIBRARY_PATH=" + library.string()});
    ASSERT_TRUE(deravu.WaitForLine("10% Initializing objects...", kStartSeconds));
    EXPECT_TRUE(deravu.WaitForLine("Started the workstation client " + (library / "Wendrel").string(), 1));
    EXPECT_TRUE(fs::exists(home_.Path() / "beside-library"));
    EXPECT_FALSE(fs::exists(home_.Path() / "beside-program"));
    ASSERT_EQ(kill(deravu.Pid(), SIGTERM), 0);
    EXPECT_EQ(deravu.WaitForExit(60), 0);
}

TEST_F(DeravuProcessTest, FaultOnTheWorkerThreadWritesACrashReportAndExits255)
{
    DeravuProcess deravu(DERAVU_PATH, home_.Path());
    ASSERT_TRUE(deravu.WaitForLine("100% Startup Complete", kStartSeconds));
    const pid_t worker = ThreadNamed(deravu.Pid(), "QV Worker");
    ASSERT_NE(worker, 0);
    ASSERT_EQ(syscall(SYS_tgkill, deravu.Pid(), worker, SIGFPE), 0);
    EXPECT_EQ(deravu.WaitForExit(30), 255);
    bool report = false;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(home_.Path() / "Vize_CrashReports", error)) {
        const std::string name = entry.path().filename().string();
        report = report || (name.rfind("Deravu", 0) == 0 && entry.path().extension() == ".log");
    }
    EXPECT_TRUE(report);
}

}  // namespace
