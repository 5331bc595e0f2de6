// The surface lock table over the node manager: locking binds the group to
// the focused node and saves it under "Locking\<group>", unlocking clears it
// and may load the focused application's command set, the entire surface
// takes along the groups that show the same application, calls off the
// worker thread are posted there, the restore locks only for the same
// workstation and application, and a removed node's locks are let go.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "platform/CKyRegistry.h"
#include "platform/KyText.h"
#include "platform/tests/KyTempFolder.h"
#include "platform/tests/ScopedEnvironment.h"
#include "surfaceapp/model/CQV2Surface.h"
#include "surfaceapp/node/CSurfaceLockTable.h"

#include "surfaceapp/node/tests/LockHostFake.h"
#include "surfaceapp/node/tests/NodeTestFakes.h"

namespace {

using namespace NodeTest;

// Both applications sit on ws1 and differ in name and process id, so moving the focus from one to
// the other changes the application but not the workstation.
const CAppInfo kTestApp = App("ws1", u"TestApp", 10, u"t-1");
const CAppInfo kOtherApp = App("ws1", u"Other", 11);
// Must stay equal to the text FakeHost::bound starts with: the first test leaves the host's value
// alone and expects this one as the saved HostID.
constexpr const char* kBound = "RAZEV_Workstation ws1";

// Ties the static table, host and current surface to one test. The lock events arrive through the
// manager's node events, and the settings go to a temporary folder.
class SurfaceLockTableTest : public ::testing::Test {
protected:
    SurfaceLockTableTest() : fixture_(CNodeManagerSettings{{}, "", nullptr})
    {
        // Sections 0, 1 and 2 show the groups of the same numbers.
        for (int32_t index = 0; index < CSurfaceLockTable::kGroupCount; ++index)
            model_.GetSection(index)->SetSurfaceGroup(index);
        CQV2Surface::SetCurrent(&model_);
        CSurfaceLockTable::SetHost(host_);
        Table().ResetForTest();
        // Only lock changes are kept. The listener can run on the worker thread while the test
        // thread reads, hence the mutex around the vector.
        events_ = fixture_.Manager().ConnectNodeEvents([this](int32_t group, int32_t code, int32_t a, int32_t b) {
            if (code != CSurfaceLockTable::kLockChanged)
                return;
            std::lock_guard<std::mutex> held(eventsMutex_);
            lockEvents_.push_back(CNodeEvent{group, code, a, b});
            eventsChanged_.notify_all();
        });
    }
    ~SurfaceLockTableTest() override
    {
        // The order matters. The connection is closed here because events_ is declared before the
        // mutex and the vector its listener uses, so it would outlive them as a member. The
        // manager then goes while the host and the model are still set, and the static pointers
        // are cleared last, before model_ itself is destroyed.
        events_.Close();
        fixture_.DestroyManager();
        Table().ResetForTest();
        CSurfaceLockTable::SetHost(nullptr);
        CQV2Surface::SetCurrent(nullptr);
    }

    static CSurfaceLockTable& Table() { return CSurfaceLockTable::Get(); }
    // Sets the focus in two places: assigning the node gives it to the manager, and host_->focused
    // is what the table is told when it asks the host. Assign waits for the worker, so both are in
    // place on return.
    void Focus(const CAppInfo& app)
    {
        fixture_.Assign(app, std::make_shared<AppNodeState>());
        std::lock_guard<std::mutex> held(host_->mutex);
        host_->focused = app;
    }
    int32_t OnWorker(const std::function<int32_t()>& call)
    {
        // The call's result comes back through this local, which works because the fixture waits
        // for the worker. The start value -1 is neither 0 nor kNothingFound, so a call that did
        // not run fails the expectation.
        int32_t result = -1;
        fixture_.OnWorker([&] { result = call(); });
        return result;
    }
    static std::string Saved(int32_t group, const char* value)
    {
        return CKyRegistry::FindStringEntry({CSurfaceLockTable::kLockingKey, std::to_string(group)}, value);
    }
    std::vector<CNodeEvent> LockEvents()
    {
        // The copy is made under the mutex, so the caller can compare it while further events
        // arrive.
        std::lock_guard<std::mutex> held(eventsMutex_);
        return lockEvents_;
    }
    // True once `count` lock events were heard, within a deadline.
    bool WaitForLockEvents(size_t count)
    {
        std::unique_lock<std::mutex> held(eventsMutex_);
        // The predicate is checked before waiting, so events heard earlier count too. The count
        // runs from the start of the test, as nothing clears the vector.
        return eventsChanged_.wait_for(held, std::chrono::seconds(10), [&] { return lockEvents_.size() >= count; });
    }

    KyTempFolder home_{"lock-table-"};
    // Declared after home_, whose path it uses, and before fixture_, so the variable is set before
    // the manager is made and is restored only after the worker has stopped.
    ScopedEnvironment settings_{"DODOREZE_HOME", home_.Path().c_str()};
    ManagerFixture fixture_;
    CQV2Surface model_;
    std::shared_ptr<FakeHost> host_ = std::make_shared<FakeHost>();
    CNodeEventConnection events_;
    std::mutex eventsMutex_;
    std::condition_variable eventsChanged_;
    std::vector<CNodeEvent> lockEvents_;
};

TEST_F(SurfaceLockTableTest, LockingTheTransportSavesTheWorkstationAndApplicationAndUnlockingClearsThem)
{
    Focus(kTestApp);
    EXPECT_EQ(OnWorker([] { return Table().Lock(2, CSurfaceLockTable::kSave); }), 0);
    EXPECT_TRUE(Table().IsLocked(2));
    EXPECT_FALSE(Table().IsLocked(0));
    EXPECT_TRUE(fixture_.Manager().IsGroupLocked(2));
    EXPECT_EQ(Saved(2, "HostID"), kBound);
    EXPECT_EQ(Saved(2, "AppName"), "TestApp");
    EXPECT_EQ(Saved(0, "AppName"), "") << "only the locked group is saved";
    CAppInfo record;
    OnWorker([&] {
        Table().GetLockRecord(2, record);
        return 0;
    });
    EXPECT_TRUE(record.SameApplication(kTestApp));

    // The lock stays with its application when the focus moves.
    Focus(kOtherApp);
    tString name, appName;
    int64_t pid = 0;
    // A locked group answers with the record of its lock, so pid 10 and TestApp come back although
    // the focus is on the application with pid 11.
    EXPECT_TRUE(Table().GetLockInfo(2, name, appName, pid));
    EXPECT_EQ(appName, u"TestApp");
    EXPECT_EQ(pid, 10);
    EXPECT_FALSE(Table().GetLockInfo(1, name, appName, pid));
    EXPECT_EQ(appName, u"Other") << "an unlocked group shows the focused application";

    struct Case {
        bool transportUnit;
        std::vector<std::string> loaded;
    };
    // Group 2 is the only one FakeHost::SectionHasUnit can say yes for, so transportUnit alone
    // decides whether the unlock loads a command set.
    for (const Case& c : {Case{false, {}}, Case{true, {"Other"}}}) {
        SCOPED_TRACE(c.transportUnit);
        {
            // The braces end the lock before Focus and the worker calls, which take the same
            // non-recursive mutex; holding it any longer would block them.
            std::lock_guard<std::mutex> held(host_->mutex);
            host_->transportUnit = c.transportUnit;
            host_->loaded.clear();
        }
        Focus(kTestApp);
        ASSERT_EQ(OnWorker([] { return Table().Lock(2, CSurfaceLockTable::kSave); }), 0);
        // The focus moves away before the unlock, so the loaded set tells the two apart: "Other"
        // is the focused application, "TestApp" would be the one just unlocked.
        Focus(kOtherApp);
        EXPECT_EQ(OnWorker([] { return Table().Unlock(2, 7); }), 0);
        EXPECT_FALSE(Table().IsLocked(2));
        EXPECT_FALSE(fixture_.Manager().IsGroupLocked(2));
        EXPECT_EQ(Saved(2, "HostID"), "");
        EXPECT_EQ(Saved(2, "AppName"), "");
        std::lock_guard<std::mutex> held(host_->mutex);
        EXPECT_EQ(host_->loaded, c.loaded) << "the focused application's, only with a unit of the group";
    }
    // The third number is the group and the last is 1 for a lock, 0 for an unlock. The second
    // entry comes from the first round, which locks group 2 while it is still locked from above:
    // locking again is told again.
    const std::vector<CNodeEvent> expected = {
        {-1, 69, 2, 1}, {-1, 69, 2, 1}, {-1, 69, 2, 0}, {-1, 69, 2, 1}, {-1, 69, 2, 0}};
    EXPECT_EQ(LockEvents(), expected);
}

TEST_F(SurfaceLockTableTest, LockingTheEntireSurfaceTakesTheGroupsThatShowTheSameApplication)
{
    // The monitor group is locked to another application first.
    Focus(kOtherApp);
    // Flag 0 locks without saving, which is why nothing is found under group 1 further down.
    ASSERT_EQ(OnWorker([] { return Table().Lock(1, 0); }), 0);
    Focus(kTestApp);
    // Only group 0 is named here, yet the save flag reaches group 2 as well, whose AppName is
    // found saved below.
    EXPECT_EQ(OnWorker([] { return Table().Lock(0, CSurfaceLockTable::kSave); }), 0);
    EXPECT_TRUE(Table().IsLocked(0));
    EXPECT_TRUE(Table().IsLocked(2)) << "the transport showed the same application";
    CAppInfo monitor;
    Table().GetLockRecord(1, monitor);
    EXPECT_TRUE(monitor.SameApplication(kOtherApp)) << "the monitor showed another one";
    EXPECT_EQ(GetLockedAppName(Table(), 1), u"Other");
    EXPECT_EQ(GetLockedAppName(Table(), 2), u"TestApp");
    EXPECT_EQ(GetLockedAppName(Table(), 0), u"TestApp");
    EXPECT_EQ(GetLockedAppName(Table(), 40), u"") << "no such section in the model";
    // Taken as a signed 32-bit number this is the lowest negative one, so it tests the other end
    // of the range from 40.
    EXPECT_EQ(GetLockedAppName(Table(), 0x80000000U), u"");
    EXPECT_EQ(Saved(2, "AppName"), "TestApp");
    EXPECT_EQ(Saved(1, "AppName"), "") << "locked without saving";

    // Unlocking the entire surface takes the transport along, not the monitor.
    EXPECT_EQ(OnWorker([] { return Table().Unlock(0, CSurfaceLockTable::kSave); }), 0);
    EXPECT_FALSE(Table().IsLocked(0));
    EXPECT_FALSE(Table().IsLocked(2));
    EXPECT_TRUE(Table().IsLocked(1));
    EXPECT_EQ(Saved(2, "AppName"), "");
}

TEST_F(SurfaceLockTableTest, LockingWithoutFocusFindsNothingSavesNothingAndStillTellsTheNodes)
{
    // No node was assigned and the host's focused application is still the default one, so there
    // is nothing to bind.
    EXPECT_EQ(OnWorker([] { return Table().Lock(2, CSurfaceLockTable::kSave); }), CKyNodeManager::kNothingFound);
    EXPECT_FALSE(Table().IsLocked(2));
    EXPECT_FALSE(CKyRegistry::KeyExists("Locking\\2", true));
    // The event with a last value of 1 is raised although the group stayed unlocked. A listener
    // has to ask the table for the outcome.
    EXPECT_EQ(LockEvents(), (std::vector<CNodeEvent>{{-1, 69, 2, 1}}));
}

TEST_F(SurfaceLockTableTest, AGroupOutsideTheTableChangesNothing)
{
    // With an application focused, a lock could succeed, so the refusals below come from the group
    // number alone.
    Focus(kTestApp);
    // One below the first group, one past the last, and one far beyond.
    for (const int32_t group : {-1, 3, 1 << 20}) {
        SCOPED_TRACE(group);
        EXPECT_EQ(OnWorker([group] { return Table().Lock(group, CSurfaceLockTable::kSave); }),
                  CKyNodeManager::kNothingFound);
        EXPECT_EQ(OnWorker([group] { return Table().Unlock(group, 7); }), CKyNodeManager::kNothingFound);
        tString name, appName;
        int64_t pid = 0;
        EXPECT_FALSE(Table().GetLockInfo(group, name, appName, pid));
    }
    for (const int32_t group : CSurfaceLockTable::GetGroupIndices())
        EXPECT_FALSE(fixture_.Manager().IsGroupLocked(group));
    EXPECT_FALSE(CKyRegistry::KeyExists("Locking", true));
    EXPECT_TRUE(LockEvents().empty());
    // Sections the model does not have belong to no group.
    EXPECT_FALSE(Table().IsLocked(model_.GetSectionCount()));
}

TEST_F(SurfaceLockTableTest, ALockOffTheWorkerThreadAnswersAtOnceAndLocksOnTheWorker)
{
    // Without a focused node the worker's answer would be 0x40000: the
    // caller's 0 shows that the call was posted.
    EXPECT_EQ(Table().Lock(2, 0), 0);
    // Even a lock that finds nothing raises its event, so the event can serve as the sign that the
    // posted call has run. Without this wait the next check could pass before the worker had done
    // anything.
    ASSERT_TRUE(WaitForLockEvents(1));
    EXPECT_FALSE(Table().IsLocked(2));

    Focus(kTestApp);
    EXPECT_EQ(Table().Lock(1, 0), 0);
    // Two, because the event of the first lock is still counted.
    ASSERT_TRUE(WaitForLockEvents(2));
    EXPECT_TRUE(Table().IsLocked(1));
    EXPECT_TRUE(fixture_.Manager().IsGroupLocked(1));
}

TEST_F(SurfaceLockTableTest, TheRestoreLocksOnlyForTheSavedWorkstationAndApplication)
{
    struct Case {
        const char* name;
        std::string bound;
        CAppInfo focused;
        bool locked;
    };
    const Case cases[] = {
        {"same workstation and application", kBound, kTestApp, true},
        {"another workstation", "RAZEV_Workstation ws2", kTestApp, false},
        {"another application", kBound, kOtherApp, false},
    };
    // Makes the saved lock that all three cases restore from: HostID "RAZEV_Workstation ws1" and
    // AppName "TestApp".
    Focus(kTestApp);
    ASSERT_EQ(OnWorker([] { return Table().Lock(2, CSurfaceLockTable::kSave); }), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // As after a restart: the settings hold the lock, the table none.
        OnWorker([] { return Table().Unlock(2, 0); });
        ASSERT_EQ(Saved(2, "AppName"), "TestApp");
        Focus(c.focused);
        {
            std::lock_guard<std::mutex> held(host_->mutex);
            // Set before the restore, which has to compare it with the saved HostID:
            // "RAZEV_Workstation ws2" against a saved "... ws1" must leave the group unlocked.
            host_->bound = c.bound;
        }
        OnWorker([] {
            Table().RestoreLocks();
            return 0;
        });
        EXPECT_EQ(Table().IsLocked(2), c.locked);
        EXPECT_FALSE(Table().IsLocked(0));
        EXPECT_FALSE(Table().IsLocked(1)) << "nothing saved for it";
    }
}

TEST_F(SurfaceLockTableTest, ARemovedNodesLocksAreLetGoAndTheirSavedLocksKept)
{
    Focus(kTestApp);
    ASSERT_EQ(OnWorker([] { return Table().Lock(2, CSurfaceLockTable::kSave); }), 0);
    Focus(kOtherApp);
    // Group 0 is not locked, so its node is the focused application's. It is fetched before the
    // removal to compare with group 2's node afterwards.
    CKyNodeQV2* other = fixture_.NodeOf(0);
    fixture_.OnWorker([&] { fixture_.Manager().RemoveNode(kTestApp); });
    EXPECT_FALSE(Table().IsLocked(2));
    EXPECT_FALSE(fixture_.Manager().IsGroupLocked(2));
    EXPECT_EQ(fixture_.NodeOf(2), other) << "the group follows the focus again";
    EXPECT_EQ(Saved(2, "AppName"), "TestApp") << "kept for the application's return";
    // Letting go by removal raises the same event as an unlock, so listeners need no separate case
    // for it.
    EXPECT_EQ(LockEvents().back(), (CNodeEvent{-1, 69, 2, 0}));
}

}  // namespace
