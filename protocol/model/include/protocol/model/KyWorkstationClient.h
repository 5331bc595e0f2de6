// KyWorkstationClient: starts the workstation client program "Wendrel",
// which lives in the folder of the file that holds this code (the protocol
// library, or the program it is linked into), the first time a processor is
// registered in the process, and never again, whether or not that start
// succeeded. The program is started without waiting for it; the one child
// it makes is reaped by its own pid (never waitpid(-1), never a SIGCHLD
// handler, so the host's child handling stays untouched) from the library's
// periodic work and when the library stops.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <functional>
#include <string>

class KyWorkstationClient {
public:
    static constexpr const char* kProgramName = "Wendrel";

    // Starts the program at path with argv {path}; its pid, or -1 when no
    // child was made.
    using Spawner = std::function<pid_t(const std::string& path)>;

    // The process's instance: the program beside this code, started with
    // posix_spawn.
    static KyWorkstationClient& Process();

    // program: the full path to start; spawner: how (tests count or fake it).
    KyWorkstationClient(std::string program, Spawner spawner);
    KyWorkstationClient(const KyWorkstationClient&) = delete;
    KyWorkstationClient& operator=(const KyWorkstationClient&) = delete;

    // The first call starts the program; every later call, from any thread,
    // only reaps. A failed or missing start is not reported.
    void StartOnce();
    // Reaps the started child when it has ended. True when no child of ours
    // is left (none started, or reaped now or before).
    bool Reap();
    // The running child's pid; -1 without one.
    pid_t Child() const { return child_.load(std::memory_order_acquire); }

    // "<folder of the file holding this code>/Wendrel"; empty when dladdr
    // cannot name that file.
    static std::string ProgramBesideThisCode();
    // posix_spawn(path) with argv {path} and the process's environment.
    static pid_t Spawn(const std::string& path);

private:
    const std::string program_;
    const Spawner spawner_;
    std::atomic<bool> started_{false};
    std::atomic<pid_t> child_{-1};
};
