// What a program of the system needs of the others: the single-instance
// lock, starting and reaping a program, the broadcast of a message to every
// other program's socket, and the crash handler taking its signals back
// from a second copy of itself.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/CXCrashHandler.h"
#include "platform/KyProgramMessages.h"
#include "platform/KyRunningMutex.h"
#include "platform/KyRuntimeFolder.h"
#include "platform/KySpawn.h"
#include "platform/KyThread.h"
#include "platform/KyUserName.h"
#include "platform/tests/KyTempFolder.h"
#include "platform/tests/ScopedEnvironment.h"

namespace {

class ProgramProcessesTest : public ::testing::Test {
protected:
    KyTempFolder runtime_{"ky-runtime-"};
    ScopedEnvironment env_{"XDG_RUNTIME_DIR", runtime_.Path().c_str()};
};

TEST_F(ProgramProcessesTest, RunningMutexKeepsASecondHolderOutUntilReleased)
{
    auto first = KyRunningMutex::TryAcquire("DERAVU_RUNNING_MUTEX");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(KyRunningMutex::TryAcquire("DERAVU_RUNNING_MUTEX"), nullptr);
    EXPECT_NE(KyRunningMutex::TryAcquire("OTHER_MUTEX"), nullptr);
    first.reset();
    EXPECT_NE(KyRunningMutex::TryAcquire("DERAVU_RUNNING_MUTEX"), nullptr);
}

TEST_F(ProgramProcessesTest, RunningMutexOfADeadProcessIsFree)
{
    const pid_t child = fork();
    if (child == 0) {
        auto held = KyRunningMutex::TryAcquire("DERAVU_RUNNING_MUTEX");
        _exit(held ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(KyRunningMutex::TryAcquire("DERAVU_RUNNING_MUTEX"), nullptr);
}

TEST_F(ProgramProcessesTest, NamesThatLeaveTheFolderAreRefused)
{
    for (const char* name : {"", ".", "..", "../x", "a/b", "a\\b"}) {
        EXPECT_FALSE(KyIsPlainFileName(name)) << name;
        EXPECT_EQ(KyRunningMutex::TryAcquire(name), nullptr) << name;
    }
    EXPECT_FALSE(KyIsPlainFileName(std::string("a\0b", 3)));
    EXPECT_TRUE(KyIsPlainFileName("..Deravu"));
}

TEST_F(ProgramProcessesTest, SpawnedProgramIsReapedByItsPid)
{
    const pid_t child = KySpawnProgram("/bin/sh", {"-c", "exit 3"});
    ASSERT_GT(child, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!KyReapChild(child) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(waitpid(child, nullptr, WNOHANG), -1);
    EXPECT_EQ(KySpawnProgram("/nonexistent/program"), -1);
}

TEST_F(ProgramProcessesTest, SpawnedProgramRunsInTheWorkingFolderGiven)
{
    KyTempFolder folder("ky-spawn-");
    const pid_t child = KySpawnProgram("/bin/sh", {"-c", "pwd -P > here.txt"}, folder.Path().string());
    ASSERT_GT(child, 0);
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(status, 0);
    std::ifstream written(folder.Path() / "here.txt");
    std::string line;
    std::getline(written, line);
    EXPECT_EQ(line, std::filesystem::canonical(folder.Path()).string());
    // A folder that cannot be entered starts nothing.
    EXPECT_EQ(KySpawnProgram("/bin/sh", {"-c", "exit 0"}, (folder.Path() / "missing").string()), -1);
}

TEST_F(ProgramProcessesTest, BroadcastReachesEveryOtherProgramButNotOurs)
{
    KyProgramMessageSocket ours("Deravu");
    ASSERT_TRUE(ours.IsOpen());
    int ready[2];
    int heard[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(heard), 0);
    const pid_t child = fork();
    if (child == 0) {
        KyProgramMessageSocket theirs("Wendrel");
        const char flag = theirs.IsOpen() ? '1' : '0';
        (void)!write(ready[1], &flag, 1);
        const std::string message = theirs.Receive(10000);
        (void)!write(heard[1], message.data(), message.size());
        _exit(0);
    }
    char flag = 0;
    ASSERT_EQ(read(ready[0], &flag, 1), 1);
    ASSERT_EQ(flag, '1');
    EXPECT_EQ(KyBroadcastProgramMessage("KILL_RAZEV_APPLICATIONS"), 1);
    char buffer[64] = {};
    const ssize_t got = read(heard[0], buffer, sizeof(buffer));
    waitpid(child, nullptr, 0);
    EXPECT_EQ(std::string(buffer, got > 0 ? size_t(got) : 0), "KILL_RAZEV_APPLICATIONS");
    EXPECT_EQ(ours.Receive(0), "");
    for (int fd : {ready[0], ready[1], heard[0], heard[1]})
        close(fd);
}

void OtherCopysHandler(int, siginfo_t*, void*) {}

TEST(CrashHandlerSignalsTest, TakesItsSignalsBackFromAnotherCopy)
{
    CXCrashHandler::Install();
    ASSERT_TRUE(CXCrashHandler::HandlesFatalSignals());
    struct sigaction other {};
    other.sa_sigaction = &OtherCopysHandler;
    other.sa_flags = SA_SIGINFO;
    sigemptyset(&other.sa_mask);
    struct sigaction saved {};
    ASSERT_EQ(sigaction(SIGFPE, &other, &saved), 0);
    EXPECT_FALSE(CXCrashHandler::HandlesFatalSignals());
    EXPECT_EQ(CXCrashHandler::TakeBackSignals(), 1);
    EXPECT_TRUE(CXCrashHandler::HandlesFatalSignals());
    EXPECT_EQ(CXCrashHandler::TakeBackSignals(), 0);
    CXCrashHandler::Uninstall();
}

TEST(ThreadFactsTest, MainThreadIsTheOneThatSaidSo)
{
    SetMainThreadId();
    EXPECT_TRUE(KyThread::IsMainThread());
    bool elsewhere = true;
    std::thread([&elsewhere] { elsewhere = KyThread::IsMainThread(); }).join();
    EXPECT_FALSE(elsewhere);
}

TEST(ThreadFactsTest, CleanupsRunInOrderWhenTheirThreadEnds)
{
    std::string order;
    std::thread([&order] {
        AddThreadCleanup([&order] { order += "a"; });
        AddThreadCleanup([&order] { order += "b"; });
        order += "body ";
    }).join();
    EXPECT_EQ(order, "body ab");
}

TEST(ThreadFactsTest, UserNameIsTheProcessUsers)
{
    const std::u16string name = KyGetUserName();
    EXPECT_FALSE(name.empty());
    if (getuid() == 0) {
        EXPECT_EQ(name, u"root");
    }
}

}  // namespace
