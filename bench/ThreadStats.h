// CPU time and context switches of one thread of this process, read from
// /proc, for the benchmarks of threads that mostly sleep.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <fstream>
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

}  // namespace Bench
