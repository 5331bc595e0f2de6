/*
 * Gives the crash code its memory reads, small file reads, memory map, and text and date
 * formatting, using only buffers from the caller or on the stack. SafeRead lets the kernel copy
 * the bytes, so a bad address becomes an error return, and PipeRead is its second route. In
 * ProcMapsReader data flows from Fill through NextLine to Next, which hands each line to
 * ParseMapLine; m_begin and m_end bound the bytes read but not yet consumed.
 */
#include "platform/CrashSafeIo.h"

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

#include "platform/CrashTextFormat.h"

namespace KyCrash {
namespace {

// Fallback when process_vm_readv is refused: the kernel checks the source of
// a write(2) into a pipe and answers EFAULT instead of faulting.
bool PipeRead(void* out, uintptr_t address, size_t size)
{
    int fds[2];
    // With O_NONBLOCK a transfer that cannot proceed returns an error instead of hanging the crash
    // handler.
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    bool ok = true;
    auto* dst = static_cast<char*>(out);
    while (ok && size > 0) {
        // Each chunk is drained before the next is written, so the pipe never holds more than 4096
        // bytes. A 10000-byte read goes as 4096, 4096 and 1808.
        const size_t chunk = size < 4096 ? size : 4096;
        ok = ::write(fds[1], reinterpret_cast<const void*>(address), chunk) == static_cast<ssize_t>(chunk) &&
             ::read(fds[0], dst, chunk) == static_cast<ssize_t>(chunk);
        address += chunk;
        dst += chunk;
        size -= chunk;
    }
    ::close(fds[0]);
    ::close(fds[1]);
    return ok;
}

// Leaves p at the first character that is not a hex digit. Without digits the result is 0 and p
// has not moved, which is how ParseMapLine tells a missing number from a real zero.
uint64_t ParseHex(const char*& p)
{
    uint64_t v = 0;
    for (;; ++p) {
        const char c = *p;
        if (c >= '0' && c <= '9')
            v = v * 16 + static_cast<uint64_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            v = v * 16 + static_cast<uint64_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            v = v * 16 + static_cast<uint64_t>(c - 'A' + 10);
        else
            return v;
    }
}

void SkipBlanks(const char*& p)
{
    while (*p == ' ' || *p == '\t')
        ++p;
}

void SkipField(const char*& p)
{
    while (*p != 0 && *p != ' ' && *p != '\t')
        ++p;
    SkipBlanks(p);
}

}  // namespace

bool SafeRead(void* out, uintptr_t address, size_t size)
{
    if (size == 0)
        return true;
    iovec local{out, size};
    iovec remote{reinterpret_cast<void*>(address), size};
    const ssize_t n = ::process_vm_readv(::getpid(), &local, 1, &remote, 1, 0);
    // A partial copy, as when the range runs into an unmapped page, counts as failure.
    if (n == static_cast<ssize_t>(size))
        return true;
    // Only a refusal of the call itself leads to the pipe. Other errors, such as EFAULT for an
    // unmapped address, are the final answer.
    if (n < 0 && (errno == ENOSYS || errno == EPERM))
        return PipeRead(out, address, size);
    return false;
}

ProcMapsReader::ProcMapsReader() : m_fd(::open("/proc/self/maps", O_RDONLY | O_CLOEXEC)) {}

ProcMapsReader::~ProcMapsReader()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool ProcMapsReader::Fill()
{
    // Moving the unread tail to the front makes room behind it, so a line split across two reads
    // becomes contiguous.
    if (m_begin > 0) {
        memmove(m_buffer, m_buffer + m_begin, m_end - m_begin);
        m_end -= m_begin;
        m_begin = 0;
    }
    // A full buffer here means 4096 bytes without a line end; false makes NextLine hand them out
    // as a cut line.
    if (m_fd < 0 || m_end == sizeof(m_buffer))
        return false;
    ssize_t n;
    do {
        n = ::read(m_fd, m_buffer + m_end, sizeof(m_buffer) - m_end);
    } while (n < 0 && errno == EINTR);
    if (n <= 0)
        return false;
    m_end += static_cast<size_t>(n);
    return true;
}

bool ProcMapsReader::NextLine(char* line, size_t capacity)
{
    for (;;) {
        // The scan restarts at m_begin after each Fill, because Fill may have moved the bytes.
        for (size_t i = m_begin; i < m_end; ++i) {
            if (m_buffer[i] != '\n')
                continue;
            const size_t len = i - m_begin;
            // The capacity must be at least 1, or capacity - 1 wraps. A longer line is cut in the
            // output but still consumed whole.
            const size_t copy = len < capacity - 1 ? len : capacity - 1;
            memcpy(line, m_buffer + m_begin, copy);
            line[copy] = 0;
            m_begin = i + 1;
            return true;
        }
        if (!Fill()) {
            if (m_end == m_begin)
                return false;
            // A last line without '\n', or one longer than the buffer: cut it.
            const size_t len = m_end - m_begin;
            const size_t copy = len < capacity - 1 ? len : capacity - 1;
            memcpy(line, m_buffer + m_begin, copy);
            line[copy] = 0;
            m_begin = m_end = 0;
            return true;
        }
    }
}

bool ProcMapsReader::Next(MapEntry& entry)
{
    char line[640];
    while (NextLine(line, sizeof(line))) {
        if (ParseMapLine(line, entry))
            return true;
    }
    return false;
}

bool ProcMapsReader::Find(uintptr_t address, MapEntry& entry)
{
    // A reader of its own starts each lookup at the top of the current map. Every line tried
    // overwrites entry, so its contents mean something only when the result is true.
    ProcMapsReader reader;
    while (reader.Next(entry)) {
        if (address >= entry.start && address < entry.end)
            return true;
    }
    return false;
}

bool ParseMapLine(const char* p, MapEntry& entry)
{
    const char* begin = p;
    entry.start = ParseHex(p);
    if (p == begin || *p++ != '-')
        return false;
    entry.end = ParseHex(p);
    SkipBlanks(p);
    for (int i = 0; i < 4; ++i)
        entry.perms[i] = *p != 0 && *p != ' ' ? *p++ : '-';
    entry.perms[4] = 0;
    SkipBlanks(p);
    entry.offset = ParseHex(p);
    SkipBlanks(p);
    SkipField(p);  // device
    SkipField(p);  // inode
    // The rest of the line is the path, so spaces inside it survive. Anonymous memory has nothing
    // after the inode and gets an empty path.
    CopyText(entry.path, sizeof(entry.path), p);
    return entry.end > entry.start;
}

void CopyText(char* out, size_t capacity, const char* text)
{
    if (capacity == 0)
        return;
    out[0] = 0;
    AppendText(out, capacity, text);
}

void AppendText(char* out, size_t capacity, const char* text)
{
    size_t used = strnlen(out, capacity);
    // One byte is held back for the terminator: capacity 4 takes "abc" from "abcdef". A null text
    // appends nothing.
    while (text != nullptr && *text != 0 && used + 1 < capacity)
        out[used++] = *text++;
    if (used < capacity)
        out[used] = 0;
}

const char* FileNameOf(const char* path)
{
    const char* name = path;
    for (const char* p = path; *p != 0; ++p) {
        if (*p == '/')
            name = p + 1;
    }
    return name;
}

bool DebuggerPresent()
{
    char status[4096];
    if (!ReadSmallFile("/proc/self/status", status, sizeof(status)))
        return false;
    const char* p = strstr(status, "TracerPid:");
    if (p == nullptr)
        return false;
    // Skips the 10 characters of "TracerPid:". The kernel writes 0 when there is no tracer, so a
    // first digit from 1 to 9 means one is attached.
    p += 10;
    SkipBlanks(p);
    return *p >= '1' && *p <= '9';
}

bool ReadSmallFile(const char* path, char* out, size_t capacity)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    size_t used = 0;
    // Keeps one byte for the terminator, so capacity must not be 0. A longer file is cut there and
    // still gives true.
    while (used + 1 < capacity) {
        const ssize_t n = ::read(fd, out + used, capacity - 1 - used);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        used += static_cast<size_t>(n);
    }
    out[used] = 0;
    ::close(fd);
    return true;
}

CivilTime ToCivilTime(int64_t seconds, long utcOffsetSeconds)
{
    const int64_t local = seconds + utcOffsetSeconds;
    int64_t days = local / 86400;
    int64_t rest = local % 86400;
    // Division truncates toward zero, so times before the epoch leave a negative rest. Second -1
    // gives day 0, rest -1, corrected to day -1, rest 86399, which is 23:59:59.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    // Civil date from a day count (proleptic Gregorian calendar).
    const int64_t z = days + 719468;
    // An era is 400 years, or 146097 days, and years are counted from 1 March so that the leap day
    // comes last. Day 0 gives z 719468, era 4, doe 135080, yoe 369, doy 306 and mp 10, hence 1
    // January.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February close the March-based year, so they belong to the next calendar year:
    // 369 + 1600 + 1 = 1970 for day 0.
    const int year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
    return CivilTime{
        year, month, day, static_cast<int>(rest / 3600), static_cast<int>(rest / 60 % 60), static_cast<int>(rest % 60)};
}

void FormatCivilTime(int64_t seconds, long utcOffsetSeconds, char* out, size_t capacity)
{
    const CivilTime t = ToCivilTime(seconds, utcOffsetSeconds);
    FormatNarrow(out, capacity, "%d/%d/%d %02d:%02d:%02d", t.month, t.day, t.year, t.hour, t.minute, t.second);
}

}  // namespace KyCrash
