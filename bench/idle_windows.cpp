// Wake-ups of the user-interface thread with five idle unit screen windows
// (a screen window each, with the hardware flush, update processing
// started 3 ms apart as units come one by one, nothing marked): the
// headless main loop runs for rounds of 2 s, and the thread's context
// switches (each wake-up of a sleeping thread is one) are read from /proc;
// alternately the same with one window, the reference of the ratio.
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/ThreadStats.h"
#include "bench/bench_support.h"
#include "platform/KyThread.h"
#include "surfaceapp/draw/CQDWindow.h"
#include "surfaceapp/runtime/CHeadlessMainLoop.h"
#include "surfaceapp/runtime/CPublishedServices.h"

namespace {

constexpr uint32_t kRoundMilliseconds = 2000;
constexpr int kRounds = 4;

// Wake-ups per second of this thread while windows idle windows update.
double IdleWakeUps(CHeadlessMainLoop& loop, int windows)
{
    std::vector<std::unique_ptr<CQDWindow>> open;
    for (int i = 0; i < windows; ++i) {
        open.push_back(std::make_unique<CQDWindow>());
        if (!open.back()->Create(uint32_t(i + 1), "OLEDWnd", {0, 0, 128, 64}, CQDWindow::kStyleHardwareFlush))
            return -1;
    }
    // Each window's update processing starts once, its own 3 ms later.
    std::vector<uint64_t> starts(open.size(), 0);
    for (size_t i = 0; i < open.size(); ++i)
        starts[i] = loop.StartTimer(uint32_t(1 + 3 * i), [&, i] {
            open[i]->startUpdateProcessing();
            loop.StopTimer(starts[i]);
        });
    const pid_t self = pid_t(::syscall(SYS_gettid));
    const uint64_t quit = loop.StartTimer(kRoundMilliseconds, [&loop] { loop.Quit(0); });
    const Bench::ThreadStats before = Bench::ReadThreadStats(self);
    const auto start = Bench::Clock::now();
    loop.Run([] {});
    const double seconds = Bench::Microseconds(Bench::Clock::now() - start) / 1e6;
    const Bench::ThreadStats after = Bench::ReadThreadStats(self);
    loop.StopTimer(quit);
    for (const std::unique_ptr<CQDWindow>& window : open)
        window->Close();
    return double(after.switches - before.switches) / seconds;
}

}  // namespace

int main()
{
    CHeadlessMainLoop::BlockExitSignals();
    SetMainThreadId();
    auto loop = std::make_shared<CHeadlessMainLoop>();
    if (!loop->IsReady())
        return 1;
    PublishedMainLoop().Set(loop);
    std::vector<double> five;
    std::vector<double> one;
    std::vector<double> ratios;
    for (int round = 0; round < kRounds; ++round) {
        five.push_back(IdleWakeUps(*loop, 5));
        one.push_back(IdleWakeUps(*loop, 1));
        if (five.back() < 0 || one.back() <= 0)
            return 1;
        ratios.push_back(five.back() / one.back());
    }
    PublishedMainLoop().Set(nullptr);
    std::printf("idle windows wake-ups/s: %.1f  (rounds %.1f .. %.1f, %d rounds of %u ms)\n", Bench::Median(five),
                *std::min_element(five.begin(), five.end()), *std::max_element(five.begin(), five.end()), kRounds,
                kRoundMilliseconds);
    char note[120];
    std::snprintf(note, sizeof note, "[one window %.1f wake-ups/s]", Bench::Median(one));
    Bench::PrintRatio("idle windows five / one wake-ups ratio", ratios, note);
    return 0;
}
