/*
 * Exercises the process lookup and the registered start with real processes. Each test gets a
 * temporary home folder, named by an environment variable, which holds the programs it runs. The
 * first test starts a renamed copy of a system program and looks for it by name; the second writes
 * a registration into the settings store and starts a script through it.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>

#include <filesystem>
#include <fstream>

#include "CKWVXpApp.h"
#include "platform/KySettingsStore.h"
#include "platform/KySpawn.h"
#include "platform/tests/KyTempFolder.h"

namespace {

// Checks up to 10000 times with a pause of 1 ms between, so it waits at least ten seconds or so
// before its last check.
bool Eventually(const std::function<bool()>& condition)
{
    for (int waited = 0; waited < 10000; ++waited) {
        if (condition())
            return true;
        const timespec pause{0, 1000000};
        nanosleep(&pause, nullptr);
    }
    return condition();
}

class KWVProcesses : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(home_.Path().empty());
        setenv("DODOREZE_HOME", home_.Path().c_str(), 1);
    }
    void TearDown() override { unsetenv("DODOREZE_HOME"); }
    std::string Home() const { return home_.Path().string(); }

private:
    KyTempFolder home_{"kwv-processes-"};
};

TEST_F(KWVProcesses, ARunningProgramIsFoundByItsExactBaseNameOnly)
{
    const std::string program = Home() + "/Glasmoorpro";
    // The exe link names the file executed, so a copy under its own name gives the process that
    // base name instead of "sleep".
    std::filesystem::copy_file("/bin/sleep", program);
    const pid_t child = KySpawnProgram(program, {"30"});
    ASSERT_GT(child, 0);
    EXPECT_TRUE(Eventually([] { return IsProcessRunning("Glasmoorpro"); }));
    EXPECT_FALSE(IsProcessRunning("glasmoorpro"));
    EXPECT_FALSE(IsProcessRunning("Glasmoorpr"));
    kill(child, SIGKILL);
    // Reaps the child, so that its end is certain before the next check.
    waitpid(child, nullptr, 0);
    EXPECT_FALSE(IsProcessRunning("Glasmoorpro"));
    // This program is among them too, however many run.
    EXPECT_TRUE(IsProcessRunning("ky_monitor_glasmoor_tests"));
}

TEST_F(KWVProcesses, ARegisteredProgramStartsFromItsPathAndAnUnregisteredOneDoesNot)
{
    const std::string script = Home() + "/selector.sh";
    const std::string marker = Home() + "/ran";
    std::ofstream(script) << "#!/bin/sh\ntouch '" << marker << "'\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    // Starts at 0 so that the -1 below shows the failing call wrote it.
    pid_t process = 0;
    EXPECT_FALSE(StartRegisteredProgram(process, "Pickwell"));
    EXPECT_EQ(process, -1);
    ASSERT_TRUE(KySettingsStore::Current().Update([&](KySettingsData& data) {
        // Created as "SOFTWARE" but looked up as "software", so the start below also needs a
        // lookup that ignores case.
        data.CreateKey(KySettingsRoot::LocalMachine,
                       "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Pickwell")["Path"] = {true, script};
        return true;
    }));
    ASSERT_TRUE(StartRegisteredProgram(process, "Pickwell"));
    int status = -1;
    ASSERT_EQ(waitpid(process, &status, 0), process);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(std::filesystem::exists(marker));
    EXPECT_FALSE(StartRegisteredProgram(process, "..\\Pickwell"));
}

}  // namespace
