// A node's banking and attention over a fixed unit layout (two mix units of
// 8 channels, and a control unit of 4 where a test adds one) and twelve
// strips: step presses gathered into one move, separate bank sets, the
// channels that follow the attention, selection in the application, and
// the channel and strip notices dropped while the clutch is disengaged.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <mutex>
#include <optional>
#include <thread>

#include "surfaceapp/node/CNodeBanking.h"
#include "surfaceapp/node/CStripAttention.h"
#include "surfaceapp/node/tests/NodeTestFakes.h"
#include "surfaceapp/node/tests/UnitChannelsFake.h"

namespace {

using namespace NodeTest;

// Runs one node inside a manager fixture and checks its banking and attention from outside. A test
// calls Start first, because node_ is null until then, and makes its node calls inside OnWorker
// blocks. Step presses and pinnings only queue work, so a test that reads their outcome first lets
// the worker run an empty block. Outcomes are read back from four places: the channel table, the
// moves and faders the fake personalities record, the journal shared by the fake sections, and the
// node events kept since KeepNodeEvents. These recorders accumulate, so tests clear them, or note
// a count beforehand, before the action they measure.
const CAppInfo kApp = App("ws1", u"Mixer", 42);
// A unit type, not a unit's index: both mix units are added under the same value, and separateType
// names the type that banks on its own.
constexpr uint32_t kControlUnit = 1;
constexpr uint32_t kMixUnit = 2;

class NodeBankingTest : public ::testing::Test {
protected:
    NodeBankingTest()
        : fixture_(CNodeManagerSettings{
              FakeMakers(journal_, {CSectionKind::ChannelStrip, CSectionKind::ColorGrader, CSectionKind::Transport}),
              "", nullptr})
    {
        // Twelve strips against sixteen channels leave channels 12 to 15 without a strip at bank
        // 0, which several expected lists rely on.
        AddChannelStrips(*state_, 12);
        units_->AddUnit(kMixUnit, 8, 8);
        units_->AddUnit(kMixUnit, 8, 8);
    }

    // Gives the manager the units, assigns the application and activates it.
    void Start() { node_ = fixture_.AssignActive(kApp, state_, units_); }

    // The strips channels first .. first + count - 1 show, on the worker.
    std::vector<int32_t> Shown(int32_t first, int32_t count)
    {
        // OnWorker returns after the block has run, so the block may fill this local by reference.
        // The callers use Shown outside their own OnWorker blocks.
        std::vector<int32_t> shown;
        fixture_.OnWorker([&] {
            for (int32_t channel = first; channel < first + count; ++channel)
                shown.push_back(node_->Banking().GetStripNumber(channel));
        });
        return shown;
    }

    // Keeps the node events raised from now on; those of one code.
    void KeepNodeEvents()
    {
        // Events can arrive on another thread than the test's, hence the lock here and in
        // KeptEvents. Tests connect after Start, so the events of the activation itself are not
        // kept.
        keeping_ = fixture_.Manager().ConnectNodeEvents([this](int32_t group, int32_t code, int32_t a, int32_t b) {
            std::lock_guard<std::mutex> held(keptMutex_);
            kept_.push_back({group, code, a, b});
        });
    }
    std::vector<CNodeEvent> KeptEvents(int32_t code)
    {
        std::lock_guard<std::mutex> held(keptMutex_);
        std::vector<CNodeEvent> events;
        // Copies and never empties kept_, so a comparison with a whole list covers everything
        // since the connection was made.
        std::copy_if(kept_.begin(), kept_.end(), std::back_inserter(events),
                     [code](const CNodeEvent& event) { return event.code == code; });
        return events;
    }

    size_t JournalCount(const std::string& line)
    {
        // Counts exact, whole lines over the journal's entire life. Callers therefore take the
        // difference between a count from before and one from after.
        const auto lines = journal_.Lines();
        return size_t(std::count(lines.begin(), lines.end(), line));
    }

    // The order of these members matters. The constructor hands journal_ to the makers while it
    // initialises fixture_, so the journal has to exist first and outlive it. keeping_ comes last
    // and is destroyed first, before the mutex and the vector its handler uses.
    Journal journal_;
    std::shared_ptr<AppNodeState> state_ = std::make_shared<AppNodeState>();
    std::shared_ptr<FakeUnitChannels> units_ = std::make_shared<FakeUnitChannels>();
    ManagerFixture fixture_;
    CKyNodeQV2* node_ = nullptr;
    std::mutex keptMutex_;
    std::vector<CNodeEvent> kept_;
    CNodeEventConnection keeping_;
};

TEST_F(NodeBankingTest, TwelveStripsOnSixteenChannelsFillSixteenSlotsAndTheRestShowNothing)
{
    Start();
    fixture_.OnWorker([&] {
        EXPECT_EQ(node_->Banking().Table().SlotCount(), 16);
        EXPECT_EQ(node_->Banking().Table().ChannelCount(), 16);
        // Valid channels are 0 to 15. A channel outside them gives the same -1 as a channel that
        // exists but shows no strip, so the result alone does not tell the two apart.
        EXPECT_EQ(node_->Banking().GetStripNumber(16), -1) << "a channel beyond the units";
        EXPECT_EQ(node_->Banking().GetStripNumber(-1), -1);
    });
    EXPECT_EQ(Shown(0, 16), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, -1, -1, -1, -1}));
    fixture_.OnWorker([&] {
        auto& personality = units_->Personality(kMixUnit);
        // The personality has recorded clears since the start, so only the last four are compared.
        // They are numbered across the whole surface, not within a unit: 12 is the fifth channel
        // of the second unit.
        EXPECT_EQ(std::vector<int32_t>(personality.cleared.end() - 4, personality.cleared.end()),
                  (std::vector<int32_t>{12, 13, 14, 15}))
            << "the channels without a strip are cleared on their unit";
    });
}

// A strip's displays are shown again on the channel asked for, or on every
// channel that shows the strip: each personality moves its motor faders
// there to the application's value.
TEST_F(NodeBankingTest, AStripsDisplaysAreShownOnTheChannelsThatShowIt)
{
    using Faders = std::vector<std::array<int32_t, 2>>;
    Start();
    FakePersonality& mix = units_->Personality(kMixUnit);
    struct Case {
        int32_t strip, channel;
        Faders faders;
    };
    // Channel -1 stands for the channels that show the strip, which at bank 0 is channel 5 for
    // strip 5. A named channel is taken as given: the second case moves the fader of channel 9
    // although that channel shows strip 9. Strips run from 0 to 11, so 12 and -1 move nothing.
    const Case cases[] = {
        {5, -1, {{5, 5}}},
        {5, 9, {{5, 9}}},
        {12, -1, {}},
        {-1, -1, {}},
    };
    fixture_.OnWorker([&] {
        for (const Case& c : cases) {
            // The fake appends to this list, so without the clear a case would also see the faders
            // of the one before.
            mix.faders.clear();
            node_->RefreshStripDisplays(c.strip, c.channel);
            EXPECT_EQ(mix.faders, c.faders) << "strip " << c.strip << " channel " << c.channel;
        }
    });
}

TEST_F(NodeBankingTest, TwoStepPressesBeforeTheWorkerAppliesTheFirstMoveTheBankOnceByTwo)
{
    Start();
    FakePersonality& mix = units_->Personality(kMixUnit);
    fixture_.OnWorker([&] {
        // Start has already banked the strips, and those moves must not count as the move under
        // test.
        mix.moves.clear();
        node_->Banking().BankStep(mix, true, true);
        // The call whose last argument is false is the key's release and adds nothing: 1 + 0 + 1
        // gives the offset of 2 expected below.
        node_->Banking().BankStep(mix, true, false);
        node_->Banking().BankStep(mix, true, true);
        EXPECT_TRUE(mix.moves.empty()) << "the presses wait for the worker";
    });
    // An empty block gives the worker its turn to apply the gathered command. The check has to be
    // a later block, because the block that makes the presses still sees them waiting.
    fixture_.OnWorker([] {});
    fixture_.OnWorker([&] {
        EXPECT_EQ(mix.moves, std::vector<uint32_t>{CChannelTable::kKindRefreshStrips}) << "one move";
        EXPECT_EQ(node_->Banking().Table().Offset(0), 2);
        // -1 means that no command is waiting any more.
        EXPECT_EQ(node_->Banking().PendingCommand(), -1);
    });
    EXPECT_EQ(Shown(0, 3), (std::vector<int32_t>{2, 3, 4}));
}

TEST_F(NodeBankingTest, AnActivationSetsTheBankOfTheStripsOnce)
{
    Start();
    FakePersonality& mix = units_->Personality(kMixUnit);
    fixture_.OnWorker([&] {
        mix.moves.clear();
        // Start has activated the node already, so this is a repeated activation. Both kinds must
        // arrive combined in one entry; a refresh and a mode update sent one after the other would
        // make two entries and fail.
        node_->Activate();
        EXPECT_EQ(mix.moves, std::vector<uint32_t>{CChannelTable::kKindRefreshStrips | CChannelTable::kKindUpdateMode})
            << "each unit's strips are refreshed once";
    });
}

TEST_F(NodeBankingTest, AControlUnitThatBanksSeparatelyMovesOnlyItsOwnChannels)
{
    // Added before Start, so that the node is set up with it. It comes after the sixteen mix
    // channels and takes channels 16 to 19.
    units_->AddUnit(kControlUnit, 4, 4);
    units_->separateType = kControlUnit;
    Start();
    FakePersonality& control = units_->Personality(kControlUnit);
    // A page is as wide as the set that moves: the control unit has four channels, so its bank
    // goes from 0 to 4.
    fixture_.OnWorker([&] { node_->Banking().BankPage(control, true, true); });
    EXPECT_EQ(Shown(16, 4), (std::vector<int32_t>{4, 5, 6, 7}));
    EXPECT_EQ(Shown(0, 2), (std::vector<int32_t>{0, 1})) << "the mix units keep their bank";
    // The first argument is the bank of the common set and the second that of the separate one; -1
    // leaves a set where it is. Bank 9 is not pulled back to fill all four channels: 16 to 18 show
    // strips 9 to 11, and 19 shows none.
    fixture_.OnWorker([&] { node_->Banking().SetBankTo(-1, 9); });
    EXPECT_EQ(Shown(16, 4), (std::vector<int32_t>{9, 10, 11, -1})) << "b moves the control unit's set to 9";
    EXPECT_EQ(Shown(0, 2), (std::vector<int32_t>{0, 1}));
}

TEST_F(NodeBankingTest, TwoChannelsThatFollowTheAttentionBothGoToItsStripWithOneRebank)
{
    Start();
    KeepNodeEvents();
    FakePersonality& mix = units_->Personality(kMixUnit);
    fixture_.OnWorker([&] {
        // Strip -1 names no strip: the two channels wait for the attention to give them one.
        ASSERT_TRUE(node_->Banking().AssignStrip(2, -1, u"", 24));
        ASSERT_TRUE(node_->Banking().AssignStrip(9, -1, u"", 24));
        // Cleared after the two assignments, so that only the re-bank caused by the attention is
        // counted.
        mix.moves.clear();
        node_->Attention().SetAttentionStrip(5, 0);
        EXPECT_EQ(mix.moves.size(), 1U) << "one re-bank";
        EXPECT_EQ(node_->Attention().GetAttentionStrip(), node_->VisibleStrips()[5]);
        std::vector<int32_t> channels;
        node_->Banking().GetStripChannels(5, channels);
        // Channel 6 is in the list because the bank shows strip 5 there as well. Channels 2 and 9
        // use up no strip of the bank, so the strips behind channel 2 shift by one: channel 3
        // shows strip 2 and channel 6 shows strip 5.
        EXPECT_EQ(channels, (std::vector<int32_t>{2, 6, 9}));
    });
    EXPECT_EQ(Shown(0, 10), (std::vector<int32_t>{0, 1, 5, 2, 3, 4, 5, 6, 7, 5}));
    const std::vector<CNodeEvent> events = KeptEvents(CStripAttention::kEventAttention);
    // Looks only for the presence of the event, whose last number is the strip, so other attention
    // events may stand beside it.
    EXPECT_NE(std::find(events.begin(), events.end(), CNodeEvent{-1, CStripAttention::kEventAttention, 0, 5}),
              events.end());
}

TEST_F(NodeBankingTest, AttentionSelectsTheStripInTheApplicationOnlyFromTheApplicationAndWhenThePreferenceIsOn)
{
    Start();
    struct Case {
        bool preference;
        uint32_t flags;
        bool selects;
    };
    for (const Case c : {Case{false, 1, false}, Case{true, 1, true}, Case{true, 0, false}}) {
        fixture_.OnWorker([&] {
            // The order of this reset matters. The preference goes off first, so that moving the
            // attention back to strip 0 selects nothing; then the selection is dropped, and only
            // then does the case's preference apply. Moving away from strip 3 also makes the next
            // call a real move again.
            units_->selectWhenAttention = false;
            node_->Attention().SetAttentionStrip(0, 0);
            node_->Attention().SetSurfaceSelectedStrip(nullptr);
            units_->selectWhenAttention = c.preference;
        });
        const size_t before = JournalCount("FaderChannelStrip select");
        fixture_.OnWorker([&] {
            node_->Attention().SetAttentionStrip(3, c.flags);
            // The attention moves in all three cases; the preference and the flag decide only
            // about the selection.
            EXPECT_EQ(node_->Attention().GetAttentionStrip(), node_->VisibleStrips()[3]);
            EXPECT_EQ(node_->Attention().GetSurfaceSelectedStrip() != nullptr, c.selects)
                << "preference " << c.preference << " flags " << c.flags;
            // Asked this way, channel 0 answers with the selected strip and not with the strip its
            // bank shows, so it gives -1 while nothing is selected.
            EXPECT_EQ(node_->Banking().GetStripNumber(0, false, 1), c.selects ? 3 : -1)
                << "a channel asked for the selected strip";
        });
        EXPECT_EQ(JournalCount("FaderChannelStrip select") - before, c.selects ? 1U : 0U)
            << "preference " << c.preference << " flags " << c.flags;
    }
}

TEST_F(NodeBankingTest, ANoticeWhileTheClutchIsDisengagedReachesNoSlotEvenAfterItEngages)
{
    Start();
    // The mutex and both vectors are declared before the connections, so they are destroyed after
    // them and the handlers never outlive what they refer to.
    std::mutex mutex;
    std::vector<CNodeEvent> channelNotices;
    std::vector<CNodeEvent> stripNotices;
    CNodeEventConnection channel;
    CNodeEventConnection strip;
    fixture_.OnWorker([&] {
        // Channels end at 15, so the connection that comes back is not connected.
        EXPECT_FALSE(node_->Banking().ConnectChannelChanged(16, [](int32_t, int32_t, int32_t, int32_t) {}).Connected())
            << "no channel 16";
        channel = node_->Banking().ConnectChannelChanged(3, [&](int32_t c, int32_t code, int32_t a, int32_t b) {
            std::lock_guard<std::mutex> held(mutex);
            channelNotices.push_back({c, code, a, b});
        });
        strip = node_->Attention().ConnectStripSignal([&](int32_t s, int32_t code, int32_t a, int32_t b) {
            std::lock_guard<std::mutex> held(mutex);
            stripNotices.push_back({s, code, a, b});
        });
        fixture_.Manager().DisengageClutch();
        // Both notices are fired in the same block that disengages the clutch, with their handlers
        // already connected.
        node_->Banking().FireChannelSignal(3, 7, 1, 2);
        node_->Attention().FireStripSignal(3, 7, 1, 2);
    });
    const size_t flushes = JournalCount("ColorGrader flush");
    // Engaging makes the colour grader flush once, while the channel and strip notices from before
    // are lost and not delivered late.
    fixture_.OnWorker([&] { fixture_.Manager().EngageClutch(); });
    EXPECT_EQ(JournalCount("ColorGrader flush"), flushes + 1) << "the colour grader delivers what it held";
    {
        std::lock_guard<std::mutex> held(mutex);
        EXPECT_TRUE(channelNotices.empty());
        EXPECT_TRUE(stripNotices.empty());
    }
    // The same two calls now arrive exactly once. This shows that the handlers were connected all
    // along and that it was the clutch that kept the first pair away.
    fixture_.OnWorker([&] {
        node_->Banking().FireChannelSignal(3, 7, 1, 2);
        node_->Attention().FireStripSignal(3, 7, 1, 2);
    });
    std::lock_guard<std::mutex> held(mutex);
    EXPECT_EQ(channelNotices, (std::vector<CNodeEvent>{CNodeEvent{3, 7, 1, 2}}));
    EXPECT_EQ(stripNotices, (std::vector<CNodeEvent>{CNodeEvent{3, 7, 1, 2}}));
}

// A copy of the attention strip taken without the global lock races with the
// worker's write: ThreadSanitizer reports it here.
TEST_F(NodeBankingTest, AViewReadsTheAttentionStripWhileTheWorkerMovesIt)
{
    Start();
    std::atomic<bool> done{false};
    std::atomic<int> bad{0};
    std::thread view([&] {
        while (!done.load()) {
            const auto strip = node_->Attention().GetAttentionStrip();
            // A null counts as bad too, so the node must have an attention strip from Start on,
            // before the first round below. The names of the strips begin with S, so any other
            // first letter is a bad read.
            if (strip == nullptr || strip->name.empty() || strip->name[0] != u'S')
                ++bad;
        }
    });
    // Rounds 0 to 199 go through strips 0 to 11 again and again. Neighbouring rounds name
    // different strips, so the worker keeps writing while the view reads.
    for (int round = 0; round < 200; ++round)
        fixture_.OnWorker([&] { node_->Attention().SetAttentionStrip(round % 12, 0); });
    // Has to come before the join, because the view loops until it sees the flag.
    done.store(true);
    view.join();
    EXPECT_EQ(bad.load(), 0);
}

TEST_F(NodeBankingTest, SettingTheBankingUpAgainKeepsTheStripsContextsOnlyWhenAsked)
{
    Start();
    struct Case {
        uint32_t mode;
        bool kept;
    };
    for (const Case c : {Case{CKyNodeQV2::kAttachRebank | CKyNodeQV2::kAttachKeepAssignment, true},
                         Case{CKyNodeQV2::kAttachRebank, false}}) {
        fixture_.OnWorker([&] {
            // Read afresh in each case, since the attach of the case before may have replaced it.
            // Slot 5 holds a real strip, as strips fill slots 0 to 11.
            const auto context = node_->Banking().Table().Slot(5)->context;
            node_->AttachToApplication(kApp, 0, c.mode);
            EXPECT_EQ(node_->Banking().Table().Slot(5)->context == context, c.kept) << "mode " << c.mode;
            // The slot count stays at 16 in both modes: setting up again replaces the slots and
            // does not add to them.
            EXPECT_EQ(node_->Banking().Table().SlotCount(), 16);
        });
    }
}

// After the units changed the manager attaches every node again: the
// composition that keeps the assignment (its flag 0x10) keeps the strips'
// contexts, the others set the banking up anew.
TEST_F(NodeBankingTest, ReattachingEveryNodeKeepsTheStripsContextsOnlyWhenTheCompositionAsks)
{
    Start();
    for (const bool keep : {true, false}) {
        fixture_.OnWorker([&] {
            // Taken just before the reattachment, so each round compares only with the state it
            // started from.
            const auto context = node_->Banking().Table().Slot(5)->context;
            fixture_.Manager().ReattachAllNodes(keep);
            EXPECT_EQ(node_->Banking().Table().Slot(5)->context == context, keep) << "keep " << keep;
            EXPECT_EQ(node_->Banking().Table().SlotCount(), 16);
        });
    }
}

TEST_F(NodeBankingTest, BankToStripMovesTheBankOnlyWhenNoChannelShowsTheStripAndTheSettingIsOn)
{
    Start();
    struct Case {
        bool setting;
        int32_t strip;
        int32_t offset;
    };
    // The bank starts each case at 4: channels 0 .. 7 show strips 4 .. 11.
    for (const Case c : {Case{true, 2, 2}, Case{true, 11, 4}, Case{false, 2, 4}, Case{true, 12, 4}}) {
        fixture_.OnWorker([&] {
            // Sets the starting bank again, because the first case leaves it at 2.
            node_->Banking().SetBankTo(4, -1);
            units_->autoBank = c.setting;
            node_->Banking().BankToStrip(c.strip);
            EXPECT_EQ(node_->Banking().Table().Offset(0), c.offset) << "strip " << c.strip << " setting " << c.setting;
        });
    }
}

// The strip that loses the attention and the one that gains it refresh their
// select LEDs on all their channels; the same strip again refreshes none.
TEST_F(NodeBankingTest, MovingTheAttentionRefreshesTheSelectLedsOfTheOldAndTheNewStrip)
{
    Start();
    const auto refreshes = [&] {
        std::vector<std::string> seen;
        for (const std::string& line : journal_.Lines()) {
            if (line.find(" selectled ") != std::string::npos)
                seen.push_back(line);
        }
        return seen;
    };
    fixture_.OnWorker([&] { node_->Attention().SetAttentionStrip(3, 0); });
    // The journal already holds refreshes from the activation and the first move, so only lines
    // after this count belong to the next move.
    const size_t first = refreshes().size();
    fixture_.OnWorker([&] { node_->Attention().SetAttentionStrip(7, 0); });
    std::vector<std::string> seen = refreshes();
    // Stops the test here if lines are missing, because the slice below starts at index first and
    // needs them to exist. The strip that loses the attention comes before the one that gains it.
    ASSERT_EQ(seen.size(), first + 2);
    EXPECT_EQ(
        std::vector<std::string>(seen.begin() + long(first), seen.end()),
        (std::vector<std::string>{"FaderChannelStrip selectled -1 strip 3", "FaderChannelStrip selectled -1 strip 7"}));
    fixture_.OnWorker([&] { node_->Attention().SetAttentionStrip(7, 0); });
    EXPECT_EQ(refreshes().size(), first + 2) << "the attention did not move";
}

TEST_F(NodeBankingTest, TheFootSwitchPressesTransportKeyEightOrFourAndEightByTurns)
{
    Start();
    struct Case {
        int32_t mode;
        std::vector<std::string> keys;
    };
    // Mode 0 uses key 8 for each press, mode 1 alternates and begins with key 4, and mode 2
    // presses nothing. A release carries the key of its own press, so the turn passes once per
    // press and release, not once per call.
    const Case cases[] = {
        {0, {"key 8 down", "key 8 up", "key 8 down", "key 8 up"}},
        {1, {"key 4 down", "key 4 up", "key 8 down", "key 8 up"}},
        {2, {}},
    };
    for (const Case& c : cases) {
        const size_t before = journal_.Lines().size();
        fixture_.OnWorker([&] {
            units_->transportKeyMode = c.mode;
            for (const bool pressed : {true, false, true, false})
                node_->Banking().TransportButtonsMode(pressed);
        });
        std::vector<std::string> keys;
        const auto lines = journal_.Lines();
        for (size_t i = before; i < lines.size(); ++i) {
            // rfind with position 0 tests whether the line starts with the prefix. Cutting off
            // "Transport " then leaves text such as "key 8 down".
            if (lines[i].rfind("Transport key ", 0) == 0)
                keys.push_back(lines[i].substr(std::string("Transport ").size()));
        }
        EXPECT_EQ(keys, c.keys) << "mode " << c.mode;
    }
}

// A pinned channel keeps its strip while the bank moves past it, and a step
// move of two across it becomes a move of one.
TEST_F(NodeBankingTest, APinnedChannelKeepsItsStripAndShortensAMoveAcrossIt)
{
    Start();
    KeepNodeEvents();
    fixture_.OnWorker([&] {
        node_->Banking().PinStrip(2, 10, 0);
        // Channel 16 is past the last channel and strip 12 past the last strip. Both requests are
        // dropped, which is why a single event is expected below.
        node_->Banking().PinStrip(16, 1, 0);
        node_->Banking().PinStrip(3, 12, 0);
        EXPECT_EQ(node_->Banking().GetStripNumber(2), 2) << "the pinning waits for the worker";
    });
    fixture_.OnWorker([] {});
    EXPECT_EQ(KeptEvents(CNodeBanking::kEventAssignmentChanged),
              (std::vector<CNodeEvent>{{-1, CNodeBanking::kEventAssignmentChanged, 0, 0}}))
        << "only the pinning in range";
    // Channel 2 takes no strip from the bank, so strips 2 and 3 move on to channels 3 and 4.
    EXPECT_EQ(Shown(0, 5), (std::vector<int32_t>{0, 1, 10, 2, 3}));
    FakePersonality& mix = units_->Personality(kMixUnit);
    fixture_.OnWorker([&] {
        // The two presses gather into one move of 2. The pinned channel in its way takes one off,
        // which leaves offset 1: channels 0 and 1 show strips 1 and 2, and channel 3 goes on with
        // strip 3.
        node_->Banking().BankStep(mix, true, true);
        node_->Banking().BankStep(mix, true, true);
    });
    fixture_.OnWorker([] {});
    fixture_.OnWorker([&] { EXPECT_EQ(node_->Banking().Table().Offset(0), 1); });
    EXPECT_EQ(Shown(0, 5), (std::vector<int32_t>{1, 2, 10, 3, 4}));
}

// An unpinned channel follows the bank again, announced like the pinning; a
// channel outside the table changes nothing and raises nothing.
TEST_F(NodeBankingTest, AnUnpinnedChannelShowsTheBankAgain)
{
    Start();
    fixture_.OnWorker([&] { node_->Banking().PinStrip(2, 10, 0); });
    fixture_.OnWorker([] {});
    // The rest proves nothing unless the pinning took effect, so a failure ends the test here.
    ASSERT_EQ(Shown(0, 5), (std::vector<int32_t>{0, 1, 10, 2, 3}));
    // Connected only now, so that the event of the pinning is not counted with that of the
    // unpinning.
    KeepNodeEvents();
    fixture_.OnWorker([&] {
        node_->Banking().UnpinStrip(2);
        node_->Banking().UnpinStrip(-1);
        node_->Banking().UnpinStrip(100000);
    });
    fixture_.OnWorker([] {});
    EXPECT_EQ(Shown(0, 5), (std::vector<int32_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(KeptEvents(CNodeBanking::kEventAssignmentChanged),
              (std::vector<CNodeEvent>{{-1, CNodeBanking::kEventAssignmentChanged, 0, 0}}));
}

// A strip's knob value goes out as the node's strip notice of that strip;
// a strip the node does not show has no knob record and sends nothing.
TEST_F(NodeBankingTest, AKnobValueGoesOutAsTheStripNoticeOfAShownStripOnly)
{
    Start();
    std::mutex mutex;
    std::vector<CNodeEvent> notices;
    CNodeEventConnection strip;
    fixture_.OnWorker([&] {
        strip = node_->Attention().ConnectStripSignal([&](int32_t s, int32_t code, int32_t a, int32_t b) {
            std::lock_guard<std::mutex> held(mutex);
            notices.push_back({s, code, a, b});
        });
        const std::optional<CKyNodeQV2::KnobRecord> record = node_->GetKnobRecord(11);
        ASSERT_TRUE(record.has_value());
        EXPECT_EQ(record->cell, -1) << "a strip's knob shows no cell until one is named";
        EXPECT_FALSE(node_->GetKnobRecord(12).has_value());
        EXPECT_FALSE(node_->GetKnobRecord(-1).has_value());
        // Writes the record straight into the strip, and GetKnobRecord then has to return these
        // values.
        node_->Banking().GetChanStrip(11)->knobRecord = {22, 3, 9};
        EXPECT_EQ(node_->GetKnobRecord(11), (CKyNodeQV2::KnobRecord{22, 3, 9}));
        // Strip 11 comes last, so the two refused strips are tried while the handler is connected.
        // The three numbers after the strip reach the notice unchanged.
        for (const int32_t q : {-1, 12, 11})
            node_->SendKnobValue(q, 22, 200, 9);
    });
    std::lock_guard<std::mutex> held(mutex);
    EXPECT_EQ(notices, (std::vector<CNodeEvent>{CNodeEvent{11, 22, 200, 9}}));
}

}  // namespace
