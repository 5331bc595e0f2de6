/*
 * Writes the binary dump in one forward pass over the file: a fixed header, then the registers,
 * the memory map, the walked frames and the return-address words, each as a tagged section.
 * Section puts its header down first and fills in the size on Close, so a body can be streamed
 * without being held in memory. A failed write makes the result false, yet the later sections are
 * still attempted.
 */
#include "platform/CrashMiniDump.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

#include "platform/CrashReportWriter.h"
#include "platform/CrashSafeIo.h"

namespace KyCrash {
namespace {

// Packed, so the struct is the file layout byte for byte: 40 bytes here and 16 for SectionHeader.
// Moving or resizing a field changes the format.
struct [[gnu::packed]] Header {
    char magic[4];
    uint32_t version;
    uint32_t code;
    int32_t signal;
    uint64_t address;
    uint64_t faultAddress;
    uint32_t threadId;
    uint32_t sectionCount;
};

struct [[gnu::packed]] SectionHeader {
    char tag[4];
    uint32_t reserved;
    uint64_t size;
};

// Must match the sections WriteMiniDump writes, because the header goes out before them.
constexpr uint32_t kSectionCount = 4;

// Writes a section whose size is known only at its end: the header first,
// then the body through write, then the size in place.
class Section {
public:
    Section(int fd, const char* tag) : m_fd(fd)
    {
        // Close needs this offset, so fd has to be seekable.
        m_at = lseek(fd, 0, SEEK_CUR);
        SectionHeader h{};
        memcpy(h.tag, tag, 4);
        m_ok = m_at >= 0 && WriteAll(fd, &h, sizeof(h));
    }
    void Put(const void* data, size_t size)
    {
        m_ok = m_ok && WriteAll(m_fd, data, size);
        m_size += size;
    }
    bool Close()
    {
        // pwrite leaves the file offset at the end of the body, where the next section begins. The
        // size sits 8 bytes into the section header.
        const off_t sizeAt = m_at + static_cast<off_t>(offsetof(SectionHeader, size));
        return m_ok && pwrite(m_fd, &m_size, sizeof(m_size), sizeAt) == sizeof(m_size);
    }

private:
    int m_fd;
    off_t m_at = -1;
    uint64_t m_size = 0;
    bool m_ok = false;
};

bool WriteMaps(int fd)
{
    Section section(fd, "MAPS");
    const int maps = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    // If the maps cannot be opened, the section is still written with size 0, which keeps the
    // section count true.
    if (maps >= 0) {
        char chunk[4096];
        for (;;) {
            const ssize_t n = read(maps, chunk, sizeof(chunk));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            section.Put(chunk, static_cast<size_t>(n));
        }
        close(maps);
    }
    return section.Close();
}

bool WriteFrames(int fd, const CrashStack& stack)
{
    Section section(fd, "FRAM");
    for (int i = 0; i < stack.count; ++i) {
        const uint64_t frame[2] = {stack.frames[i].ip, stack.frames[i].sp};
        section.Put(frame, sizeof(frame));
    }
    return section.Close();
}

bool WriteStackWords(int fd, const CrashStack& stack)
{
    Section section(fd, "STAK");
    for (int i = 1; i < stack.count; ++i) {
        const uintptr_t slot = ReturnAddressSlot(stack, i);
        uint64_t word[2] = {slot, 0};
        // A slot that cannot be read is dropped, so this section may hold fewer entries than FRAM.
        if (slot != 0 && SafeRead(&word[1], slot, sizeof(word[1])))
            section.Put(word, sizeof(word));
    }
    return section.Close();
}

}  // namespace

bool WriteMiniDump(int fd, const KyExceptionPointers* exception, const CrashStack& stack)
{
    ucontext_t own;
    const ucontext_t* context = exception != nullptr ? exception->context : nullptr;
    if (context == nullptr) {
        getcontext(&own);
        context = &own;
    }
    Header h{};
    memcpy(h.magic, kMiniDumpMagic, 4);
    h.version = kMiniDumpVersion;
    const KyExceptionRecord* record = exception != nullptr ? exception->record : nullptr;
    if (record != nullptr) {
        h.code = record->code;
        h.signal = record->signal;
        h.address = record->address;
        if (record->numberParameters >= 2)
            h.faultAddress = record->parameters[1];
    }
    h.threadId = static_cast<uint32_t>(gettid());
    h.sectionCount = kSectionCount;
    bool ok = WriteAll(fd, &h, sizeof(h));

    Section regs(fd, "REGS");
    regs.Put(context->uc_mcontext.gregs, sizeof(context->uc_mcontext.gregs));
    // Close stands left of the && so that it runs even after an earlier failure.
    ok = regs.Close() && ok;
    ok = WriteMaps(fd) && ok;
    ok = WriteFrames(fd, stack) && ok;
    ok = WriteStackWords(fd, stack) && ok;
    return ok;
}

}  // namespace KyCrash
