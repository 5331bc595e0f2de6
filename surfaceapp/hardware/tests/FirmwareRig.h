// Test rig of the firmware update: a folder of images, mix units linked to
// simulated units (each with its own script), the worker queue with the
// global application lock, and a listener that records what a run reports.
#pragma once

#include "platform/KyThread.h"
#include "platform/tests/KyTempFolder.h"
#include "surfaceapp/hardware/CFirmwareProgressUpdater.h"
#include "surfaceapp/hardware/CFirmwareUpdateManager.h"
#include "surfaceapp/hardware/HardwareAppHooks.h"
#include "surfaceapp/hardware/SurfaceInfo.h"
#include "surfaceapp/runtime/KyAppLock.h"
#include "surfaceapp/runtime/KyWorkerThread.h"
#include "surfaceapp/unitsim/SimUnit.h"
#include "surfaceapp/unitwire/FirmwareTrailer.h"

#include "UnitWireTestKit.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace FirmwareTest {

// A unit of a type without a model of its own.
class TestUnit final : public SurfaceInfo {
public:
    TestUnit(const std::string& name, const std::string& id, const KySocketAddress& address, uint32_t type)
        : SurfaceInfo(name, id, address)
    {
        type_ = type;
    }
    std::string GetModelName() const override { return "ZI Ziv"; }
    bool IsWheelIndex(int) const override { return false; }
};

class Hooks : public HardwareAppHooks {
public:
    void ProcessInfoReplyFromSurface(const std::shared_ptr<LinkedUnit>&) override {}
    void ConnectionEnded(const std::shared_ptr<LinkedUnit>&) override {}
    void MySurfacesChanged() override {}
    void HandleMACAddressMismatch(const std::shared_ptr<LinkedUnit>&) override {}
    void Alert(const std::string&, const std::string&, const std::string&, const std::string&) override {}
};

// What a run reported, in order, with waits on it.
class Recorder : public CFirmwareProgressUpdater {
public:
    struct State {
        bool cancellable, startable, done;
    };
    void OnStateChanged(const CFirmwareUpdateManager& manager) override
    {
        Add([&] { states.push_back({manager.IsCancellable(), manager.IsStartable(), manager.IsDone()}); });
    }
    void SetProgress(double percent) override
    {
        Add([&] { progress.push_back(percent); });
    }
    void SetStatusText(const std::string& text) override
    {
        Add([&] { texts.push_back(text); });
    }
    // Waits until a text holding part was reported.
    bool AwaitText(const std::string& part)
    {
        return Await([&] { return HasTextLocked(part); });
    }
    bool HasText(const std::string& part)
    {
        std::lock_guard<std::mutex> held(mutex);
        return HasTextLocked(part);
    }
    bool AwaitDone()
    {
        return Await([&] { return !states.empty() && states.back().done; });
    }
    template <typename Condition>
    bool Await(Condition condition)
    {
        std::unique_lock<std::mutex> held(mutex);
        return changed.wait_for(held, std::chrono::seconds(20), condition);
    }
    void Clear()
    {
        std::lock_guard<std::mutex> held(mutex);
        states.clear();
        progress.clear();
        texts.clear();
    }
    std::vector<std::string> Texts()
    {
        std::lock_guard<std::mutex> held(mutex);
        return texts;
    }
    std::vector<double> Progress()
    {
        std::lock_guard<std::mutex> held(mutex);
        return progress;
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<State> states;
    std::vector<double> progress;
    std::vector<std::string> texts;

private:
    bool HasTextLocked(const std::string& part) const
    {
        for (const std::string& text : texts)
            if (text.find(part) != std::string::npos)
                return true;
        return false;
    }
    template <typename Change>
    void Add(Change change)
    {
        std::lock_guard<std::mutex> held(mutex);
        change();
        changed.notify_all();
    }
};

// One simulated unit, the unit object linked to it, and its lines.
struct LinkedSim {
    std::mutex mutex;
    std::vector<std::string> lines;
    UnitSim::SimUnit sim{2, [this](const std::string& line) {
                             std::lock_guard<std::mutex> guard(mutex);
                             lines.push_back(line);
                         }};
    std::shared_ptr<SurfaceInfo> unit;

    std::vector<std::string> Lines()
    {
        std::lock_guard<std::mutex> guard(mutex);
        return lines;
    }
    // The lines that hold all of the parts.
    std::vector<std::string> LinesWith(std::initializer_list<std::string> parts)
    {
        std::vector<std::string> found;
        for (const std::string& line : Lines()) {
            bool all = true;
            for (const std::string& part : parts)
                all = all && line.find(part) != std::string::npos;
            if (all)
                found.push_back(line);
        }
        return found;
    }
    bool Await(std::initializer_list<std::string> parts, size_t count = 1)
    {
        return UnitWireTest::Eventually([&] { return LinesWith(parts).size() >= count; });
    }
};

class FirmwareRig : public ::testing::Test {
protected:
    FirmwareRig()
    {
        SetMainThreadId();
        worker_.Start();
        KyWorkQueue::SetQueue(0, &worker_);
        KyPublishGlobalAppLock(true);
        PublishHardwareAppHooks(hooks_);
    }
    ~FirmwareRig() override
    {
        manager_.reset();
        for (auto& sim : sims_) {
            if (sim->unit) {
                sim->unit->DestroySurfaceResourcesPart1Worker();
                SurfaceInfo::DestroySurfaceResourcesPart2Main(sim->unit);
            }
            sim->sim.Stop();
        }
        sims_.clear();
        PublishHardwareAppHooks(nullptr);
        KyPublishGlobalAppLock(false);
        worker_.Stop(false, true);
        KyWorkQueue::SetQueue(0, nullptr);
    }

    std::string Folder() const { return folder_.Path().string() + "/"; }
    // Writes the mix unit's image; returns its bytes.
    std::vector<uint8_t> WriteImage(uint32_t size, const std::string& model = "ZI-ZIV", uint8_t major = 1,
                                    uint8_t minor = 5, uint8_t build = 0, const char* file = "MixUnitImage.bin")
    {
        std::vector<uint8_t> image = UnitWire::MakeFirmwareImage(size, model, major, minor, build);
        WriteFile(file, image);
        return image;
    }
    void WriteFile(const char* file, const std::vector<uint8_t>& bytes)
    {
        std::ofstream(folder_.Path() / file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    void MakeManager(std::unique_ptr<KyTickClock> clock = KyTickClock::MakeSteady())
    {
        manager_ = std::make_unique<CFirmwareUpdateManager>(Folder(), std::move(clock));
    }
    // A linked mix unit named "ZI Ziv Sim (Desk N)" with that script.
    LinkedSim& AddUnit(const UnitSim::FirmwareScript& script = {})
    {
        sims_.push_back(std::make_unique<LinkedSim>());
        LinkedSim& linked = *sims_.back();
        const size_t n = sims_.size();
        const std::array<uint8_t, 6> mac{0x00, 0x1A, 0x2B, 0x3C, 0x4D, uint8_t(0x50 + n)};
        linked.sim.SetMac(mac);
        linked.sim.SetFirmwareScript(script);
        EXPECT_TRUE(linked.sim.Start(0));
        linked.unit = std::make_shared<TestUnit>("ZI Ziv Sim (Desk " + std::to_string(n) + ")",
                                                 SurfaceInfo::FormatIdentifier(mac.data()),
                                                 KySocketAddress(0x7F000001u, linked.sim.Port()), 2);
        linked.unit->SetSelf(linked.unit);
        EXPECT_EQ(linked.unit->AllocConnection(linked.unit, 0), kSurfaceConnected);
        EXPECT_TRUE(UnitWireTest::Eventually([&] { return linked.sim.Linked(); }));
        return linked;
    }
    std::vector<std::shared_ptr<SurfaceInfo>> Units() const
    {
        std::vector<std::shared_ptr<SurfaceInfo>> units;
        for (const auto& sim : sims_)
            units.push_back(sim->unit);
        return units;
    }

    KyTempFolder folder_{"firmware"};
    KyWorkerThread worker_{"QV Worker Thread"};
    std::shared_ptr<Hooks> hooks_ = std::make_shared<Hooks>();
    std::vector<std::unique_ptr<LinkedSim>> sims_;
    std::unique_ptr<CFirmwareUpdateManager> manager_;
    Recorder recorder_;
};

}  // namespace FirmwareTest
