#include "client/RazevExportBinding.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

// The library handle is process-wide and never released, so each check runs
// in a fresh child process that starts with nothing loaded. A real library
// of the system (the maths library, which exports "cos") stands in for the
// protocol library; the real absent, present and stub cases are run against
// the built library by the boundary tests.

namespace {

using CosFn = double (*)(double);

constexpr const char* kAbsentFile = "/nonexistent-folder/libRazev2.so";
constexpr const char* kPresentFile = "libm.so.6";
constexpr const char* kMissingExport = "RazevNoSuchExportAnywhere";

// Collects the failures of a child and ends it: exit code 0 only when every
// check held; the failures go to stderr, which the parent shows.
class ChildChecks {
public:
    void Expect(bool ok, const std::string& what)
    {
        if (!ok)
            failures_ += what + "\n";
    }
    [[noreturn]] void Finish()
    {
        std::fputs(failures_.c_str(), stderr);
        std::fflush(stderr);
        std::exit(failures_.empty() ? 0 : 1);
    }

private:
    std::string failures_;
};

void* MathsExport(const char* name)
{
    void* maths = dlopen(kPresentFile, RTLD_NOW | RTLD_NOLOAD);
    return maths != nullptr ? dlsym(maths, name) : nullptr;
}

double NotCos(double)
{
    return 42.0;
}

void LoadFailureIsRetriedAndLookupsFollow()
{
    ChildChecks check;
    RazevSetLibraryFileForTests(kAbsentFile);

    int32_t status = 45;
    check.Expect(ResolveRazevExport("cos", &status) == nullptr, "absent: address");
    check.Expect(status == 46, "absent: status " + std::to_string(status));
    check.Expect(ResolveRazevExport("cos", nullptr) == nullptr, "absent without status");

    std::atomic<void*> cosCache{nullptr};
    status = 45;
    check.Expect(RazevBindExport<CosFn>(cosCache, "cos", &status) == nullptr, "absent: bound");
    check.Expect(status == 46, "absent bind: status " + std::to_string(status));
    check.Expect(cosCache.load() == nullptr, "absent: cache stays empty");

    // The library appears: the next call loads it.
    RazevSetLibraryFileForTests(kPresentFile);
    status = 45;
    void* cosAddress = ResolveRazevExport("cos", &status);
    check.Expect(cosAddress != nullptr && cosAddress == MathsExport("cos"), "present: address");
    check.Expect(status == 0, "present: status " + std::to_string(status));

    // A missing export answers 47 on every call and disturbs nothing else.
    for (int round = 0; round < 2; ++round) {
        status = 45;
        check.Expect(ResolveRazevExport(kMissingExport, &status) == nullptr, "missing: address");
        check.Expect(status == 47, "missing: status " + std::to_string(status));
    }
    status = 45;
    check.Expect(ResolveRazevExport(nullptr, &status) == nullptr && status == 47, "no name");

    // The handle is kept once loaded: a file that no longer exists changes nothing.
    RazevSetLibraryFileForTests(kAbsentFile);
    status = 45;
    check.Expect(ResolveRazevExport("sin", &status) == MathsExport("sin") && status == 0, "handle kept");

    // The cache that stayed empty binds now and is used from then on.
    status = 45;
    const CosFn bound = RazevBindExport<CosFn>(cosCache, "cos", &status);
    check.Expect(bound != nullptr && bound(0.0) == 1.0, "bound cos");
    check.Expect(status == 0 && cosCache.load() == cosAddress, "bound: status and cache");

    std::atomic<void*> preset{reinterpret_cast<void*>(&NotCos)};
    status = 45;
    const CosFn cached = RazevBindExport<CosFn>(preset, "cos", &status);
    check.Expect(cached == &NotCos && status == 45, "a filled cache is used without a lookup");

    std::atomic<void*> missingCache{nullptr};
    for (int round = 0; round < 2; ++round) {
        status = 45;
        check.Expect(RazevBindExport<CosFn>(missingCache, kMissingExport, &status) == nullptr, "missing: bound");
        check.Expect(status == 47 && missingCache.load() == nullptr, "missing bind: status and cache");
    }
    check.Finish();
}

void ManyThreadsBindingOneExportAgree()
{
    ChildChecks check;
    RazevSetLibraryFileForTests(kPresentFile);

    constexpr int kThreads = 8;
    std::atomic<void*> cache{nullptr};
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::vector<void*> bound(kThreads, nullptr);
    std::vector<int32_t> statuses(kThreads, 45), missingStatuses(kThreads, 45);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            ready.fetch_add(1);
            while (!go.load())
                std::this_thread::yield();
            bound[i] = reinterpret_cast<void*>(RazevBindExport<CosFn>(cache, "cos", &statuses[i]));
            ResolveRazevExport(kMissingExport, &missingStatuses[i]);
        });
    }
    while (ready.load() < kThreads)
        std::this_thread::yield();
    go.store(true);
    for (std::thread& t : threads)
        t.join();

    void* expected = MathsExport("cos");
    check.Expect(expected != nullptr && cache.load() == expected, "cache holds the export");
    for (int i = 0; i < kThreads; ++i) {
        check.Expect(bound[i] == expected, "thread " + std::to_string(i) + ": address");
        // A thread that found the cache already filled leaves its status alone.
        check.Expect(statuses[i] == 0 || statuses[i] == 45,
                     "thread " + std::to_string(i) + ": status " + std::to_string(statuses[i]));
        check.Expect(missingStatuses[i] == 47, "thread " + std::to_string(i) + ": missing export status");
    }
    check.Finish();
}

}  // namespace

class RazevExportBindingTest : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(RazevExportBindingTest, LoadFailureIsRetriedAndLookupsFollowTheLoadedLibrary)
{
    EXPECT_EXIT(LoadFailureIsRetriedAndLookupsFollow(), ::testing::ExitedWithCode(0), "");
}

TEST_F(RazevExportBindingTest, ManyThreadsBindingOneExportAtOnceAgree)
{
    EXPECT_EXIT(ManyThreadsBindingOneExportAgree(), ::testing::ExitedWithCode(0), "");
}
