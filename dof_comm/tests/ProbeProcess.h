// Test support: runs the razevprobe program as a separate process with its
// standard output on a pipe (and, when asked, its standard input on another),
// reads its lines with a deadline, and kills and reaps it at the end of the
// test. The programs a test starts share the test process's own host id
// (OwnHostId.h).
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "dof_comm/tests/OwnHostId.h"

extern char** environ;

class ProbeProcess {
public:
    // Starts razevprobe (or another program) with the arguments; extra
    // "NAME=value" environment entries are added to (or replace those of)
    // the test's environment.
    // With input, WriteLine feeds the program's standard input.
    explicit ProbeProcess(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                          const char* program = RAZEVPROBE_PATH, bool input = false)
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return;
        int inFds[2] = {-1, -1};
        if (input && ::pipe2(inFds, O_CLOEXEC) != 0)
            return;
        std::vector<std::string> argStrings{program};
        argStrings.insert(argStrings.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : argStrings)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> envStrings;
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry = *e;
            bool replaced = false;
            for (const std::string& extra : env)
                replaced |= entry.substr(0, entry.find('=') + 1) == extra.substr(0, extra.find('=') + 1);
            if (!replaced)
                envStrings.push_back(entry);
        }
        envStrings.insert(envStrings.end(), env.begin(), env.end());
        std::vector<char*> envp;
        for (std::string& e : envStrings)
            envp.push_back(e.data());
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        if (input)
            posix_spawn_file_actions_adddup2(&actions, inFds[0], STDIN_FILENO);
        // In a process group of its own: a stopped child of its parent's
        // group is ended by SIGHUP when that group is orphaned (a test run
        // left in the background) and another of its members ends.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
        if (::posix_spawn(&pid_, argv[0], &actions, &attributes, argv.data(), envp.data()) != 0)
            pid_ = -1;
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        out_ = fds[0];
        if (input) {
            ::close(inFds[0]);
            in_ = inFds[1];
        }
    }

    ~ProbeProcess()
    {
        Kill(SIGKILL);
        Wait();
        CloseInput();
        if (out_ >= 0)
            ::close(out_);
    }

    ProbeProcess(const ProbeProcess&) = delete;
    ProbeProcess& operator=(const ProbeProcess&) = delete;

    bool Started() const { return pid_ > 0; }
    pid_t Pid() const { return pid_; }

    // The next line of output, or false when none came within the time. A
    // time that has run out still reads what the program printed already;
    // the part of a millisecond left is waited as a whole one.
    bool ReadLine(std::string& line, int milliseconds = 10000)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        for (;;) {
            const size_t end = buffered_.find('\n');
            if (end != std::string::npos) {
                line = buffered_.substr(0, end);
                buffered_.erase(0, end + 1);
                return true;
            }
            if (out_ < 0)
                return false;
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd p{out_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(std::max<int64_t>(left.count(), 0))) <= 0)
                return false;
            char chunk[512];
            const ssize_t n = ::read(out_, chunk, sizeof chunk);
            if (n <= 0)
                return false;
            buffered_.append(chunk, static_cast<size_t>(n));
        }
    }

    // Reads lines until one starts with the prefix; that line, or empty.
    std::string WaitForLine(const std::string& prefix, int milliseconds = 10000)
    {
        std::string line;
        while (ReadLine(line, milliseconds))
            if (line.rfind(prefix, 0) == 0)
                return line;
        return {};
    }

    // Reads lines until one contains the text; that line, or empty.
    std::string WaitForLineWith(const std::string& text, int milliseconds = 10000)
    {
        std::string line;
        while (ReadLine(line, milliseconds))
            if (line.find(text) != std::string::npos)
                return line;
        return {};
    }

    // Writes one line to the program's standard input; false when it has none
    // or it is gone.
    bool WriteLine(const std::string& text)
    {
        if (in_ < 0)
            return false;
        const std::string line = text + "\n";
        size_t written = 0;
        while (written < line.size()) {
            const ssize_t n = ::write(in_, line.data() + written, line.size() - written);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            written += static_cast<size_t>(n);
        }
        return true;
    }
    // Ends the program's standard input.
    void CloseInput()
    {
        if (in_ >= 0)
            ::close(in_);
        in_ = -1;
    }

    // Every remaining line until the process closes its output.
    std::vector<std::string> RemainingLines(int milliseconds = 30000)
    {
        std::vector<std::string> lines;
        std::string line;
        while (ReadLine(line, milliseconds))
            lines.push_back(line);
        return lines;
    }

    void Kill(int signal)
    {
        if (pid_ > 0 && !reaped_)
            ::kill(pid_, signal);
    }

    // Reaps the process; its exit status (or -1 for a signal).
    int Wait()
    {
        if (pid_ <= 0 || reaped_)
            return status_;
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        reaped_ = true;
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        signal_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        return status_;
    }
    // The signal that ended the reaped process, 0 when it exited.
    int EndSignal() const { return signal_; }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    int in_ = -1;
    bool reaped_ = false;
    int status_ = -1;
    int signal_ = 0;
    std::string buffered_;
};

// A razevprobe server; Port() is the port it announced (0 when it did not).
class ProbeServerProcess : public ProbeProcess {
public:
    explicit ProbeServerProcess(const std::vector<std::string>& values = {}, const std::vector<std::string>& env = {})
        : ProbeProcess(ServeArgs(values), env)
    {
        const std::string line = WaitForLine("PORT ");
        if (!line.empty())
            port_ = static_cast<uint16_t>(std::atoi(line.c_str() + 5));
    }
    uint16_t Port() const { return port_; }

private:
    static std::vector<std::string> ServeArgs(const std::vector<std::string>& values)
    {
        std::vector<std::string> args{"serve"};
        args.insert(args.end(), values.begin(), values.end());
        return args;
    }
    uint16_t port_ = 0;
};
