/*
 * Printf gathers text in m_buffer, and Flush passes it to WriteAll, which loops until the
 * descriptor has taken all bytes or fails.
 */
#include "platform/CrashReportWriter.h"

#include <unistd.h>
#include <cerrno>
#include <cstdarg>

#include "platform/CrashTextFormat.h"

namespace KyCrash {

bool WriteAll(int fd, const void* data, size_t size)
{
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

void CrashReportWriter::Printf(const char* format, ...)
{
    // A piece starts with at most 15360 units held, so 15360 + 1024 and a terminator just fit the
    // 16385-unit buffer.
    if (m_count > kFlushAbove)
        Flush();
    va_list args;
    va_start(args, format);
    m_count += FormatV(m_buffer + m_count, kPieceUnits + 1, format, args);
    va_end(args);
}

void CrashReportWriter::Flush()
{
    if (m_count > 0 && m_fd >= 0)
        WriteAll(m_fd, m_buffer, m_count * sizeof(char16_t));
    m_count = 0;
    m_buffer[0] = 0;
}

}  // namespace KyCrash
