// Firmware update of one unit in one process over 127.0.0.1: a 1 MiB mix
// unit image from the update manager to the simulated unit, which answers
// at once that it has written it.
//  - Send: from Start to the simulator's check of the whole image (all 1,024
//    pieces received), milliseconds and MiB/s.
//  - Run: from Start to the run's end (the unit's final status read and its
//    shut-down sent), milliseconds; the run looks at the unit every 50 ms.
// Each over several rounds: the median, then the smallest and largest.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "bench/bench_support.h"
#include "platform/KyThread.h"
#include "surfaceapp/hardware/CFirmwareUpdateManager.h"
#include "surfaceapp/hardware/HardwareAppHooks.h"
#include "surfaceapp/hardware/SurfaceInfo.h"
#include "surfaceapp/runtime/KyAppLock.h"
#include "surfaceapp/runtime/KyWorkerThread.h"
#include "surfaceapp/unitsim/SimUnit.h"
#include "surfaceapp/unitwire/FirmwareTrailer.h"

namespace {

using Bench::Clock;
using Bench::Microseconds;
using Bench::PrintRatio;

constexpr uint32_t kImageSize = 1024 * 1024;
constexpr int kRounds = 5;
// Upper bound on one round's wait: a run that stalls ends the program with an error after 30 s
// instead of hanging it.
constexpr auto kWait = std::chrono::seconds(30);

void Require(bool condition, const std::string& what)
{
    // std::exit does not unwind the stack, so after a failure neither the destructors of main's
    // locals nor the tidy-up at its end run.
    if (!condition) {
        std::fprintf(stderr, "firmware update benchmark: %s\n", what.c_str());
        std::exit(1);
    }
}

class BenchUnit final : public SurfaceInfo {
public:
    BenchUnit(const std::string& id, const KySocketAddress& address) : SurfaceInfo("ZI Ziv Sim (Bench)", id, address)
    {
        // The same number that main passes to GetImage and to the SimUnit constructor, so the
        // image, the unit and the simulator agree on the type.
        type_ = 2;
    }
    std::string GetModelName() const override { return "ZI Ziv"; }
    bool IsWheelIndex(int) const override { return false; }
};

class NoHooks : public HardwareAppHooks {
public:
    void ProcessInfoReplyFromSurface(const std::shared_ptr<LinkedUnit>&) override {}
    void ConnectionEnded(const std::shared_ptr<LinkedUnit>&) override {}
    void MySurfacesChanged() override {}
    void HandleMACAddressMismatch(const std::shared_ptr<LinkedUnit>&) override {}
    void Alert(const std::string&, const std::string&, const std::string&, const std::string&) override {}
};

// When the simulator had the whole image, and when the run ended.
struct Moments : CFirmwareProgressUpdater {
    // Guards both flags and both times. A flag is set in the same locked section as its time, so a
    // waiter that sees the flag also sees the time.
    std::mutex mutex;
    std::condition_variable changed;
    Clock::time_point received{}, ended{};
    bool hasReceived = false, hasEnded = false;

    void Line(const std::string& line)
    {
        // Matches the exact text, without spaces round the colon; every other line the simulator
        // reports is dropped.
        if (line.find("\"state\":\"received\"") == std::string::npos)
            return;
        std::lock_guard<std::mutex> held(mutex);
        received = Clock::now();
        hasReceived = true;
        changed.notify_all();
    }
    void OnStateChanged(const CFirmwareUpdateManager& manager) override
    {
        if (!manager.IsDone())
            return;
        std::lock_guard<std::mutex> held(mutex);
        // Only the first done report sets the time, so a repeated one cannot lengthen the measured
        // run.
        if (!hasEnded)
            ended = Clock::now();
        hasEnded = true;
        changed.notify_all();
    }
    void SetProgress(double) override {}
    void SetStatusText(const std::string&) override {}
    bool Await()
    {
        std::unique_lock<std::mutex> held(mutex);
        // The two events may come in either order, or before the wait begins: the predicate checks
        // the flags, not the notification. False means that kWait passed with at least one still
        // missing.
        return changed.wait_for(held, kWait, [&] { return hasReceived && hasEnded; });
    }
};

}  // namespace

int main()
{
    SetMainThreadId();
    KyWorkerThread worker("QV Worker Thread");
    worker.Start();
    KyWorkQueue::SetQueue(0, &worker);
    KyPublishGlobalAppLock(true);
    PublishHardwareAppHooks(std::make_shared<NoHooks>());

    // The process id keeps two benchmarks running at once out of each other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("firmware-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::vector<uint8_t> image = UnitWire::MakeFirmwareImage(kImageSize, "ZI-ZIV", 1, 5, 0);
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the manager is constructed on its folder.
    std::ofstream(folder / "MixUnitImage.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
    CFirmwareUpdateManager manager(folder.string() + "/", KyTickClock::MakeSteady());
    Require(manager.GetImage(2)->HasData(), "the image did not load");

    std::vector<double> sendMs, sendRate, runMs;
    for (int round = 0; round < kRounds; ++round) {
        // Fresh flags for each round. Declared before the simulator, whose callback refers to it,
        // so it is destroyed after it.
        Moments moments;
        UnitSim::SimUnit sim(2, [&](const std::string& line) { moments.Line(line); });
        UnitSim::FirmwareScript script;
        // One step of 100 percent with no delay, so simulated writing adds next to nothing to the
        // run time.
        script.percentStep = 100;
        script.stepMilliseconds = 0;
        sim.SetFirmwareScript(script);
        Require(sim.Start(0), "the simulator did not start");
        const std::array<uint8_t, 6> mac = sim.GetMac();
        // The unit takes its identifier from the simulator's own MAC and its port from the started
        // simulator; 0x7F000001 is 127.0.0.1.
        auto unit = std::make_shared<BenchUnit>(SurfaceInfo::FormatIdentifier(mac.data()),
                                                KySocketAddress(0x7F000001u, sim.Port()));
        unit->SetSelf(unit);
        Require(unit->AllocConnection(unit, 0) == kSurfaceConnected, "the unit did not link");
        // Taken after the unit has linked, so connecting is not part of either figure.
        const Clock::time_point start = Clock::now();
        Require(manager.Start({unit}, &moments), "the run did not start");
        Require(moments.Await(), "the run did not end");
        // The manager outlives this round's Moments, so it must let go of the pointer before the
        // next round.
        manager.ForgetListener(&moments);
        const double send = Microseconds(moments.received - start) / 1000.0;
        sendMs.push_back(send);
        // MiB divided by seconds: a send of 20 ms gives 1 / 0.02 = 50 MiB/s.
        sendRate.push_back(double(kImageSize) / (1024.0 * 1024.0) / (send / 1000.0));
        runMs.push_back(Microseconds(moments.ended - start) / 1000.0);
        // The done report can come while the manager still counts as running; the unit is taken
        // down and the next run started only after that. Both times are already recorded, so this
        // polling costs the figures nothing.
        while (manager.IsRunning())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        unit->DestroySurfaceResourcesPart1Worker();
        SurfaceInfo::DestroySurfaceResourcesPart2Main(unit);
        sim.Stop();
    }
    PrintRatio("firmware 1 MiB send ms", sendMs, "(Start to the simulator holding the whole, checked image)");
    PrintRatio("firmware 1 MiB send MiB/s", sendRate, "(the same, as a rate)");
    PrintRatio("firmware 1 MiB run ms", runMs, "(Start to the run's end; the unit is looked at every 50 ms)");
    // Done while the worker, the lock and the hooks are still in place, and before the image's
    // folder goes.
    manager.Shutdown();
    std::filesystem::remove_all(folder);
    PublishHardwareAppHooks(nullptr);
    KyPublishGlobalAppLock(false);
    worker.Stop(false, true);
    KyWorkQueue::SetQueue(0, nullptr);
    return 0;
}
