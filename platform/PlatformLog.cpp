#include "platform/PlatformLog.h"

#include <cstdarg>
#include <cstdio>
#include <unistd.h>

void KyPlatformLogError(const char* fmt, ...)
{
    char line[1024];
    va_list args;
    va_start(args, fmt);
    int n = std::vsnprintf(line, sizeof line - 1, fmt, args);
    va_end(args);
    if (n < 0)
        return;
    size_t len = static_cast<size_t>(n) < sizeof line - 1 ? static_cast<size_t>(n) : sizeof line - 2;
    line[len++] = '\n';
    // One write per line so lines of different threads never interleave.
    ssize_t ignored = ::write(STDERR_FILENO, line, len);
    (void)ignored;
}
