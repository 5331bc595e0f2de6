// The surface program's allocation operators in a program of their own:
// what new and delete take and give back shows in the library heap's count
// of space in use; a request the heap cannot meet throws instead of giving
// null; and a copy of the program without the library beside it still runs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "client/RazevExports.h"
#include "client/surfaceheap/KySurfaceHeap.h"

namespace {

// The statistics record's counter of space in use.
constexpr size_t kSpaceInUse = 7;
constexpr size_t kCounterCount = 10;

uint64_t SpaceInUse()
{
    uint64_t counters[kCounterCount] = {};
    if (RazevExports::RazevMemoryAllocatorRazevMallocInfo(counters) == nullptr)
        ADD_FAILURE() << "the library's heap statistics are not there";
    return counters[kSpaceInUse];
}

// Where allocations went while this file's static objects were made, after
// the operators' own set-up and before main.
const KySurfaceHeap::Source g_sourceBeforeMain = KySurfaceHeap::CurrentSource();

TEST(SurfaceHeapTest, TheLibraryHeapIsBoundBeforeMain)
{
    EXPECT_EQ(g_sourceBeforeMain, KySurfaceHeap::Source::Library);
    EXPECT_EQ(KySurfaceHeap::CurrentSource(), KySurfaceHeap::Source::Library);
    // The library's static objects, made while it loaded, are on its heap:
    // the library allocates through operators of its own.
    EXPECT_GT(SpaceInUse(), 0U);
}

constexpr size_t kBlockBytes = 256 * 1024;

struct AllocationCase {
    const char* name;
    void* (*make)();
    void (*free)(void*);
};

const AllocationCase kAllocationCases[] = {
    {"new", [] { return ::operator new(kBlockBytes); }, [](void* p) { ::operator delete(p); }},
    {"new[]", [] { return ::operator new[](kBlockBytes); }, [](void* p) { ::operator delete[](p); }},
#if defined(__cpp_sized_deallocation)
    {"sized delete", [] { return ::operator new(kBlockBytes); }, [](void* p) { ::operator delete(p, kBlockBytes); }},
    {"sized delete[]", [] { return ::operator new[](kBlockBytes); },
     [](void* p) { ::operator delete[](p, kBlockBytes); }},
#endif
    {"nothrow new", [] { return ::operator new(kBlockBytes, std::nothrow); },
     [](void* p) { ::operator delete(p, std::nothrow); }},
    {"nothrow new[]", [] { return ::operator new[](kBlockBytes, std::nothrow); },
     [](void* p) { ::operator delete[](p, std::nothrow); }},
    {"a container's storage", []() -> void* { return new std::vector<unsigned char>(kBlockBytes); },
     [](void* p) { delete static_cast<std::vector<unsigned char>*>(p); }},
};

TEST(SurfaceHeapTest, NewAndDeleteGoToTheLibraryHeap)
{
    for (const AllocationCase& c : kAllocationCases) {
        const uint64_t before = SpaceInUse();
        void* volatile block = c.make();
        const uint64_t during = SpaceInUse();
        c.free(block);
        const uint64_t after = SpaceInUse();
        ASSERT_NE(block, nullptr) << c.name;
        EXPECT_GE(during, before + kBlockBytes) << c.name;
        EXPECT_EQ(after, before) << c.name;
    }
}

TEST(SurfaceHeapTest, ZeroBytesGiveDistinctBlocks)
{
    void* first = ::operator new(0);
    void* second = ::operator new(0);
    EXPECT_NE(first, nullptr);
    EXPECT_NE(first, second);
    ::operator delete(first);
    ::operator delete(second);
}

// More than the library heap can ever hand out: it refuses without asking
// the system. Read at run time, so the compiler does not reject the calls.
size_t Impossible()
{
    volatile size_t bytes = std::numeric_limits<size_t>::max() - 8;
    return bytes;
}

TEST(SurfaceHeapTest, ARefusedRequestThrowsInsteadOfGivingNull)
{
    EXPECT_THROW(static_cast<void>(::operator new(Impossible())), std::bad_alloc);
    EXPECT_THROW(static_cast<void>(::operator new[](Impossible())), std::bad_alloc);
    EXPECT_EQ(::operator new(Impossible(), std::nothrow), nullptr);
    EXPECT_EQ(::operator new[](Impossible(), std::nothrow), nullptr);
}

int g_handlerCalls = 0;

TEST(SurfaceHeapTest, ARefusedRequestCallsTheNewHandlerFirst)
{
    g_handlerCalls = 0;
    // The handler gives up after its first call, so the operator throws.
    std::set_new_handler([] {
        ++g_handlerCalls;
        std::set_new_handler(nullptr);
    });
    EXPECT_THROW(static_cast<void>(::operator new(Impossible())), std::bad_alloc);
    std::set_new_handler(nullptr);
    EXPECT_EQ(g_handlerCalls, 1);
}

constexpr const char* kAbsentMark = "KY_SURFACE_HEAP_LIBRARY_ABSENT";

// Run only in the copy that ChildWithoutTheLibrary starts.
TEST(SurfaceHeapWithoutLibraryTest, RunsOnTheRuntimeHeap)
{
    if (std::getenv(kAbsentMark) == nullptr)
        GTEST_SKIP() << "runs in the copy of this program without the library beside it";
    EXPECT_EQ(KySurfaceHeap::CurrentSource(), KySurfaceHeap::Source::RuntimeHeap);
    auto* numbers = new std::vector<int>(1000, 7);
    EXPECT_EQ(numbers->at(999), 7);
    delete numbers;
    // The program can still tell that the library is missing.
    EXPECT_EQ(RazevExports::RazevManagerInitializeV21(3, 26, 6865161), 46);
}

TEST(SurfaceHeapTest, WithoutTheLibraryTheProgramStillRuns)
{
    namespace fs = std::filesystem;
    if (std::getenv(kAbsentMark) != nullptr)
        GTEST_SKIP() << "the copy itself";
    char folder[] = "/tmp/ky_surface_heap_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const fs::path copy = fs::path(folder) / "surface_heap_copy";
    fs::copy_file(fs::read_symlink("/proc/self/exe"), copy);
    const std::string command = std::string(kAbsentMark) + "=1 " + copy.string() +
                                " --gtest_filter=SurfaceHeapWithoutLibraryTest.* >" + folder + "/out.txt 2>&1";
    const int status = std::system(command.c_str());
    std::string output;
    if (FILE* f = std::fopen((fs::path(folder) / "out.txt").c_str(), "r")) {
        char line[512];
        while (std::fgets(line, sizeof line, f) != nullptr)
            output += line;
        std::fclose(f);
    }
    fs::remove_all(folder);
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

}  // namespace
