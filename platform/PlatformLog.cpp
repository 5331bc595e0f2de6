#include "platform/PlatformLog.h"

#include "platform/QLSLog.h"

#include <cstdarg>
#include <cstdio>

void KyPlatformLogError(const char* fmt, ...)
{
    // Platform errors are log lines with the single tag Error: like every
    // other line they are written only while logging runs.
    if (!QLS::CLogManager::IsCreated())
        return;
    char line[1024];
    va_list args;
    va_start(args, fmt);
    int n = std::vsnprintf(line, sizeof line, fmt, args);
    va_end(args);
    if (n < 0)
        return;
    // The text is formatted here, where the compiler has checked it against
    // its arguments.
    QLS::Log(QLS::kTags<QLS::kError>, "%s", line);
}
