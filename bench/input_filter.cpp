// The keyboard and mouse filter's path under remote control: from a pointer
// movement typed into the X display (XTest, as a user's hand would) to the
// borrowing workstation's injector call, through the X server, the raw
// event, the filter thread and the decisions. Needs an X display:
// RAZEV_TEST_DISPLAY, else DISPLAY.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "surfaceapp/inputx11/CX11InputFilter.h"

namespace {

constexpr int kRounds = 5;
constexpr int kPerRound = 400;
constexpr int kWaitMs = 2000;
constexpr int kLateMs = 200;

// Stamps each pointer movement it receives.
class StampingInjector : public InputFilter::CNullInjector {
public:
    void InjectMouseEvent(uint32_t dx, uint32_t, uint32_t flags, uint32_t) override
    {
        if (flags != InputFilter::kMouseMove)
            return;
        {
            std::lock_guard<std::mutex> held(mutex_);
            lastDx_ = static_cast<int32_t>(dx);
            last_ = Bench::Clock::now();
        }
        changed_.notify_all();
    }
    bool IsNullInjector() const override { return false; }

    // The time of the move by dx, once it came.
    bool WaitForMove(int32_t dx, Bench::Clock::time_point& at)
    {
        std::unique_lock<std::mutex> held(mutex_);
        if (!changed_.wait_for(held, std::chrono::milliseconds(kLateMs), [&] { return lastDx_ == dx; }))
            return false;
        at = last_;
        return true;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int32_t lastDx_ = 0;
    Bench::Clock::time_point last_;
};

}  // namespace

int main()
{
    const char* name = std::getenv("RAZEV_TEST_DISPLAY");
    if (name == nullptr)
        name = std::getenv("DISPLAY");
    if (name == nullptr) {
        std::fprintf(stderr, "input filter: no X display (RAZEV_TEST_DISPLAY or DISPLAY)\n");
        return 1;
    }
    Display* hand = XOpenDisplay(name);
    std::string whyNot;
    InputFilter::tFilterSettings settings;
    auto filter = hand != nullptr
                      ? InputFilter::CX11InputFilter::Start(
                            name, settings, whyNot, [](InputFilter::CInputFilter& f) { f.SetDiagnostics(0, nullptr); })
                      : nullptr;
    if (filter == nullptr) {
        std::fprintf(stderr, "input filter: cannot start on %s: %s\n", name, whyNot.c_str());
        if (hand != nullptr)
            XCloseDisplay(hand);
        return 1;
    }
    auto workstation = std::make_shared<StampingInjector>();
    filter->Filter().EnableRemoteInjection(true);
    filter->Filter().BorrowInjector(workstation, 2);
    filter->Filter().SetLocalControl(false);
    const auto fail = [&](const char* why) {
        std::fprintf(stderr, "input filter: %s\n", why);
        filter.reset();
        XCloseDisplay(hand);
        return 1;
    };
    if (!filter->WaitForGrab(true, kWaitMs))
        return fail("the input was not taken");
    std::vector<double> medians;
    std::vector<double> p99s;
    int late = 0;
    for (int round = 0; round < kRounds; ++round) {
        std::vector<double> samples;
        for (int i = 0; i < kPerRound; ++i) {
            // Each move differs from the one before, so that a late one is
            // not taken for it.
            const int32_t dx = ((i % 2) == 0 ? 1 : -1) * (1 + (i % 40));
            const auto sent = Bench::Clock::now();
            XTestFakeRelativeMotionEvent(hand, dx, 0, CurrentTime);
            XFlush(hand);
            Bench::Clock::time_point at;
            if (workstation->WaitForMove(dx, at))
                samples.push_back(Bench::Microseconds(at - sent));
            else
                ++late;
        }
        medians.push_back(Bench::Median(samples));
        p99s.push_back(Bench::Percentile(samples, 0.99));
    }
    filter->Filter().SetLocalControl(true);
    filter.reset();
    XCloseDisplay(hand);
    const Bench::Spread median = Bench::SpreadOf(medians);
    const Bench::Spread p99 = Bench::SpreadOf(p99s);
    std::printf("input filter X event to injector median us: %.1f  (rounds %.1f .. %.1f)\n", median.median, median.low,
                median.high);
    std::printf("input filter X event to injector p99 us: %.1f  (rounds %.1f .. %.1f)\n", p99.median, p99.low,
                p99.high);
    std::printf("input filter X events reaching the injector later than 200 ms (left out above): %d of %d\n", late,
                kRounds * kPerRound);
    return 0;
}
