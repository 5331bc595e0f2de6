// The workstation client start: looked for beside the code that holds it,
// started once per process however many registrations race for it (also
// when the start failed or the program is missing), with its own path as its
// only argument, and reaped by its pid so that no zombie stays.
#include "platform/tests/KyTempFolder.h"
#include "protocol/model/KyWorkstationClient.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <latch>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* kRecordVariable = "KY_TEST_WENDREL_RECORD";

// This test program doubles as the fake workstation client: started under
// the name "Wendrel" with the record variable set, it writes its argument
// list (as /proc/self/cmdline holds it, NUL after each) and ends at once.
[[maybe_unused]] const bool g_ranAsFake = [] {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string arguments((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string first = arguments.substr(0, arguments.find('\0'));
    const char* record = std::getenv(kRecordVariable);
    if (record == nullptr || fs::path(first).filename() != KyWorkstationClient::kProgramName)
        return false;
    {
        std::ofstream out(std::string(record) + ".part", std::ios::binary);
        out << arguments;
    }
    fs::rename(std::string(record) + ".part", record);
    _exit(0);
}();

template <class Condition>
bool WaitFor(Condition condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

TEST(KyWorkstationClientTest, ConcurrentRegistrationsStartTheProgramOnceAndAFailedStartIsNotRetried)
{
    std::atomic<int> starts{0};
    std::string startedPath;
    KyWorkstationClient client("/opt/beside/Wendrel", [&](const std::string& path) {
        startedPath = path;
        ++starts;
        return pid_t{-1};  // the start fails
    });
    constexpr int kThreads = 8;
    std::latch ready(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&] {
            ready.arrive_and_wait();
            client.StartOnce();
        });
    for (std::thread& thread : threads)
        thread.join();
    client.StartOnce();
    EXPECT_EQ(starts.load(), 1);
    EXPECT_EQ(startedPath, "/opt/beside/Wendrel");
    EXPECT_EQ(client.Child(), -1);
    EXPECT_TRUE(client.Reap());
}

TEST(KyWorkstationClientTest, AMissingProgramStartsNothingAndIsNotLookedForAgain)
{
    KyTempFolder folder{"kywendrel"};
    ASSERT_FALSE(folder.Path().empty());
    const std::string program = (folder.Path() / KyWorkstationClient::kProgramName).string();
    EXPECT_EQ(KyWorkstationClient::Spawn(program), -1);

    int attempts = 0;
    KyWorkstationClient client(program, [&attempts](const std::string& path) {
        ++attempts;
        return KyWorkstationClient::Spawn(path);
    });
    client.StartOnce();
    client.StartOnce();
    EXPECT_EQ(attempts, 1);
    EXPECT_EQ(client.Child(), -1);
    EXPECT_TRUE(client.Reap());
}

TEST(KyWorkstationClientTest, TheProgramGetsItsPathAsOnlyArgumentAndIsReapedByItsPid)
{
    KyTempFolder folder{"kywendrel"};
    ASSERT_FALSE(folder.Path().empty());
    const fs::path program = folder.Path() / KyWorkstationClient::kProgramName;
    fs::create_symlink(fs::read_symlink("/proc/self/exe"), program);
    const fs::path record = folder.Path() / "record";
    ASSERT_EQ(setenv(kRecordVariable, record.c_str(), 1), 0);

    KyWorkstationClient client(program.string(), &KyWorkstationClient::Spawn);
    client.StartOnce();
    unsetenv(kRecordVariable);
    const pid_t child = client.Child();
    ASSERT_GT(child, 0);

    ASSERT_TRUE(WaitFor([&] { return fs::exists(record); }));
    std::ifstream in(record, std::ios::binary);
    const std::string arguments((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(arguments, program.string() + '\0');

    ASSERT_TRUE(WaitFor([&] { return client.Reap(); }));
    EXPECT_EQ(client.Child(), -1);
    // Reaped: no zombie is left and the pid is no child of this process.
    errno = 0;
    EXPECT_EQ(waitpid(child, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST(KyWorkstationClientTest, TheProgramIsLookedForInTheFolderOfTheCodeThatHoldsIt)
{
    const fs::path expected = KyWorkstationClient::ProgramBesideThisCode();
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(expected.filename(), KyWorkstationClient::kProgramName);
    // The code of this test program is the program itself.
    EXPECT_TRUE(fs::equivalent(expected.parent_path(), fs::read_symlink("/proc/self/exe").parent_path()));
}

}  // namespace
