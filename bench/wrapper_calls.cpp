// The cost of a wrapper method (bind through its cache, refuse a wrapper
// without a library object, call) against the same export through its
// generated client caller and against a direct call of the function that
// dlsym gave, alternately in the same process. The method reads a node's
// user pointer, so the figures show the wrapper's own share of a call.
#include <dlfcn.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "bench/bench_support.h"
#include "client/KyNode.h"
#include "client/RazevExports.h"
#include "client/RazevManager.h"

namespace {

using Bench::Clock;

constexpr int kCallsPerTurn = 1000000;
constexpr int kRounds = 9;

// The three ways of one call, each round in a rotated order.
struct Figures {
    std::vector<double> wrapper, cached, direct;
};

template <typename W, typename C, typename D>
bool Measure(W wrapper, C cached, D direct, void* expected, Figures& out)
{
    bool ok = true;
    for (int round = 0; round < kRounds && ok; ++round) {
        double w = 0, c = 0, d = 0;
        switch (round % 3) {
            case 0:
                w = Bench::NanosecondsPerCall(wrapper, expected, kCallsPerTurn, ok);
                c = Bench::NanosecondsPerCall(cached, expected, kCallsPerTurn, ok);
                d = Bench::NanosecondsPerCall(direct, expected, kCallsPerTurn, ok);
                break;
            case 1:
                c = Bench::NanosecondsPerCall(cached, expected, kCallsPerTurn, ok);
                d = Bench::NanosecondsPerCall(direct, expected, kCallsPerTurn, ok);
                w = Bench::NanosecondsPerCall(wrapper, expected, kCallsPerTurn, ok);
                break;
            default:
                d = Bench::NanosecondsPerCall(direct, expected, kCallsPerTurn, ok);
                w = Bench::NanosecondsPerCall(wrapper, expected, kCallsPerTurn, ok);
                c = Bench::NanosecondsPerCall(cached, expected, kCallsPerTurn, ok);
                break;
        }
        out.wrapper.push_back(w);
        out.cached.push_back(c);
        out.direct.push_back(d);
    }
    return ok;
}

std::vector<double> Ratios(const std::vector<double>& a, const std::vector<double>& b)
{
    std::vector<double> ratios;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        ratios.push_back(a[i] / b[i]);
    return ratios;
}

int Run()
{
    // The user pointer every call must answer.
    static int marker = 0;
    KyNode node;
    if (node.Handle() == nullptr) {
        std::fprintf(stderr, "the library made no node\n");
        return 1;
    }
    node.SetUserPointer(&marker);

    // The same library the wrappers loaded (the same file beside this program).
    void* library = ::dlopen("libRazev2.so", RTLD_NOW | RTLD_LOCAL);
    using UserPointerFn = void* (*)(void*);
    auto found =
        library == nullptr ? nullptr : reinterpret_cast<UserPointerFn>(::dlsym(library, "KyCommonGetUserPointerV21"));
    if (found == nullptr) {
        std::fprintf(stderr, "dlsym found no user pointer export\n");
        return 1;
    }
    // Read through a volatile so that the direct call stays an indirect call.
    UserPointerFn volatile directCall = found;
    void* const handle = node.Handle();

    Figures figures;
    const bool ok = Measure([&node] { return node.GetUserPointer(); },
                            [handle] { return RazevExports::KyCommonGetUserPointerV21(handle); },
                            [handle, &directCall] { return directCall(handle); }, &marker, figures);
    if (!ok) {
        std::fprintf(stderr, "a call answered another user pointer\n");
        return 1;
    }
    char note[200];
    std::snprintf(note, sizeof note,
                  "[KyCommon::GetUserPointer over the generated caller; %.2f ns vs %.2f ns; %d calls]",
                  Bench::Median(figures.wrapper), Bench::Median(figures.cached), kCallsPerTurn);
    Bench::PrintRatio("wrapper method vs its export through the cache", Ratios(figures.wrapper, figures.cached), note);
    std::snprintf(note, sizeof note,
                  "[KyCommon::GetUserPointer over the dlsym'd pointer; %.2f ns vs %.2f ns; %d calls]",
                  Bench::Median(figures.wrapper), Bench::Median(figures.direct), kCallsPerTurn);
    Bench::PrintRatio("wrapper method vs direct call", Ratios(figures.wrapper, figures.direct), note);
    return 0;
}

}  // namespace

int main()
{
    const tERR started = RazevManager::Initialize(2, 26);
    if (started != 0) {
        std::fprintf(stderr, "the library did not start (%d)\n", started);
        return 1;
    }
    const int result = Run();
    RazevManager::Destroy();
    return result;
}
