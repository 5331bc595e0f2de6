// The names of this process's threads as the system shows them (at most
// 15 bytes), for tests that look for the threads a component runs.
#pragma once

#include <dirent.h>

#include <chrono>
#include <fstream>
#include <set>
#include <string>
#include <thread>

namespace ThreadTest {

// The system names of this process's threads.
inline std::set<std::string> Names()
{
    std::set<std::string> names;
    DIR* dir = opendir("/proc/self/task");
    while (dir != nullptr) {
        const dirent* entry = readdir(dir);
        if (entry == nullptr)
            break;
        std::string comm;
        std::getline(std::ifstream(std::string("/proc/self/task/") + entry->d_name + "/comm"), comm);
        if (!comm.empty())
            names.insert(comm);
    }
    if (dir != nullptr)
        closedir(dir);
    return names;
}

// Whether a thread of that system name runs, looking until it does (a new
// thread names itself once it runs).
inline bool Await(const std::string& name)
{
    for (int look = 0; look < 500; ++look) {
        if (Names().count(name) != 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Whether no thread of that system name is left, looking until none is: the
// system wakes a join once the thread's id is cleared, a moment before it
// lets the thread's entry go.
inline bool AwaitGone(const std::string& name)
{
    for (int look = 0; look < 500; ++look) {
        if (Names().count(name) == 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

}  // namespace ThreadTest
