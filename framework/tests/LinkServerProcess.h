// Test support: the link server program (link_server/LinkServer.cpp) in a
// child process, which a test may stop, starve of descriptors or measure.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

// An echo server module on 127.0.0.1 in a child process, with the options
// given.
class LinkServerProcess {
public:
    explicit LinkServerProcess(const std::vector<std::string>& options)
    {
        int out[2];
        int in[2];
        if (::pipe(out) != 0 || ::pipe(in) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            // A group of its own: stopped in its parent's group, it would be
            // ended by SIGHUP once that group is orphaned and a member ends.
            ::setpgid(0, 0);
            ::dup2(out[1], 1);
            ::dup2(in[0], 0);
            ::close(out[0]);
            ::close(out[1]);
            ::close(in[0]);
            ::close(in[1]);
            std::vector<char*> argv;
            argv.push_back(const_cast<char*>(KY_LINK_SERVER_PATH));
            for (const std::string& option : options)
                argv.push_back(const_cast<char*>(option.c_str()));
            argv.push_back(nullptr);
            ::execv(KY_LINK_SERVER_PATH, argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        ::close(in[0]);
        input_ = in[1];
        output_ = ::fdopen(out[0], "r");
        unsigned port = 0;
        if (output_ != nullptr && std::fscanf(output_, "port %u", &port) == 1)
            port_ = static_cast<uint16_t>(port);
    }
    ~LinkServerProcess() { End(); }

    // Ends the server and returns the number of requests its stub executed
    // (-1 when it did not say).
    int End()
    {
        int executed = -1;
        if (pid_ <= 0)
            return executed;
        ::kill(pid_, SIGCONT);
        ::close(input_);  // the server ends when its input closes
        if (output_ != nullptr) {
            if (std::fscanf(output_, " executed %d", &executed) != 1)
                executed = -1;
            std::fclose(output_);
            output_ = nullptr;
        }
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return executed;
    }

    uint16_t Port() const { return port_; }
    pid_t Pid() const { return pid_; }
    void Stop() { ::kill(pid_, SIGSTOP); }
    void Continue() { ::kill(pid_, SIGCONT); }

    // User and system CPU time of all the process's threads, in milliseconds.
    double CpuMilliseconds() const
    {
        std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        std::istringstream fields(text.substr(text.rfind(')') + 2));
        std::string field;
        unsigned long long user = 0;
        unsigned long long system = 0;
        for (int i = 3; i <= 15 && fields >> field; ++i) {
            if (i == 14)
                user = std::stoull(field);
            if (i == 15)
                system = std::stoull(field);
        }
        return double(user + system) * 1000.0 / double(::sysconf(_SC_CLK_TCK));
    }

private:
    pid_t pid_ = -1;
    int input_ = -1;
    FILE* output_ = nullptr;
    uint16_t port_ = 0;
};
