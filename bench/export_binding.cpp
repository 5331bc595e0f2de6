// The cost of calling an export through its generated client caller (one
// acquire load of its cache, a test, an indirect call) against calling the
// same function through the pointer that dlsym gave, alternately in the same
// process; and the cost of the first call, which loads and binds.
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "bench/bench_support.h"
#include "client/RazevExports.h"

namespace {

using Bench::Clock;

constexpr int kCallsPerTurn = 1000000;

}  // namespace

int main()
{
    const auto firstStart = Clock::now();
    const int32_t status = RazevExports::RazevManagerGetInitializationStatus();
    const double firstMicroseconds = Bench::Microseconds(Clock::now() - firstStart);
    if (status == 46 || status == 47) {
        std::fprintf(stderr, "libRazev2.so or its status export is missing (%d)\n", status);
        return 1;
    }

    // The same library the caller loaded (the same file beside this program).
    void* library = ::dlopen("libRazev2.so", RTLD_NOW | RTLD_LOCAL);
    using StatusFn = int32_t (*)();
    auto direct = library == nullptr
                      ? nullptr
                      : reinterpret_cast<StatusFn>(::dlsym(library, "RazevManagerGetInitializationStatus"));
    if (direct == nullptr) {
        std::fprintf(stderr, "dlsym found no status export\n");
        return 1;
    }
    // Read through a volatile so that the direct call stays an indirect call.
    StatusFn volatile directCall = direct;

    constexpr int kRounds = 9;
    std::vector<double> ratios, cached, plain;
    bool ok = true;
    for (int round = 0; round < kRounds && ok; ++round) {
        double a = 0, b = 0;
        auto throughCache = [] { return RazevExports::RazevManagerGetInitializationStatus(); };
        auto throughPointer = [&] { return directCall(); };
        if (round % 2 == 0) {
            a = Bench::NanosecondsPerCall(throughCache, status, kCallsPerTurn, ok);
            b = Bench::NanosecondsPerCall(throughPointer, status, kCallsPerTurn, ok);
        } else {
            b = Bench::NanosecondsPerCall(throughPointer, status, kCallsPerTurn, ok);
            a = Bench::NanosecondsPerCall(throughCache, status, kCallsPerTurn, ok);
        }
        ratios.push_back(a / b);
        cached.push_back(a);
        plain.push_back(b);
    }
    if (!ok) {
        std::fprintf(stderr, "a call answered another status\n");
        return 1;
    }
    char note[200];
    std::snprintf(note, sizeof note,
                  "[time per call through the generated caller over a call of the dlsym'd pointer; %.2f ns vs %.2f "
                  "ns; %d calls per turn]",
                  Bench::Median(cached), Bench::Median(plain), kCallsPerTurn);
    Bench::PrintRatio("export through its client cache vs direct call", ratios, note);
    std::printf("first call, loading the library and binding the export: %.1f us\n", firstMicroseconds);
    return 0;
}
