// The monitor section's costs: the mix of a full gain matrix at buffer
// sizes 32 to 1024 with each kernel, against a plain dense multiply-add
// loop of the same size; a VAI setter, alone and against a second process
// that sets too, against a bare process-shared mutex under the same load;
// and a change to its callback, against a futex wake between two threads.
#include <benchmark/benchmark.h>
#include <linux/futex.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "bench/MonitorFullMatrix.h"
#include "bench/bench_support.h"
#include "monitor/driver/src/VAIExports.h"
#include "monitor/driver/src/VAIMixEngine.h"
#include "platform/tests/KyTempFolder.h"

using namespace Bench;

namespace {

constexpr int kInputs = VAIMixEngine::kInputBuses;
constexpr int kOutputs = VAIMixEngine::kOutputBuses;

// The reference: every input into every output at a fixed gain.
void DenseMix(const std::vector<float>& in, std::vector<float>& out, const std::vector<float>& gains, int size)
{
    for (int c = 0; c < kInputs; ++c) {
        for (int r = 0; r < kOutputs; ++r) {
            // Gains are stored input by input, while samples lie one whole bus after another: at
            // size 32, bus 2 starts at sample 64.
            const float g = gains[size_t(c * kOutputs + r)];
            const float* x = in.data() + size_t(c) * size_t(size);
            float* y = out.data() + size_t(r) * size_t(size);
            // Adds to what out already holds and never clears it, so repeated calls keep growing
            // it: an input of 0.25 at gain 0.5 adds 0.125 to each sample per call.
            for (int k = 0; k < size; ++k)
                y[k] += x[k] * g;
        }
    }
}

bool MixRounds()
{
    for (const int size : {32, 64, 128, 256, 512, 1024}) {
        for (const bool vector : {false, true}) {
            VAIMixEngine engine(size);
            engine.UseVectorKernel(vector);
            VAISetDimLevel(0.1F);  // a change, so that this engine takes the state
            // The gains are brought up to date before timing starts, so the timed side below holds
            // the mix alone.
            for (int k = 0; k < 400; ++k)
                engine.UpdateGains();
            // Counted from the engine's real gains and printed with the result, so a reader can
            // see how full the measured matrix was.
            int nonzero = 0;
            for (int c = 0; c < kInputs; ++c)
                for (int r = 0; r < kOutputs; ++r)
                    nonzero += engine.Gains()[c][r] != 0.0F ? 1 : 0;
            // A repeating ramp from 0 to 0.016, written once per engine: sample 20 gets 20 % 17 =
            // 3, so 0.003.
            for (int c = 0; c < kInputs; ++c)
                for (int k = 0; k < size; ++k)
                    engine.InputBus(c)[k] = 0.001F * float(k % 17);
            std::vector<float> in(size_t(kInputs * size), 0.25F);
            std::vector<float> out(size_t(kOutputs * size), 0.0F);
            std::vector<float> gains(size_t(kInputs * kOutputs), 0.5F);
            Rounds rounds;
            const bool ok = AlternateRounds(
                15, 200,
                [&](int) {
                    engine.Mix();
                    benchmark::DoNotOptimize(engine.OutputBus(0)[0]);
                    return true;
                },
                [&](int) {
                    DenseMix(in, out, gains, size);
                    // Keeps the result observable; otherwise the compiler could drop the inlined
                    // loop, as nothing else reads out.
                    benchmark::DoNotOptimize(out[0]);
                    return true;
                },
                rounds);
            if (!ok)
                return false;
            char label[96];
            char note[128];
            std::snprintf(label, sizeof label, "monitor mix B=%d %s / dense ratio", size, vector ? "vector" : "scalar");
            // The medians are in microseconds, hence the factor: 1.5 prints as 1500 ns.
            std::snprintf(note, sizeof note, "[%.0f ns a buffer, dense %.0f ns; %d of 594 gains set]",
                          Median(rounds.aMedians) * 1000.0, Median(rounds.bMedians) * 1000.0, nonzero);
            PrintRatio(label, rounds.ratios, note);
        }
    }
    return true;
}

// A second process that keeps taking the state mutex (through a setter) or
// the bare mutex, until it is ended.
pid_t StartContender(pthread_mutex_t* bare)
{
    // The child never returns from here, as both loops below are endless. The parent gets the pid,
    // or -1 when the fork fails, and must end the child itself.
    const pid_t child = fork();
    if (child != 0)
        return child;
    if (bare == nullptr) {
        VAIOpen(0);
        for (float trim = 0.0F;; trim += 0.001F)
            VAISetTrim(5, trim);
    }
    for (;;) {
        pthread_mutex_lock(bare);
        pthread_mutex_unlock(bare);
    }
}

bool SetterRounds()
{
    // A shared mapping made before the fork, so parent and child lock the same mutex; ordinary
    // memory would give the child a private copy.
    auto* bare = static_cast<pthread_mutex_t*>(
        mmap(nullptr, sizeof(pthread_mutex_t), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    // A mutex is private to its process by default, and using such a one from two processes is
    // undefined.
    pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED);
    pthread_mutex_init(bare, &attributes);
    // The uncontended pass has to come first: killing the locker can leave the bare mutex held for
    // good, and nothing locks it after the contended pass.
    for (const bool contended : {false, true}) {
        // Both contenders run through the whole pass, so the setter and the bare lock are timed
        // under the same load. 0 stands for no child.
        const pid_t setter = contended ? StartContender(nullptr) : 0;
        const pid_t locker = contended ? StartContender(bare) : 0;
        float level = 0.0F;
        Rounds rounds;
        // After a contender died holding the mutex, one call gives 3.
        VAISetDimLevel(level);
        const bool ok = AlternateRounds(
            15, 2000,
            [&](int) {
                // The level moves on before each call, so the setter is handed a new value instead
                // of a repeated one.
                level += 0.001F;
                return VAISetDimLevel(level) == kVAIOk;
            },
            [&](int) {
                pthread_mutex_lock(bare);
                benchmark::DoNotOptimize(level);
                pthread_mutex_unlock(bare);
                return true;
            },
            rounds);
        // Runs before ok is looked at, so a failed pass leaves no child spinning. The test for a
        // positive pid also matters because kill with -1 would signal every process it may reach.
        for (const pid_t child : {setter, locker}) {
            if (child > 0) {
                kill(child, SIGKILL);
                waitpid(child, nullptr, 0);
            }
        }
        if (!ok)
            return false;
        char note[96];
        std::snprintf(note, sizeof note, "[%.0f ns a setter, %.0f ns a bare lock]", Median(rounds.aMedians) * 1000.0,
                      Median(rounds.bMedians) * 1000.0);
        PrintRatio(contended ? "vai setter contended / bare mutex contended ratio" : "vai setter / bare mutex ratio",
                   rounds.ratios, note);
    }
    munmap(bare, sizeof(pthread_mutex_t));
    return true;
}

// A single slot for the time of the last event in nanoseconds, 0 meaning none yet. It holds one
// event, so each must be collected before the next is caused.
std::atomic<int64_t> g_heardAt{0};

// Serves as the VAI callback and is also called by the futex waker, so both roads end in the same
// time stamp.
void Heard(uint64_t)
{
    g_heardAt.store(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count());
}

int64_t Now()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// Waits until the value leaves zero; its time.
int64_t WaitHeard()
{
    // There is no time limit, so an event must be on its way. Yielding adds nothing to the figure,
    // since the time was taken in Heard.
    while (g_heardAt.load() == 0)
        std::this_thread::yield();
    return g_heardAt.exchange(0);
}

bool CallbackRounds()
{
    // A contender killed while it held the state mutex gives one 3.
    if (VAIOpen(1) != kVAIOk ||
        (VAIRegisterCallback(kVAIChangeDim, Heard) != kVAIOk && VAIRegisterCallback(kVAIChangeDim, Heard) != kVAIOk))
        return false;
    std::atomic<uint32_t> word{0};
    std::atomic<bool> stop{false};
    std::thread waker([&] {
        while (!stop.load()) {
            // The kernel sleeps only while the word is still 0; a 1 stored just before makes the
            // call return at once, so no wake is lost.
            syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAIT, 0, nullptr, nullptr, 0);
            // Tells a real wake from a spurious return and rearms the word in one step.
            if (word.exchange(0) != 0)
                Heard(0);
        }
    });
    std::vector<double> change;
    std::vector<double> wake;
    for (int k = 0; k < 2000; ++k) {
        const int64_t sent = Now();
        // Alternates 0 and 1, so each call after the first differs from the one before.
        VAISetDim(0, k % 2);
        change.push_back(double(WaitHeard() - sent));
        const int64_t woken = Now();
        // The store must precede the wake: a waker roused first would find 0, sleep again and miss
        // the 1.
        word.store(1);
        syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAKE, 1, nullptr, nullptr, 0);
        wake.push_back(double(WaitHeard() - woken));
    }
    // Set before the last wake, so the waker finds it when it returns to the loop test; the other
    // way round it could sleep again and the join would hang.
    stop.store(true);
    word.store(1);
    syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAKE, 1, nullptr, nullptr, 0);
    waker.join();
    for (const double p : {0.5, 0.99}) {
        // A ratio of two percentiles, not a percentile of paired ratios: 12000 ns against 8000 ns
        // gives 1.5.
        const double ratio = Percentile(change, p) / Percentile(wake, p);
        std::printf("vai change to callback p%.0f / futex wake ratio: %.3f  [%.0f ns, futex wake %.0f ns]\n", p * 100,
                    ratio, Percentile(change, p), Percentile(wake, p));
    }
    std::fflush(stdout);
    VAIClose();
    return true;
}

}  // namespace

int main()
{
    KyTempFolder home("bench-monitor-");
    // Set before the state is opened and before any fork, so the contenders inherit the same
    // folder.
    setenv("DODOREZE_HOME", home.Path().c_str(), 1);
    if (VAIOpen(0) != kVAIOk || !FullMatrix()) {
        std::fprintf(stderr, "the monitor state could not be set up\n");
        return 1;
    }
    const bool ok = MixRounds() && SetterRounds();
    // Closes the first opening on success and failure alike, before CallbackRounds opens again
    // with another argument.
    VAIClose();
    if (!ok || !CallbackRounds()) {
        std::fprintf(stderr, "a monitor call failed\n");
        return 1;
    }
    return 0;
}
