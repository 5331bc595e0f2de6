// Helpers for the crash handler that are safe inside a signal handler: memory
// reads that cannot fault, the process's memory map, small text and time
// routines. None allocates or takes a lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>

namespace KyCrash {

// Copies size bytes from address into out; false (and nothing promised about
// out) when any of them cannot be read. Never faults.
bool SafeRead(void* out, uintptr_t address, size_t size);

// One line of /proc/self/maps.
struct MapEntry {
    uintptr_t start = 0;
    uintptr_t end = 0;
    char perms[5] = {};
    uint64_t offset = 0;
    char path[512] = {};  // empty for anonymous memory
};

// Reads /proc/self/maps line by line through a fixed buffer.
class ProcMapsReader {
public:
    ProcMapsReader();
    ~ProcMapsReader();
    ProcMapsReader(const ProcMapsReader&) = delete;
    ProcMapsReader& operator=(const ProcMapsReader&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    // Next entry; false at the end.
    bool Next(MapEntry& entry);
    // Next raw line (without '\n') into line; false at the end.
    bool NextLine(char* line, size_t capacity);

    // The entry that contains address; false when none does.
    static bool Find(uintptr_t address, MapEntry& entry);

private:
    bool Fill();
    int m_fd;
    char m_buffer[4096];
    size_t m_begin = 0;
    size_t m_end = 0;
};

// Parses one maps line; false when it is not one.
bool ParseMapLine(const char* line, MapEntry& entry);

// Bounded string copy and append; the result is always terminated.
void CopyText(char* out, size_t capacity, const char* text);
void AppendText(char* out, size_t capacity, const char* text);
// The part after the last '/'.
const char* FileNameOf(const char* path);

// True when a tracer (debugger) is attached to this process.
bool DebuggerPresent();

// Reads a whole small file into out (terminated); false when it cannot.
bool ReadSmallFile(const char* path, char* out, size_t capacity);

// A time in seconds since the epoch, shifted by utcOffsetSeconds, as a
// calendar date and a time of day.
struct CivilTime {
    int year, month, day, hour, minute, second;
};
CivilTime ToCivilTime(int64_t seconds, long utcOffsetSeconds);

// "%d/%d/%d %02d:%02d:%02d" (month, day, year, hour, minute, second) of a
// time in seconds since the epoch, shifted by utcOffsetSeconds.
void FormatCivilTime(int64_t seconds, long utcOffsetSeconds, char* out, size_t capacity);

}  // namespace KyCrash
