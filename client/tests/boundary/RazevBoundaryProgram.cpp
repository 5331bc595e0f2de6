// razev_boundary: a program that uses the protocol library only as a client
// does, through the generated RazevExports callers (dlopen beside itself,
// dlsym on first use). Each argument names a scenario; each scenario prints
// what it observed as one line "<scenario> <values...>" (captured log lines
// as "qls <line>"), so that a test can run it in fresh processes and judge
// the output. The program itself judges nothing. "razev_boundary peer
// processor|surface" runs it as a peer of the two-process tests instead
// (BoundaryPeer.h).
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "client/RazevExports.h"
#include "client/tests/boundary/BoundaryPeer.h"
#include "platform/KyProgramHelp.h"
#include "platform/KyStringBuffer.h"

namespace {

// The build number a client passes when it initialises.
constexpr uint32_t kBuild = 6865161;

void Print(const std::string& line)
{
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

std::string Hex(const void* p)
{
    char text[32];
    std::snprintf(text, sizeof text, "%p", p);
    return text;
}

std::string NullOrSet(const void* p)
{
    return p == nullptr ? "null" : "set";
}

// Log lines handed to the plain output callback, in order.
std::mutex g_linesMutex;
std::vector<std::string> g_lines;

void CaptureLine(const char* line)
{
    std::string text = line == nullptr ? std::string() : std::string(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    std::lock_guard<std::mutex> hold(g_linesMutex);
    g_lines.push_back(std::move(text));
}

// The version export's answers: "<text> <build> <major> <minor> <sub>
// result <status> bytes <size of the text with its terminator>".
std::string VersionLine()
{
    KyStringBuffer text;
    KyStringBufferInit(&text);
    int32_t build = -1;
    uint32_t major = 99, minor = 99, sub = 99;
    const int32_t result = RazevExports::RazevManagerGetVersionInfoV21(&text, &build, &major, &minor, &sub);
    const std::string narrow = KyStringBufferToNarrow(&text);
    const uint64_t bytes = text.owner->size;
    KyStringBufferRelease(&text);
    return narrow + " " + std::to_string(build) + " " + std::to_string(major) + " " + std::to_string(minor) + " " +
           std::to_string(sub) + " result " + std::to_string(result) + " bytes " + std::to_string(bytes);
}

// status; Initialize(2, 26) twice; status; Destroy twice; status.
void Lifecycle()
{
    // Lines grow by append: g++ 12 -O3 warns falsely about "text" + std::string.
    std::string line = "lifecycle";
    line.append(" ").append(std::to_string(RazevExports::RazevManagerGetInitializationStatus()));
    line.append(" ").append(std::to_string(RazevExports::RazevManagerInitializeV21(2, 26, kBuild)));
    line.append(" ").append(std::to_string(RazevExports::RazevManagerInitializeV21(2, 26, kBuild)));
    line.append(" ").append(std::to_string(RazevExports::RazevManagerGetInitializationStatus()));
    line.append(" ").append(std::to_string(RazevExports::RazevManagerDestroy()));
    line.append(" ").append(std::to_string(RazevExports::RazevManagerDestroy()));
    line.append(" ").append(std::to_string(RazevExports::RazevManagerGetInitializationStatus()));
    Print(line);
}

// Refused initialisations, each followed by the status it left.
void Refusals()
{
    std::string line = "refusals";
    const std::pair<int32_t, uint32_t> calls[] = {{2, 27}, {6, 26}, {-1, 26}, {2, 0xFFFFFFFFu}};
    for (const auto& [priority, revision] : calls) {
        line.append(" ").append(std::to_string(RazevExports::RazevManagerInitializeV21(priority, revision, kBuild)));
        line.append("/").append(std::to_string(RazevExports::RazevManagerGetInitializationStatus()));
    }
    Print(line);
}

// The version before, while and after the library is initialised.
void Version()
{
    Print("version-before " + VersionLine());
    const int32_t init = RazevExports::RazevManagerInitializeV21(2, 26, kBuild);
    Print("version-initialised " + VersionLine() + " init " + std::to_string(init));
    RazevExports::RazevManagerDestroy();
    Print("version-after " + VersionLine());
}

// The legacy instance before initialising, while initialised, after Destroy.
void LegacyInstance()
{
    std::string line = "legacy-instance";
    line.append(" ").append(NullOrSet(RazevExports::RazevRetrieveLegacyInstance()));
    const int32_t init = RazevExports::RazevManagerInitializeV21(2, 26, kBuild);
    line.append(" ").append(NullOrSet(RazevExports::RazevRetrieveLegacyInstance()));
    line.append(" ").append(std::to_string(init) + " " + std::to_string(RazevExports::RazevManagerDestroy()));
    line.append(" ").append(NullOrSet(RazevExports::RazevRetrieveLegacyInstance()));
    Print(line);
}

// With the plain output callback installed: Initialize, a bitmap table made
// and destroyed (its destructor runs inside the destructor export), Destroy;
// then every line the callback received (Destroy stops the log, which
// prints every complete record first).
void Logging()
{
    const auto previous = RazevExports::RazevManagerSetKyQLSOutputCallback(&CaptureLine);
    const int32_t init = RazevExports::RazevManagerInitializeV21(2, 26, kBuild);
    int wrapper = 0;
    void* table = RazevExports::KyBitmapTableConstructor(&wrapper);
    if (table != nullptr)
        RazevExports::KyBitmapTableDestructor(table);
    const int32_t destroy = RazevExports::RazevManagerDestroy();
    Print("logging init " + std::to_string(init) + " destroy " + std::to_string(destroy) + " table " +
          NullOrSet(table) + " previous " + NullOrSet(reinterpret_cast<const void*>(previous)));
    std::lock_guard<std::mutex> hold(g_linesMutex);
    for (const std::string& line : g_lines)
        Print("qls " + line);
}

// One call of the statistics export into ten counters followed by a guard
// area that must stay as it was: "<returned> <counters written> <guard>
// in-use <n> system <n>".
std::string MallocInfoLine()
{
    uint64_t record[12];
    std::fill(std::begin(record), std::end(record), 0xCDCDCDCDCDCDCDCDull);
    void* answered = RazevExports::RazevMemoryAllocatorRazevMallocInfo(record);
    int written = 0;
    for (int i = 0; i < 10; ++i)
        written += record[i] != 0xCDCDCDCDCDCDCDCDull ? 1 : 0;
    const bool guardKept = record[10] == 0xCDCDCDCDCDCDCDCDull && record[11] == 0xCDCDCDCDCDCDCDCDull;
    return std::string(answered == record ? "destination" : Hex(answered)) + " written " + std::to_string(written) +
           " guard " + (guardKept ? "kept" : "overwritten") + " in-use " + std::to_string(record[7]) + " system " +
           std::to_string(record[0]);
}

// The heap's space in use as the statistics export reports it.
int64_t InUse()
{
    uint64_t record[10] = {};
    RazevExports::RazevMemoryAllocatorRazevMallocInfo(record);
    return int64_t(record[7]);
}

// Every allocation form with every free form, size 0 and null frees:
// "allocator pairs <usable pairs> zero <size-0 blocks> balance <space in
// use afterwards minus before>"; then the statistics record.
using Allocate = void* (*)(size_t);
using Free = void (*)(void*);

void Allocator()
{
    const std::pair<const char*, Allocate> allocations[] = {
        {"New", [](size_t n) { return RazevExports::RazevMemoryAllocatorRazevNew(n); }},
        {"NewArray", [](size_t n) { return RazevExports::RazevMemoryAllocatorRazevNewArray(n); }},
        {"DebugNew", [](size_t n) { return RazevExports::RazevMemoryAllocatorRazevDebugNew(n, __FILE__, __LINE__); }},
        {"DebugNewArray",
         [](size_t n) { return RazevExports::RazevMemoryAllocatorRazevDebugNewArray(n, __FILE__, __LINE__); }},
    };
    const std::pair<const char*, Free> frees[] = {
        {"Delete", [](void* p) { RazevExports::RazevMemoryAllocatorRazevDelete(p); }},
        {"DeleteArray", [](void* p) { RazevExports::RazevMemoryAllocatorRazevDeleteArray(p); }},
        {"DebugDelete", [](void* p) { RazevExports::RazevMemoryAllocatorRazevDebugDelete(p, __FILE__, __LINE__); }},
        {"DebugDeleteArray",
         [](void* p) { RazevExports::RazevMemoryAllocatorRazevDebugDeleteArray(p, __FILE__, __LINE__); }},
    };
    // A pair counts when the block is usable over its whole size and distinct
    // from a block still held.
    const int64_t inUseBefore = InUse();
    int pairs = 0;
    int zeroBlocks = 0;
    size_t form = 0;
    for (const auto& [allocateName, allocate] : allocations) {
        for (const auto& [freeName, release] : frees) {
            constexpr size_t kSize = 200;
            auto* block = static_cast<unsigned char*>(allocate(kSize));
            auto* other = static_cast<unsigned char*>(allocate(kSize));
            if (block != nullptr && other != nullptr && block != other) {
                std::memset(block, 0x5A, kSize);
                std::memset(other, 0xA5, kSize);
                if (std::all_of(block, block + kSize, [](unsigned char c) { return c == 0x5A; }))
                    ++pairs;
            } else {
                Print(std::string("allocator-pair-failed ") + allocateName + " " + freeName);
            }
            release(block);
            release(other);
        }
        // A block of size 0 is a real block, freed by a different form each time.
        void* zero = allocate(0);
        if (zero != nullptr)
            ++zeroBlocks;
        frees[form++ % std::size(frees)].second(zero);
    }
    for (const auto& form : frees)
        form.second(nullptr);
    Print("allocator pairs " + std::to_string(pairs) + " zero " + std::to_string(zeroBlocks) + " balance " +
          std::to_string(InUse() - inUseBefore));

    // The record while the process holds a block of kHeld bytes and after
    // it is freed: "malloc-info held <kHeld> <record line> after <record line>".
    constexpr size_t kHeld = 4096;
    void* held = RazevExports::RazevMemoryAllocatorRazevNew(kHeld);
    const std::string whileHeld = MallocInfoLine();
    RazevExports::RazevMemoryAllocatorRazevDelete(held);
    Print("malloc-info held " + std::to_string(kHeld) + " " + whileHeld + " after " + MallocInfoLine());
}

// The library heap across one life of the manager: "heap-lifecycle loaded
// <in use> initialised <in use> destroyed <in use> init <status> destroy
// <status>"; the statistics lines of the initialised manager go to the
// standard error stream.
void HeapLifecycle()
{
    const int64_t loaded = InUse();
    const int32_t init = RazevExports::RazevManagerInitializeV21(2, 26, kBuild);
    const int64_t initialised = InUse();
    std::fflush(stderr);
    RazevExports::RazevMemoryAllocatorRazevMallocStats();
    const int32_t destroy = RazevExports::RazevManagerDestroy();
    std::string line = "heap-lifecycle loaded ";
    line.append(std::to_string(loaded)).append(" initialised ").append(std::to_string(initialised));
    line.append(" destroyed ").append(std::to_string(InUse())).append(" init ").append(std::to_string(init));
    line.append(" destroy ").append(std::to_string(destroy));
    Print(line);
}

// What a caller sees while the library cannot be loaded: a status call, flag
// calls and a list call whose outputs must stay as they were.
void AbsentCalls(const std::string& name)
{
    const int32_t status = RazevExports::RazevManagerGetInitializationStatus();
    void* legacy = RazevExports::RazevRetrieveLegacyInstance();
    const int32_t stats = RazevExports::RazevMemoryAllocatorRazevMallocStats();
    int dummy = 0;
    void* user = RazevExports::KyCommonGetUserPointerV21(&dummy);

    KyStringBuffer names, values;
    std::memset(&names, 0x3C, sizeof names);
    std::memset(&values, 0x3C, sizeof values);
    KyStringBuffer namesBefore = names, valuesBefore = values;
    const int32_t list = RazevExports::KyCommonGetAllAttributesV21(&dummy, &names, &values);
    const bool untouched =
        std::memcmp(&names, &namesBefore, sizeof names) == 0 && std::memcmp(&values, &valuesBefore, sizeof values) == 0;
    Print(name + " status " + std::to_string(status) + " legacy " + NullOrSet(legacy) + " stats " +
          std::to_string(stats) + " user " + NullOrSet(user) + " list " + std::to_string(list) + " out " +
          (untouched ? "untouched" : "changed"));
}

// Absent calls, then a line on standard input (the test puts the library in
// place meanwhile), then the same status call again.
void AbsentThenPresent()
{
    AbsentCalls("absent");
    std::string go;
    std::getline(std::cin, go);
    Print("present status " + std::to_string(RazevExports::RazevManagerGetInitializationStatus()) + " version " +
          VersionLine());
}

// The version export twice (a library without it answers 47 each time)
// around the status export, which must keep working.
void MissingExport()
{
    KyStringBuffer text;
    KyStringBufferInit(&text);
    int32_t build = -1;
    uint32_t major = 0, minor = 0, sub = 0;
    std::string line = "missing-export";
    line.append(" ").append(
        std::to_string(RazevExports::RazevManagerGetVersionInfoV21(&text, &build, &major, &minor, &sub)));
    line.append(" ").append(std::to_string(RazevExports::RazevManagerGetInitializationStatus()));
    line.append(" ").append(
        std::to_string(RazevExports::RazevManagerGetVersionInfoV21(&text, &build, &major, &minor, &sub)));
    line.append(" ").append(std::to_string(RazevExports::RazevMemoryAllocatorRazevMallocStats() >= 0 ? 1 : 0));
    line.append(" build ").append(std::to_string(build));
    KyStringBufferRelease(&text);
    Print(line);
}

// Many threads make their first call of one export at the same moment; each
// reports its status and what the export's cache held after its call. The
// line tells how many distinct statuses and cache values were seen and
// whether the cache equals the library's own address of the export.
void ConcurrentBinding()
{
    constexpr int kThreads = 16;
    std::barrier start(kThreads);
    std::vector<int32_t> statuses(kThreads, -1);
    std::vector<void*> caches(kThreads, nullptr);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            statuses[size_t(i)] = RazevExports::RazevManagerGetInitializationStatus();
            caches[size_t(i)] = RazevExportCache::RazevManagerGetInitializationStatus.load(std::memory_order_acquire);
        });
    }
    for (std::thread& t : threads)
        t.join();
    void* direct = nullptr;
    if (void* library = ::dlopen("libRazev2.so", RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD)) {
        direct = ::dlsym(library, "RazevManagerGetInitializationStatus");
        ::dlclose(library);
    }
    const std::set<int32_t> distinctStatuses(statuses.begin(), statuses.end());
    const std::set<void*> distinctCaches(caches.begin(), caches.end());
    Print("concurrent-binding threads " + std::to_string(kThreads) + " statuses " +
          std::to_string(distinctStatuses.size()) + " status " + std::to_string(*distinctStatuses.begin()) +
          " addresses " + std::to_string(distinctCaches.size()) + " " +
          (direct != nullptr && *distinctCaches.begin() == direct ? "library" : "other"));
}

}  // namespace

int main(int argc, char** argv)
{
    // "peer processor|surface": commands on standard input (BoundaryPeer.h).
    if (argc == 3 && std::strcmp(argv[1], "peer") == 0)
        return BoundaryPeer::Run(argv[2]);
    const std::map<std::string, std::function<void()>> scenarios = {
        {"status", [] { Print("status " + std::to_string(RazevExports::RazevManagerGetInitializationStatus())); }},
        {"lifecycle", Lifecycle},
        {"refusals", Refusals},
        {"version", Version},
        {"legacy-instance", LegacyInstance},
        {"logging", Logging},
        {"allocator", Allocator},
        {"heap-lifecycle", HeapLifecycle},
        {"absent", [] { AbsentCalls("absent"); }},
        {"absent-then-present", AbsentThenPresent},
        {"missing-export", MissingExport},
        {"concurrent-binding", ConcurrentBinding},
    };
    std::string usage =
        "usage: razev_boundary SCENARIO...\n"
        "       razev_boundary peer processor|surface\n"
        "Calls the protocol library only through its exports, as a client does: each SCENARIO\n"
        "prints what it observed as one line; \"peer\" plays one side of the two-process tests,\n"
        "one command a line on standard input.\nscenarios:";
    for (const auto& scenario : scenarios)
        usage += " " + scenario.first;
    if (KyHelpAsked(argc, argv, usage))
        return 0;
    for (int i = 1; i < argc; ++i) {
        const auto it = scenarios.find(argv[i]);
        if (it == scenarios.end()) {
            Print(std::string("unknown-scenario ") + argv[i]);
            return 2;
        }
        it->second();
    }
    return 0;
}
