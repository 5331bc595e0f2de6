// The manager's start-up and shut-down in this process, with the library
// beside the test program: the configuration document is loaded once and
// saved once (by the stop, on the worker thread), the progress comes in its
// order, the program's crash handler keeps the fatal signals that the
// library's start took, and the periodic threads run, and the model's
// events and wheel modes are passed on, between start-up and shut-down.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <string>
#include <utility>
#include <vector>

#include "platform/CXCrashHandler.h"
#include "platform/KyProcess.h"
#include "platform/tests/KyTempFolder.h"
#include "platform/tests/ScopedEnvironment.h"
#include "surfaceapp/app/CAppManagerHeadless.h"
#include "surfaceapp/app/tests/ThreadNames.h"
#include "surfaceapp/commandsets/CWheelModeMonitor.h"
#include "surfaceapp/config/CDeravuSettings.h"
#include "surfaceapp/controls/CFilteredOutputThread.h"
#include "surfaceapp/hardware/CQV2HWAdapter.h"
#include "surfaceapp/model/CQV2Surface.h"
#include "surfaceapp/model/CSurfaceModelEvents.h"
#include "surfaceapp/runtime/CMainLoop.h"
#include "surfaceapp/runtime/KyAppLock.h"
#include "surfaceapp/runtime/KyWorkQueue.h"
#include "surfaceapp/units/base/SurfacePersonalityRegistry.h"

namespace {

// The settings entry "AutoGrabSurfaces".

struct Counts {
    std::atomic<int> loads{0};
    std::atomic<int> saves{0};
    std::atomic<uint32_t> savingThread{0};
};

class CountingDocument : public CConfigDocument {
public:
    // The settings table stands, with its defaults, while the document does.
    explicit CountingDocument(Counts& counts) : counts_(counts) { CDeravuSettings::Instance(); }
    ~CountingDocument() override { CDeravuSettings::Release(); }
    CountingDocument(const CountingDocument&) = delete;
    CountingDocument& operator=(const CountingDocument&) = delete;
    // Reads nothing but turns the automatic grab off, as a stored
    // "Deravu.cfg" may: units that other programs advertise in the namespace
    // meanwhile are not taken, for their composition would wait, with the
    // surface clutch disengaged, for the main loop this test never runs.
    int32_t Load() override
    {
        ++counts_.loads;
        CDeravuSettings::Current()->SetBool(CDeravuSettings::kAutoGrabSurfaces, false);
        return 0;
    }
    int32_t Save() override
    {
        ++counts_.saves;
        counts_.savingThread = KyGetCurrentThreadId();
        return 0;
    }

private:
    Counts& counts_;
};

class IdleLoop : public CMainLoop {
public:
    int Run(const std::function<void()>&) override { return 0; }
    void Wake() override {}
    void Quit(int) override {}
};

class RecordedProgress : public CProgBarUpdater {
public:
    void Update(const char* text, double percent) override
    {
        reports.push_back(std::to_string(static_cast<int>(percent)) + " " + (text != nullptr ? text : "(same)"));
    }
    std::vector<std::string> reports;
};

class WheelPersonality : public SurfacePersonality {
public:
    explicit WheelPersonality(int32_t type) : SurfacePersonality(type, 0) {}
    void BuildHandlerTable() override {}
    void SetWheelFunction(int32_t wheel, int32_t function) override { functions.emplace_back(wheel, function); }
    std::vector<std::pair<int32_t, int32_t>> functions;
};

// The periodic threads the start-up starts and the stop ends.
constexpr const char* kManagedThreads[] = {"Auto Repeat Thr", "Deferred Output", "Blink Sync Thre"};

TEST(AppManagerStartupTest, ConfigurationIsLoadedOnceAndSavedOnceOnTheWorker)
{
    KyTempFolder home("deravu-manager-");
    ScopedEnvironment settings("DODOREZE_HOME", home.Path().c_str());
    ScopedEnvironment runtime("XDG_RUNTIME_DIR", home.Path().c_str());
    Counts counts;
    CAppComponents components;
    components.makeConfigDocument = [&counts] { return std::make_unique<CountingDocument>(counts); };
    IdleLoop loop;
    RecordedProgress progress;
    // As the application object does before it makes the manager.
    CXCrashHandler::Install();
    {
        CAppManagerHeadless manager(loop, std::move(components));
        ASSERT_TRUE(manager.Startup(&progress, nullptr));
        EXPECT_TRUE(CXCrashHandler::HandlesFatalSignals());
        EXPECT_EQ(counts.loads.load(), 1);
        EXPECT_EQ(counts.saves.load(), 0);
        ASSERT_NE(KyWorkQueue::GetQueue(0), nullptr);
        const uint32_t worker = KyWorkQueue::GetQueue(0)->GetOwnerThreadId();
        for (const char* thread : kManagedThreads)
            EXPECT_TRUE(ThreadTest::Await(thread)) << thread;
        EXPECT_TRUE(CFilteredOutputThread::InstanceExists());
        EXPECT_FALSE(CFilteredOutputThread::Instance().IsRunning());
        // The control tree stands, with the units' adapter current.
        ASSERT_NE(CQV2Surface::Current(), nullptr);
        EXPECT_EQ(CQV2Surface::Current()->GetName(), "/QV");
        EXPECT_NE(dynamic_cast<CQV2HWAdapter*>(&CSurfaceHWAdapter::Current()), nullptr);
        // The personality registry stands, with its no-surface personality.
        ASSERT_NE(SurfacePersonalityRegistry::IfPresent(), nullptr);
        EXPECT_TRUE(SurfacePersonalityRegistry::IfPresent()->GetPersonality(2)->IsNullPersonality());
        // A section's bank change reaches the node manager's listeners.
        std::vector<std::array<int32_t, 4>> events;
        ASSERT_NE(CKyNodeManager::Instance(), nullptr);
        {
            // The nodes see "My Surfaces", empty here.
            KyScopedLock held(KyGlobalAppLock());
            ASSERT_NE(CKyNodeManager::Instance()->Units(), nullptr);
            EXPECT_EQ(CKyNodeManager::Instance()->Units()->TotalChannels(), 0);
        }
        CNodeEventConnection connection =
            CKyNodeManager::Instance()->ConnectNodeEvents([&events](int32_t group, int32_t code, int32_t a, int32_t b) {
                events.push_back({group, code, a, b});
            });
        CSurfaceModelEvents::Notify(CSurfaceModelEvents::kBankSelecting, 12, 0);
        EXPECT_EQ(events, (std::vector<std::array<int32_t, 4>>{{-1, 78, 12, 0}}));
        connection.Close();
        // A wheel's new mode reaches the personality of the wheel's unit
        // type, and no other.
        auto transport = std::make_shared<WheelPersonality>(4);
        auto control = std::make_shared<WheelPersonality>(1);
        SurfacePersonalityRegistry::Instance().Register(transport);
        SurfacePersonalityRegistry::Instance().Register(control);
        const CWheelModeWheelID shuttle = CWheelModeWheelID::Make(4, 0, 1);
        CreateWheelModeMonitor(shuttle, "Transport Unit Shuttle Wheel");
        CWheelMode assignable;
        assignable.function = CWheelMode::kAssignableKnob;
        CWheelModeMonitor::FindMonitor(shuttle)->SetMode(assignable, false);
        CWheelModeMonitor::FindMonitor(shuttle)->SetMode(CWheelMode(), false);
        EXPECT_EQ(transport->functions, (std::vector<std::pair<int32_t, int32_t>>{{1, 2}, {1, -1}}));
        EXPECT_TRUE(control->functions.empty());
        manager.Shutdown();
        CWheelModeMonitor::FindMonitor(shuttle)->SetMode(assignable, false);
        EXPECT_EQ(transport->functions.size(), 2u) << "not after the shut-down";
        EXPECT_EQ(SurfacePersonalityRegistry::IfPresent(), nullptr) << "deleted by the shut-down";
        RemoveWheelModeMonitor(shuttle);
        SurfacePersonalityRegistry::Delete();
        EXPECT_EQ(CQV2Surface::Current(), nullptr);
        EXPECT_EQ(dynamic_cast<CQV2HWAdapter*>(&CSurfaceHWAdapter::Current()), nullptr);
        for (const char* thread : kManagedThreads)
            EXPECT_TRUE(ThreadTest::AwaitGone(thread)) << thread;
        EXPECT_FALSE(CFilteredOutputThread::InstanceExists());
        EXPECT_EQ(counts.saves.load(), 1);
        EXPECT_EQ(counts.savingThread.load(), worker);
        EXPECT_NE(worker, KyGetCurrentThreadId());
        EXPECT_EQ(KyWorkQueue::GetQueue(0), nullptr);
        manager.Shutdown();
        EXPECT_EQ(counts.saves.load(), 1);
    }
    const std::vector<std::string> expected = {
        "5 Starting distributed object system...", "10 Initializing objects...",
        "20 Creating surface controls...",         "25 Setting user parameters...",
        "28 Searching for Razev workstations...",  "100 Startup Complete",
    };
    EXPECT_EQ(progress.reports, expected);
    EXPECT_EQ(KyWorkQueue::GetQueue(1), nullptr);
    CXCrashHandler::Uninstall();
}

}  // namespace
