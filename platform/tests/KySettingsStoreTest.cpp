#include "platform/KySettingsStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/CKyRegistry.h"
#include "platform/KySettingsFolder.h"
#include "platform/tests/KyTestSettingsHome.h"

namespace {

constexpr KySettingsRoot kUser = KySettingsRoot::CurrentUser;

// Runs body in a child process; its result becomes the exit code.
pid_t Spawn(const std::function<bool()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(body() ? 0 : 1);
    return pid;
}

int WaitFor(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string WriterValue(int writer, int index) {
    return "writer " + std::to_string(writer) + " = value " + std::to_string(index) + "\n\\end";
}

TEST(KySettingsStore, TwoProcessesWritingAtOnceLoseNothing) {
    KyTestSettingsHome home;
    constexpr int kPerWriter = 1000;
    pid_t writers[2];
    for (int w = 0; w < 2; ++w) {
        writers[w] = Spawn([w] {
            bool ok = true;
            for (int i = 0; i < kPerWriter; ++i) {
                // Both writers share one key as well as keeping their own.
                const std::string key = (i % 2) ? "Shared" : "Writer" + std::to_string(w);
                ok &= CKyRegistry::AddStringEntry({"Stress", key}, "W" + std::to_string(w) + "V" + std::to_string(i),
                                                  WriterValue(w, i)) == 0;
            }
            return ok;
        });
        ASSERT_GT(writers[w], 0);
    }
    for (pid_t pid : writers) {
        const int status = WaitFor(pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    KySettingsData data;
    ASSERT_TRUE(KySettingsStore::Current().Load(data));
    int missing = 0;
    for (int w = 0; w < 2; ++w) {
        for (int i = 0; i < kPerWriter; ++i) {
            const std::string key = (i % 2) ? "Shared" : "Writer" + std::to_string(w);
            const KySettingsValues* values = data.FindKey(kUser, "Software\\Dodoreze\\Stress\\" + key);
            if (!values) {
                ++missing;
                continue;
            }
            const auto it = values->find("W" + std::to_string(w) + "V" + std::to_string(i));
            if (it == values->end() || it->second.data != WriterValue(w, i)) ++missing;
        }
    }
    EXPECT_EQ(missing, 0);
}

TEST(KySettingsStore, WriterKilledMidSaveLeavesOldOrNewStore) {
    KyTestSettingsHome home;
    const KySettingsStore store(home.Folder());
    // A store of a few megabytes makes every save take a while.
    const std::string filler(1000, 'f');
    ASSERT_TRUE(store.Update([&](KySettingsData& data) {
        KySettingsValues& values = data.CreateKey(kUser, "Software\\Dodoreze\\Filler");
        for (int i = 0; i < 3000; ++i) values["F" + std::to_string(i)] = {true, filler};
        return true;
    }));

    for (int round = 0; round < 3; ++round) {
        int acknowledged[2];
        ASSERT_EQ(::pipe(acknowledged), 0);
        const pid_t writer = Spawn([&] {
            ::close(acknowledged[0]);
            for (int i = 0;; ++i) {
                const bool saved = store.Update([&](KySettingsData& data) {
                    data.CreateKey(kUser, "Software\\Dodoreze\\Round" + std::to_string(round))["V" + std::to_string(i)] =
                        {true, std::to_string(i) + filler};
                    return true;
                });
                if (!saved || ::write(acknowledged[1], "s", 1) != 1) return false;
            }
        });
        ASSERT_GT(writer, 0);
        ::close(acknowledged[1]);
        // Kill the writer during a save that follows a few complete ones.
        char byte;
        int saves = 0;
        while (saves < 3 && ::read(acknowledged[0], &byte, 1) == 1) ++saves;
        ::kill(writer, SIGKILL);
        const int status = WaitFor(writer);
        ::close(acknowledged[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        ASSERT_EQ(saves, 3);

        // The file parses whole and holds a gapless run of the writer's values.
        std::size_t skipped = 1;
        const KySettingsData data = KySettingsData::Parse(ReadFile(store.FilePath()), &skipped);
        EXPECT_EQ(skipped, 0u);
        const KySettingsValues* filled = data.FindKey(kUser, "Software\\Dodoreze\\Filler");
        ASSERT_NE(filled, nullptr);
        EXPECT_EQ(filled->size(), 3000u);
        const KySettingsValues* written = data.FindKey(kUser, "Software\\Dodoreze\\Round" + std::to_string(round));
        ASSERT_NE(written, nullptr);
        EXPECT_GE(written->size(), 3u);
        for (std::size_t i = 0; i < written->size(); ++i) {
            const auto it = written->find("V" + std::to_string(i));
            ASSERT_NE(it, written->end()) << i;
            EXPECT_EQ(it->second.data, std::to_string(i) + filler);
        }
        // The earlier rounds are still there.
        for (int before = 0; before < round; ++before)
            EXPECT_TRUE(data.KeyExists(kUser, "Software\\Dodoreze\\Round" + std::to_string(before)));
    }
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

TEST(KySettingsStore, DeclinedChangeWritesNothing) {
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

// Sets or clears one environment variable for the life of the object.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        if (const char* old = ::getenv(name)) previous_ = old;
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedEnvironment() {
        if (previous_) {
            ::setenv(name_, previous_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> previous_;
};

TEST(KySettingsFolder, ResolvesFromTheEnvironment) {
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
        EXPECT_EQ(KyGetSettingsFolder(), c.expected) << (c.dodorezeHome ? c.dodorezeHome : "(unset)") << " "
                                                     << (c.xdgConfigHome ? c.xdgConfigHome : "(unset)");
    }
}

TEST(KySettingsFolder, RegistryFollowsTheFolder) {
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
