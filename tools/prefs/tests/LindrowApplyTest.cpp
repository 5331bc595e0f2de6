// Ending the emulator programs: by their executable's name, SIGTERM first
// and SIGKILL for one that stays; a process of another name is left.
#include "LindrowApply.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <cerrno>
#include <filesystem>

#include "platform/KySpawn.h"
#include "platform/tests/KyTempFolder.h"

namespace {

namespace fs = std::filesystem;

TEST(LindrowEndEmulatorsTest, OneThatIgnoresTheRequestIsKilledAndOthersAreLeft)
{
    KyTempFolder folder("lindrow-end-");
    // A shell under a name of its own that ignores SIGTERM, and sleep under
    // another name. Neither holds the test's output open once gone.
    const std::string stubborn = "LindrowStubborn" + std::to_string(getpid());
    const std::string other = "LindrowOther" + std::to_string(getpid());
    fs::copy_file("/bin/sh", folder.Path() / stubborn);
    fs::copy_file("/bin/sleep", folder.Path() / other);
    const fs::path ready = folder.Path() / "ready";
    const pid_t kept = KySpawnProgram(
        (folder.Path() / stubborn).string(),
        {"-c", "exec >/dev/null 2>&1; trap '' TERM; touch \"$0\"; while :; do sleep 1; done", ready.string()});
    const pid_t left = KySpawnProgram((folder.Path() / other).string(), {"60"});
    ASSERT_GT(kept, 0);
    ASSERT_GT(left, 0);
    // Its trap is set once it has written the file.
    for (int i = 0; i < 1000 && !fs::exists(ready); ++i)
        usleep(10000);
    ASSERT_TRUE(fs::exists(ready));

    EXPECT_EQ(LindrowEndEmulators({stubborn}, std::chrono::milliseconds(300)), 1);
    // Only SIGKILL ends it; the call may have reaped it already.
    int status = 0;
    const pid_t reaped = waitpid(kept, &status, 0);
    if (reaped == kept) {
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    } else {
        EXPECT_EQ(errno, ECHILD);
    }
    EXPECT_EQ(waitpid(left, nullptr, WNOHANG), 0) << "a process of another name was ended";
    kill(left, SIGKILL);
    waitpid(left, nullptr, 0);
    EXPECT_EQ(LindrowEndEmulators({stubborn}, std::chrono::milliseconds(300)), 0);
}

}  // namespace
