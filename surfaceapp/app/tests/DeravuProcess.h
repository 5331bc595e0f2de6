// Test helper: the Deravu program started as a child process with a
// settings folder and a run-time folder of its own, its standard output read
// line by line with deadlines; with logging on, its log file read the same
// way. The tests of the namespace run side by side: Deravu takes the test
// process's own host id (OwnHostId.h), takes into use only the units its
// settings list (a folder without settings is given ones that take no unit
// by themselves), never one of another test, and its node's multicast
// address lies on ports of the test alone (UseOwnMulticastPorts).
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <dirent.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "dof_comm/tests/OwnHostId.h"
#include "platform/CKyRegistry.h"
#include "platform/tests/ScopedEnvironment.h"

extern char** environ;

class DeravuProcess {
public:
    // Deravu's settings file in its settings folder, and the settings that
    // take into use only the units listed in a stored order ("ORDR").
    static constexpr const char* kSettingsFile = "Deravu.cfg";
    static constexpr const char* kTakesNoUnitByItself =
        "<Deravu><Gen><AutoGrabSurfaces>0</AutoGrabSurfaces></Gen></Deravu>";

    // home: DODOREZE_HOME; its "run" subfolder is the run-time folder.
    // extra: further environment entries ("NAME=value"). args: the
    // program's arguments; headless by default, whatever display the
    // environment names.
    DeravuProcess(const std::string& program, const std::filesystem::path& home,
                  const std::vector<std::string>& extra = {}, std::vector<std::string> args = {"--headless"})
    {
        std::filesystem::create_directories(home / "run");
        // A run-time folder is the user's alone, or Qt refuses it.
        std::filesystem::permissions(home / "run", std::filesystem::perms::owner_all);
        if (!std::filesystem::exists(home / kSettingsFile))
            std::ofstream(home / kSettingsFile) << kTakesNoUnitByItself;
        UseOwnMulticastPorts(home);
        std::vector<std::string> env;
        // The entries given here replace the inherited ones of their names.
        std::vector<std::string> replaced{"DODOREZE_HOME=", "XDG_RUNTIME_DIR="};
        for (const std::string& entry : extra)
            replaced.push_back(entry.substr(0, entry.find('=') + 1));
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry = *e;
            if (std::none_of(replaced.begin(), replaced.end(),
                             [&entry](const std::string& name) { return entry.rfind(name, 0) == 0; }))
                env.push_back(entry);
        }
        env.push_back("DODOREZE_HOME=" + home.string());
        env.push_back("XDG_RUNTIME_DIR=" + (home / "run").string());
        env.push_back("AVAHI_COMPAT_NOWARN=1");
        env.insert(env.end(), extra.begin(), extra.end());
        std::vector<char*> envp;
        for (std::string& entry : env)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        std::string path = program;
        std::vector<char*> argv{path.data()};
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        out_ = out[0];
    }
    ~DeravuProcess()
    {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0)
            close(out_);
    }
    DeravuProcess(const DeravuProcess&) = delete;
    DeravuProcess& operator=(const DeravuProcess&) = delete;

    // The environment entry that adds the leak checker's suppressions file
    // to the inherited options (a program on a display: the bus library's
    // buffer, which is not Deravu's, lives to the end).
    static std::string LeakOptionsWith(const std::string& suppressions)
    {
        const char* inherited = std::getenv("LSAN_OPTIONS");
        return "LSAN_OPTIONS=" + std::string(inherited != nullptr ? inherited : "") +
               (inherited != nullptr && *inherited != '\0' ? ":" : "") + "suppressions=" + suppressions;
    }

    pid_t Pid() const { return pid_; }

    // The multicast ports of the nodes published by a program with the
    // settings of home: a pair of this test process alone. Every node of
    // the namespace picks its multicast address among the same two groups
    // and two ports otherwise, and a node sharing one with a node of
    // another test takes in that node's one-way calls (the same objects'
    // handles where two tests build the same surface or mixer).
    static void UseOwnMulticastPorts(const std::filesystem::path& home)
    {
        const unsigned first = 30000U + 2U * (static_cast<unsigned>(getpid()) % 15000U);
        ScopedEnvironment settings("DODOREZE_HOME", home.c_str());
        CKyRegistry::SetString("Razev/Multicast/RazevControlsPort", std::to_string(first));
        CKyRegistry::SetString("Razev/Multicast/RazevMetersPort", std::to_string(first + 1));
        // Batched meters on a port of their own from 10002 on: another
        // test's program never takes this test's datagrams, nor holds the
        // port the meter tests bind.
        CKyRegistry::SetString("Razev/Multicast/RazevBatchedMetersPort",
                               std::to_string(10002U + static_cast<unsigned>(getpid()) % 19000U));
    }
    const std::vector<std::string>& Lines() const { return lines_; }

    // Turns the program's logging on in the settings of home, every tag,
    // into LogFile(home).
    static void EnableLogging(const std::filesystem::path& home)
    {
        ScopedEnvironment settings("DODOREZE_HOME", home.c_str());
        CKyRegistry::AddStringEntry({"Logging"}, "SurfaceEnabled", "1");
        CKyRegistry::AddStringEntry({"Logging"}, "SurfaceLevel", "-256");
        CKyRegistry::AddStringEntry({"Logging"}, "File", (home / "log").string());
    }
    static std::filesystem::path LogFile(const std::filesystem::path& home) { return home / "logSurface.txt"; }

    // The texts of the log's lines (what follows the thread's name) that
    // contain text.
    static std::vector<std::string> Logged(const std::filesystem::path& home, const std::string& text)
    {
        std::vector<std::string> found;
        std::ifstream log(LogFile(home));
        for (std::string line; std::getline(log, line);) {
            const size_t tab = line.find('\t');
            if (tab != std::string::npos && line.find(text, tab) != std::string::npos)
                found.push_back(line.substr(tab + 1));
        }
        return found;
    }
    // Polls the log until count lines contain text or the time is up;
    // whether they came.
    static bool WaitForLogged(const std::filesystem::path& home, const std::string& text, int seconds, size_t count = 1)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (Logged(home, text).size() < count) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    // The id of the program's thread whose system name starts with name; 0
    // if none.
    pid_t ThreadNamed(const std::string& name) const
    {
        const std::string tasks = "/proc/" + std::to_string(pid_) + "/task";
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

    // Reads until a line equal to (or, with prefix, starting with) text has
    // come, the output ends or the time is up; whether it came.
    bool WaitForLine(const std::string& text, int seconds, bool prefix = false)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        size_t checked = 0;
        for (;;) {
            for (; checked < lines_.size(); ++checked) {
                if (prefix ? lines_[checked].rfind(text, 0) == 0 : lines_[checked] == text)
                    return true;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !ReadSome(static_cast<int>(left.count())))
                return false;
        }
    }

    // Reads until a line for which wanted holds has come (the lines read
    // before included), the output ends or the time is up; whether it came.
    // meanwhile() runs after each slice of reading: a test reads the output
    // of its other programs there, so that none stops on a full pipe.
    template <typename Wanted, typename Meanwhile>
    bool WaitForLineWhere(Wanted wanted, int seconds, Meanwhile meanwhile)
    {
        constexpr int64_t kSliceMs = 20;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        for (size_t checked = 0;; meanwhile()) {
            for (; checked < lines_.size(); ++checked) {
                if (wanted(lines_[checked]))
                    return true;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !ReadSome(static_cast<int>(std::min<int64_t>(left.count(), kSliceMs))))
                return false;
        }
    }

    // The exit status within the time; -1000 when it did not end.
    int WaitForExit(int seconds)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                while (ReadSome(100)) {
                }
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            ReadSome(20);
        }
        return -1000;
    }

private:
    // Reads what is there within the time; false at the end of the output.
    bool ReadSome(int milliseconds)
    {
        pollfd ready{out_, POLLIN, 0};
        if (poll(&ready, 1, milliseconds) <= 0)
            return (ready.revents & POLLHUP) == 0;
        char buffer[4096];
        const ssize_t got = read(out_, buffer, sizeof(buffer));
        if (got <= 0)
            return false;
        partial_.append(buffer, static_cast<size_t>(got));
        for (size_t end; (end = partial_.find('\n')) != std::string::npos; partial_.erase(0, end + 1))
            lines_.push_back(partial_.substr(0, end));
        return true;
    }

    pid_t pid_ = -1;
    int out_ = -1;
    bool exited_ = false;
    std::string partial_;
    std::vector<std::string> lines_;
};
