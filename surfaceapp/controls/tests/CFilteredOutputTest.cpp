// The smoothed fader output: the weight kernel, one tick of a state under
// each filter, enabling and resizing, the output thread's schedule on a
// driven clock, and faders destroyed while the thread ticks.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <numeric>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/tests/DrivenTickClock.h"
#include "surfaceapp/controls/CFilteredControlState.h"
#include "surfaceapp/controls/CFilteredOutput.h"
#include "surfaceapp/controls/CFilteredOutputThread.h"
#include "surfaceapp/controls/CQVSurfaceControlFader.h"
#include "surfaceapp/controls/CSurfaceHWAdapter.h"

namespace {

// Keeps the fader positions it is sent, from any thread.
class FaderAdapter : public CSurfaceHWAdapter {
public:
    int SetFaderPosition(CQVSurfaceControl*, uint16_t position) override
    {
        // Positions arrive from the test's thread when a fader is set and from the output thread
        // when it ticks.
        std::lock_guard<std::mutex> held(mutex_);
        positions_.push_back(position);
        return 0;
    }
    std::vector<uint16_t> Take()
    {
        std::lock_guard<std::mutex> held(mutex_);
        // Empties the list in the same locked step that reads it, so each call returns exactly
        // what came since the last one and no position falls in between.
        return std::exchange(positions_, {});
    }

private:
    std::mutex mutex_;
    std::vector<uint16_t> positions_;
};

// Filter parameters, kernel and adapter are shared by the whole process, so they are set to a
// known state before each test and put back after it. The adapter is taken out in the destructor's
// body, while adapter_ still exists.
class FilteredOutputTest : public ::testing::Test {
protected:
    FilteredOutputTest()
    {
        Configure({});
        CSurfaceHWAdapter::Install(&adapter_);
    }
    ~FilteredOutputTest() override
    {
        CSurfaceHWAdapter::Install(nullptr);
        Configure({});
    }

    static void Configure(const CFilteredOutput::tParameters& parameters)
    {
        // The order counts: BuildKernel works from the stored parameters, corrects an unusable
        // size in them and resizes the registered rings.
        CFilteredOutput::SetParameters(parameters);
        CFilteredOutput::BuildKernel();
    }
    static void Tick(CFilteredControlState& state)
    {
        // The state is ticked under the filter's common lock, which keeps registration, resizing
        // and ticks apart.
        KyScopedLock held(CFilteredOutput::Lock());
        state.Tick();
    }

    FaderAdapter adapter_;
};

TEST_F(FilteredOutputTest, KernelIsSymmetricPeaksInTheMiddleAndAddsUpToOne)
{
    struct Case {
        int32_t size;
        size_t built;  // entries, and the size stored
    };
    // Sizes 0 and -3 fall back to 8, and the corrected size is written back to the parameters.
    for (const Case& c : {Case{0, 8}, Case{-3, 8}, Case{1, 1}, Case{2, 2}, Case{8, 8}, Case{19, 19}, Case{25, 25}}) {
        SCOPED_TRACE("size " + std::to_string(c.size));
        CFilteredOutput::tParameters parameters;
        parameters.size = c.size;
        Configure(parameters);
        const std::vector<float> kernel = CFilteredOutput::Kernel();
        ASSERT_EQ(kernel.size(), c.built);
        EXPECT_EQ(CFilteredOutput::Parameters().size, static_cast<int32_t>(c.built));
        EXPECT_NEAR(std::accumulate(kernel.begin(), kernel.end(), 0.0), 1.0, 1e-5);
        for (size_t i = 0; i < kernel.size(); ++i) {
            EXPECT_TRUE(std::isfinite(kernel[i]));
            EXPECT_NEAR(kernel[i], kernel[kernel.size() - 1 - i], 1e-6);
        }
        const size_t peak = static_cast<size_t>(std::max_element(kernel.begin(), kernel.end()) - kernel.begin());
        // With an even size the two middle weights are equal and max_element reports the first:
        // index 3 for size 8, index 9 for size 19.
        EXPECT_EQ(peak, (kernel.size() - 1) / 2);
    }
    // N = 8: sigma 1, so the weights fall by exp(-x^2 / 2) from the middle.
    Configure({});
    const std::vector<float> kernel = CFilteredOutput::Kernel();
    EXPECT_FLOAT_EQ(kernel[3], kernel[4]);
    // The middle of eight entries lies at 3.5, so entry 3 is 0.5 away and entry 2 is 1.5 away. The
    // ratio is exp(-(2.25 - 0.25) / 2) = exp(-1), about 0.368.
    EXPECT_NEAR(kernel[2] / kernel[3], std::exp(-(1.5 * 1.5 - 0.5 * 0.5) / 2), 1e-5);
}

// An average of {10, 20, 30, 41} is 101 / 4 = 25.25, cut to 25, and its negative twin gives -25,
// sent as its low 16 bits. The largest int plus 1 wraps to the smallest; half of that has 16 zero
// low bits, so 0 is sent. Two equal weights turn a step of 1000 into 500. In a ring of one entry,
// index 1 wraps to 0.
TEST_F(FilteredOutputTest, OneTickUnderEachFilter)
{
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    struct Case {
        const char* name;
        uint32_t type;
        int32_t size;
        std::vector<int32_t> ring;  // before the tick; the tick writes the input at index 1
        int32_t input;
        int32_t output;              // after the tick
        std::vector<uint16_t> sent;  // to the adapter
        std::vector<int32_t> ringAfter;
    };
    const std::vector<Case> cases = {
        {"input equals output", 0, 4, {7, 7, 7, 7}, 0, 0, {}, {7, 7, 7, 7}},
        {"average", 0, 4, {10, 0, 30, 41}, 20, 25, {25}, {10, 20, 30, 41}},
        {"average truncates toward zero",
         0,
         4,
         {-10, 0, -30, -41},
         -20,
         -25,
         {static_cast<uint16_t>(-25)},
         {-10, -20, -30, -41}},
        {"average wraps its sum", 0, 2, {kMax, 0}, 1, std::numeric_limits<int32_t>::min() / 2, {0}, {kMax, 1}},
        {"weighted sum of equal values",
         1,
         8,
         std::vector<int32_t>(8, 500),
         500,
         500,
         {500},
         std::vector<int32_t>(8, 500)},
        {"weighted sum of one entry", 1, 1, {0}, 900, 900, {900}, {900}},
        {"weighted sum of a step", 1, 2, {0, 0}, 1000, 500, {500}, {0, 1000}},
        {"other type sends the last output again", 2, 4, {1, 2, 3, 4}, 9, 0, {0}, {1, 9, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFilteredOutput::tParameters parameters;
        parameters.type = c.type;
        parameters.size = c.size;
        Configure(parameters);
        CQVSurfaceControlFader fader(nullptr);
        CFilteredControlState& state = fader.GetSmoothing();
        // The ring is set after the kernel is built, since building resizes it.
        state.SetHistory(c.ring);
        state.SetInput(c.input);
        Tick(state);
        const auto after = state.Snapshot();
        // The tick is counted even when input equals output and neither the ring nor the adapter
        // is touched.
        EXPECT_EQ(after.ticks, 1u);
        EXPECT_EQ(after.output, c.output);
        EXPECT_EQ(after.history, c.ringAfter);
        EXPECT_EQ(adapter_.Take(), c.sent);
        // The fader's position follows what was sent, so it stays 0 where nothing was.
        EXPECT_EQ(fader.GetPosition(), c.sent.empty() ? 0 : c.sent.back());
    }
}

TEST_F(FilteredOutputTest, AveragesTheLastInputsAsTheyArrive)
{
    CFilteredOutput::tParameters parameters;
    parameters.size = 4;
    Configure(parameters);
    CQVSurfaceControlFader fader(nullptr);
    for (int32_t input : {10, 20, 30, 41}) {
        fader.OutputPosition(static_cast<uint16_t>(input));
        Tick(fader.GetSmoothing());
    }
    // Each position goes out at once, then as the ring's average.
    EXPECT_EQ(adapter_.Take(), (std::vector<uint16_t>{10, 2, 20, 7, 30, 15, 41, 25}));
}

TEST_F(FilteredOutputTest, DisabledStateIsNotTickedAndEnablingCatchesUpWithItsInput)
{
    CQVSurfaceControlFader fader(nullptr);
    CFilteredControlState& state = fader.GetSmoothing();
    state.SetEnabled(false);
    state.SetInput(300);
    // A disabled state skips the tick altogether, without even counting it.
    Tick(state);
    EXPECT_EQ(state.Snapshot().ticks, 0u);
    state.SetEnabled(true);
    auto enabled = state.Snapshot();
    EXPECT_EQ(enabled.output, 300);
    // Enabling fills the ring and the output with the current input, so the output does not creep
    // up from old entries. The next tick then finds input and output equal and sends nothing.
    EXPECT_EQ(enabled.history, std::vector<int32_t>(8, 300));
    Tick(state);
    EXPECT_EQ(state.Snapshot().ticks, 1u);
    EXPECT_EQ(state.Snapshot().output, 300);
    EXPECT_TRUE(adapter_.Take().empty()) << "an unchanged input sends nothing";
    // Enabling an enabled state leaves it as it is.
    state.SetInput(5);
    state.SetEnabled(true);
    // The new input of 5 has not been ticked yet; a second catch-up would have copied it to the
    // output.
    EXPECT_EQ(state.Snapshot().output, 300);
}

TEST_F(FilteredOutputTest, ResizeKeepsEntriesOrFillsWithTheOutput)
{
    CQVSurfaceControlFader fader(nullptr);
    CFilteredControlState& state = fader.GetSmoothing();
    state.SetInput(40);
    Tick(state);  // output 40 / 8 = 5
    state.SetEnabled(false);
    state.SetHistory({1, 2, 3, 4, 5, 6, 7, 8});
    state.Resize(3);
    // While the state is disabled, a resize keeps the leading entries and fills new places with 0.
    EXPECT_EQ(state.Snapshot().history, (std::vector<int32_t>{1, 2, 3}));
    state.Resize(5);
    EXPECT_EQ(state.Snapshot().history, (std::vector<int32_t>{1, 2, 3, 0, 0}));
    state.Resize(0);
    state.Resize(CFilteredOutput::kMaxSize + 1);
    EXPECT_EQ(state.Snapshot().history.size(), 5u) << "sizes out of range are ignored";
    state.SetEnabled(true);  // input 40 everywhere
    state.SetInput(0);
    Tick(state);
    // Enabling made five entries of 40 and the tick replaced one with 0, so the output is 160 / 5
    // = 32.
    const int32_t output = state.Snapshot().output;
    state.Resize(6);
    // The enabled state fills its new ring with that output instead of keeping the old entries.
    EXPECT_EQ(state.Snapshot().history, std::vector<int32_t>(6, output));
    // Building the kernel resizes every registered ring.
    CFilteredOutput::tParameters parameters;
    parameters.size = 12;
    Configure(parameters);
    EXPECT_EQ(state.Snapshot().history.size(), 12u);
}

TEST_F(FilteredOutputTest, FaderRegistersItsStateAndItsThreadObjectIsMadeNotStarted)
{
    // Faders of earlier tests may have made the process-wide thread object, so it is removed to
    // start from none.
    CFilteredOutputThread::DestroyInstance();
    const size_t before = CFilteredOutput::RegisteredCount();
    {
        CQVSurfaceControlFaderStrip strip("Strip", nullptr);
        CQVSurfaceControlFader other(nullptr);
        // The strip brings one fader of its own and the other stands alone, hence two
        // registrations.
        EXPECT_EQ(CFilteredOutput::RegisteredCount(), before + 2);
        ASSERT_TRUE(CFilteredOutputThread::InstanceExists());
        // Making a fader makes the thread object but does not start it.
        EXPECT_FALSE(CFilteredOutputThread::Instance().IsRunning());
    }
    EXPECT_EQ(CFilteredOutput::RegisteredCount(), before);
    CFilteredOutputThread::DestroyInstance();
    EXPECT_FALSE(CFilteredOutputThread::InstanceExists());
    // Asking for the instance after its destruction makes a new one; destroying it below also ends
    // its running thread.
    CFilteredOutputThread::Instance().Start();
    EXPECT_TRUE(CFilteredOutputThread::Instance().IsRunning());
    CFilteredOutputThread::DestroyInstance();
    EXPECT_FALSE(CFilteredOutputThread::InstanceExists());
}

// Drives an output thread of its own, separate from the process-wide one. As a member of the
// derived fixture, thread_ is destroyed before the base takes the adapter out.
class FilteredOutputThreadTest : public FilteredOutputTest {
protected:
    FilteredOutputThreadTest()
    {
        auto clock = std::make_unique<DrivenTickClock>();
        clock_ = clock.get();
        thread_ = std::make_unique<CFilteredOutputThread>(std::move(clock));
    }

    // The default period of 8 ms, in the microseconds the clock counts.
    static constexpr int64_t kPeriod = 8'000;
    DrivenTickClock* clock_;
    std::unique_ptr<CFilteredOutputThread> thread_;
};

// Passes are due at 8000, 16000, 24000 and 32000 after the first reading. The late step moves the
// clock from 8000 to 28000, which covers two of them and makes three ticks in all. Only 4000 more
// reach the pass at 32000, which shows that lateness does not shift the schedule.
TEST_F(FilteredOutputThreadTest, PassesKeepAFixedScheduleFromTheFirstReading)
{
    CQVSurfaceControlFader fader(nullptr);
    CFilteredControlState& state = fader.GetSmoothing();
    thread_->Start();
    ASSERT_TRUE(clock_->AwaitSleeper());
    clock_->Advance(kPeriod - 1);
    ASSERT_TRUE(clock_->AwaitSleeper());
    EXPECT_EQ(state.Snapshot().ticks, 0u);
    clock_->Advance(1);
    ASSERT_TRUE(clock_->AwaitSleeper());
    EXPECT_EQ(state.Snapshot().ticks, 1u);
    // Two and a half periods late: the missed pass runs at once, the next on
    // the schedule.
    clock_->Advance(kPeriod * 5 / 2);
    ASSERT_TRUE(clock_->AwaitSleeper());
    EXPECT_EQ(state.Snapshot().ticks, 3u);
    clock_->Advance(kPeriod / 2);
    ASSERT_TRUE(clock_->AwaitSleeper());
    EXPECT_EQ(state.Snapshot().ticks, 4u);

    fader.OutputPosition(800);
    clock_->Advance(kPeriod);
    ASSERT_TRUE(clock_->AwaitSleeper());
    // The position goes out at once; the next pass averages one 800 with seven zeros, 800 / 8 =
    // 100.
    EXPECT_EQ(adapter_.Take(), (std::vector<uint16_t>{800, 100}));
    thread_->Stop();
    EXPECT_FALSE(thread_->IsRunning());
}

TEST_F(FilteredOutputThreadTest, DisabledFilteringTicksNothing)
{
    CFilteredOutput::tParameters parameters;
    parameters.enabled = false;
    parameters.periodMs = 2;
    Configure(parameters);
    CQVSurfaceControlFader fader(nullptr);
    thread_->Start();
    ASSERT_TRUE(clock_->AwaitSleeper());
    clock_->Advance(2'000);
    ASSERT_TRUE(clock_->AwaitSleeper());
    // The thread still wakes at each 2 ms period but leaves the states alone.
    EXPECT_EQ(fader.GetSmoothing().Snapshot().ticks, 0u);
    parameters.enabled = true;
    // No kernel is rebuilt here: the running thread takes up the flag at its next pass.
    CFilteredOutput::SetParameters(parameters);
    clock_->Advance(2'000);
    ASSERT_TRUE(clock_->AwaitSleeper());
    EXPECT_EQ(fader.GetSmoothing().Snapshot().ticks, 1u);
}

TEST_F(FilteredOutputThreadTest, SuspendedTimingPassesWithoutWaitingAndResumesOnANewSchedule)
{
    CQVSurfaceControlFader fader(nullptr);
    CFilteredControlState& state = fader.GetSmoothing();
    thread_->Start();
    ASSERT_TRUE(clock_->AwaitSleeper());
    CFilteredOutput::tParameters parameters;
    parameters.timingSuspended = true;
    CFilteredOutput::SetParameters(parameters);
    // The thread is still in a sleep begun before the suspension; this step wakes it, and from
    // then on it no longer waits.
    clock_->Advance(kPeriod);
    // Passes follow each other with the clock standing still.
    for (int look = 0; look < 1000 && state.Snapshot().ticks < 50; ++look)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The clock stood still, so with waiting in force there could be one pass at most. The loop
    // above polls in real time, for up to about five seconds.
    EXPECT_GE(state.Snapshot().ticks, 50u);
    CFilteredOutput::ResumeTiming();
    ASSERT_TRUE(clock_->AwaitSleeper()) << "timing resumed: the thread waits again";
    // Read only once the thread sleeps again, when no further pass can change the count.
    const uint32_t resumed = state.Snapshot().ticks;
    clock_->Advance(kPeriod);
    ASSERT_TRUE(clock_->AwaitSleeper());
    // Exactly one pass after one period: the time spent suspended leaves no missed passes to make
    // up.
    EXPECT_EQ(state.Snapshot().ticks, resumed + 1);
}

TEST_F(FilteredOutputThreadTest, FadersComeAndGoWhileTheThreadTicks)
{
    // Passes back to back: every destruction meets a pass under way.
    CFilteredOutput::tParameters parameters;
    parameters.type = 1;
    CFilteredOutput::SetParameters(parameters);
    CQVSurfaceControlFader stays(nullptr);
    const size_t before = CFilteredOutput::RegisteredCount();
    thread_->Start();
    // The thread is let into its first sleep before timing is suspended, and the step of the clock
    // below then sets it running freely.
    ASSERT_TRUE(clock_->AwaitSleeper());
    parameters.timingSuspended = true;
    CFilteredOutput::SetParameters(parameters);
    clock_->Advance(kPeriod);
    for (int round = 0; round < 300; ++round) {
        // The four faders die at the end of each round while passes go on, so their destructors
        // must take them off the list before their state goes.
        std::vector<std::unique_ptr<CQVSurfaceControlFader>> faders;
        for (int i = 0; i < 4; ++i) {
            faders.push_back(std::make_unique<CQVSurfaceControlFader>(nullptr));
            faders.back()->OutputPosition(static_cast<uint16_t>(100 * (round + i)));
        }
        stays.OutputPosition(static_cast<uint16_t>(round));
        if (round % 2 == 1)
            faders.front()->GetSmoothing().SetEnabled(false);
        // Sizes run from 1 to 9 while the kernel keeps 8 weights, so weighted ticks meet rings
        // both shorter and longer than the kernel.
        faders.back()->GetSmoothing().Resize(1 + round % 9);
    }
    // Shows that the thread did tick during the rounds; without passes the test would prove
    // nothing.
    EXPECT_GT(stays.GetSmoothing().Snapshot().ticks, 0u);
    thread_->Stop();
    // Each of the 1200 short-lived faders has taken its registration back, leaving the count that
    // includes the one that stays.
    EXPECT_EQ(CFilteredOutput::RegisteredCount(), before);
}

}  // namespace
