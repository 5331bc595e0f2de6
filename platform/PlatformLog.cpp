#include "platform/PlatformLog.h"

#include "platform/QLSLog.h"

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
    if (QLS::CLogManager::IsCreated()) {
        // Platform errors carry the single tag Error; the text is formatted
        // here, where the compiler has checked it against its arguments.
        QLS::Log(QLS::kTags<QLS::kError>, "%s", line);
        return;
    }
    // Before logging starts the line goes to the standard error stream, in
    // one write so that lines of different threads never interleave.
    size_t len = static_cast<size_t>(n) < sizeof line - 1 ? static_cast<size_t>(n) : sizeof line - 2;
    line[len++] = '\n';
    ssize_t ignored = ::write(STDERR_FILENO, line, len);
    (void)ignored;
}
