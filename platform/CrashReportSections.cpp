/*
 * Writes the sections of the text crash report through a CrashReportWriter: system facts, compiler
 * options, registers, code bytes, stack words, environment and loaded modules. Facts whose lookup
 * may lock or allocate, such as the user name and the time zone, are gathered beforehand by
 * CaptureCrashSystemFacts into g_facts, which the dump functions then only read. Memory of the
 * crashed process is read through SafeRead, so a bad address costs a byte, a line or a module
 * instead of a second fault. DumpModuleList finds the modules and leaves the printing of each to
 * DumpModuleInfo.
 */
#include "platform/CrashReportSections.h"

#include <elf.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

#include "platform/CrashSymbols.h"
#include "platform/CrashTextFormat.h"
#include "platform/KyVersionNote.h"

namespace KyCrash {
namespace {

// The initial values are what a report shows when CaptureCrashSystemFacts has not run; the user,
// host and system names also keep them when their lookup fails.
struct SystemFacts {
    bool captured = false;
    char user[200] = "Unknown";
    char host[65] = "Unknown";
    char domain[65] = "";
    char osName[65] = "Unknown";
    char osVersion[32] = "";
    int processors = 0;
    long utcOffset = 0;
    long pageSize = 4096;
    char vendor[13] = "";
    unsigned stepping = 0;
    unsigned model = 0;
    unsigned family = 0;
};

// No lock guards this, so the capture has to be finished before a report can be written.
SystemFacts g_facts;

// The processor type the report names (the x86-64 architecture number).
#if defined(__x86_64__)
constexpr int kProcessorType = 8664;
#elif defined(__i386__)
constexpr int kProcessorType = 586;
#else
constexpr int kProcessorType = 0;
#endif

// The user address space of a 47-bit x86-64 process.
constexpr uint64_t kUserAddressSpace = uint64_t(1) << 47;

constexpr uint32_t MegabytesRoundedUp(uint64_t bytes)
{
    // Any started megabyte counts: 1 byte gives 1, 1048577 bytes give 2, and 0 stays 0.
    return static_cast<uint32_t>((bytes + 1048575) / 1048576);
}

// Two steps are needed because # does not expand its argument: KY_CRASH_TEXT(__cplusplus) gives
// the value as text, KY_CRASH_TEXT2(__cplusplus) would give the name.
#define KY_CRASH_TEXT2(x) #x
#define KY_CRASH_TEXT(x) KY_CRASH_TEXT2(x)
#if defined(__clang__)
#define KY_CRASH_COMPILER "clang=" __clang_version__
#else
#define KY_CRASH_COMPILER "g++=" __VERSION__
#endif
#if defined(NDEBUG)
#define KY_CRASH_BUILD_KIND "Release"
#else
#define KY_CRASH_BUILD_KIND "Debug"
#endif

constexpr const char* kCompilerLines[] = {
    KY_CRASH_COMPILER "  __cplusplus=" KY_CRASH_TEXT(__cplusplus) "  __linux__  _GNU_SOURCE  "
                                                                  "char16_t text  \r\n",
#if defined(__x86_64__)
    "__x86_64__  __LP64__  __SIZEOF_POINTER__=" KY_CRASH_TEXT(__SIZEOF_POINTER__) "  " KY_CRASH_BUILD_KIND "  \r\n",
#else
    "__SIZEOF_POINTER__=" KY_CRASH_TEXT(__SIZEOF_POINTER__) "  " KY_CRASH_BUILD_KIND "  \r\n",
#endif
};

// "6.1.0-18-amd64" -> "6.1.0".
void VersionTriple(const char* release, char* out, size_t capacity)
{
    // Parts that are missing stay 0, and parsing ends at the first character that is neither a
    // digit nor a dot: "6.1-rc2" gives "6.1.0".
    unsigned parts[3] = {0, 0, 0};
    const char* p = release;
    for (int i = 0; i < 3; ++i) {
        while (*p >= '0' && *p <= '9')
            parts[i] = parts[i] * 10 + static_cast<unsigned>(*p++ - '0');
        if (*p != '.')
            break;
        ++p;
    }
    FormatNarrow(out, capacity, "%u.%u.%u", parts[0], parts[1], parts[2]);
}

// Names whose values carry no secret and help to read a report.
constexpr const char* kShownNames[] = {
    "PATH",
    "HOME",
    "PWD",
    "SHELL",
    "USER",
    "LOGNAME",
    "LANG",
    "LANGUAGE",
    "TERM",
    "TZ",
    "DISPLAY",
    "WAYLAND_DISPLAY",
    "XDG_SESSION_TYPE",
    "XDG_RUNTIME_DIR",
    "XDG_CONFIG_HOME",
    "XDG_DOCUMENTS_DIR",
    "DODOREZE_HOME",
    "LD_LIBRARY_PATH",
    "QT_QPA_PLATFORM",
};

// The version note (KY_PROGRAM_VERSION) of a module, read from its loaded
// note segments: the program headers give where they are in memory.
bool ReadLoadedVersionNote(uintptr_t base, uint32_t& mostSignificant, uint32_t& leastSignificant)
{
    // Bounds the buffer on the stack, and with it how far into a note segment the search goes.
    constexpr size_t kMostNoteBytes = 4096;
    LoadedImage image;
    if (!ReadLoadedImage(base, image))
        return false;
    for (uint16_t i = 0; i < image.count; ++i) {
        const Elf64_Phdr& segment = image.program[i];
        // An address below the module's base cannot lie in this image.
        if (segment.p_type != PT_NOTE || segment.p_vaddr + image.bias < base)
            continue;
        unsigned char notes[kMostNoteBytes];
        const size_t size = segment.p_memsz < sizeof(notes) ? segment.p_memsz : sizeof(notes);
        // An unreadable segment is skipped; another note segment may still hold the version.
        if (!SafeRead(notes, segment.p_vaddr + image.bias, size))
            continue;
        // The length check at the end of the loop keeps at from passing size, so the unsigned
        // difference does not wrap.
        for (size_t at = 0; size - at >= sizeof(KyVersionNote);) {
            // An ELF note starts with three words: name length, description length and type. Name
            // and description are each padded to 4 bytes, so a 5-byte name with an 8-byte
            // description takes 12 + 8 + 8 = 28 bytes.
            uint32_t head[3];
            memcpy(head, notes + at, sizeof(head));
            const size_t name = (head[0] + 3ull) & ~3ull;
            const size_t desc = (head[1] + 3ull) & ~3ull;
            if (head[0] == sizeof(kKyVersionNoteName) && head[1] == 8 && head[2] == kKyVersionNoteType &&
                memcmp(notes + at + 12, kKyVersionNoteName, sizeof(kKyVersionNoteName)) == 0) {
                // The description follows the 12-byte head and the padded name; its two words are
                // the upper and lower half of the version.
                memcpy(&mostSignificant, notes + at + 12 + name, 4);
                memcpy(&leastSignificant, notes + at + 16 + name, 4);
                return true;
            }
            // A note that claims more than is left in the buffer ends the search of this segment;
            // going on would read past it.
            if (name + desc > size - at - 12)
                break;
            at += 12 + name + desc;
        }
    }
    return false;
}

}  // namespace

// Must run in normal operation, not in the signal handler: getpwuid_r and localtime_r may
// allocate, lock or read files. The facts are collected in a local and stored in one assignment at
// the end, with captured already set.
void CaptureCrashSystemFacts()
{
    SystemFacts f;
    passwd pw{};
    passwd* found = nullptr;
    char pwBuffer[4096];
    if (getpwuid_r(getuid(), &pw, pwBuffer, sizeof(pwBuffer), &found) == 0 && found != nullptr)
        CopyText(f.user, sizeof(f.user), found->pw_name);
    utsname u{};
    if (uname(&u) == 0) {
        CopyText(f.host, sizeof(f.host), u.nodename);
        // Linux reports "(none)" when no domain is set; the report leaves the field empty instead.
        CopyText(f.domain, sizeof(f.domain), strcmp(u.domainname, "(none)") == 0 ? "" : u.domainname);
        CopyText(f.osName, sizeof(f.osName), u.sysname);
        VersionTriple(u.release, f.osVersion, sizeof(f.osVersion));
    }
    f.processors = static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN));
    f.pageSize = sysconf(_SC_PAGESIZE);
    const time_t now = time(nullptr);
    tm local{};
    // FormatFileTime uses this offset from then on, so no time zone data is needed during a crash.
    if (localtime_r(&now, &local) != nullptr)
        f.utcOffset = local.tm_gmtoff;
#if defined(__x86_64__) || defined(__i386__)
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid(0, &a, &b, &c, &d) != 0) {
        // CPUID leaf 0 spreads the 12 characters of the vendor over EBX, EDX and ECX, in that
        // order.
        memcpy(f.vendor, &b, 4);
        memcpy(f.vendor + 4, &d, 4);
        memcpy(f.vendor + 8, &c, 4);
        f.vendor[12] = 0;
    }
    if (__get_cpuid(1, &a, &b, &c, &d) != 0) {
        // These are the 4-bit base fields of leaf 1: an EAX of 0x000906EA gives stepping 0xA,
        // model 0xE and family 6.
        f.stepping = a & 0xF;
        f.model = (a >> 4) & 0xF;
        f.family = (a >> 8) & 0xF;
    }
#endif
    f.captured = true;
    g_facts = f;
}

// The crash time and the file times of modules both pass through here, so they share one zone and
// can be compared.
void FormatFileTime(time_t time, char* out, size_t capacity)
{
    FormatCivilTime(static_cast<int64_t>(time), g_facts.utcOffset, out, capacity);
}

void DumpSystemInformation(CrashReportWriter& w, const char* modulePath)
{
    timespec now{};
    char when[64] = "";
    if (clock_gettime(CLOCK_REALTIME, &now) == 0)
        FormatFileTime(now.tv_sec, when, sizeof(when));
    w.Printf("Error occurred at %s.\r\n", when);
    w.Printf("%s, run by %s.\r\n", modulePath, g_facts.user);
    // The host name is left out altogether when nothing was captured, unlike the other facts,
    // which appear with their initial values.
    if (g_facts.captured)
        w.Printf("Computer Name: %s   Domain: %s.\r\n", g_facts.host, g_facts.domain);
    w.Printf("Operating system:  %s (%s).\r\n", g_facts.osName, g_facts.osVersion);
    w.Printf("%d logical processor(s), type %d.\r\n", g_facts.processors, kProcessorType);
    w.Printf("CPU Vendor: %hs  Stepping: %X  Model: %X  Family: %X.\r\n", g_facts.vendor, g_facts.stepping,
             g_facts.model, g_facts.family);

    struct sysinfo si {};
    // Without sysinfo the whole memory part is omitted, as the figures below depend on it.
    if (sysinfo(&si) != 0)
        return;
    // The kernel gives sizes in multiples of mem_unit; a 0 there is taken as plain bytes.
    const uint64_t unit = si.mem_unit != 0 ? si.mem_unit : 1;
    const uint64_t total = si.totalram * unit;
    const uint64_t free = (si.freeram + si.bufferram) * unit;
    uint64_t used = 0;
    char statm[128];
    // The first number in statm is the total virtual size in pages: 25000 pages of 4096 bytes are
    // 102400000 bytes, or 98 MB after rounding up. If the file cannot be read, used stays 0 and
    // the whole address space shows as free.
    if (ReadSmallFile("/proc/self/statm", statm, sizeof(statm))) {
        for (const char* p = statm; *p >= '0' && *p <= '9'; ++p)
            used = used * 10 + static_cast<uint64_t>(*p - '0');
        used *= static_cast<uint64_t>(g_facts.pageSize);
    }
    // Buffers count as free: 16000 MB in total with 4000 MB free and in buffers gives 75%. The
    // test for 0 avoids a division by zero.
    w.Printf("%u%% memory in use:\r\n", total != 0 ? static_cast<unsigned>((total - free) * 100 / total) : 0u);
    w.Printf("%10u MB physical memory\r\n", MegabytesRoundedUp(total));
    w.Printf("%10u MB physical memory free\r\n", MegabytesRoundedUp(free));
    w.Printf("%10u MB paging file\r\n", MegabytesRoundedUp(si.totalswap * unit));
    w.Printf("%10u MB paging file free\r\n", MegabytesRoundedUp(si.freeswap * unit));
    w.Printf("%10u MB user address space\r\n", MegabytesRoundedUp(kUserAddressSpace));
    // The comparison keeps the unsigned subtraction from wrapping.
    w.Printf("%10u MB user address space free\r\n",
             MegabytesRoundedUp(used < kUserAddressSpace ? kUserAddressSpace - used : 0));
}

void DumpCompilerOptions(CrashReportWriter& w)
{
    w.Printf("\r\nCompiler Options:\r\n");
    for (const char* line : kCompilerLines)
        w.Printf("%s", line);
}

void DumpRegisters(CrashReportWriter& w, const ucontext_t& context)
{
#if defined(__x86_64__)
    const greg_t* r = context.uc_mcontext.gregs;
    auto q = [r](int i) { return static_cast<unsigned long long>(r[i]); };
    // Segment registers: cs, gs, fs and (when the kernel saves it) ss.
    const unsigned long long seg = q(REG_CSGSFS);
    // The register packs four 16-bit selectors: 0x002B000000000033 gives cs 0x33, gs 0, fs 0 and
    // ss 0x2B.
    const unsigned cs = seg & 0xFFFF, gs = (seg >> 16) & 0xFFFF, fs = (seg >> 32) & 0xFFFF;
    const unsigned ss = (seg >> 48) & 0xFFFF;
    w.Printf("\r\n");
    w.Printf("Context:\r\n");
    w.Printf("RDI:   0x%016I64x    RSI:    0x%016I64x\r\n", q(REG_RDI), q(REG_RSI));
    w.Printf("RAX:   0x%016I64x    RBX:    0x%016I64x\r\n", q(REG_RAX), q(REG_RBX));
    w.Printf("RCX:   0x%016I64x    RDX:    0x%016I64x\r\n", q(REG_RCX), q(REG_RDX));
    w.Printf("RIP:   0x%016I64x    RBP:    0x%016I64x  \r\n", q(REG_RIP), q(REG_RBP));
    w.Printf("R8:    0x%016I64x    R9:     0x%016I64x  \r\n", q(REG_R8), q(REG_R9));
    w.Printf("R10:   0x%016I64x    R11:    0x%016I64x  \r\n", q(REG_R10), q(REG_R11));
    w.Printf("R12:   0x%016I64x    R13:    0x%016I64x  \r\n", q(REG_R12), q(REG_R13));
    w.Printf("R14:   0x%016I64x    R15:    0x%016I64x  \r\n", q(REG_R14), q(REG_R15));
    w.Printf("RSP:   0x%016I64x    EFlags: 0x%08x\r\n", q(REG_RSP), static_cast<unsigned>(q(REG_EFL)));
    // The saved x86-64 context has no ds or es, so both are printed as 0.
    w.Printf("SegCs: 0x%04x    SegDs: 0x%04x    SegEs: 0x%04x\r\n", cs, 0u, 0u);
    w.Printf("SegFs: 0x%04x    SegGs: 0x%04x    SegSs: 0x%04x\r\n", fs, gs, ss);
#else
    (void)context;
    w.Printf("\r\nContext:\r\n(registers of this processor are not shown)\r\n");
#endif
}

void DumpCodeBytes(CrashReportWriter& w, uintptr_t address)
{
    w.Printf("\r\nBytes at CS:RIP:\r\n");
    for (uintptr_t i = 0; i < 16; ++i) {
        unsigned char byte = 0;
        if (SafeRead(&byte, address + i, 1))
            w.Printf("%02x ", static_cast<unsigned>(byte));
        else
            w.Printf("?? ");
    }
}

void DumpStack(CrashReportWriter& w, const CrashStack& stack)
{
    // Holds the return-address slots of frames 1 and up, so stack.count must not exceed
    // kMaxFrames. Frames without a known slot are left out.
    uintptr_t slots[CrashStack::kMaxFrames];
    size_t count = 0;
    for (int i = 1; i < stack.count; ++i) {
        const uintptr_t slot = ReturnAddressSlot(stack, i);
        if (slot != 0)
            slots[count++] = slot;
    }
    DumpStackWords(w, slots, count);
}

void DumpStackWords(CrashReportWriter& w, const uintptr_t* addresses, size_t count)
{
    w.Printf("\r\n\r\nStack:\r\n");
    for (size_t i = 0; i < count; ++i) {
        uint64_t value = 0;
        // The first unreadable word ends the listing with a note in the report; words already
        // printed stay.
        if (!SafeRead(&value, addresses[i], sizeof(value))) {
            w.Printf("Exception encountered during stack dump.\r\n");
            w.Printf("\r\n");
            return;
        }
        // One word per line: the second word's column stays blank (17 blanks).
        w.Printf("0x%016I64x: %016I64x %s", static_cast<unsigned long long>(addresses[i]),
                 static_cast<unsigned long long>(value), "                 ");
        // The characters follow memory order while the number above is printed high digit first.
        // On a little-endian machine 0x6948 appears as "Hi......".
        const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
        // Anything outside printable ASCII becomes '.', so control bytes cannot upset the layout
        // of the line.
        for (size_t b = 0; b < sizeof(value); ++b)
            w.Printf("%hc", bytes[b] >= 0x20 && bytes[b] <= 0x7E ? bytes[b] : '.');
        w.Printf("\r\n");
    }
    w.Printf("\r\n");
    w.Printf("\r\n");
}

bool EnvironmentValueShown(const char* name, size_t nameLength)
{
    // Locale settings are shown as a group; the length test leaves out a bare "LC_".
    if (nameLength > 3 && strncmp(name, "LC_", 3) == 0)
        return true;
    for (const char* shown : kShownNames) {
        // name runs on into "=value" and is not terminated at nameLength, so the lengths are
        // compared first. Otherwise a mere prefix such as "PA" would pass for "PATH".
        if (strlen(shown) == nameLength && strncmp(shown, name, nameLength) == 0)
            return true;
    }
    return false;
}

void DumpEnvironment(CrashReportWriter& w, char* const* env)
{
    w.Printf("Environment Variables:\r\n");
    // The number is the position in env: a skipped entry still uses one up, so gaps in the report
    // are normal.
    for (int number = 0; env != nullptr && env[number] != nullptr; ++number) {
        const char* entry = env[number];
        if (entry[0] == '=')
            continue;
        const char* equals = strchr(entry, '=');
        const size_t nameLength = equals != nullptr ? static_cast<size_t>(equals - entry) : strlen(entry);
        // An entry without '=' has no name to look up and is printed as it stands.
        if (equals == nullptr || EnvironmentValueShown(entry, nameLength)) {
            w.Printf("%5d:  <%s>\n", number, entry);
            continue;
        }
        char name[256];
        // A hidden entry is printed by name only. Names over 255 characters are cut to fit the
        // buffer; the value is never copied into it.
        const size_t copy = nameLength < sizeof(name) - 1 ? nameLength : sizeof(name) - 1;
        memcpy(name, entry, copy);
        name[copy] = 0;
        w.Printf("%5d:  <%s=(not shown)>\n", number, name);
    }
    w.Printf("\r\n\r\n");
}

void DumpModuleList(CrashReportWriter& w)
{
    // A module is a file mapped from offset 0 that starts with the ELF magic;
    // its image runs over the consecutive mappings of the same file.
    ProcMapsReader reader;
    MapEntry entry;
    MapEntry module;
    bool open = false;
    uintptr_t lastBase = 0;
    int number = 1;
    // Prints the module collected so far, if there is one. The number moves on only when
    // DumpModuleInfo accepts it, so mapped data files leave no gap. Requiring a start above
    // lastBase keeps a base from being listed twice.
    auto finish = [&] {
        if (open && module.start > lastBase &&
            DumpModuleInfo(w, module.start, module.end - module.start, module.path, number)) {
            lastBase = module.start;
            ++number;
        }
        open = false;
    };
    while (reader.Next(entry)) {
        // Later parts of the same file extend the image: mappings 0x7f0000000000-0x7f0000028000 at
        // offset 0 and 0x7f0000028000-0x7f00001bd000 at offset 0x28000 make one module of size
        // 0x1bd000. A mapping at offset 0 starts a new module even for the same path.
        if (open && strcmp(entry.path, module.path) == 0 && entry.offset != 0) {
            module.end = entry.end;
            continue;
        }
        finish();
        // Only absolute paths qualify, which leaves out anonymous memory and entries such as
        // [stack].
        if (entry.offset == 0 && entry.path[0] == '/') {
            module = entry;
            open = true;
        }
    }
    // The last module has no following mapping to end it.
    finish();
}

// Returns false, with nothing written, when the mapping is not an ELF image or its file cannot be
// opened; DumpModuleList then gives the number to the next module.
bool DumpModuleInfo(CrashReportWriter& w, uintptr_t base, uintptr_t size, const char* path, int number)
{
    char magic[4];
    // The magic is split into two literals because 'E' is a hex digit and would otherwise be taken
    // into the \x7f escape.
    if (path == nullptr || path[0] == 0 || !SafeRead(magic, base, sizeof(magic)) ||
        memcmp(magic,
               "\x7f"
               "ELF",
               4) != 0)
        return false;
    // The file is opened only for its size and time. These describe what is at the path now, while
    // the version below comes from the loaded image.
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    const bool known = fstat(fd, &st) == 0;
    close(fd);
    char fileTime[64] = "";
    if (known)
        FormatFileTime(st.st_mtime, fileTime, sizeof(fileTime));
    w.Printf("Module %d\r\n", number);
    w.Printf("%s\r\n", path);
    w.Printf("Image Base: 0x%08I64x  Image Size: 0x%08I64x\r\n", static_cast<unsigned long long>(base),
             static_cast<unsigned long long>(size));
    // No checksum is computed, so the field is a fixed 0. The time stamp is the file's
    // modification time cut to 32 bits.
    w.Printf("Checksum:   0x%08x  Time Stamp: 0x%08x\r\n", 0u, known ? static_cast<unsigned>(st.st_mtime) : 0u);
    w.Printf("File Size:  %-10I64d  File Time:  %s\r\n", known ? static_cast<long long>(st.st_size) : 0LL, fileTime);
    // A module's version is its version note, the same for file and product;
    // there are no company, product or description texts.
    uint32_t high = 0;
    uint32_t low = 0;
    // The result is not needed: without a version note both words stay 0 and the report shows
    // 0.0.0.0.
    ReadLoadedVersionNote(base, high, low);
    // Each word holds two 16-bit parts: 0x00010002 and 0x00030004 give 1.2.3.4.
    const unsigned version[4] = {high >> 16, high & 0xFFFF, low >> 16, low & 0xFFFF};
    w.Printf("Version Information:\r\n");
    w.Printf("   Company:    %s\r\n", "");
    w.Printf("   Product:    %s\r\n", "");
    w.Printf("   FileDesc:   %s\r\n", "");
    for (const char* line : {"   FileVer:    %d.%d.%d.%d\r\n", "   ProdVer:    %d.%d.%d.%d\r\n"})
        w.Printf(line, version[0], version[1], version[2], version[3]);
    w.Printf("\r\n");
    return true;
}

}  // namespace KyCrash
