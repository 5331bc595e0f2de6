// The library boundary from a real program: razev_boundary runs in fresh
// processes, from beside the built library, from a folder without it, from a
// folder the library is copied into while it runs, and beside a stub library
// that lacks one export. Each process gets its own settings folder.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/CKyRegistry.h"
#include "platform/KySettingsData.h"
#include "platform/KySettingsStore.h"
#include "platform/tests/KyTempFolder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Generous: Initialize starts the library's broker, Destroy sleeps 500 ms,
// and sanitizer builds are slow.
constexpr std::chrono::seconds kChildDeadline{60};

// The manager with its broker, threads and tables takes at least this much
// of the library heap (some 75 KiB); destroyed, it leaves no more than this
// behind: what the library makes on first use and keeps for the process
// (some 5 KiB).
constexpr long long kManagerBytes = 32 * 1024;
constexpr long long kLeftAfterDestroy = 8 * 1024;

// The environment of this process without anything that could point the
// child at another library or settings folder, plus its own settings folder.
std::vector<std::string> ChildEnvironment(const fs::path& settingsHome)
{
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        if (std::strncmp(*e, "DODOREZE_HOME=", 14) != 0 && std::strncmp(*e, "LD_LIBRARY_PATH=", 16) != 0 &&
            std::strncmp(*e, "LD_PRELOAD=", 11) != 0)
            env.emplace_back(*e);
    }
    env.push_back("DODOREZE_HOME=" + settingsHome.string());
    return env;
}

// One run of the boundary program: its standard input and output are pipes
// to this test; its error stream is this test's.
class BoundaryChild {
public:
    // With errorFile, the child's error stream goes into that file.
    BoundaryChild(const fs::path& program, const std::vector<std::string>& scenarios, const fs::path& settingsHome,
                  const fs::path& errorFile = {})
    {
        int in[2] = {-1, -1}, out[2] = {-1, -1};
        if (::pipe2(in, O_CLOEXEC) != 0)
            return;
        if (::pipe2(out, O_CLOEXEC) != 0) {
            ::close(in[0]);
            ::close(in[1]);
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        if (!errorFile.empty())
            posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                             0600);

        std::vector<std::string> args{program.string()};
        args.insert(args.end(), scenarios.begin(), scenarios.end());
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> env = ChildEnvironment(settingsHome);
        std::vector<char*> envp;
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);

        if (::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        input_ = in[1];
        output_ = out[0];
        deadline_ = Clock::now() + kChildDeadline;
    }
    ~BoundaryChild()
    {
        if (input_ >= 0)
            ::close(input_);
        if (output_ >= 0)
            ::close(output_);
        if (pid_ > 0 && !exitCode_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    BoundaryChild(const BoundaryChild&) = delete;
    BoundaryChild& operator=(const BoundaryChild&) = delete;

    bool Started() const { return pid_ > 0; }

    // The next line of the child's output, or nothing at its end or deadline.
    std::optional<std::string> ReadLine()
    {
        for (;;) {
            const size_t end = pending_.find('\n');
            if (end != std::string::npos) {
                std::string line = pending_.substr(0, end);
                pending_.erase(0, end + 1);
                return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now());
            if (output_ < 0 || left.count() <= 0)
                return std::nullopt;
            pollfd p{output_, POLLIN, 0};
            if (::poll(&p, 1, int(left.count())) <= 0)
                return std::nullopt;
            char chunk[4096];
            const ssize_t n = ::read(output_, chunk, sizeof chunk);
            if (n <= 0) {
                ::close(output_);
                output_ = -1;
                if (!pending_.empty()) {
                    std::string rest;
                    rest.swap(pending_);
                    return rest;
                }
                return std::nullopt;
            }
            pending_.append(chunk, size_t(n));
        }
    }

    // False when the child is gone (the write's SIGPIPE is ignored for it).
    bool WriteLine(const std::string& line)
    {
        const std::string text = line + "\n";
        struct sigaction ignore {
        }, previous{};
        ignore.sa_handler = SIG_IGN;
        ::sigaction(SIGPIPE, &ignore, &previous);
        const bool written = input_ >= 0 && ::write(input_, text.data(), text.size()) == ssize_t(text.size());
        ::sigaction(SIGPIPE, &previous, nullptr);
        return written;
    }

    // Every remaining line, then the exit code (-1 when it did not end by
    // itself before the deadline or was killed by a signal).
    int Finish(std::vector<std::string>& lines)
    {
        // A child still waiting for input reads its end now.
        if (input_ >= 0) {
            ::close(input_);
            input_ = -1;
        }
        while (std::optional<std::string> line = ReadLine())
            lines.push_back(*line);
        if (pid_ <= 0)
            return -1;
        int status = 0;
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (Clock::now() > deadline_) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
                exitCode_ = -1;
                return -1;
            }
            ::usleep(10000);
        }
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return *exitCode_;
    }

private:
    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    std::string pending_;
    Clock::time_point deadline_;
    std::optional<int> exitCode_;
};

struct RunResult {
    int exitCode = -1;
    std::vector<std::string> lines;
};

RunResult RunChild(const fs::path& program, const std::vector<std::string>& scenarios, const fs::path& settingsHome,
                   const fs::path& errorFile = {})
{
    RunResult result;
    BoundaryChild child(program, scenarios, settingsHome, errorFile);
    if (child.Started())
        result.exitCode = child.Finish(result.lines);
    return result;
}

// The lines of a file.
std::vector<std::string> FileLines(const fs::path& file)
{
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The lines that contain text.
std::vector<std::string> LinesWith(const std::vector<std::string>& lines, const std::string& text)
{
    std::vector<std::string> found;
    for (const std::string& line : lines)
        if (line.find(text) != std::string::npos)
            found.push_back(line);
    return found;
}

// The lines that begin with prefix.
std::vector<std::string> LinesStartingWith(const std::vector<std::string>& lines, const std::string& prefix)
{
    std::vector<std::string> found;
    for (const std::string& line : lines)
        if (line.rfind(prefix, 0) == 0)
            found.push_back(line);
    return found;
}

// The "|  " marks in front of a captured log line's message (after the
// context name's column and its tab).
int DepthOf(const std::string& line)
{
    size_t at = line.find('\t');
    if (at == std::string::npos)
        return -1;
    int depth = 0;
    for (++at; line.compare(at, 3, "|  ") == 0; at += 3)
        ++depth;
    return depth;
}

// Sets a value of the key Software\Dodoreze\<key> in the settings store of
// the folder settingsHome.
void StoreSetting(const fs::path& settingsHome, const std::string& key, const std::string& name,
                  const std::string& value)
{
    const bool stored = KySettingsStore(settingsHome.string()).Update([&](KySettingsData& data) {
        KySettingsValues& values = data.CreateKey(KySettingsRoot::CurrentUser, CKyRegistry::FullKeyPath({key}));
        values.erase(name);
        values.emplace(name, KySettingsValue{true, value});
        return true;
    });
    ASSERT_TRUE(stored);
}

// The index of the first line at or after from that contains text, or -1.
int FindLine(const std::vector<std::string>& lines, const std::string& text, int from = 0)
{
    for (size_t i = size_t(std::max(from, 0)); i < lines.size(); ++i)
        if (lines[i].find(text) != std::string::npos)
            return int(i);
    return -1;
}

class LibraryBoundaryTest : public ::testing::Test {
protected:
    const fs::path program_ = RAZEV_BOUNDARY_PROGRAM;
    const fs::path library_ = RAZEV_LIBRARY_FILE;
    const fs::path stub_ = RAZEV_STUB_LIBRARY_FILE;
    KyTempFolder home_{"razev-boundary-"};

    void SetUp() override
    {
        ASSERT_FALSE(home_.Path().empty());
        ASSERT_TRUE(fs::exists(program_)) << program_;
        ASSERT_TRUE(fs::exists(library_)) << library_;
        ASSERT_EQ(program_.parent_path(), library_.parent_path()) << "the program must sit beside the library";
    }

    // The program copied alone into a folder of its own (the library absent).
    fs::path CopyProgramInto(const KyTempFolder& folder) const
    {
        const fs::path copy = folder.Path() / program_.filename();
        fs::copy_file(program_, copy);
        return copy;
    }

    // One fresh process beside the built library; its output lines.
    std::vector<std::string> RunBesideLibrary(const std::vector<std::string>& scenarios)
    {
        RunResult run = RunChild(program_, scenarios, home_.Path());
        EXPECT_EQ(run.exitCode, 0);
        return run.lines;
    }
};

// Scenarios whose whole output is one known line, each in a fresh process.
TEST_F(LibraryBoundaryTest, ManagerAnswersInAFreshProcess)
{
    const struct {
        const char* scenario;
        const char* expected;
    } cases[] = {
        // status; Initialize(2, 26) twice; status; Destroy twice; status
        {"status", "status 1"},
        {"lifecycle", "lifecycle 1 0 3 3 0 4 1"},
        // each refused call and the status it leaves; no manager is built
        {"refusals", "refusals 2/2 1/1 1/1 2/2"},
        // legacy instance before, while initialised, Initialize, Destroy, after
        {"legacy-instance", "legacy-instance set set 0 0 null"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scenario);
        EXPECT_EQ(RunBesideLibrary({c.scenario}), std::vector<std::string>{c.expected});
    }
}

TEST_F(LibraryBoundaryTest, VersionIsTheSameBeforeWhileAndAfterInitialising)
{
    // 11 units of text and the terminator: 24 bytes.
    const std::string version = "Razev 3.0.0 6865161 3 0 0 result 0 bytes 24";
    EXPECT_EQ(RunBesideLibrary({"version"}),
              (std::vector<std::string>{"version-before " + version, "version-initialised " + version + " init 0",
                                        "version-after " + version}));
}

TEST_F(LibraryBoundaryTest, EveryAllocationFormPairsWithEveryFreeForm)
{
    const std::vector<std::string> lines = RunBesideLibrary({"allocator"});
    ASSERT_EQ(lines.size(), 2u) << ::testing::PrintToString(lines);
    // Every block came back to the heap, whichever form freed it.
    EXPECT_EQ(lines[0], "allocator pairs 16 zero 4 balance 0");

    // The record while a block is held and after it is freed.
    struct Info {
        char returned[32] = {}, guard[32] = {};
        int written = 0;
        unsigned long long inUse = 0, system = 0;
    } held, after;
    unsigned long long heldBytes = 0;
    ASSERT_EQ(std::sscanf(lines[1].c_str(),
                          "malloc-info held %llu %31s written %d guard %31s in-use %llu system %llu after %31s written "
                          "%d guard %31s in-use %llu system %llu",
                          &heldBytes, held.returned, &held.written, held.guard, &held.inUse, &held.system,
                          after.returned, &after.written, after.guard, &after.inUse, &after.system),
              11)
        << lines[1];
    for (const Info& info : {held, after}) {
        EXPECT_STREQ(info.returned, "destination");
        EXPECT_EQ(info.written, 10);  // all ten counters, not one byte past the 80
        EXPECT_STREQ(info.guard, "kept");
        EXPECT_GE(info.system, info.inUse);
    }
    EXPECT_GE(held.inUse, heldBytes);
    EXPECT_GE(held.inUse - after.inUse, heldBytes) << "freeing the block must show in the space in use";
}

// The manager's objects and buffers live on the library heap: its space in
// use grows with the manager, shows in the statistics lines, and falls back
// to where it was once the manager is destroyed.
TEST_F(LibraryBoundaryTest, TheManagerLivesOnTheLibraryHeap)
{
    const fs::path errors = home_.Path() / "stderr.txt";
    RunResult run = RunChild(program_, {"heap-lifecycle"}, home_.Path(), errors);
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.lines.size(), 1u) << ::testing::PrintToString(run.lines);
    long long loaded = -1, initialised = -1, destroyed = -1;
    int init = -1, destroy = -1;
    ASSERT_EQ(std::sscanf(run.lines[0].c_str(),
                          "heap-lifecycle loaded %lld initialised %lld destroyed %lld init %d destroy %d", &loaded,
                          &initialised, &destroyed, &init, &destroy),
              5)
        << run.lines[0];
    EXPECT_EQ(init, 0);
    EXPECT_EQ(destroy, 0);
    EXPECT_GT(loaded, 0) << "the library's static objects";
    EXPECT_GT(initialised, loaded + kManagerBytes) << "the manager and what it started";
    EXPECT_LE(destroyed, loaded + kLeftAfterDestroy) << "what the manager took stays taken";

    const std::vector<std::string> inUse = LinesWith(FileLines(errors), "in use bytes     = ");
    ASSERT_EQ(inUse.size(), 1u);
    unsigned long long printed = 0;
    ASSERT_EQ(std::sscanf(inUse[0].c_str(), "in use bytes     = %llu", &printed), 1) << inUse[0];
    EXPECT_GT(printed, static_cast<unsigned long long>(loaded + kManagerBytes)) << inUse[0];
}

// Initialise and destroy with "EnableLogging" 1 in the settings store and a
// plain output callback: the callback receives the manager's own signature
// lines at the caller's level, and what the manager logs inside them (the
// protocol object's start and stop, shown once the information level is on)
// one "|  " deeper.
TEST_F(LibraryBoundaryTest, LoggingSettingSendsSignaturesToThePlainCallback)
{
    StoreSetting(home_.Path(), "Razev", "EnableLogging", "1");
    StoreSetting(home_.Path(), "Logging", "ClientLevel", "3");
    const std::vector<std::string> lines = RunBesideLibrary({"logging"});
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "logging init 0 destroy 0 table set previous set");
    const std::vector<std::string> logged = LinesStartingWith(lines, "qls ");
    const std::string all = ::testing::PrintToString(logged);

    const int initialise = FindLine(logged, "enum tERR __cdecl RazevManagerLegacy::Initialize(");
    ASSERT_GE(initialise, 0) << all;
    EXPECT_EQ(DepthOf(logged[size_t(initialise)]), 0) << logged[size_t(initialise)];
    const int started = FindLine(logged, "Starting ***** RAZEV", initialise);
    ASSERT_GE(started, 0) << all;
    EXPECT_EQ(DepthOf(logged[size_t(started)]), 1) << logged[size_t(started)];

    const int destroy = FindLine(logged, "enum tERR __cdecl RazevManagerLegacy::Destroy(", started);
    ASSERT_GE(destroy, 0) << all;
    EXPECT_EQ(DepthOf(logged[size_t(destroy)]), 0) << logged[size_t(destroy)];
    const int stopped = FindLine(logged, "Stopping ***** RAZEV", destroy);
    ASSERT_GE(stopped, 0) << all;
    EXPECT_EQ(DepthOf(logged[size_t(stopped)]), 1) << logged[size_t(stopped)];
}

// Without "EnableLogging" the library keeps its signatures to itself, even
// with the information level of the program's log set.
TEST_F(LibraryBoundaryTest, NoSignaturesWithoutTheLoggingSetting)
{
    StoreSetting(home_.Path(), "Logging", "ClientLevel", "3");
    const std::vector<std::string> lines = RunBesideLibrary({"logging"});
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "logging init 0 destroy 0 table set previous set");
    for (const std::string& line : LinesStartingWith(lines, "qls "))
        EXPECT_EQ(line.find("RazevManagerLegacy::"), std::string::npos) << line;
}

// With no library beside the program: status calls answer 46, flag calls 0,
// the list call 45 with its outputs untouched; once the library is copied
// into place, the very next call of the same process loads it and works.
TEST_F(LibraryBoundaryTest, AbsentLibraryThenCopiedIntoPlace)
{
    KyTempFolder folder{"razev-boundary-"};
    ASSERT_FALSE(folder.Path().empty());
    const fs::path program = CopyProgramInto(folder);

    const fs::path errors = folder.Path() / "stderr.txt";
    BoundaryChild child(program, {"absent", "absent-then-present"}, home_.Path(), errors);
    ASSERT_TRUE(child.Started());
    const std::string absent = "status 46 legacy null stats 0 user null list 45 out untouched";
    EXPECT_EQ(child.ReadLine(), "absent " + absent);
    EXPECT_EQ(child.ReadLine(), "absent " + absent);  // every call tried the load again

    fs::copy_file(library_, folder.Path() / library_.filename());
    ASSERT_TRUE(child.WriteLine("go"));
    std::vector<std::string> rest;
    EXPECT_EQ(child.Finish(rest), 0);
    EXPECT_EQ(rest, std::vector<std::string>{"present status 1 version Razev 3.0.0 6865161 3 0 0 result 0 bytes 24"});

    // The program keeps no log of its own: the failed loads are told once,
    // on the error stream, with the file, where it was looked for and the
    // loader's reason.
    const std::vector<std::string> told = LinesWith(FileLines(errors), "could not be loaded");
    ASSERT_EQ(told.size(), 1u) << ::testing::PrintToString(told);
    EXPECT_EQ(told[0].rfind("RAZEV: the protocol library libRazev2.so (looked for beside the program in " +
                                (folder.Path() / "").string() +
                                " and on the system's library path) could not be loaded: libRazev2.so: cannot open "
                                "shared object file",
                            0),
              0u)
        << told[0];
}

// A library without RazevManagerGetVersionInfoV21: that export answers 47 on
// every call while the others bind; the real library answers all of them.
TEST_F(LibraryBoundaryTest, MissingExportFailsOnlyThatName)
{
    KyTempFolder folder{"razev-boundary-"};
    ASSERT_FALSE(folder.Path().empty());
    const fs::path program = CopyProgramInto(folder);
    fs::copy_file(stub_, folder.Path() / library_.filename());

    RunResult stub = RunChild(program, {"missing-export"}, home_.Path());
    EXPECT_EQ(stub.exitCode, 0);
    EXPECT_EQ(stub.lines, std::vector<std::string>{"missing-export 47 1 47 1 build -1"});

    EXPECT_EQ(RunBesideLibrary({"missing-export"}), std::vector<std::string>{"missing-export 0 1 0 1 build 6865161"});
}

// Many threads make the first call of one export at once: all get the
// library's answer and the cache holds the library's own address. Several
// fresh processes give the race several chances.
TEST_F(LibraryBoundaryTest, ConcurrentFirstBindingAgrees)
{
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(RunBesideLibrary({"concurrent-binding"}),
                  std::vector<std::string>{"concurrent-binding threads 16 statuses 1 status 1 addresses 1 library"});
    }
}

}  // namespace
