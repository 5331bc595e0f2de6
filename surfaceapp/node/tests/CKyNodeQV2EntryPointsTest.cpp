// The node's entry points: calls from other threads reach the worker (and
// only while the node is there), the unit-list reactions post their work and
// set the bank step and the second bank offset, the personalities hear the
// node's strip updates (a meter once per run of the worker, with its last
// level), and the node events carried to them.
#include <gtest/gtest.h>

#include <array>

#include <future>

#include "surfaceapp/node/CBatchMeterControls.h"
#include "surfaceapp/node/CNodeBanking.h"
#include "surfaceapp/node/CNodeWindowHook.h"
#include "surfaceapp/node/src/CNodeText.h"
#include "surfaceapp/node/tests/NodeEntryFakes.h"
#include "surfaceapp/node/tests/NodeTestFakes.h"

namespace {

using namespace NodeTest;

// Drives one node through a manager fixture with fake units, strips and personalities, and reads
// the results back on the worker thread. Start builds the whole set-up in a fixed order and leaves
// the focused node in node_, which the tests then call from short-lived threads. Posted work is
// awaited by running a further command on the worker, even an empty one, because the queue runs it
// after what was posted earlier. BlockedWorker holds that queue still, so a test can look at what
// waits or prove that a caller does not wait. The last tests cover text parsing and the
// batch-meter steps, which share one process-wide CBatchMeterState and so must put its values
// back.
const CAppInfo kApp = App("ws1", u"Mixer", 42);
constexpr tEVT kFreeze = tEVT(4);
constexpr tEVT kThaw = tEVT(6);
constexpr tEVT kResyncNeeded = tEVT(11);
constexpr tEVT kProcessorGone = tEVT(14);

// Holds the worker thread in a command, holding the global application
// lock, until released; then runs `atRelease` there.
class BlockedWorker {
public:
    // Returns only once the command is running with the lock held, so whatever a test posts
    // afterwards is certain to queue behind it.
    explicit BlockedWorker(std::function<void()> atRelease = nullptr) : atRelease_(std::move(atRelease))
    {
        auto command = std::make_shared<KyAutoWorkerCommand>([this] {
            KyScopedLock held(KyGlobalAppLock());
            running_.Set();
            release_.Wait(-1);
            // Runs inside the same command, before the queue can take the next one and while the
            // global lock is still held. A node removed here is therefore gone before any call
            // posted during the block runs.
            if (atRelease_)
                atRelease_();
            done_.Set();
        });
        KyWorkQueue::GetQueue(0)->PostCommand(command, false);
        running_.Wait(-1);
    }
    // The command uses this object's events and callback, so the destructor waits for done_ before
    // they go. It releases first, since a test that forgot to do so would otherwise hang here.
    // After an explicit Release this second one changes nothing for the command.
    ~BlockedWorker()
    {
        Release();
        done_.Wait(-1);
    }
    void Release() { release_.Set(); }

private:
    const std::function<void()> atRelease_;
    KyEvent done_{0, 0};
    KyEvent running_{0, 0};
    KyEvent release_{0, 0};
};

// Member order matters on destruction as well: fixture_ is declared after the list, the state and
// the published units it works with, so it goes first.
class NodeEntryPointsTest : public ::testing::Test {
protected:
    // The units and personalities must be given before the node is made,
    // which follows them from its constructor.
    void Start(const std::vector<FakeUnitList::Unit>& units,
               std::vector<std::shared_ptr<RecordingPersonality>> personalities)
    {
        list_->units = units;
        published_ = std::make_unique<PublishedUnits>(std::move(personalities));
        fixture_ = std::make_unique<ManagerFixture>(
            CNodeManagerSettings{FakeMakers(journal_, {CSectionKind::ChannelStrip}), "", nullptr});
        // The units are handed over before the application is assigned, because assigning it makes
        // the node. Manager calls go through OnWorker, which returns when the call has run, so the
        // captured locals stay valid.
        fixture_->OnWorker([&] { fixture_->Manager().SetUnits(list_); });
        fixture_->Assign(kApp, state_);
        fixture_->OnWorker([&] {
            node_ = fixture_->Manager().GetFocusedNode();
            if (node_ != nullptr)
                node_->Activate();
        });
        // A failed ASSERT here leaves Start only, not the test that called it.
        ASSERT_NE(node_, nullptr);
    }
    // The manager and its node go before the published personalities they report to. The bank-step
    // test also calls this between cases; a second call finds empty pointers and does nothing.
    // node_ is left dangling until the next Start sets it.
    void TearDown() override
    {
        fixture_.reset();
        published_.reset();
    }
    // Runs `call` on a thread of its own, as a library or unit thread does.
    static void OffTheWorker(const std::function<void()>& call) { std::thread(call).join(); }
    // Starts from -1 so that a step of 0, which is a valid answer without units, cannot be
    // mistaken for a read that did not happen.
    int32_t BankStep()
    {
        int32_t step = -1;
        fixture_->OnWorker([&] { step = node_->BankStep(); });
        return step;
    }

    Journal journal_;
    std::shared_ptr<AppNodeState> state_ = std::make_shared<AppNodeState>();
    // The strip the channel shows, on the worker.
    int32_t Shown(int32_t channel)
    {
        // The start value is -2 because -1 is already used as a strip number, for a channel
        // assigned blank.
        int32_t strip = -2;
        fixture_->OnWorker([&] { strip = node_->Banking().GetStripNumber(channel); });
        return strip;
    }

    std::shared_ptr<FakeUnitList> list_ = std::make_shared<FakeUnitList>();
    std::unique_ptr<PublishedUnits> published_;
    std::unique_ptr<ManagerFixture> fixture_;
    // Not owned: the manager holds the node, so this pointer ends with the fixture or with
    // RemoveNode.
    CKyNodeQV2* node_ = nullptr;
};

std::shared_ptr<RecordingPersonality> MixPersonality()
{
    return std::make_shared<RecordingPersonality>(kMixUnit, 8, "mix");
}
std::shared_ptr<RecordingPersonality> ControlPersonality()
{
    return std::make_shared<RecordingPersonality>(kControlUnit, 4, "control");
}

// One row of the bank-step table; withPersonalities decides whether the units' bank sizes can be
// known at all.
struct BankStepCase {
    const char* name;
    std::vector<FakeUnitList::Unit> units;
    bool withPersonalities;
    int32_t step;
};

TEST_F(NodeEntryPointsTest, TheBankStepIsTheSmallestOfTheChannelsAndTheUnitsBankSizes)
{
    // With 8 + 4 + 8 = 20 channels and bank sizes 8 and 4 the smallest is 4. A personality counts
    // only when a unit of its type is listed: one mix unit gives 8 although the control
    // personality with 4 is published. Without personalities only the channel count is left, 8 + 8
    // = 16.
    const BankStepCase cases[] = {
        {"no unit", {}, true, 0},
        {"two mix units and a control unit", {{kMixUnit, 8}, {kControlUnit, 4}, {kMixUnit, 8}}, true, 4},
        {"one mix unit", {{kMixUnit, 8}}, true, 8},
        {"a control unit alone", {{kControlUnit, 4}}, true, 4},
        {"units without a personality", {{kMixUnit, 8}, {kMixUnit, 8}}, false, 16},
    };
    for (const BankStepCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::shared_ptr<RecordingPersonality>> personalities;
        if (c.withPersonalities)
            personalities = {MixPersonality(), ControlPersonality()};
        Start(c.units, personalities);
        EXPECT_EQ(BankStep(), c.step) << "set by the constructor";
        TearDown();
    }
}

TEST_F(NodeEntryPointsTest, AListChangeIsPostedAndNeverWaitsForTheGlobalLock)
{
    Start({{kMixUnit, 8}}, {MixPersonality(), ControlPersonality()});
    ASSERT_EQ(BankStep(), 8);
    // Changing the fake's vector tells the node nothing yet; it hears of the new unit only through
    // RaiseListChanged.
    list_->units = {{kMixUnit, 8}, {kControlUnit, 4}};
    {
        // The worker holds the global application lock while the list
        // raises its change holding its own lock: the reaction must not
        // wait for the global lock there.
        BlockedWorker blocked;
        auto raised = std::async(std::launch::async, [&] { list_->RaiseListChanged(); });
        EXPECT_EQ(raised.wait_for(std::chrono::seconds(20)), std::future_status::ready)
            << "the list's signal waited for the worker";
        // The future from std::async waits for its thread when destroyed, and it is destroyed
        // before `blocked`. Without this release a signal stuck on the lock would hang the test
        // instead of failing it.
        blocked.Release();
        raised.wait();
    }
    // The read queues behind the reaction, so it sees the new step: the smallest of 12 channels
    // and the bank sizes 8 and 4.
    EXPECT_EQ(BankStep(), 4) << "the posted reaction ran";
}

TEST_F(NodeEntryPointsTest, SeparateBankingSetsTheSecondOffsetFromTheLastChannelWalked)
{
    // Twelve channels come from the two units, so 24 strips leave numbers such as 17, 22 and 23
    // free for individual assignments outside the first bank.
    AddChannelStrips(*state_, 24);
    Start({{kMixUnit, 8}, {kControlUnit, 4}}, {MixPersonality(), ControlPersonality()});
    list_->separateType = kControlUnit;
    // The control unit's channels are 8..11: 8 shows its own strip, 9
    // follows the attention, 10 shows a strip of the bank, so the walk ends
    // on 10; 11 shows its own strip 23.
    fixture_->OnWorker([&] {
        CNodeBanking& banking = node_->Banking();
        ASSERT_TRUE(banking.AssignStrip(8, 17, u"", 0));
        ASSERT_TRUE(
            banking.AssignStrip(9, -1, u"", CChannelTable::kAssignBlank | CChannelTable::kAssignFollowsAttention));
        ASSERT_TRUE(banking.AssignStrip(11, 23, u"", 0));
        banking.SetBank(0, CChannelTable::kKindRefreshStrips);
    });
    const int32_t onTen = Shown(10);
    // A strip number of 0 would equal the untouched offset, and the later check could then pass
    // without the reaction having run.
    ASSERT_GE(onTen, 1);
    ASSERT_EQ(Shown(11), 23);
    int32_t offset = -1;
    list_->RaiseBankingMode(true);
    fixture_->OnWorker([&] { offset = node_->SecondBankOffset(); });
    EXPECT_EQ(offset, 0) << "unified banking changes nothing";

    {
        BlockedWorker blocked;
        auto raised = std::async(std::launch::async, [&] { list_->RaiseBankingMode(false); });
        EXPECT_EQ(raised.wait_for(std::chrono::seconds(20)), std::future_status::ready)
            << "the banking-mode signal waited for the worker";
        // Only the release is needed: `raised` is destroyed at the end of this block and waits for
        // its thread, so the reaction has been posted before the next read on the worker.
        blocked.Release();
    }
    fixture_->OnWorker([&] { offset = node_->SecondBankOffset(); });
    EXPECT_EQ(offset, onTen);

    fixture_->OnWorker([&] {
        // Now none of the channels 8 to 11 shows a strip of the bank, so nothing stops the walk
        // early. It runs on to channel 11 and takes its strip 23, not the 22 just given to channel
        // 10.
        ASSERT_TRUE(node_->Banking().AssignStrip(10, 22, u"", 0));
        node_->Banking().SetBank(0, CChannelTable::kKindRefreshStrips);
    });
    list_->RaiseBankingMode(false);
    fixture_->OnWorker([&] { offset = node_->SecondBankOffset(); });
    EXPECT_EQ(offset, 23) << "every channel assigned: the walk ends on the type's last";
}

TEST_F(NodeEntryPointsTest, ThePersonalitiesHearStripUpdatesAndNoticesInRegistryOrderWhileTheNodeIsNotFrozen)
{
    auto mix = MixPersonality();
    auto control = ControlPersonality();
    // The unit list is empty on purpose: the published personalities are reached even when no
    // listed unit has their type.
    Start({}, {mix, control});
    const CStripUpdate update{1, 2, 3, 4, 5, 6, 7};
    const CPersonalityNotice notice{1, 2, 3, 4, true, 5, 6u, 7};
    OffTheWorker([&] {
        node_->PostPersonalityStripUpdate(update);
        node_->PostPersonalityNotice(notice);
    });
    // The posting thread has been joined, but its calls may still be queued; this empty command
    // returns after they have run.
    fixture_->OnWorker([] {});
    EXPECT_EQ(mix->Updates(), std::vector<CStripUpdate>{update});
    EXPECT_EQ(control->Notices(), std::vector<CPersonalityNotice>{notice});
    EXPECT_EQ(RecordingPersonality::order_, (std::vector<std::string>{"mix", "control"}));

    int32_t result = -1;
    // The freeze takes effect within the call, on the calling thread, so IsFrozen can be checked
    // at once without waiting for the worker.
    node_->OnCallback(kFreeze, nullptr, nullptr, nullptr, result);
    ASSERT_TRUE(node_->IsFrozen());
    OffTheWorker([&] { node_->PostPersonalityStripUpdate(update); });
    fixture_->OnWorker([] {});
    EXPECT_EQ(mix->Updates().size(), 1U) << "a frozen node reports nothing";
}

TEST_F(NodeEntryPointsTest, AMeterChangedAHundredTimesBeforeTheWorkerRunsIsReportedOnceWithItsLastLevel)
{
    auto mix = MixPersonality();
    Start({}, {mix});
    {
        BlockedWorker blocked;
        OffTheWorker([&] {
            for (int32_t level = 0; level < 100; ++level) {
                node_->PostMeterLevel(5, 2, level);
                node_->PostMeterLevel(6, 0, 1000 + level);
                // A second level for a meter that already waits replaces the waiting one instead
                // of adding a call. Two meters, strip 5 index 2 and strip 6 index 0, therefore
                // keep the count at two or less through 200 posts.
                EXPECT_LE(node_->WorkerCalls().PendingCount(), 2U) << "one waiting call per meter";
            }
            // A negative strip and an index one past the maximum are dropped when posted, not
            // later on the worker, which is why the pending count can be checked while it is still
            // blocked.
            node_->PostMeterLevel(-1, 0, 7);
            node_->PostMeterLevel(5, CKyNodeQV2::kMaxMeterIndex + 1, 7);
        });
        EXPECT_EQ(node_->WorkerCalls().PendingCount(), 2U) << "meters out of range are dropped";
    }
    fixture_->OnWorker([] {});
    // The fields used are strip, item, meter index and level. The last round had level 99, so the
    // second meter carries 1000 + 99 = 1099, and the meters keep the order in which they were
    // first posted.
    const std::vector<CStripUpdate> expected = {{5, CKyNodeQV2::kMeterLevelItem, 2, 99, 0, 0, 0},
                                                {6, CKyNodeQV2::kMeterLevelItem, 0, 1099, 0, 0, 0}};
    EXPECT_EQ(mix->Updates(), expected);
}

// A meter level also reaches the listeners of the channels that show the
// strip: levels 0 to 7 as item 7, 8 to 15 as item 9 numbered within their
// row; other meters and channels that show another strip hear nothing.
TEST_F(NodeEntryPointsTest, AMeterLevelReachesTheListenersOfTheStripsChannels)
{
    AddChannelStrips(*state_, 4);
    Start({{kMixUnit, 8}}, {MixPersonality()});
    // Filled, read and disconnected on the worker only, so it needs no lock.
    std::vector<std::array<int32_t, 4>> heard;
    std::vector<CNodeEventConnection> connections;
    fixture_->OnWorker([&] {
        ASSERT_EQ(node_->Banking().GetStripNumber(1), 1);
        for (int32_t channel : {1, 2})
            connections.push_back(
                node_->Banking().ConnectChannelChanged(channel, [&](int32_t c, int32_t item, int32_t a, int32_t b) {
                    heard.push_back({c, item, a, b});
                }));
    });
    OffTheWorker([&] {
        // Index 3 lies in the first row and is reported as item 7. Index 11 becomes 11 - 8 = 3 in
        // the second row, item 9. Index 16 is past both rows and reaches no listener, and channel
        // 2 stays silent because it shows a different strip.
        node_->PostMeterLevel(1, 3, -20);
        node_->PostMeterLevel(1, 11, -30);
        node_->PostMeterLevel(1, 16, 5);
    });
    fixture_->OnWorker([] {});
    fixture_->OnWorker([&] {
        EXPECT_EQ(heard, (std::vector<std::array<int32_t, 4>>{{1, 7, 3, -20}, {1, 9, 3, -30}}));
        connections.clear();
    });
}

TEST_F(NodeEntryPointsTest, ACallPostedForANodeThatLeftDoesNothing)
{
    auto mix = MixPersonality();
    Start({}, {mix});
    std::vector<CNodeEvent> events;
    std::mutex mutex;
    auto connection = fixture_->Manager().ConnectNodeEvents([&](int32_t group, int32_t code, int32_t a, int32_t b) {
        std::lock_guard<std::mutex> held(mutex);
        events.push_back({group, code, a, b});
    });
    {
        // The node leaves on the worker before the calls posted meanwhile run.
        BlockedWorker blocked([&] { fixture_->Manager().RemoveNode(kApp); });
        OffTheWorker([&] {
            node_->PostNotify(77, 1, 2);
            node_->PostMeterLevel(1, 1, 1);
            node_->PostPersonalityStripUpdate({1, 2, 3, 4, 5, 6, 7});
        });
    }
    fixture_->OnWorker([] {});
    EXPECT_EQ(fixture_->Manager().NodeCount(), 0U);
    std::lock_guard<std::mutex> held(mutex);
    // Only code 77 is counted, because the node's arrival and removal may raise events of their
    // own.
    EXPECT_EQ(std::count_if(events.begin(), events.end(), [](const CNodeEvent& e) { return e.code == 77; }), 0);
    EXPECT_TRUE(mix->Updates().empty());
}

TEST_F(NodeEntryPointsTest, AThawAfterResyncEventsQueuesOneResyncAndClearsTheFlags)
{
    Start({}, {});
    for (const tEVT event : {kResyncNeeded, kProcessorGone}) {
        SCOPED_TRACE(int(event));
        const uint32_t before = node_->ResyncsQueued();
        int32_t result = -1;
        std::vector<std::thread> raisers;
        // Four threads raise the same event together, yet the thaw below may queue only one
        // resynchronisation: the events mark flags, they are not counted.
        for (int i = 0; i < 4; ++i)
            raisers.emplace_back([&] {
                // Each thread passes its own result variable, since OnCallback takes it by
                // reference and a shared one could be written by several threads at once.
                int32_t ignored = 0;
                node_->OnCallback(event, nullptr, nullptr, nullptr, ignored);
            });
        for (auto& raiser : raisers)
            raiser.join();
        OffTheWorker([&] { node_->OnCallback(kThaw, nullptr, nullptr, nullptr, result); });
        ASSERT_TRUE(WaitUntil([&] { return !node_->IsFrozen(); }));
        EXPECT_EQ(node_->ResyncsQueued(), before + 1);
        // No event came in between, so a second thaw must find nothing to do; if the flags
        // survived the first, the count would rise again.
        OffTheWorker([&] { node_->OnCallback(kThaw, nullptr, nullptr, nullptr, result); });
        EXPECT_EQ(node_->ResyncsQueued(), before + 1) << "the flags word was cleared";
    }
}

TEST_F(NodeEntryPointsTest, NodeEventsReachTheWindowTheBankingAndTheMeterState)
{
    AddChannelStrips(*state_, 12);
    Start({{kMixUnit, 8}}, {});
    struct DataCase {
        tEVT event;
        int32_t answer;
    };
    // The result starts at 0 in each case, so the expected answer shows that the node wrote it,
    // even with all three data pointers null.
    for (const DataCase& c : {DataCase{tEVT(20), 35}, DataCase{tEVT(21), 35}}) {
        int32_t result = 0;
        node_->OnCallback(c.event, nullptr, nullptr, nullptr, result);
        EXPECT_EQ(result, c.answer) << "layout transfer " << int(c.event);
    }

    std::vector<bool> shown;
    PublishShowMainWindow([&](bool show) { shown.push_back(show); });
    int32_t result = 0;
    OffTheWorker([&] {
        // Each number comes as the address of the library's integer.
        int32_t show = 1;
        int32_t hide = 0;
        node_->OnCallback(tEVT(49), &show, nullptr, nullptr, result);
        node_->OnCallback(tEVT(49), &hide, nullptr, nullptr, result);
        // A null address counts as hide, which gives the third entry, false.
        node_->OnCallback(tEVT(49), nullptr, nullptr, nullptr, result);
    });
    // The published callback captures the local `shown` by reference, so it must be withdrawn
    // before this test returns.
    PublishShowMainWindow(nullptr);
    EXPECT_EQ(shown, (std::vector<bool>{true, false, false}));

    // Event 50 moves the node's bank: a to the main set's first strip.
    const auto bankRequest = [&](int32_t a, int32_t b) {
        int32_t offset = -1;
        OffTheWorker([&] { node_->OnCallback(tEVT(50), &a, &b, nullptr, result); });
        fixture_->OnWorker([&] { offset = node_->Banking().Table().Offset(0); });
        return offset;
    };
    EXPECT_EQ(bankRequest(3, 2), 3);
    EXPECT_EQ(Shown(0), 3);
    EXPECT_EQ(bankRequest(0, 0), 0);
    EXPECT_EQ(Shown(0), 0);

    CBatchMeterState& state = CBatchMeterState::Get();
    std::vector<int32_t> woken;
    auto reader = state.ConnectReader([&](int32_t streamId) { woken.push_back(streamId); });
    const auto info = [](int32_t handle, int32_t index, int32_t sequence) {
        tOneKyControlInfo one;
        one.clientValue = handle;
        one.visibility = index;
        one.format = sequence;
        return one;
    };
    KyControlInfoList shownMeters = {info(10, 1, 2), info(11, 3, 4)};
    KyControlInfoList noMeters;
    int32_t firstStream = 7;
    // The first pointer lists the meters to hide, the second those to show, the third gives the
    // stream number. Either list may be empty, and the next call shows that a null one is accepted
    // too.
    node_->OnCallback(tEVT(65), &noMeters, &shownMeters, &firstStream, result);
    KyControlInfoList hiddenMeters = {info(10, 1, 2)};
    int32_t secondStream = 9;
    node_->OnCallback(tEVT(65), &hiddenMeters, nullptr, &secondStream, result);
    // Meter 10 was hidden again. Meter 11 keeps stream 7, under which it was shown, although the
    // state's current stream has moved on to 9. Each of the two calls woke the reader once with
    // its own stream.
    EXPECT_EQ(state.Entries(), (std::vector<CBatchMeterEntry>{{11, 3, 4, 7}}));
    EXPECT_EQ(woken, (std::vector<int32_t>{7, 9}));
    EXPECT_EQ(state.streamId.load(), 9);
    // The state outlives this test, so the entry for meter 11 is hidden here to keep it out of
    // later ones.
    state.ChangeVisible(state.Entries(), {});
}

// The whole text comes back when the character is absent, so a caller cannot tell that case from a
// text that ends just before it.
TEST(NodeTextTest, TextBeforeACharacter)
{
    EXPECT_EQ(TextBefore(u"Monitor/Level", u'/'), u"Monitor");
    EXPECT_EQ(TextBefore(u"Monitor", u'/'), u"Monitor");
    EXPECT_EQ(TextBefore(u"/Level", u'/'), u"");
    EXPECT_EQ(TextBefore(u"", u'/'), u"");
}

TEST(NodeTextTest, AVersionIsFourNumbers)
{
    // Missing, empty and non-numeric parts become 0 without shifting the others, so "7..3" keeps
    // its 3 in third place. Parts after the fourth are dropped, and a number too large for int32_t
    // is held at 2147483647.
    const std::pair<std::u16string, std::vector<int32_t>> cases[] = {
        {u"9.1", {9, 1, 0, 0}},
        {u"8.0.1.2.3", {8, 0, 1, 2}},
        {u"", {0, 0, 0, 0}},
        {u"7..3", {7, 0, 3, 0}},
        {u"x.2", {0, 2, 0, 0}},
        {u"1.2.3.4", {1, 2, 3, 4}},
        {u"99999999999.1", {2147483647, 1, 0, 0}},
    };
    for (const auto& [text, version] : cases)
        EXPECT_EQ(ParseVersion(text), version) << std::string(text.begin(), text.end());
}

TEST(BatchMeterStepTest, CountsStepOnMultiplesOfFourAndStayBetweenOneAndTheirLimits)
{
    struct Step {
        uint32_t from;
        uint32_t to;
    };
    // Low counts fall to the next lower multiple of four: 12, 11 and 9 all give 8. From 4 that
    // would be 0, so the floor of 1 applies, also for a start of 0. The two starts above 40 fall
    // by ten instead: 50 gives 40 and 41 gives 31.
    for (const Step& s : {Step{4, 1}, Step{1, 1}, Step{2, 1}, Step{12, 8}, Step{9, 8}, Step{11, 8}, Step{50, 40},
                          Step{41, 31}, Step{0, 1}}) {
        EXPECT_EQ(CBatchMeterControls::MetersPerReadDown(s.from), s.to) << "meters down from " << s.from;
    }
    for (const Step& s : {Step{4, 1}, Step{1, 1}, Step{12, 8}, Step{10, 8}, Step{48, 40}})
        EXPECT_EQ(CBatchMeterControls::ShownStripsDown(s.from), s.to) << "strips down from " << s.from;
    // The second argument is the limit. Steps up go to the next multiple of four, or by ten from
    // 41, and are then cut: 8 would give 12 but only 10 meters are listed.
    EXPECT_EQ(CBatchMeterControls::MetersPerReadUp(4, 100), 8u);
    EXPECT_EQ(CBatchMeterControls::MetersPerReadUp(41, 100), 51u);
    EXPECT_EQ(CBatchMeterControls::MetersPerReadUp(8, 10), 10u) << "never beyond the meters listed";
    EXPECT_EQ(CBatchMeterControls::MetersPerReadUp(CBatchMeterState::kAllMeters, 30), 30u);
    EXPECT_EQ(CBatchMeterControls::ShownStripsUp(1, 64), 4u);
    EXPECT_EQ(CBatchMeterControls::ShownStripsUp(4, 64), 8u);
    EXPECT_EQ(CBatchMeterControls::ShownStripsUp(41, 64), 51u);
    EXPECT_EQ(CBatchMeterControls::ShownStripsUp(60, 64), 64u) << "never beyond the strip count";
}

TEST(BatchMeterStepTest, TheStepsWakeTheReaderAndRedrawTheView)
{
    CBatchMeterState& state = CBatchMeterState::Get();
    state.metersPerRead.store(4);
    state.shownStrips.store(4);
    state.streamId.store(3);
    std::vector<uint32_t> read;
    std::vector<uint32_t> drawn;
    auto reader = state.ConnectReader([&](int32_t) { read.push_back(state.metersPerRead.load()); });
    auto view = state.ConnectView([&] { drawn.push_back(state.shownStrips.load()); });
    CBatchMeterControls::DecreaseMetersPerRead();
    CBatchMeterControls::DecreaseMetersPerRead();
    CBatchMeterControls::DecreaseShownStrips();
    CBatchMeterControls::DecreaseShownStrips();
    // The second decrease finds 1 and leaves it there but still notifies. The callbacks read the
    // state themselves, so the new value must be stored before they are called.
    EXPECT_EQ(read, (std::vector<uint32_t>{1, 1}));
    EXPECT_EQ(drawn, (std::vector<uint32_t>{1, 1}));
    // Puts the shared state's counts back so that later tests do not start from this test's
    // values.
    state.metersPerRead.store(CBatchMeterState::kAllMeters);
    state.shownStrips.store(1);
}

TEST(BatchMeterStepTest, NoMeterStreamCommandWithoutAFocusedNode)
{
    EXPECT_FALSE(CBatchMeterControls::SendMeterStreamCommand(500, 0).has_value()) << "no manager";
    Journal journal;
    ManagerFixture fixture(CNodeManagerSettings{FakeMakers(journal, {}), "", nullptr});
    // Starts with a value, so an empty result proves that the call ran and returned nothing.
    std::optional<tERR> sent = 0;
    fixture.OnWorker([&] { sent = CBatchMeterControls::SendMeterStreamCommand(500, 0); });
    EXPECT_FALSE(sent.has_value()) << "no focused node";
}

}  // namespace
