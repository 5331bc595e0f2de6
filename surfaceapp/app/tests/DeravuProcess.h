// Test helper: the Deravu program started as a child process with a
// settings folder and a run-time folder of its own, its standard output read
// line by line with deadlines.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

class DeravuProcess {
public:
    // home: DODOREZE_HOME; its "run" subfolder is the run-time folder.
    // extra: further environment entries ("NAME=value").
    DeravuProcess(const std::string& program, const std::filesystem::path& home,
                  const std::vector<std::string>& extra = {})
    {
        std::filesystem::create_directories(home / "run");
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry = *e;
            if (entry.rfind("DODOREZE_HOME=", 0) != 0 && entry.rfind("XDG_RUNTIME_DIR=", 0) != 0)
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
        char* argv[] = {path.data(), nullptr};
        if (posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv, envp.data()) != 0)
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

    pid_t Pid() const { return pid_; }
    const std::vector<std::string>& Lines() const { return lines_; }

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
