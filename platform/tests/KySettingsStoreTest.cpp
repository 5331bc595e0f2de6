#include "platform/KySettingsStore.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/CKyRegistry.h"
#include "platform/KySettingsFolder.h"
#include "platform/tests/KyTestSettingsHome.h"
#include "platform/tests/ScopedEnvironment.h"

namespace {

constexpr KySettingsRoot kUser = KySettingsRoot::CurrentUser;

// A forked child running body, whose result becomes its exit code. A child
// still running when the object goes is killed and reaped.
class ChildProcess {
public:
    explicit ChildProcess(const std::function<bool()>& body) : pid_(::fork())
    {
        if (pid_ == 0) {
            // A group of its own, as a child that stops itself needs: stopped
            // in its parent's group, it would be ended by SIGHUP once that
            // group is orphaned and a member ends.
            ::setpgid(0, 0);
            ::_exit(body() ? 0 : 1);
        }
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess()
    {
        if (pid_ > 0)
            Kill();
    }
    bool Started() const { return pid_ > 0; }
    // Waits for the child's end and returns its wait status.
    int Wait()
    {
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
        return status;
    }
    int Kill()
    {
        ::kill(pid_, SIGKILL);
        return Wait();
    }
    // Waits until the child has stopped itself; false when it ended instead.
    bool WaitStopped()
    {
        int status = 0;
        while (::waitpid(pid_, &status, WUNTRACED) < 0) {
            if (errno != EINTR)
                return false;
        }
        return WIFSTOPPED(status);
    }

private:
    pid_t pid_;
};

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Reads inotify events until a file of that name is created (within a
// generous deadline: a writer that never makes a new file fails the test).
void WaitForCreation(int watch, const std::string& name)
{
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        pollfd ready{watch, POLLIN, 0};
        ASSERT_EQ(::poll(&ready, 1, 60000), 1) << "no new settings file was created";
        const ssize_t n = ::read(watch, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        ASSERT_GT(n, 0);
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->len > 0 && name == event->name)
                return;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}

// Texts joined by appending (g++ 12 at -O3 warns falsely about a literal
// put in front of a temporary string).
template <class... T>
std::string Joined(const T&... parts)
{
    std::string text;
    ((text += parts), ...);
    return text;
}

std::string WriterValue(int writer, int index)
{
    return Joined("writer ", std::to_string(writer), " = value ", std::to_string(index), "\n\\end");
}

TEST(KySettingsStore, TwoProcessesWritingAtOnceLoseNothing)
{
    KyTestSettingsHome home;
    constexpr int kPerWriter = 1000;
    std::unique_ptr<ChildProcess> writers[2];
    for (int w = 0; w < 2; ++w) {
        writers[w] = std::make_unique<ChildProcess>([w] {
            bool ok = true;
            for (int i = 0; i < kPerWriter; ++i) {
                // Both writers share one key as well as keeping their own.
                const std::string key = (i % 2) ? "Shared" : Joined("Writer", std::to_string(w));
                ok &=
                    CKyRegistry::AddStringEntry({"Stress", key}, Joined("W", std::to_string(w), "V", std::to_string(i)),
                                                WriterValue(w, i)) == 0;
            }
            return ok;
        });
        ASSERT_TRUE(writers[w]->Started());
    }
    for (auto& writer : writers) {
        const int status = writer->Wait();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    KySettingsData data;
    ASSERT_TRUE(KySettingsStore::Current().Load(data));
    int missing = 0;
    for (int w = 0; w < 2; ++w) {
        for (int i = 0; i < kPerWriter; ++i) {
            const std::string key = (i % 2) ? "Shared" : Joined("Writer", std::to_string(w));
            const KySettingsValues* values = data.FindKey(kUser, "Software\\Dodoreze\\Stress\\" + key);
            if (!values) {
                ++missing;
                continue;
            }
            const auto it = values->find(Joined("W", std::to_string(w), "V", std::to_string(i)));
            if (it == values->end() || it->second.data != WriterValue(w, i))
                ++missing;
        }
    }
    EXPECT_EQ(missing, 0);
}

TEST(KySettingsStore, ThreadsOfOneProcessWritingAtOnceLoseNothing)
{
    KyTestSettingsHome home;
    constexpr int kThreads = 4;
    constexpr int kPerThread = 100;
    std::atomic<int> failures{0};
    {
        std::vector<std::jthread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([t, &failures] {
                for (int i = 0; i < kPerThread; ++i) {
                    if (CKyRegistry::SetString(Joined("Threads/T", std::to_string(t), "V", std::to_string(i)),
                                               WriterValue(t, i)) != 0)
                        ++failures;
                }
            });
        }
    }
    EXPECT_EQ(failures.load(), 0);
    for (int t = 0; t < kThreads; ++t) {
        for (int i = 0; i < kPerThread; ++i) {
            EXPECT_EQ(CKyRegistry::FindStringEntry({"Threads"}, Joined("T", std::to_string(t), "V", std::to_string(i))),
                      WriterValue(t, i));
        }
    }
}

TEST(KySettingsStore, WriterKilledMidSaveLeavesOldOrNewStore)
{
    KyTestSettingsHome home;
    const KySettingsStore store(home.Folder());
    // A store of a few megabytes makes every save take a while.
    const std::string filler(1000, 'f');
    ASSERT_TRUE(store.Update([&](KySettingsData& data) {
        KySettingsValues& values = data.CreateKey(kUser, "Software\\Dodoreze\\Filler");
        for (int i = 0; i < 3000; ++i)
            values[Joined("F", std::to_string(i))] = {true, filler};
        return true;
    }));

    int killedMidSave = 0;
    for (int round = 0; round < 3; ++round) {
        int acknowledged[2];
        ASSERT_EQ(::pipe(acknowledged), 0);
        ChildProcess writer([&] {
            ::close(acknowledged[0]);
            for (int i = 0;; ++i) {
                const bool saved = store.Update([&](KySettingsData& data) {
                    data.CreateKey(kUser, Joined("Software\\Dodoreze\\Round",
                                                 std::to_string(round)))[Joined("V", std::to_string(i))] = {
                        true, std::to_string(i) + filler};
                    return true;
                });
                if (!saved || ::write(acknowledged[1], "s", 1) != 1)
                    return false;
            }
        });
        ASSERT_TRUE(writer.Started());
        ::close(acknowledged[1]);
        // After a few complete saves, kill the writer as soon as it creates
        // the new file of the next one.
        char byte;
        int saves = 0;
        while (saves < 3 && ::read(acknowledged[0], &byte, 1) == 1)
            ++saves;
        const int watch = ::inotify_init1(IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        ASSERT_GE(::inotify_add_watch(watch, home.Folder().c_str(), IN_CREATE), 0);
        WaitForCreation(watch, "Settings.txt.new");
        const int status = writer.Kill();
        ::close(watch);
        ::close(acknowledged[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        ASSERT_EQ(saves, 3);
        killedMidSave += std::filesystem::exists(home.Folder() + "/Settings.txt.new");

        // The file parses whole and holds a gapless run of the writer's values.
        std::size_t skipped = 1;
        const KySettingsData data = KySettingsData::Parse(ReadFile(store.FilePath()), &skipped);
        EXPECT_EQ(skipped, 0u);
        const KySettingsValues* filled = data.FindKey(kUser, "Software\\Dodoreze\\Filler");
        ASSERT_NE(filled, nullptr);
        EXPECT_EQ(filled->size(), 3000u);
        const KySettingsValues* written =
            data.FindKey(kUser, Joined("Software\\Dodoreze\\Round", std::to_string(round)));
        ASSERT_NE(written, nullptr);
        EXPECT_GE(written->size(), 3u);
        for (std::size_t i = 0; i < written->size(); ++i) {
            const auto it = written->find(Joined("V", std::to_string(i)));
            ASSERT_NE(it, written->end()) << i;
            EXPECT_EQ(it->second.data, std::to_string(i) + filler);
        }
        // The earlier rounds are still there.
        for (int before = 0; before < round; ++before)
            EXPECT_TRUE(data.KeyExists(kUser, Joined("Software\\Dodoreze\\Round", std::to_string(before))));
    }
    // Killed between creating the new file and renaming it (the rename may
    // rarely win the race with the signal).
    EXPECT_GE(killedMidSave, 1);
    // The store takes writes again, and a temporary file left by a kill is gone.
    ASSERT_TRUE(store.Update([](KySettingsData& data) {
        data.CreateKey(kUser, "Software\\Dodoreze\\After")["A"] = {true, "1"};
        return true;
    }));
    EXPECT_FALSE(std::filesystem::exists(home.Folder() + "/Settings.txt.new"));
    KySettingsData data;
    ASSERT_TRUE(store.Load(data));
    EXPECT_NE(data.FindKey(kUser, "Software\\Dodoreze\\After"), nullptr);
}

TEST(KySettingsStore, DeclinedChangeWritesNothing)
{
    KyTestSettingsHome home;
    const KySettingsStore store(home.Folder() + "/sub/folder");
    EXPECT_FALSE(store.Update([](KySettingsData& data) {
        data.CreateKey(kUser, "Software\\X");
        return false;
    }));
    EXPECT_FALSE(std::filesystem::exists(store.FilePath()));
    KySettingsData data;
    EXPECT_TRUE(store.Load(data));  // no file yet: an empty store
    EXPECT_EQ(data, KySettingsData{});
}

// Consecutive updates of one process skip parsing the text they wrote; these
// show that an update still sees the file as it is: changed by another
// writer, left unwritten by a declined change, or not reading back as the
// data that was written.
TEST(KySettingsStore, EveryUpdateSeesTheFileAsItIs)
{
    KyTestSettingsHome home;
    const KySettingsStore store(home.Folder());
    const auto set = [&](const char* name, const char* value) {
        return store.Update([&](KySettingsData& data) {
            data.CreateKey(kUser, "Software\\Dodoreze\\Cache")[name] = {true, value};
            return true;
        });
    };
    const auto valuesSeen = [&] {
        KySettingsValues seen;
        EXPECT_FALSE(store.Update([&](KySettingsData& data) {  // reads, writes nothing
            if (const KySettingsValues* values = data.FindKey(kUser, "Software\\Dodoreze\\Cache"))
                seen = *values;
            return false;
        }));
        return seen;
    };
    ASSERT_TRUE(set("A", "1"));

    // Another writer replaces the file: its text is what the next update reads.
    const std::string other = "[HKEY_CURRENT_USER\\Software\\Dodoreze\\Cache]\n\"A\"=\"1\"\n\"Other\"=\"2\"\n";
    {
        std::ofstream file(store.FilePath() + ".other", std::ios::binary);
        file << other;
    }
    ASSERT_EQ(::rename((store.FilePath() + ".other").c_str(), store.FilePath().c_str()), 0);
    ASSERT_TRUE(set("B", "3"));
    EXPECT_EQ(valuesSeen(), (KySettingsValues{{"A", {true, "1"}}, {"B", {true, "3"}}, {"Other", {true, "2"}}}));

    // A declined change leaves no trace, also after a written one.
    EXPECT_FALSE(store.Update([](KySettingsData& data) {
        data.CreateKey(kUser, "Software\\Dodoreze\\Cache")["Declined"] = {true, "x"};
        return false;
    }));
    EXPECT_EQ(valuesSeen().count("Declined"), 0u);

    // Data that the file cannot hold as given (a key path with an empty name,
    // a value of another type holding a quote) is read back as the file has it.
    ASSERT_TRUE(store.Update([](KySettingsData& data) {
        data.CreateKey(kUser, "Software\\\\Bad");
        data.CreateKey(kUser, "Software\\Dodoreze\\Cache")["Raw"] = {false, "dword:\"1\""};
        return true;
    }));
    KySettingsData onFile;
    ASSERT_TRUE(store.Load(onFile));
    EXPECT_FALSE(store.Update([&](KySettingsData& data) {
        EXPECT_EQ(data, onFile);
        EXPECT_FALSE(data.KeyExists(kUser, "Software\\\\Bad"));
        return false;
    }));
    EXPECT_EQ(valuesSeen().count("Raw"), 0u);
}

// The values of a key as the store's file has them; none when it lacks the key.
KySettingsValues ValuesOnFile(const KySettingsStore& store, const std::string& keyPath)
{
    KySettingsData onFile;
    EXPECT_TRUE(store.Load(onFile));
    const KySettingsValues* values = onFile.FindKey(kUser, keyPath);
    return values != nullptr ? *values : KySettingsValues{};
}

// Data whose file text takes exactly size bytes: one value of 'a's.
KySettingsData DataOfFileSize(std::size_t size)
{
    const auto withValue = [](std::size_t length) {
        KySettingsData data;
        data.CreateKey(kUser, "Software\\Dodoreze\\Big")["Value"] = {true, std::string(length, 'a')};
        return data;
    };
    const std::size_t overhead = withValue(0).Serialize().size();
    return withValue(size - overhead);
}

// A save whose file would pass the read limit is refused and leaves the file
// as it was: still readable, and later saves still work.
TEST(KySettingsStore, SaveLargerThanTheReadLimitIsRefused)
{
    struct Case {
        std::size_t fileSize;
        bool saved;
    };
    const Case cases[] = {
        {KySettingsStore::kMaxFileSize, true},
        {KySettingsStore::kMaxFileSize + 1, false},
        {KySettingsStore::kMaxFileSize + 4096, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileSize);
        KyTestSettingsHome home;
        const KySettingsStore store(home.Folder());
        ASSERT_TRUE(store.Update([](KySettingsData& data) {
            data.CreateKey(kUser, "Software\\Dodoreze\\Small")["Kept"] = {true, "yes"};
            return true;
        }));
        const std::string before = ReadFile(store.FilePath());
        const KySettingsData big = DataOfFileSize(c.fileSize);
        ASSERT_EQ(big.Serialize().size(), c.fileSize);

        EXPECT_EQ(store.Update([&](KySettingsData& data) {
            data = big;
            return true;
        }),
                  c.saved);
        KySettingsData onFile;
        ASSERT_TRUE(store.Load(onFile));
        EXPECT_EQ(onFile.FindKey(kUser, "Software\\Dodoreze\\Big") != nullptr, c.saved);
        if (!c.saved) {
            EXPECT_EQ(ReadFile(store.FilePath()), before);
            EXPECT_FALSE(std::filesystem::exists(store.FilePath() + ".new"));
            // The store keeps working.
            ASSERT_TRUE(store.Update([](KySettingsData& data) {
                data.CreateKey(kUser, "Software\\Dodoreze\\Small")["After"] = {true, "1"};
                return true;
            }));
            const KySettingsValues small = ValuesOnFile(store, "Software\\Dodoreze\\Small");
            EXPECT_EQ(small.count("Kept"), 1u);
            EXPECT_EQ(small.count("After"), 1u);
        }
    }
}

// Whether a save of this process waits for the store's lock: a waiter holds a
// shared lock on the folder's Settings.wait while it waits (read from
// /proc/locks, so that looking takes no lock that would change the wait).
bool SaveAnnouncedAsWaiting(const std::string& folder)
{
    struct stat file {};
    if (::stat((folder + "/Settings.wait").c_str(), &file) != 0)
        return false;
    const std::string inode = ":" + std::to_string(file.st_ino);
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
        std::istringstream fields(line);
        std::vector<std::string> field;
        for (std::string f; fields >> f;)
            field.push_back(f);
        // "1: FLOCK ADVISORY READ <pid> <major>:<minor>:<inode> 0 EOF"
        if (field.size() >= 6 && field[1] == "FLOCK" && field[3] == "READ" && field[4] == std::to_string(::getpid()) &&
            field[5].size() > inode.size() &&
            field[5].compare(field[5].size() - inode.size(), inode.size(), inode) == 0)
            return true;
    }
    return false;
}

// Polls until done() holds, for at most limit.
bool PollUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A program stopped while it holds the store's lock makes another one's save
// wait for it instead of failing at once, and fail after the bounded wait
// instead of blocking; a holder that ends during the wait lets the save
// through; once the holder is gone saves work again.
TEST(KySettingsStore, SaveWaitsForALockHeldByAStoppedProgramAndGivesUpInTheEnd)
{
    const struct {
        const char* what;
        bool holderEnds;  // during the wait
    } cases[] = {
        {"the holder stays stopped", false},
        {"the holder ends during the wait", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KyTestSettingsHome home;
        const KySettingsStore store(home.Folder());
        ASSERT_TRUE(store.Update([](KySettingsData& data) {
            data.CreateKey(kUser, "Software\\Dodoreze\\Lock")["Before"] = {true, "1"};
            return true;
        }));
        const std::string lockPath = home.Folder() + "/Settings.lock";
        ChildProcess holder([&] {
            const int fd = ::open(lockPath.c_str(), O_RDWR | O_CLOEXEC);
            if (fd < 0 || ::flock(fd, LOCK_EX) != 0)
                return false;
            ::raise(SIGSTOP);
            return true;
        });
        ASSERT_TRUE(holder.Started());
        ASSERT_TRUE(holder.WaitStopped());

        std::atomic<bool> changed{false};
        std::atomic<bool> done{false};
        bool saved = false;
        std::thread saver([&] {
            saved = store.Update([&](KySettingsData& data) {
                changed = true;
                data.CreateKey(kUser, "Software\\Dodoreze\\Lock")["During"] = {true, "1"};
                return true;
            });
            done = true;
        });
        // Every wait below is bounded far beyond the store's own.
        const auto bound = KySettingsStore::kLockWait * 12;
        EXPECT_TRUE(PollUntil([&] { return done || SaveAnnouncedAsWaiting(home.Folder()); }, bound));
        EXPECT_FALSE(done) << "the save did not wait for the lock";
        if (c.holderEnds)
            holder.Kill();
        EXPECT_TRUE(PollUntil([&] { return done.load(); }, bound)) << "the save stayed blocked";
        saver.join();
        EXPECT_EQ(saved, c.holderEnds);
        EXPECT_EQ(changed.load(), c.holderEnds);

        if (!c.holderEnds)
            holder.Kill();
        EXPECT_TRUE(store.Update([](KySettingsData& data) {
            data.CreateKey(kUser, "Software\\Dodoreze\\Lock")["After"] = {true, "1"};
            return true;
        }));
        const KySettingsValues values = ValuesOnFile(store, "Software\\Dodoreze\\Lock");
        EXPECT_EQ(values.count("Before"), 1u);
        EXPECT_EQ(values.count("During"), c.holderEnds ? 1u : 0u);
        EXPECT_EQ(values.count("After"), 1u);
    }
}

TEST(KySettingsFolder, ResolvesFromTheEnvironment)
{
    struct Case {
        const char* dodorezeHome;
        const char* xdgConfigHome;
        const char* home;
        const char* expected;
    } const cases[] = {
        {"/tmp/dh", "/tmp/xdg", "/tmp/home", "/tmp/dh"},
        {nullptr, "/tmp/xdg", "/tmp/home", "/tmp/xdg/Dodoreze"},
        {"", "/tmp/xdg", "/tmp/home", "/tmp/xdg/Dodoreze"},
        {nullptr, nullptr, "/tmp/home", "/tmp/home/.config/Dodoreze"},
        {nullptr, "", "/tmp/home", "/tmp/home/.config/Dodoreze"},
        {nullptr, "relative/xdg", "/tmp/home", "/tmp/home/.config/Dodoreze"},
    };
    for (const Case& c : cases) {
        ScopedEnvironment dodoreze("DODOREZE_HOME", c.dodorezeHome);
        ScopedEnvironment xdg("XDG_CONFIG_HOME", c.xdgConfigHome);
        ScopedEnvironment home("HOME", c.home);
        EXPECT_EQ(KyGetSettingsFolder(), c.expected)
            << (c.dodorezeHome ? c.dodorezeHome : "(unset)") << " " << (c.xdgConfigHome ? c.xdgConfigHome : "(unset)");
    }
}

TEST(KySettingsFolder, RegistryFollowsTheFolder)
{
    KyTestSettingsHome first;
    ASSERT_EQ(CKyRegistry::SetString("Where/Am", "first"), 0u);
    {
        KyTestSettingsHome second;
        EXPECT_EQ(CKyRegistry::GetString("Where/Am", "none", false), "none");
        ASSERT_EQ(CKyRegistry::SetString("Where/Am", "second"), 0u);
        EXPECT_TRUE(std::filesystem::exists(second.SettingsFile()));
    }
    EXPECT_EQ(CKyRegistry::GetString("Where/Am", "none", false), "first");
    EXPECT_TRUE(std::filesystem::exists(first.SettingsFile()));
}

}  // namespace
