#include "platform/KyLocalTime.h"
#include "platform/KyObjectState.h"
#include "platform/KyProcess.h"
#include "platform/KyText.h"
#include "platform/KyVersionNote.h"
#include "platform/tests/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

KY_PROGRAM_VERSION(3, 1, 4, 15);

extern char** environ;

namespace {

// A child process that waits on stdin until the test closes it.
class Child {
public:
    explicit Child(const char* program)
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
        posix_spawn_file_actions_addclose(&actions, fds[1]);
        char* argv[] = {const_cast<char*>(program), nullptr};
        if (posix_spawnp(&m_pid, program, &actions, nullptr, argv, environ) != 0)
            m_pid = 0;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[0]);
        m_stdin = fds[1];
    }
    ~Child()
    {
        if (m_stdin >= 0)
            close(m_stdin);
        if (m_pid > 0)
            waitpid(m_pid, nullptr, 0);
    }
    uint32_t Pid() const { return static_cast<uint32_t>(m_pid); }

private:
    pid_t m_pid = 0;
    int m_stdin = -1;
};

}  // namespace

TEST(KyProcess, IdsOfTheCaller)
{
    EXPECT_EQ(KyGetCurrentProcessId(), static_cast<uint32_t>(getpid()));
    EXPECT_EQ(KyGetCurrentThreadId(), static_cast<uint32_t>(getpid())) << "the main thread's id is the pid";
    uint32_t other = 0;
    std::thread([&] { other = KyGetCurrentThreadId(); }).join();
    EXPECT_NE(other, 0u);
    EXPECT_NE(other, KyGetCurrentThreadId());
}

TEST(KyProcess, NameFromPathDropsFolderAndExtension)
{
    struct Case {
        const char* path;
        const char* name;
    };
    for (const Case& c :
         {Case{"/opt/tools/Demo.exe", "Demo"}, Case{"/usr/bin/Deravu", "Deravu"}, Case{"/a.b/Wendrel", "Wendrel"},
          Case{"Tool.x.bin", "Tool.x"}, Case{"/x/.hidden", ".hidden"}, Case{"", ""}})
        EXPECT_EQ(KyProcessNameFromPath(c.path), c.name) << c.path;
}

TEST(KyProcess, OwnImagePathAndName)
{
    char16_t path[1024];
    ASSERT_TRUE(KyGetProcessImagePath(KyGetCurrentProcessId(), path, 1024));
    char real[4096];
    const ssize_t n = readlink("/proc/self/exe", real, sizeof real);
    ASSERT_GT(n, 0);
    EXPECT_EQ(KyNarrowString(path), std::string(real, static_cast<size_t>(n)));

    std::string name;
    KyGetProcessName(name);
    EXPECT_EQ(name, "ky_platform_tests");

    EXPECT_FALSE(KyGetProcessImagePath(KyGetCurrentProcessId(), path, 4)) << "too small a buffer";
    EXPECT_EQ(path[0], u'\0');
}

TEST(KyProcess, NameOfAnotherProcessAndOfNoProcess)
{
    Child child("cat");
    ASSERT_NE(child.Pid(), 0u);
    std::string name = "stale";
    KyGetProcessNameById(name, child.Pid());
    EXPECT_EQ(name, "cat");

    name = "stale";
    KyGetProcessNameById(name, 0);
    EXPECT_TRUE(name.empty());
}

TEST(KyProcess, NameOfAProcessThatHasEndedIsEmpty)
{
    uint32_t pid = 0;
    {
        Child child("cat");
        pid = child.Pid();
    }  // reaped
    ASSERT_NE(pid, 0u);
    std::string name = "stale";
    KyGetProcessNameById(name, pid);
    EXPECT_TRUE(name.empty());
}

TEST(KyProcess, FileVersionIsTheProgramsCompiledInNote)
{
    uint32_t major = 9, minor = 9, build = 9, revision = 9;
    ASSERT_TRUE(KyGetProcessFileVersion(major, minor, build, revision));
    EXPECT_EQ(major, 3u);
    EXPECT_EQ(minor, 1u);
    EXPECT_EQ(build, 4u);
    EXPECT_EQ(revision, 15u);
}

TEST(KyProcess, ProgramWithoutVersionNoteGivesFalseAndZeros)
{
    Child child("cat");
    ASSERT_NE(child.Pid(), 0u);
    uint32_t major = 9, minor = 9, build = 9, revision = 9;
    EXPECT_FALSE(KyGetProcessFileVersionById(major, minor, build, revision, child.Pid()));
    EXPECT_EQ(major + minor + build + revision, 0u);
    major = 9;
    EXPECT_FALSE(KyGetProcessFileVersionById(major, minor, build, revision, 0));
    EXPECT_EQ(major, 0u);
}

TEST(KyVersionNote, DamagedFilesAreRefusedWithoutReadingOutside)
{
    std::ifstream in("/proc/self/exe", std::ios::binary | std::ios::ate);
    std::vector<uint8_t> image(static_cast<size_t>(in.tellg()));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(image.data()), static_cast<std::streamsize>(image.size()));
    ASSERT_GT(image.size(), 64u);
    auto reader = [](const std::vector<uint8_t>& bytes) {
        return [&bytes](uint64_t offset, void* out, size_t size) {
            if (offset > bytes.size() || size > bytes.size() - offset)
                return false;
            std::memcpy(out, bytes.data() + offset, size);
            return true;
        };
    };
    uint32_t ms = 0, ls = 0;
    ASSERT_TRUE(KyFindVersionNote(reader(image), ms, ls));
    EXPECT_EQ(ms, (3u << 16) | 1u);
    EXPECT_EQ(ls, (4u << 16) | 15u);

    // Damage the note sections' sizes: the reader must refuse or skip, never overrun.
    std::vector<uint8_t> damaged = image;
    {
        uint64_t shoff;
        uint16_t shnum;
        std::memcpy(&shoff, damaged.data() + 0x28, 8);
        std::memcpy(&shnum, damaged.data() + 0x3C, 2);
        ASSERT_LE(shoff + shnum * 64u, damaged.size());
        for (uint16_t i = 0; i < shnum; ++i) {
            uint8_t* section = damaged.data() + shoff + i * 64u;
            uint32_t type;
            std::memcpy(&type, section + 4, 4);
            if (type == 7) {  // SHT_NOTE: make the first note claim a huge name
                uint64_t offset;
                std::memcpy(&offset, section + 0x18, 8);
                const uint32_t huge = 0xFFFFFFF0u;
                std::memcpy(damaged.data() + offset, &huge, 4);
            }
        }
    }
    EXPECT_FALSE(KyFindVersionNote(reader(damaged), ms, ls));

    const std::vector<uint8_t> cut(image.begin(), image.begin() + 64);
    EXPECT_FALSE(KyFindVersionNote(reader(cut), ms, ls));
    const std::vector<uint8_t> garbage(4096, 0x7F);
    EXPECT_FALSE(KyFindVersionNote(reader(garbage), ms, ls));
    EXPECT_FALSE(KyReadVersionNote("/nonexistent/file", ms, ls));
}

TEST(KyLocalTime, SplitsByTheMachinesTimeZone)
{
    KyLocalTimeFields f;
    {
        const ScopedTimeZone utc("UTC");
        // 2024-02-29 13:45:30 UTC, a Thursday, day 59 of a leap year.
        ASSERT_TRUE(KyLocalTime(f, 1709214330));
        EXPECT_EQ(f.seconds, 30);
        EXPECT_EQ(f.minutes, 45);
        EXPECT_EQ(f.hours, 13);
        EXPECT_EQ(f.day, 29);
        EXPECT_EQ(f.month, 1);
        EXPECT_EQ(f.year, 124);
        EXPECT_EQ(f.weekDay, 4);
        EXPECT_EQ(f.yearDay, 59);
        EXPECT_FALSE(f.daylightSaving);
    }
    const ScopedTimeZone eastern("EST5EDT,M3.2.0,M11.1.0");
    ASSERT_TRUE(KyLocalTime(f, 1719835200));  // 2024-07-01 12:00 UTC = 08:00 EDT
    EXPECT_EQ(f.hours, 8);
    EXPECT_TRUE(f.daylightSaving);
}

TEST(KyObjectState, OnlyOneCallerBeginsDestructionAndWeakHoldersSeeIt)
{
    struct Object {
        KyObjectState state;
    };
    auto owner = std::make_shared<Object>();
    std::weak_ptr<Object> watcher = owner;
    EXPECT_EQ(owner->state.Get(), kKyObjectAlive);

    std::atomic<int> winners{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&] {
            if (owner->state.BeginDestroy())
                ++winners;
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(winners.load(), 1);
    EXPECT_EQ(owner->state.Get(), kKyObjectDying);

    if (auto held = watcher.lock()) {
        EXPECT_FALSE(held->state.IsAlive()) << "a held reference sees that destruction has begun";
    }
    owner->state.EndDestroy();
    EXPECT_EQ(owner->state.Get(), kKyObjectDead);
    owner.reset();
    EXPECT_EQ(watcher.lock(), nullptr) << "once freed, a weak holder gets nothing to probe";
}
