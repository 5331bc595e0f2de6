// CPU time and context switches of one thread of this process, and the
// context switches of every thread of a process by name, read from /proc,
// for the benchmarks of threads that mostly sleep.
#pragma once

#include <dirent.h>
#include <sys/types.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

namespace Bench {

struct ThreadStats {
    uint64_t cpuNanoseconds = 0;
    // Voluntary and involuntary context switches: each wake-up of a thread
    // that sleeps is one.
    uint64_t switches = 0;
};

inline ThreadStats ReadThreadStats(pid_t tid)
{
    ThreadStats stats;
    const std::string task = "/proc/self/task/" + std::to_string(tid);
    std::ifstream schedstat(task + "/schedstat");
    schedstat >> stats.cpuNanoseconds;
    std::ifstream status(task + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.find("ctxt_switches:") != std::string::npos)
            stats.switches += std::stoull(line.substr(line.find(':') + 1));
    }
    return stats;
}

// Context switches of every thread of a process, by thread id, with the
// thread's name.
struct ThreadSwitches {
    std::string name;
    uint64_t switches = 0;
};

inline std::map<int, ThreadSwitches> ReadThreads(pid_t pid)
{
    std::map<int, ThreadSwitches> threads;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = ::opendir(tasks.c_str());
    if (dir == nullptr)
        return threads;
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        const int tid = std::atoi(entry->d_name);
        ThreadSwitches thread;
        std::ifstream status(tasks + "/" + entry->d_name + "/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("Name:", 0) == 0)
                thread.name = line.substr(line.find_first_not_of(" \t", 5));
            else if (line.find("ctxt_switches:") != std::string::npos)
                thread.switches += std::stoull(line.substr(line.find(':') + 1));
        }
        threads[tid] = thread;
    }
    ::closedir(dir);
    return threads;
}

}  // namespace Bench
