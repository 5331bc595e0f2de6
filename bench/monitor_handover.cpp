// The audio hand-over's costs: the master's buffer switch with 56 + 56
// channels in use and a full gain matrix, as a share of the period at
// buffer sizes 64 and 256, against copying the same channels once; and the
// master's pulse to a client's callback in another process, p50 and p99
// (timed from the start of a switch that has nothing to mix), against a
// bare futex wake between two processes.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <linux/futex.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/MonitorFullMatrix.h"
#include "bench/bench_support.h"
#include "monitor/driver/src/Aurvane.h"
#include "monitor/driver/src/AurvaneMaster.h"
#include "platform/KySettingsStore.h"
#include "platform/tests/KyTempFolder.h"

using namespace Bench;

namespace {

constexpr int32_t kChannels = 56;
constexpr double kRate = 48000.0;

bool UseSimulated(int32_t size)
{
    return KySettingsStore::Current().Update([&](KySettingsData& data) {
        data.CreateKey(KySettingsRoot::LocalMachine, "Software\\Dodoreze\\ASIO")["Driver"] = {true, "Simulated"};
        KySettingsValues& values = data.CreateKey(KySettingsRoot::LocalMachine, "SOFTWARE\\ASIO\\Simulated");
        values["Inputs"] = {true, "64"};
        values["Outputs"] = {true, "64"};
        values["SampleType"] = {true, "18"};
        values["BufferSize"] = {true, std::to_string(size)};
        values["SampleRate"] = {true, "48000"};
        return true;
    });
}

// Every application channel into a bus and to a hardware output, every
// hardware input into a bus and to an application input, every output bus
// to a hardware output.
bool PatchEverything()
{
    bool ok = true;
    for (int32_t k = 0; k < kChannels; ++k) {
        ok = ok && VAIRouteKyOut(k, k % 32, k) == kVAIOk;
        ok = ok && VAIRouteKyIn(k, (k + 1) % 32, k) == kVAIOk;
    }
    for (int32_t r = 0; r < VAIMixEngine::kOutputBuses; ++r)
        ok = ok && VAIRouteMixerOut(r, kChannels - 1 - r) == kVAIOk;
    return ok;
}

// Nothing patched and every destination cut: a switch that does little
// more than its pulse.
bool PatchNothing()
{
    bool ok = true;
    for (int32_t k = 0; k < kChannels; ++k) {
        ok = ok && VAIRouteKyOut(k, -1, -1) == kVAIOk;
        ok = ok && VAIRouteKyIn(k, -1, -1) == kVAIOk;
    }
    for (int32_t r = 0; r < VAIMixEngine::kOutputBuses; ++r)
        ok = ok && VAIRouteMixerOut(r, -1) == kVAIOk;
    for (int32_t destination = 0; destination < 3; ++destination)
        ok = ok && VAISetCut(destination, 1) == kVAIOk;
    return ok && VAISetTalkback(0) == kVAIOk;
}

// A master on the simulated hardware with all 56 + 56 hardware channels.
struct Master {
    AurvaneFacts facts;
    std::unique_ptr<VAIInfoMutex> mutex;
    std::unique_ptr<AurvaneMaster> role;

    bool Make()
    {
        std::string error;
        mutex = VAIInfoMutex::Open(error);
        if (mutex == nullptr)
            return false;
        role = std::make_unique<AurvaneMaster>(facts, *mutex);
        if (!role->Init(error)) {
            std::fprintf(stderr, "the master's init: %s\n", error.c_str());
            return false;
        }
        std::vector<ASIOBufferInfo> list;
        for (int32_t k = 0; k < kChannels; ++k)
            list.push_back({1, k, {nullptr, nullptr}});
        for (int32_t k = 0; k < kChannels; ++k)
            list.push_back({0, k, {nullptr, nullptr}});
        return role->CreateBuffers(list.data(), static_cast<int32_t>(list.size()), nullptr) == ASE_OK;
    }
};

bool SwitchRounds()
{
    for (const int32_t size : {64, 256}) {
        if (!UseSimulated(size))
            return false;
        Master master;
        // A change, so that this master's engine takes the state.
        if (!master.Make() || !PatchEverything() || VAISetDimLevel(0.1F) != kVAIOk)
            return false;
        ASIOTime time{};
        int index = 0;
        // The gains settle, the routing is taken.
        for (int k = 0; k < 400; ++k)
            master.role->Switch(time, (index ^= 1), 0);
        std::vector<float> from(static_cast<size_t>(2 * kChannels * size), 0.25F);
        std::vector<float> to(from.size(), 0.0F);
        Rounds rounds;
        const bool ok = AlternateRounds(
            15, 400,
            [&](int) {
                master.role->Switch(time, (index ^= 1), 0);
                return true;
            },
            [&](int) {
                std::memcpy(to.data(), from.data(), sizeof(float) * from.size());
                benchmark::DoNotOptimize(to[0]);
                return true;
            },
            rounds);
        if (!ok)
            return false;
        const double period = 1e6 * size / kRate;  // microseconds
        char label[96];
        char note[128];
        std::snprintf(label, sizeof label, "master switch B=%d 56+56 full matrix / copy of its channels ratio", size);
        std::snprintf(note, sizeof note, "[%.2f us a switch, %.1f %% of the period; copy %.2f us]",
                      Median(rounds.aMedians), 100.0 * Median(rounds.aMedians) / period, Median(rounds.bMedians));
        PrintRatio(label, rounds.ratios, note);
        std::printf("master switch B=%d 56+56 full matrix percent of period: %.2f\n", size,
                    100.0 * Median(rounds.aMedians) / period);
        std::fflush(stdout);
    }
    return true;
}

// Shared between this process and the client's: the time the client's
// callback ran, and the word of the bare wake.
struct Shared {
    std::atomic<int64_t> heardAt;
    std::atomic<uint32_t> wake;
    std::atomic<uint32_t> stop;
};
Shared* g_shared = nullptr;

int64_t Now()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

long Futex(std::atomic<uint32_t>& word, int operation, uint32_t value)
{
    return syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), operation, value, nullptr, nullptr, 0);
}

void ClientSwitch(int32_t, ASIOBool)
{
    g_shared->heardAt.store(Now());
}

int32_t ClientMessage(int32_t, int32_t, void*, double*)
{
    return 0;
}

// The client process: a host on the driver's client role, then the bare
// waiter, until told to stop.
[[noreturn]] void RunClient()
{
    Aurvane* client = new Aurvane("bench-host");
    ASIOBufferInfo list[2] = {{1, 0, {}}, {0, 0, {}}};
    ASIOCallbacks callbacks{ClientSwitch, nullptr, ClientMessage, nullptr};
    if (client->init(nullptr) == 0 || client->createBuffers(list, 2, 0, &callbacks) != ASE_OK || client->start() != 0)
        _exit(1);
    while (g_shared->stop.load() == 0) {
        Futex(g_shared->wake, FUTEX_WAIT, 0);
        if (g_shared->wake.exchange(0) != 0)
            g_shared->heardAt.store(Now());
    }
    client->stop();
    client->Release();
    _exit(0);
}

int64_t WaitHeard()
{
    const int64_t until = Now() + 1000000000;
    int64_t at = 0;
    while ((at = g_shared->heardAt.exchange(0)) == 0 && Now() < until) {
    }
    return at;
}

bool PulseRounds()
{
    if (!UseSimulated(256))
        return false;
    g_shared =
        static_cast<Shared*>(mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    Master master;
    if (g_shared == MAP_FAILED || !master.Make() || !PatchNothing())
        return false;
    const pid_t child = fork();
    if (child == 0)
        RunClient();
    ASIOTime time{};
    int index = 0;
    std::vector<double> pulse;
    std::vector<double> wake;
    bool ok = true;
    // The gains fall to nothing; the client's thread starts waiting.
    for (int k = 0; k < 400 && ok; ++k) {
        master.role->Switch(time, (index ^= 1), 0);
        WaitHeard();
    }
    for (int k = 0; k < 3000 && ok; ++k) {
        const int64_t sent = Now();
        master.role->Switch(time, (index ^= 1), 0);
        const int64_t heard = WaitHeard();
        const int64_t woken = Now();
        g_shared->wake.store(1);
        Futex(g_shared->wake, FUTEX_WAKE, 1);
        const int64_t bare = WaitHeard();
        ok = heard != 0 && bare != 0;
        pulse.push_back(double(heard - sent));
        wake.push_back(double(bare - woken));
    }
    g_shared->stop.store(1);
    g_shared->wake.store(1);
    Futex(g_shared->wake, FUTEX_WAKE, 1);
    master.role->Switch(time, (index ^= 1), 0);  // lets the client's thread see its stop
    int status = 0;
    waitpid(child, &status, 0);
    if (!ok)
        return false;
    for (const double p : {0.5, 0.99})
        std::printf(
            "master pulse to client callback p%.0f / futex wake between processes ratio: %.3f  "
            "[%.0f ns, futex wake %.0f ns]\n",
            p * 100, Percentile(pulse, p) / Percentile(wake, p), Percentile(pulse, p), Percentile(wake, p));
    std::fflush(stdout);
    return true;
}

bool Register()
{
    void* library = dlopen(AURVANE_PATH, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    const auto entry =
        library == nullptr ? nullptr : reinterpret_cast<int32_t (*)()>(dlsym(library, "DllRegisterServer"));
    return entry != nullptr && entry() == 0;
}

}  // namespace

int main()
{
    KyTempFolder home("bench-handover-");
    setenv("DODOREZE_HOME", home.Path().c_str(), 1);
    if (!Register() || VAIOpen(0) != kVAIOk || !FullMatrix()) {
        std::fprintf(stderr, "the monitor state could not be set up\n");
        return 1;
    }
    if (!SwitchRounds() || !PulseRounds()) {
        std::fprintf(stderr, "a hand-over step failed\n");
        return 1;
    }
    VAIClose();
    return 0;
}
