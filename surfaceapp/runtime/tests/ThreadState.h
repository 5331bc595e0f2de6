// What a test can see of one of its own threads: its id, and whether it is
// blocked in the kernel, so that a test can wait until a thread has begun to
// wait instead of sleeping for a guessed time.
#pragma once

#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace ThreadState {

inline pid_t CurrentId()
{
    return static_cast<pid_t>(::syscall(SYS_gettid));
}

// Whether the thread of this process is asleep (state S in /proc).
inline bool Asleep(pid_t thread)
{
    std::ifstream stat("/proc/self/task/" + std::to_string(thread) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t name = text.rfind(')');  // the state follows the name
    return name != std::string::npos && name + 2 < text.size() && text[name + 2] == 'S';
}

// Polls for the thread to be asleep, for at most 10 s.
inline bool AwaitAsleep(pid_t thread)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!Asleep(thread)) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace ThreadState
