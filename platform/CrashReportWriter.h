// The crash report's text buffer: UTF-16 pieces are formatted into one fixed
// buffer and written to the report file whenever it fills. Safe inside a
// signal handler (no allocation, only write(2)).
#pragma once

#include <cstddef>

namespace KyCrash {

class CrashReportWriter {
public:
    static constexpr size_t kBufferUnits = 16384;
    static constexpr size_t kFlushAbove = 15360;
    static constexpr size_t kPieceUnits = 1024;

    // Writes to fd, which the caller owns; -1 discards the text.
    explicit CrashReportWriter(int fd = -1) : m_fd(fd) {}
    CrashReportWriter(const CrashReportWriter&) = delete;
    CrashReportWriter& operator=(const CrashReportWriter&) = delete;

    void Reset(int fd)
    {
        m_fd = fd;
        m_count = 0;
        m_buffer[0] = 0;
    }
    int Fd() const { return m_fd; }

    // CrashReportPrintf: writes the buffer out first when it holds more than
    // kFlushAbove units, then appends one piece of at most kPieceUnits units.
    void Printf(const char* format, ...);

    // Writes what the buffer holds (as UTF-16, little endian) and empties it.
    void Flush();

private:
    int m_fd;
    size_t m_count = 0;
    char16_t m_buffer[kBufferUnits + 1] = {};
};

// write(2) of all bytes, retrying after interruptions; false on failure.
bool WriteAll(int fd, const void* data, size_t size);

}  // namespace KyCrash
