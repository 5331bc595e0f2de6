#include "platform/KyHopStamp.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

// The file of the stamps, opened once; -1 when the environment names none.
int StampFile()
{
    static const int fd = [] {
        const char* path = std::getenv("RAZEV_HOP_STAMPS");
        if (path == nullptr || *path == '\0')
            return -1;
        return ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    }();
    return fd;
}

}  // namespace

void KyHopStamp(const char* hop, int64_t a, int64_t b)
{
    const int fd = StampFile();
    if (fd < 0)
        return;
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    const long long micros = static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
    char line[160];
    const int length = std::snprintf(line, sizeof line, "{\"hop\":\"%s\",\"a\":%lld,\"b\":%lld,\"t\":%lld}\n", hop,
                                     static_cast<long long>(a), static_cast<long long>(b), micros);
    // One write a line: O_APPEND keeps the lines of threads and processes
    // whole. A stamp that cannot be written is left out.
    if (length > 0 && static_cast<size_t>(length) < sizeof line) {
        [[maybe_unused]] const ssize_t written = ::write(fd, line, static_cast<size_t>(length));
    }
}
