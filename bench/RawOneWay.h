// Bench::RawOneWay: the reference of a one-way value between two processes
// of one run: a child process at the other end of a TCP connection on
// 127.0.0.1 reads each value (its place and the time it was sent, one
// send() each) and notes the time it read it, handing the times back
// through a socket pair so that nothing else travels on the connection.
// Times are CLOCK_MONOTONIC microseconds, the clock the peer programs stamp
// their lines with. Made before any thread of the benchmark exists (it
// forks).
#pragma once

#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "bench/bench_support.h"

namespace Bench {

inline int64_t MonotonicMicroseconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t{now.tv_sec} * 1000000 + now.tv_nsec / 1000;
}

class RawOneWay {
public:
    RawOneWay()
    {
        int results[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, results) != 0)
            return;
        LoopbackListener listener;
        if (listener.port == 0) {
            ::close(results[0]);
            ::close(results[1]);
            return;
        }
        child_ = ::fork();
        if (child_ == 0) {
            ::close(results[0]);
            const int fd = ConnectLoopback(listener.port);
            int64_t value[2];
            while (fd >= 0 && ReadFull(fd, reinterpret_cast<uint8_t*>(value), sizeof value)) {
                const int64_t arrival = MonotonicMicroseconds();
                if (!WriteFull(results[1], reinterpret_cast<const uint8_t*>(&arrival), sizeof arrival))
                    break;
            }
            ::_exit(0);
        }
        ::close(results[1]);
        results_ = results[0];
        if (child_ > 0)
            fd_ = listener.Accept();
    }
    ~RawOneWay()
    {
        if (fd_ >= 0)
            ::close(fd_);
        if (results_ >= 0)
            ::close(results_);
        if (child_ > 0)
            ::waitpid(child_, nullptr, 0);
    }
    RawOneWay(const RawOneWay&) = delete;
    RawOneWay& operator=(const RawOneWay&) = delete;

    bool Ready() const { return fd_ >= 0 && results_ >= 0; }

    // One round of count values gap microseconds apart: the time each was
    // sent and the time the child read it. False when the connection failed.
    bool Values(int count, int gap, std::vector<int64_t>& sent, std::vector<int64_t>& got)
    {
        sent.clear();
        got.clear();
        int64_t next = MonotonicMicroseconds();
        for (int i = 0; i < count; ++i) {
            const int64_t now = MonotonicMicroseconds();
            if (now < next)
                std::this_thread::sleep_for(std::chrono::microseconds(next - now));
            const int64_t value[2] = {i, MonotonicMicroseconds()};
            if (::send(fd_, value, sizeof value, 0) != static_cast<ssize_t>(sizeof value))
                return false;
            sent.push_back(value[1]);
            next = value[1] + gap;
        }
        for (int i = 0; i < count; ++i) {
            int64_t arrival = 0;
            if (!ReadFull(results_, reinterpret_cast<uint8_t*>(&arrival), sizeof arrival))
                return false;
            got.push_back(arrival);
        }
        return true;
    }

private:
    pid_t child_ = -1;
    int fd_ = -1;
    int results_ = -1;
};

}  // namespace Bench
