// The list operations of "My Surfaces" and the composition of the linked
// surface with units linked to listening sockets of this process (simulated
// units, all at 127.0.0.1, which the duplicate-address check leaves alone): the
// worker queue on a thread of its own, the main thread's queue drained by
// the test's thread (the main thread), a node manager that counts the
// compositions (event 66), the settings document of a test folder, and the
// alerts recorded.
#include "surfaceapp/app/CSurfaceUnits.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/KyText.h"
#include "platform/KyThread.h"
#include "platform/tests/KyTempFolder.h"
#include "platform/tests/KyTestSettingsHome.h"
#include "surfaceapp/app/CQV2User.h"
#include "surfaceapp/app/CSettingsDocument.h"
#include "surfaceapp/app/src/SurfaceOrderKey.h"
#include "surfaceapp/app/tests/UnitListener.h"
#include "surfaceapp/config/CDeravuSettings.h"
#include "surfaceapp/model/CQV2Surface.h"
#include "surfaceapp/model/tests/ModelTestSupport.h"
#include "surfaceapp/node/CKyNodeManager.h"
#include "surfaceapp/runtime/KyAppLock.h"
#include "surfaceapp/runtime/KyWorkerThread.h"
#include "surfaceapp/units/UnitTypes.h"
#include "surfaceapp/units/base/SurfacePersonalityRegistry.h"
#include "surfaceapp/units/mix/SurfaceInfoMU.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using Units = CSurfaceUnits::Units;

constexpr int32_t kSurfaceComposed = 66;
// Flags of a move that also stores the order: after an add with kRenumber the stored order is
// still empty, after a move with these it names the units.
constexpr int kSettingsWindow = 0x13;

struct Alert {
    std::string title;
    std::string heading;
    std::string message;
};

// Runs the list operations on two queues. The worker queue has its own thread, while the main
// queue runs only when the test calls Settle, so a test can hold an operation at its main-thread
// stage by calling RunWorker alone.
class SurfaceListTest : public ::testing::Test {
protected:
    SurfaceListTest()
    {
        // The thread that builds the fixture counts as the main thread, so Settle has to be called
        // from the test's own thread.
        SetMainThreadId();
        nodes_ = std::make_unique<CKyNodeManager>(CNodeManagerSettings{});
        events_ = nodes_->ConnectNodeEvents([this](int32_t, int32_t code, int32_t, int32_t) {
            if (code == kSurfaceComposed)
                ++composed_;
        });
        document_.Load();
        worker_.Start();
        // Slot 0 is the worker queue and slot 1 the main thread's. Both are filled before the
        // units object is made, so its operations find a queue from the start.
        KyWorkQueue::SetQueue(0, &worker_);
        KyWorkQueue::SetQueue(1, &main_);
        units_.reset();
        units_ = MakeUnits();
    }

    // The order matters. The first Settle ends what the test left under way, the second what the
    // destruction queued. The worker stops before the units go, so no command runs on a deleted
    // object, and the slots are emptied before the queues, which are members, are destroyed. The
    // event connection is dropped while its node manager still exists.
    ~SurfaceListTest() override
    {
        Settle();
        units_->DestroyAllSurfaces();
        Settle();
        worker_.Stop(false, true);
        units_.reset();
        KyWorkQueue::SetQueue(0, nullptr);
        KyWorkQueue::SetQueue(1, nullptr);
        events_ = {};
        nodes_.reset();
    }

    std::unique_ptr<CSurfaceUnits> MakeUnits()
    {
        return std::make_unique<CSurfaceUnits>([this](const std::string& title, const std::string& heading,
                                                      const std::string& message, const std::string&) {
            // The lock lets an alert be raised on the worker's thread while the test reads the
            // list.
            std::lock_guard<std::mutex> held(mutex_);
            alerts_.push_back({title, heading, message});
        });
    }

    // A unit of that model at a listening socket (or at a port nobody
    // listens on), known to "All Surfaces".
    std::shared_ptr<SurfaceInfo> Unit(const std::string& model, const std::string& place, int mac,
                                      bool listening = true)
    {
        // The listener is made in either case because it supplies the port number; closing it
        // afterwards is what makes linking to that port fail.
        listeners_.push_back(std::make_unique<UnitListener>());
        if (!listening)
            listeners_.back()->Close();
        KySocketAddress address(127, 0, 0, 1);
        address.SetPort(listeners_.back()->Port(), false);
        char id[32];
        // The number becomes the last byte in hexadecimal: 1 gives "MAC:00-1A-2B-3C-4D-01" and 17
        // gives "MAC:00-1A-2B-3C-4D-11". Two units alive in one test need different numbers, or
        // they share an identifier.
        snprintf(id, sizeof id, "MAC:00-1A-2B-3C-4D-%02X", mac);
        // Model and place form the name the tests compare, such as "ZI Ziv Sim (A)". A null result
        // is not added to the list and is handed back to the caller.
        std::shared_ptr<SurfaceInfo> unit = SurfaceUnits::Create(model + " (" + place + ")", id, address);
        if (unit)
            units_->AllSurfaces().Add(unit);
        return unit;
    }

    // Runs both queues until no list operation is under way and nothing is
    // pending; false after 10 s.
    bool Settle()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Asks for three idle passes in a row, since a single idle look can fall between the end
        // of one step and the posting of the next. Any busy pass starts the count again.
        int quiet = 0;
        while (quiet < 3) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            // Runs the main queue's commands on the calling thread, then gives the worker its
            // turn, so work that hops between the two queues advances with each pass.
            main_.ProcessCommands();
            RunWorker();
            const bool idle = units_->Clutch().Count() == 0 && main_.PendingCount() == 0 &&
                              worker_.PendingCount() == 0 && !units_->Connecting();
            quiet = idle ? quiet + 1 : 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // Runs what the worker has now, leaving the main thread's queue.
    void RunWorker()
    {
        // Posts an empty command and waits for its sequence number. Commands run in the order they
        // were posted, so those already waiting are done by then; what they post to the worker in
        // turn may need another call.
        int32_t seq = -1;
        KyWorkQueue::CommandPtr nothing = std::make_shared<KyAutoWorkerCommand>([] {});
        worker_.PostCommand(nothing, &seq, false);
        worker_.WaitForCommand(seq);
    }

    std::vector<std::string> Mine()
    {
        Units mine;
        // Copies the list under its lock and reads the names from the copy, so the lock is not
        // held while the strings are built.
        units_->MySurfaces().CopyUnderLock(mine);
        std::vector<std::string> places;
        for (const auto& unit : mine)
            places.push_back(unit->GetName());
        return places;
    }

    std::vector<int32_t> Offsets()
    {
        Units mine;
        units_->MySurfaces().CopyUnderLock(mine);
        std::vector<int32_t> offsets;
        // A unit without a connection shows as -1, which no expected list contains, so a lost link
        // fails the comparison instead of crashing it.
        for (const auto& unit : mine)
            offsets.push_back(unit->GetConnection() ? unit->GetConnection()->GetStripOffset() : -1);
        return offsets;
    }

    std::vector<Alert> Alerts()
    {
        std::lock_guard<std::mutex> held(mutex_);
        return alerts_;
    }

    // The identifiers the stored order names, in order.
    static std::vector<std::string> StoredOrder()
    {
        CConfigEntries entries;
        // The settings are shared with the worker, so they are read under the application lock.
        KyScopedLock held(KyGlobalAppLock());
        CDeravuSettings::Current()->FindEntry(u"ORDR", entries);
        std::vector<std::string> ids;
        for (const CConfigEntry& entry : entries)
            ids.push_back(SurfaceIdOfOrderKey(entry.first).value_or("?"));
        return ids;
    }

    KyTestSettingsHome home_;
    CSettingsDocument document_;
    std::unique_ptr<CKyNodeManager> nodes_;
    CNodeEventConnection events_;
    // Atomic because a composition may be reported on a thread other than the one that reads the
    // count.
    std::atomic<int> composed_{0};
    KyWorkerThread worker_{"QV Worker Thread"};
    KyWorkQueue main_{"main thr work queue", nullptr, -1};
    // One for each call of Unit, in call order: listeners_[1] belongs to the second unit, and
    // back() gives the port of the latest one.
    std::vector<std::unique_ptr<UnitListener>> listeners_;
    std::mutex mutex_;
    std::vector<Alert> alerts_;
    // Declared last, so it would be destroyed first, while the queues, listeners and alert list it
    // uses still exist.
    std::unique_ptr<CSurfaceUnits> units_;
};

// One case of the unit limits: the units there before, the one request,
// what is in use afterwards and the alert.
struct LimitCase {
    const char* name;
    std::vector<const char*> before;
    std::vector<const char*> request;
    std::vector<const char*> after;
    // Empty when no alert is expected; otherwise both the title and the heading of the one new
    // alert.
    const char* title;
    // What the message must end with; the text before it is not checked.
    const char* ending;
};

// The limits at work are one control unit and four mix units. In the first case the request is
// split: one unit fits and is added, the other is refused and causes the alert.
const LimitCase kLimitCases[] = {
    {"two control units in one request: the first is added",
     {},
     {"QV Control Sim", "QV Control Sim"},
     {"QV Control Sim"},
     "Control Unit Limit Exceeded",
     "\"My Surfaces\" list is 1."},
    {"a fifth mix unit is refused",
     {"ZI Ziv Sim", "ZI Ziv Sim", "ZI Ziv Sim", "ZI Ziv Sim"},
     {"ZI Ziv Sim"},
     {"ZI Ziv Sim", "ZI Ziv Sim", "ZI Ziv Sim", "ZI Ziv Sim"},
     "Mix Unit Limit Exceeded",
     "\"My Surfaces\" list is 4."},
    {"a colour unit beside a control unit and a mix unit is added",
     {"QV Control Sim", "ZI Ziv Sim"},
     {"RI Duzez Sim"},
     {"QV Control Sim", "ZI Ziv Sim", "RI Duzez Sim"},
     "",
     ""},
};

// The cases share one units object, so each starts from the list the previous one emptied and
// measures compositions and alerts as differences.
TEST_F(SurfaceListTest, UnitLimitsAddUpToTheLimitComposeOnceAndNameIt)
{
    for (const LimitCase& c : kLimitCases) {
        SCOPED_TRACE(c.name);
        // Gives each case its own block of 16 hardware addresses: the first starts at 1, the
        // second at 17, the third at 33. A case uses at most five, so the blocks do not meet.
        int mac = 16 * int(&c - kLimitCases);
        // A unit of the model with the next hardware address.
        auto next = [&](const char* model) {
            ++mac;
            return Unit(model, std::to_string(mac), mac);
        };
        Units before;
        for (const char* model : c.before)
            before.push_back(next(model));
        // The first case has no units to begin with, and an empty add is not started.
        if (!before.empty())
            units_->AddSurfaces(before, CSurfaceUnits::kRenumber);
        ASSERT_TRUE(Settle());
        // Both counts are taken after the starting units have settled, so the differences below
        // belong to the request alone.
        const int composedBefore = composed_.load();
        const size_t alertsBefore = Alerts().size();
        Units request;
        for (const char* model : c.request)
            request.push_back(next(model));
        units_->AddSurfaces(request, CSurfaceUnits::kRenumber);
        ASSERT_TRUE(Settle());

        std::vector<std::string> models;
        // Cuts the place off the name: "ZI Ziv Sim (17)" becomes "ZI Ziv Sim", which is what the
        // table lists.
        for (const std::string& name : Mine())
            models.push_back(name.substr(0, name.find(" (")));
        EXPECT_THAT(models, ElementsAreArray(std::vector<std::string>(c.after.begin(), c.after.end())));
        // Expected in each case, also in the second, where the only requested unit is refused and
        // the list stays as it was.
        EXPECT_EQ(composed_.load() - composedBefore, 1);
        const std::vector<Alert> alerts = Alerts();
        if (c.title[0] == '\0') {
            EXPECT_EQ(alerts.size(), alertsBefore);
        } else {
            ASSERT_EQ(alerts.size(), alertsBefore + 1);
            EXPECT_EQ(alerts.back().title, c.title);
            EXPECT_EQ(alerts.back().heading, c.title);
            EXPECT_TRUE(alerts.back().message.ends_with(c.ending)) << alerts.back().message;
        }
        // Empties the list for the next case.
        Units mine;
        units_->MySurfaces().CopyUnderLock(mine);
        int32_t seq = -1;
        // The list has to be empty before the next case, because units left in use would count
        // towards its limits.
        units_->RemoveSurfaces(mine, CSurfaceUnits::kRenumber, seq);
        ASSERT_TRUE(Settle());
        ASSERT_TRUE(Mine().empty());
    }
}

TEST_F(SurfaceListTest, OperationsArrivingDuringARemovalAreQueuedAndRunOneAfterAnother)
{
    const auto a = Unit("ZI Ziv Sim", "A", 1);
    const auto b = Unit("ZI Ziv Sim", "B", 2);
    const auto c = Unit("ZI Ziv Sim", "C", 3);
    const auto d = Unit("ZI Ziv Sim", "D", 4);
    const auto e = Unit("ZI Ziv Sim", "E", 5);
    units_->AddSurfaces({a, b, c}, CSurfaceUnits::kRenumber);
    ASSERT_TRUE(Settle());
    const int composedBefore = composed_.load();

    // The removal composes up to the main thread's stage, which waits.
    int32_t seq = -1;
    units_->RemoveSurfaces({b}, CSurfaceUnits::kRenumber, seq);
    EXPECT_GE(seq, 0);
    // The second pass runs what the commands of the first posted to the worker. The main queue is
    // not run, so the removal stops halfway with its main-thread work still pending.
    RunWorker();
    RunWorker();
    // The composition's stage and the removed unit's teardown.
    ASSERT_EQ(main_.PendingCount(), 2u);
    // A count above zero means an operation is under way, which is why the three calls below are
    // queued instead of started.
    EXPECT_GT(units_->Clutch().Count(), 0u);
    // A move, then two adds with equal flags: the second joins the first
    // at the tail of the queue.
    units_->ReorderSurfaces(true, {c}, CSurfaceUnits::kRenumber);
    units_->AddSurfaces({d}, CSurfaceUnits::kRenumber);
    units_->AddSurfaces({e}, CSurfaceUnits::kRenumber);
    RunWorker();
    // B has already left the list, but C has not moved and D and E are absent: the worker alone
    // cannot start the queued operations.
    EXPECT_EQ(Mine(), (std::vector<std::string>{"ZI Ziv Sim (A)", "ZI Ziv Sim (C)"}));

    ASSERT_TRUE(Settle());
    // The removal, the move and the one combined add.
    EXPECT_EQ(composed_.load() - composedBefore, 3);
    EXPECT_EQ(Mine(),
              (std::vector<std::string>{"ZI Ziv Sim (C)", "ZI Ziv Sim (A)", "ZI Ziv Sim (D)", "ZI Ziv Sim (E)"}));
    // Each mix unit takes eight strips, so the four units start at 0, 8, 16 and 24.
    EXPECT_THAT(Offsets(), ElementsAre(0, 8, 16, 24));
    // The finished teardown clears the mark the removal set, so B no longer counts as being
    // removed.
    EXPECT_EQ(b->GetPendingRemovalId(), SurfaceInfo::kNoPendingRemoval);
}

TEST_F(SurfaceListTest, UnitsClaimedByAnotherHostAreNeverAdded)
{
    const auto claimed = Unit("ZI Ziv Sim", "Claimed", 1);
    // The claim is made before either way into the list is tried: the explicit add first, then the
    // update that takes units by itself.
    claimed->SetClaimed(true, "another-host");
    units_->AddSurfaces({claimed}, CSurfaceUnits::kRenumber);
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(Mine().empty());
    units_->QueueAllSurfaceListUpdate(true);
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(Mine().empty());
    // An unclaimed one beside it is grabbed.
    Unit("ZI Ziv Sim", "Free", 2);
    units_->QueueAllSurfaceListUpdate(true);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Mine(), std::vector<std::string>{"ZI Ziv Sim (Free)"});
}

TEST_F(SurfaceListTest, AutomaticGrabTakesEveryUnitOrOnlyThoseOfTheStoredOrder)
{
    struct Case {
        bool autoGrab;
        std::vector<std::string> grabbed;
    };
    for (const Case& c :
         {Case{false, {"ZI Ziv Sim (Listed)"}}, Case{true, {"ZI Ziv Sim (Listed)", "ZI Ziv Sim (Other)"}}}) {
        SCOPED_TRACE(c.autoGrab);
        // The old object goes before the new one is built; assigning alone would build the second
        // while the first still exists. The fresh one also starts with an empty "All Surfaces", so
        // units of the previous case cannot be taken.
        units_.reset();
        units_ = MakeUnits();
        const auto listed = Unit("ZI Ziv Sim", "Listed", 1);
        Unit("ZI Ziv Sim", "Other", 2);
        {
            // Held for the two writes only. The block ends before Settle, so the worker can take
            // the application lock when it reads the settings.
            KyScopedLock held(KyGlobalAppLock());
            // The key of the entry identifies the unit. Only the first unit is listed, so the
            // second can be taken by the automatic grab alone.
            CDeravuSettings::Current()->ReplaceEntries(u"ORDR", {{SurfaceOrderKey(listed->GetMACAddress()), u"x"}});
            CDeravuSettings::Current()->SetBool(CDeravuSettings::kAutoGrabSurfaces, c.autoGrab);
        }
        units_->QueueAllSurfaceListUpdate(true);
        ASSERT_TRUE(Settle());
        EXPECT_EQ(Mine(), c.grabbed);
        units_->DestroyAllSurfaces();
        ASSERT_TRUE(Settle());
    }
}

TEST_F(SurfaceListTest, StripOffsetsFollowTheListAndSkipAUnitThatFailedToLink)
{
    struct Case {
        bool secondListens;
        std::vector<std::string> mine;
        std::vector<int32_t> offsets;
    };
    // A mix unit takes eight strips and a control unit four. With all linked, B starts at 8 and C
    // at 8 + 4 = 12; when B fails to link it takes no strips, and C starts at 8.
    const Case cases[] = {
        {true, {"ZI Ziv Sim (A)", "QV Control Sim (B)", "ZI Ziv Sim (C)"}, {0, 8, 12}},
        {false, {"ZI Ziv Sim (A)", "ZI Ziv Sim (C)"}, {0, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.secondListens);
        units_.reset();
        units_ = MakeUnits();
        // The calls inside the braces run from left to right, so the listeners are stored in the
        // order A, B, C.
        const Units request{Unit("ZI Ziv Sim", "A", 1), Unit("QV Control Sim", "B", 2, c.secondListens),
                            Unit("ZI Ziv Sim", "C", 3)};
        units_->AddSurfaces(request, CSurfaceUnits::kRenumber);
        ASSERT_TRUE(Settle());
        EXPECT_EQ(Mine(), c.mine);
        EXPECT_EQ(Offsets(), c.offsets);
        // The failed link is also reported as a network problem, which a fresh units object does
        // not carry over from the case before.
        EXPECT_EQ(units_->NetworkProblem(), !c.secondListens);
        units_->DestroyAllSurfaces();
        ASSERT_TRUE(Settle());
    }
}

TEST_F(SurfaceListTest, AMoveFromTheSettingsWindowStoresTheOrderWhichTheNextRunRestores)
{
    const Units request{Unit("ZI Ziv Sim", "A", 1), Unit("QV Control Sim", "B", 2), Unit("ZI Ziv Sim", "C", 3)};
    units_->AddSurfaces(request, CSurfaceUnits::kRenumber);
    ASSERT_TRUE(Settle());
    // An add with kRenumber numbers the units but stores no order.
    EXPECT_TRUE(StoredOrder().empty());
    // Moves C one place forward, from A, B, C to A, C, B. The control unit now follows two mix
    // units, so it starts at 16.
    units_->ReorderSurfaces(true, {request[2]}, kSettingsWindow);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Mine(), (std::vector<std::string>{"ZI Ziv Sim (A)", "ZI Ziv Sim (C)", "QV Control Sim (B)"}));
    EXPECT_THAT(Offsets(), ElementsAre(0, 8, 16));
    EXPECT_THAT(StoredOrder(), ElementsAre("MAC:00-1A-2B-3C-4D-01", "MAC:00-1A-2B-3C-4D-03", "MAC:00-1A-2B-3C-4D-02"));

    // The next run reads the file again and gets the units in another order.
    units_->DestroyAllSurfaces();
    ASSERT_TRUE(Settle());
    units_.reset();
    units_ = MakeUnits();
    {
        KyScopedLock held(KyGlobalAppLock());
        // Empties the order in memory, so the three entries found after Load can only have come
        // from the file the move wrote.
        CDeravuSettings::Current()->ReplaceEntries(u"ORDR", {});
    }
    ASSERT_EQ(document_.Load(), 0);
    ASSERT_EQ(StoredOrder().size(), 3u);
    // New objects at new ports, but with the same hardware addresses; the stored order finds them
    // by those. They are requested as B, C, A and must still end up as A, C, B.
    const Units again{Unit("QV Control Sim", "B", 2), Unit("ZI Ziv Sim", "C", 3), Unit("ZI Ziv Sim", "A", 1)};
    units_->AddSurfaces(again, CSurfaceUnits::kRenumber);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Mine(), (std::vector<std::string>{"ZI Ziv Sim (A)", "ZI Ziv Sim (C)", "QV Control Sim (B)"}));
    EXPECT_THAT(Offsets(), ElementsAre(0, 8, 16));
}

TEST_F(SurfaceListTest, AnEndedLinkRemovesItsUnitOnceAndTheOthersAreRenumbered)
{
    const Units request{Unit("ZI Ziv Sim", "A", 1), Unit("ZI Ziv Sim", "B", 2), Unit("ZI Ziv Sim", "C", 3)};
    units_->AddSurfaces(request, CSurfaceUnits::kRenumber);
    ASSERT_TRUE(Settle());
    ASSERT_EQ(Mine().size(), 3u);
    const int composedBefore = composed_.load();
    // Ends the link of the second unit from its far side, without any list operation by the test.
    listeners_[1]->Close();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The end of a link is noticed at some later moment, so the queues can be idle before the
    // removal is even posted. Settling once could return too early; the loop repeats until the
    // list shrinks or 10 s have passed.
    while (Mine().size() == 3 && std::chrono::steady_clock::now() < deadline)
        Settle();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Mine(), (std::vector<std::string>{"ZI Ziv Sim (A)", "ZI Ziv Sim (C)"}));
    EXPECT_EQ(composed_.load() - composedBefore, 1);
    EXPECT_EQ(request[0]->GetPosition(), 0);
    // C moves up from position 2 to 1, and its strips from 16 to 8, as B no longer stands before
    // it.
    EXPECT_EQ(request[2]->GetPosition(), 1);
    EXPECT_THAT(Offsets(), ElementsAre(0, 8));
}

TEST_F(SurfaceListTest, AUnitWhoseLinkEndedIsTakenAgainOnceDiscoverySawItReleased)
{
    // When the unit's announcement claimed it and released it again,
    // relative to the end of its link.
    enum class Claim { ReleasedBeforeTheEnd, ReleasedAfterTheEnd, Never };
    for (const Claim claim : {Claim::ReleasedBeforeTheEnd, Claim::ReleasedAfterTheEnd, Claim::Never}) {
        SCOPED_TRACE(int(claim));
        units_.reset();
        units_ = MakeUnits();
        // Emptied so that listeners_[0] is the listener of this pass's unit, after the units
        // object that used the old ones is gone.
        listeners_.clear();
        const auto unit = Unit("ZI Ziv Sim", "A", 1);
        units_->QueueAllSurfaceListUpdate(true);
        ASSERT_TRUE(Settle());
        ASSERT_EQ(Mine(), std::vector<std::string>{"ZI Ziv Sim (A)"});
        if (claim != Claim::Never) {
            // The unit's own announcement names the host that uses it. The call returns false
            // here, while the release further down returns true.
            EXPECT_FALSE(unit->SetClaimed(true, "this-host"));
        }
        // The sniffer's part: a release is an update that may take a unit.
        const auto release = [&] {
            EXPECT_TRUE(unit->SetClaimed(false));
            units_->QueueAllSurfaceListUpdate(true);
        };
        if (claim == Claim::ReleasedBeforeTheEnd)
            release();
        ASSERT_TRUE(Settle());
        // Counted after the early release has settled, so whatever that update did while the unit
        // was in use is left out of the difference.
        const int composedBefore = composed_.load();
        // The link is cut but the listener goes on listening, so the unit can be linked again. The
        // returned 1 confirms that exactly one link was there to end.
        ASSERT_EQ(listeners_[0]->ResetLinks(), 1);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Two when the release came first: one composition takes the unit out and one puts it
        // back. Otherwise only the removal composes.
        const int expected = claim == Claim::ReleasedBeforeTheEnd ? 2 : 1;
        while (composed_.load() - composedBefore < expected && std::chrono::steady_clock::now() < deadline)
            Settle();
        ASSERT_TRUE(Settle());
        // Taken out of use once; again in use only when released while in use.
        EXPECT_EQ(composed_.load() - composedBefore, expected);
        EXPECT_EQ(Mine().size(), claim == Claim::ReleasedBeforeTheEnd ? 1u : 0u);
        if (claim == Claim::ReleasedAfterTheEnd) {
            // The release arriving after the end is what brings the unit back; until then the list
            // stays empty.
            release();
            ASSERT_TRUE(Settle());
            EXPECT_EQ(Mine(), std::vector<std::string>{"ZI Ziv Sim (A)"});
        }
        // A unit whose release was never seen stays out of use, although it still listens.
        EXPECT_EQ(unit->IsConnected(), claim != Claim::Never);
        EXPECT_TRUE(Alerts().empty());
        units_->DestroyAllSurfaces();
        ASSERT_TRUE(Settle());
    }
}

TEST_F(SurfaceListTest, UnitsSharingAnAddressAreNamedInTheNetworkAlertUnlessBothAreSimulated)
{
    struct Case {
        const char* model;
        bool alert;
    };
    for (const Case& c : {Case{"ZI Ziv", true}, Case{"ZI Ziv Sim", false}}) {
        SCOPED_TRACE(c.model);
        units_.reset();
        units_ = MakeUnits();
        const auto first = Unit(c.model, "Desk B", 1);
        KySocketAddress address(127, 0, 0, 1);
        address.SetPort(listeners_.back()->Port(), false);
        // Made directly instead of through Unit, which would give it a listener and a port of its
        // own. Here it must have the first unit's address and port.
        const auto second = SurfaceUnits::Create(std::string(c.model) + " (Desk C)", "MAC:00-1A-2B-3C-4D-02", address);
        units_->AllSurfaces().Add(second);
        const size_t alertsBefore = Alerts().size();
        // Only the first unit is requested. The second merely has to be known to "All Surfaces"
        // for the shared address to be found.
        units_->AddSurfaces({first}, CSurfaceUnits::kRenumber);
        ASSERT_TRUE(Settle());
        EXPECT_EQ(units_->NetworkProblem(), c.alert);
        if (c.alert) {
            EXPECT_TRUE(Mine().empty());
            ASSERT_EQ(Alerts().size(), alertsBefore + 1);
            const Alert alert = Alerts().back();
            EXPECT_EQ(alert.title, "Network Alert");
            EXPECT_EQ(alert.heading, "Duplicate surface unit addresses detected");
            // The message lists the places without the model names, one to a line, the later added
            // unit first.
            EXPECT_THAT(alert.message, HasSubstr("\n   Desk C\n   Desk B\n"));
        } else {
            // For simulated units the shared address is accepted, and the one requested unit comes
            // into use.
            EXPECT_EQ(Mine().size(), 1u);
            EXPECT_EQ(Alerts().size(), alertsBefore);
        }
        units_->DestroyAllSurfaces();
        ASSERT_TRUE(Settle());
    }
}

// A queued add refused for a shared address composes nothing: the next
// queued operation runs all the same.
TEST_F(SurfaceListTest, AnAddRefusedForASharedAddressStillStartsTheNextQueuedOperation)
{
    const auto a = Unit("ZI Ziv Sim", "A", 1);
    const auto b = Unit("ZI Ziv Sim", "B", 2);
    units_->AddSurfaces({a, b}, CSurfaceUnits::kRenumber);
    ASSERT_TRUE(Settle());
    const auto shared = Unit("ZI Ziv", "Desk X", 3);
    KySocketAddress address(127, 0, 0, 1);
    address.SetPort(listeners_.back()->Port(), false);
    // Gives the unit that is about to be added a partner at the same address and port. Neither is
    // simulated, so the add will be refused.
    units_->AllSurfaces().Add(SurfaceUnits::Create("ZI Ziv (Desk Y)", "MAC:00-1A-2B-3C-4D-04", address));
    const int composedBefore = composed_.load();

    int32_t seq = -1;
    units_->RemoveSurfaces({a}, CSurfaceUnits::kRenumber, seq);
    // Two worker passes without the main queue hold the removal halfway, so the add and the
    // reorder below wait in the queue behind it.
    RunWorker();
    RunWorker();
    units_->AddSurfaces({shared}, CSurfaceUnits::kRenumber);
    units_->ReorderAllSurfaces({b}, CSurfaceUnits::kRenumber);
    ASSERT_TRUE(Settle());
    // The removal and the reorder.
    EXPECT_EQ(composed_.load() - composedBefore, 2);
    EXPECT_EQ(Mine(), std::vector<std::string>{"ZI Ziv Sim (B)"});
    ASSERT_FALSE(Alerts().empty());
    EXPECT_EQ(Alerts().back().title, "Network Alert");
}

// A personality that counts its handler-table builds and the units of its
// type in use each time.
class CountingPersonality : public SurfacePersonality {
public:
    CountingPersonality(int32_t type, const QV2SurfaceList& mine) : SurfacePersonality(type, 0), mine_(mine) {}
    void BuildHandlerTable() override
    {
        std::vector<QV2SurfaceList::UnitPtr> units;
        // Stores how many units of the type are in use at this build. The number of entries tells
        // how often the table was built; the filled list itself is not needed.
        units_.push_back(mine_.GetSurfacesOfType(GetUnitType(), units));
    }
    std::vector<int> units_;

private:
    // A reference to the live list, so the units object has to outlive the personality. The test
    // deletes the registry before the fixture drops the units.
    const QV2SurfaceList& mine_;
};

// Every composition brings the personalities in line with the units in
// use: one per type, made on the type's first unit, its handler table
// built again by each composition.
TEST_F(SurfaceListTest, ACompositionMakesThePersonalitiesOfTheTypesInUseAndRebuildsTheirTables)
{
    // The creators and the registry go with the test, also when it stops early.
    struct Registered {
        Registered() { SurfacePersonalityRegistry::Instance(); }
        ~Registered()
        {
            // The creators hold references into the test, so they are removed along with the
            // registry and cannot be called by a later test.
            for (int32_t type : {1, 2})
                SurfacePersonalityRegistry::SetCreator(type, nullptr);
            SurfacePersonalityRegistry::Delete();
        }
    } registered;
    int made = 0;
    // Type 1 is the control unit and type 2 the mix unit; the counter shows how often a
    // personality is really made.
    for (int32_t type : {1, 2})
        SurfacePersonalityRegistry::SetCreator(type, [this, type, &made] {
            ++made;
            return std::make_shared<CountingPersonality>(type, units_->MySurfaces());
        });
    const auto a = Unit("ZI Ziv Sim", "A", 1);
    units_->AddSurfaces({a}, CSurfaceUnits::kRenumber);
    ASSERT_TRUE(Settle());
    auto& registry = SurfacePersonalityRegistry::Instance();
    // Two creators are set, but only the one for the mix unit has run, because a personality is
    // made when its type first comes into use.
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(registry.GetPersonality(1)->IsNullPersonality()) << "no control unit in use yet";

    units_->AddSurfaces({Unit("QV Control Sim", "B", 2), Unit("ZI Ziv Sim", "C", 3)}, CSurfaceUnits::kRenumber);
    ASSERT_TRUE(Settle());
    // The second mix unit reuses the personality of the first; only the control unit's is new.
    EXPECT_EQ(made, 2);
    const auto mix = std::dynamic_pointer_cast<CountingPersonality>(registry.GetPersonality(2));
    const auto control = std::dynamic_pointer_cast<CountingPersonality>(registry.GetPersonality(1));
    ASSERT_NE(mix, nullptr);
    ASSERT_NE(control, nullptr);
    // The mix table was built by both compositions, with one unit and then two. The control unit's
    // was built once, by the second.
    EXPECT_THAT(mix->units_, ElementsAre(1, 2));
    EXPECT_THAT(control->units_, ElementsAre(1));
    EXPECT_TRUE(mix->IsInitialised());
}

// The root and the registry of a test, which go with it after the units'
// controls (takeDown removes them).
struct ControlTree {
    // The members exist before the body runs, so the root can be made current here. In the
    // initialiser, the name inside the move means the parameter, not the member.
    explicit ControlTree(std::function<void()> takeDown) : takeDown(std::move(takeDown))
    {
        CQV2Surface::SetCurrent(&root);
        SurfacePersonalityRegistry::Instance();
    }
    ~ControlTree()
    {
        // Runs first, while the root is still current and the registry exists, because the units'
        // controls hang in that tree. Only then do the registry and the pointer to the root go.
        takeDown();
        SurfacePersonalityRegistry::Delete();
        CQV2Surface::SetCurrent(nullptr);
    }
    std::function<void()> takeDown;
    CQV2Surface root;
};

// Each composition starts the control tree again from its root: the fader
// section holds the strips of the mix units in use and no strip that an
// earlier composition built, so a strip index names the unit's strip.
TEST_F(SurfaceListTest, ARecompositionLeavesTheFaderSectionWithTheStripsOfTheUnitsInUseOnly)
{
    // Settles before destroying, so that no composition is still building in the tree when its
    // units are taken away.
    ControlTree tree([this] {
        Settle();
        units_->DestroyAllSurfaces();
    });
    // Counts under the application lock, since the worker may change the tree.
    const auto strips = [&] {
        KyScopedLock held(KyGlobalAppLock());
        return tree.root.GetFaderSection()->GetChildCount();
    };
    const auto a = Unit("ZI Ziv Sim", "A", 1);
    units_->AddSurfaces({a}, CSurfaceUnits::kRenumber);
    ASSERT_TRUE(Settle());
    const int one = strips();
    ASSERT_GT(one, 0);

    // Reordering the only unit leaves the list as it is but still composes, which makes the repeat
    // visible: strips kept from the first run would raise the count.
    units_->ReorderAllSurfaces({a}, CSurfaceUnits::kRenumber);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(composed_.load(), 2);
    EXPECT_EQ(strips(), one) << "the strips of the first composition stayed";
    const auto* mix = dynamic_cast<SurfaceInfoMU*>(a.get());
    ASSERT_NE(mix, nullptr);
    // Declared after the tree, so it is released before the tree's destructor settles the queues
    // and takes the units down.
    KyScopedLock held(KyGlobalAppLock());
    for (int strip = 0; strip < one; ++strip) {
        CQVSurfaceControlFaderStrip* shown = tree.root.GetFaderSection()->GetStrip(strip);
        ASSERT_NE(shown, nullptr) << strip;
        // Matching counts are not enough: each index has to lead to the fader of the unit's own
        // strip, not to one an earlier composition left behind.
        EXPECT_EQ(shown->GetFader(), mix->GetStripFader(strip)) << strip;
    }
}

// A composition's middle stage tells the command-set manager's listeners to
// drop what they keep of the units, and its last stage puts the current
// command set, once, on every section of the units in use.
TEST_F(SurfaceListTest, ACompositionPutsTheCurrentCommandSetOnEverySectionOfTheUnitsOnce)
{
    KyTempFolder folders("composition-appsets-");
    int quiet = 0;
    CQV2User::Environment environment;
    // Counts the calls that switch announcing off; the test takes one such call as one application
    // of the set.
    environment.setAnnouncing = [&quiet](bool on) { quiet += on ? 0 : 1; };
    CQV2UserList::SetCurrent(std::make_unique<CQV2User>(
        CQV2User::Folders{(folders.Path() / "user").string(), {}, (folders.Path() / "factory").string()},
        std::move(environment)));
    // Declared before the tree, so it is destroyed after it: the units are taken down while the
    // command-set manager still exists.
    struct Cleared {
        ~Cleared() { CQV2UserList::Clear(); }
    } cleared;
    CQV2User& user = *CQV2UserList::Current();
    int dropped = 0;
    user.AddUnitStateListener([&dropped] { ++dropped; });
    CAppInfo editor;
    editor.application = u"Editor";
    // The set is made current before any unit is in use, so the sections can get it only through
    // the composition.
    user.LoadAndApplyAppSet(editor, CQV2User::kAllSurfaces, 0);
    const auto set = user.GetCurrentAppSet();
    ASSERT_NE(set, nullptr);
    ControlTree tree([this] {
        Settle();
        units_->DestroyAllSurfaces();
    });
    // Starts the count again, as applying the set above may have switched announcing off already.
    quiet = 0;

    units_->AddSurfaces({Unit("QV Control Sim", "A", 1), Unit("ZI Ziv Sim", "B", 2)}, CSurfaceUnits::kRenumber);
    ASSERT_TRUE(Settle());

    EXPECT_EQ(dropped, 1);
    EXPECT_EQ(quiet, 1) << "one re-apply";
    KyScopedLock held(KyGlobalAppLock());
    std::vector<std::string> typed;
    for (int32_t i = 0; i < tree.root.GetSectionCount(); ++i) {
        const auto section = tree.root.GetSection(i);
        ASSERT_NE(section, nullptr) << i;
        // Sections whose type lies outside the range of a command set have no counterpart in the
        // set, so there is nothing to compare.
        if (section->GetSectionType() < 0 || section->GetSectionType() >= CQVAppSet::kSectionCount)
            continue;
        typed.push_back(section->GetName());
        EXPECT_EQ(section->GetAppSetSection(), set->GetSection(section->GetSectionType())) << section->GetName();
    }
    // Guards against a loop that compared nothing: the control unit's key sections must be among
    // those checked.
    EXPECT_THAT(typed, ::testing::IsSupersetOf({"Phy Soft Key", "LCD Soft Key", "TU Wheel"}))
        << "the control unit's key sections are among them";
}

// A unit's information reply: "My Surfaces" takes the unit's footswitch
// polarity, node event 77 names the unit's place and that polarity, and the
// bank sections select their current banks again, so that keys that lost
// their commands hold those of the current bank again.
TEST_F(SurfaceListTest, AnInformationReplyTakesTheFootswitchAndShowsTheCurrentBanksAgain)
{
    constexpr int32_t kFootswitchReported = 77;
    constexpr int32_t kPhysicalSoftKeys = 1;
    constexpr uint8_t kNormallyClosed = 1;
    CQV2Surface root;
    CQV2Surface::SetCurrent(&root);
    auto keys = std::make_shared<CQV2SurfaceSectionSoftKey>("SoftKeys", &root, kPhysicalSoftKeys, 2);
    root.AddSection(keys, 0);
    // Two banks: bank 0 is empty and bank 1 binds the first key, so the key gets its command only
    // when bank 1 is selected.
    const auto appSet = ModelTest::MakeAppSet(
        kPhysicalSoftKeys,
        {{}, {ModelTest::MakeEntry(u"SoftKey1", keys->GetKey(0), std::make_shared<CommandTest::CountingCommand>())}});
    keys->SetAppSetSection(appSet, 0);
    keys->SelectBank(1, 0);
    const std::shared_ptr<CQVCommandSet> bound = appSet->GetBank(1)->GetEntry(0, 0)->GetCommandSet(0);
    ASSERT_EQ(keys->GetKey(0)->GetCommandSet(0, 0), bound);
    // Takes the commands off the key but leaves bank 1 selected, which is the state the reply has
    // to repair.
    keys->GetKey(0)->ResetCommandSets();
    ASSERT_NE(keys->GetKey(0)->GetCommandSet(0, 0), bound);

    std::mutex heardMutex;
    std::vector<std::array<int32_t, 4>> heard;
    // Declared after the list it fills, so the connection ends before that list is destroyed.
    const CNodeEventConnection listening =
        nodes_->ConnectNodeEvents([&](int32_t group, int32_t code, int32_t a, int32_t b) {
            std::lock_guard<std::mutex> held(heardMutex);
            if (code == kFootswitchReported)
                heard.push_back({group, code, a, b});
        });
    const auto unit = Unit("ZI Ziv Sim", "A", 1);
    ASSERT_NE(unit, nullptr);
    // The unit is not added to the list, so nothing numbers it; the position is set by hand and
    // must come back in the event.
    unit->SetPosition(3);
    // Builds the record by byte position: its size at 7, the unit type at 9, the six address bytes
    // from 16, and the polarity at 67. The address is the one Unit made for number 1.
    std::array<uint8_t, UnitInfoRecord::kSize> reply{};
    reply[0] = 11;
    reply[7] = UnitInfoRecord::kSize;
    reply[9] = uint8_t(unit->GetType());
    const std::array<uint8_t, 6> mac{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x01};
    std::copy(mac.begin(), mac.end(), reply.begin() + 16);
    reply[67] = kNormallyClosed;
    ASSERT_TRUE(unit->ProcessInfoReply(UnitInfoRecord(reply.data(), UnitInfoRecord::kSize)));
    // Reading the reply changes the unit alone; the list keeps -1 until the units object handles
    // the reply.
    EXPECT_EQ(units_->MySurfaces().GetFootswitchPolarity(), -1) << "none before a unit reports one";

    int32_t seq = -1;
    KyWorkQueue::CommandPtr answered =
        std::make_shared<KyAutoWorkerCommand>([&] { units_->ProcessInfoReplyFromSurface(unit); });
    // Handles the reply on the worker's thread. The command holds references to locals, so the
    // test waits for it before going on, then settles what it posted.
    worker_.PostCommand(answered, &seq, false);
    worker_.WaitForCommand(seq);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(units_->MySurfaces().GetFootswitchPolarity(), kNormallyClosed);
    {
        std::lock_guard<std::mutex> held(heardMutex);
        // Exactly one event: group -1, the code, the position 3 set above and the polarity 1.
        EXPECT_EQ(heard, (std::vector<std::array<int32_t, 4>>{{-1, kFootswitchReported, 3, kNormallyClosed}}));
    }
    EXPECT_EQ(keys->GetKey(0)->GetCommandSet(0, 0), bound) << "the current bank was selected again";
    EXPECT_EQ(keys->GetCurrentBank(), 1);
    // The root is a local object, so the pointer to it is cleared before it goes out of scope.
    CQV2Surface::SetCurrent(nullptr);
}

}  // namespace
