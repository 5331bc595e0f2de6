// The accessor over a node with recording sections of every kind and four
// strips on a mix unit of eight channels: which section answers each display
// item (by number range, strip argument and context mode, with the item
// numbered as the section numbers it), which strip the flags and the
// personality choose, and the defaults where no node or no strip answers.
#include "surfaceapp/nodeinfo/CQV2NodeInfo.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "surfaceapp/node/CNodeBanking.h"
#include "surfaceapp/node/CStripAttention.h"
#include "surfaceapp/nodeinfo/CNodeInfoService.h"

#include "surfaceapp/node/tests/NodeTestFakes.h"
#include "surfaceapp/node/tests/UnitChannelsFake.h"

namespace {

using namespace NodeTest;

const CAppInfo kApp = App("ws1", u"Mixer", 42);
constexpr uint32_t kMixUnit = 2;
constexpr int32_t kStrips = 4;
constexpr int32_t kChannels = 8;

// With %#x a zero prints as plain "0" and other values get the prefix, which is why the expected
// lines read "0" but "0x1".
std::string Hex(uint32_t flags)
{
    char text[16];
    std::snprintf(text, sizeof text, "%#x", flags);
    return text;
}

// A section that writes each item request into the journal as
// "<name> <op> <item> <argument> <flags> <mode or value>" and answers
// 1000 + item, its name, and the range (item, 100 + item).
class ItemSection : public FakeSection {
public:
    // The base is initialised before the members, so it gets its copy of the name before the move
    // empties the parameter. The journal is held by reference and must outlive the section.
    ItemSection(std::string name, Journal& journal)
        : FakeSection(name, journal), name_(std::move(name)), journal_(journal)
    {}
    // Adding 1000 keeps a section's answer apart from the accessor's own fixed answers 0, 1 and 7.
    // It also shows the number the section was given: monitor item 35 arrives as 0 and answers
    // 1000.
    int32_t GetItemValue(int32_t item, int32_t argument, uint32_t flags, CSectionPersonality*, int32_t mode) override
    {
        Record("value", item, argument, flags, mode);
        return 1000 + item;
    }
    // The name is widened character by character, which is enough for the plain ASCII names used
    // here.
    tString GetItemText(int32_t item, int32_t argument, uint32_t flags, CSectionPersonality*, int32_t mode) override
    {
        Record("text", item, argument, flags, mode);
        return tString(name_.begin(), name_.end());
    }
    void DoItemAction(int32_t item, int32_t argument, uint32_t flags, CSectionPersonality*, int32_t value) override
    {
        Record("action", item, argument, flags, value);
    }
    // A range request carries no argument or flags, so its line is shorter than the others. Item
    // 41 reaches the monitor as 6 and gives the range 6 to 106.
    void GetItemRange(int32_t item, uint32_t& low, uint32_t& high) override
    {
        journal_.Add(name_ + " range " + std::to_string(item));
        low = uint32_t(item);
        high = uint32_t(100 + item);
    }

private:
    // `last` is the context mode for values and texts, but the value to apply for actions.
    void Record(const char* op, int32_t item, int32_t argument, uint32_t flags, int32_t last)
    {
        journal_.Add(name_ + " " + op + " " + std::to_string(item) + " " + std::to_string(argument) + " " + Hex(flags) +
                     " " + std::to_string(last));
    }

    std::string name_;
    Journal& journal_;
};

// Item sections for every kind: a strip is named by its label ("Sa"...).
CSectionMakers ItemMakers(Journal& journal)
{
    CSectionMakers makers;
    for (const CSectionKind kind : {CSectionKind::ChannelStrip, CSectionKind::System, CSectionKind::Transport,
                                    CSectionKind::Monitor, CSectionKind::AssignableKnob, CSectionKind::ColorGrader}) {
        // The maker keeps a reference to the journal, so the journal must live as long as the
        // makers and the sections they build. Strips take their label as name and the other kinds
        // take the request's name, such as "Assignable Knob".
        makers[kind] = [&journal](CKyNodeQV2&, const CSectionRequest& request) {
            const tString& label = request.channelType;
            const std::string name =
                request.kind == CSectionKind::ChannelStrip ? std::string(label.begin(), label.end()) : request.name;
            return std::make_unique<ItemSection>(name, journal);
        };
    }
    return makers;
}

// A mix unit's personality whose first mode flag the test sets and whose
// channel 2 follows the selected strip.
class ModePersonality : public FakePersonality {
public:
    // The flag is fixed at construction, so a test that needs the other mode makes another
    // personality.
    explicit ModePersonality(bool flag1) : FakePersonality(kMixUnit, kChannels), flag1_(flag1) {}
    bool GetModeFlag1() override { return flag1_; }
    // Strip 2 is thus the telling one in the routing table: an answer from "Sd" means the item
    // followed the selected strip, while "Sc" means it stayed with the channel's own strip.
    bool FollowsSelectedStrip(int32_t channel) override { return channel == 2; }

private:
    const bool flag1_;
};

// The focused application the network service reports.
class FocusService : public CNodeInfoService {
public:
    explicit FocusService(CAppInfo focused) : focused_(std::move(focused)) {}
    void GetFocusedAppInfo(CAppInfo& app) override { app = focused_; }
    void SetSelectViaTouch(bool) override {}
    void SetUnifiedBanking(bool) override {}

private:
    const CAppInfo focused_;
};

// Publishes a service for the length of a test.
class PublishedService {
public:
    explicit PublishedService(std::shared_ptr<CNodeInfoService> service)
    {
        CNodeInfoService::Publish(std::move(service));
    }
    // Unpublishing in the destructor also covers a test that leaves early on a failed ASSERT, so
    // no service is left for the next test.
    ~PublishedService() { CNodeInfoService::Publish(nullptr); }
};

class NodeInfoRoutingTest : public ::testing::Test {
protected:
    NodeInfoRoutingTest() : fixture_(CNodeManagerSettings{ItemMakers(journal_), "", nullptr})
    {
        // The strips and the unit are in place before the node is assigned, so the node starts
        // with four strips on eight channels.
        AddChannelStrips(*state_, kStrips);
        units_->AddUnit(kMixUnit, kChannels, kChannels);
        node_ = fixture_.AssignActive(kApp, state_, units_);
        // The surface's selected strip is the last one.
        fixture_.OnWorker([&] { node_->Attention().SetSurfaceSelectedStrip(node_->VisibleStrips().back()); });
        // Drops the lines written during set-up, so a test's first NewLines call returns only what
        // the test itself caused.
        NewLines();
    }

    // The journal lines written since the last call.
    std::vector<std::string> NewLines()
    {
        // `seen_` counts the lines already handed out. With 5 lines seen and 7 in the journal, the
        // last 2 are returned and `seen_` becomes 7.
        const auto lines = journal_.Lines();
        std::vector<std::string> fresh(lines.begin() + std::ptrdiff_t(seen_), lines.end());
        seen_ = lines.size();
        return fresh;
    }

    // Declared before the fixture because the section makers refer to it. Members are destroyed in
    // reverse order, so the fixture goes first and the journal is still there while it does.
    Journal journal_;
    std::shared_ptr<AppNodeState> state_ = std::make_shared<AppNodeState>();
    std::shared_ptr<FakeUnitChannels> units_ = std::make_shared<FakeUnitChannels>();
    ManagerFixture fixture_;
    // A plain pointer to the node that AssignActive returned; the test does not own it.
    CKyNodeQV2* node_ = nullptr;
    size_t seen_ = 0;
};

// One table over the routing. Channel c shows strip c ("Sa" to "Sd"),
// channels 4 to 7 show none; the selected strip is "Sd".
TEST_F(NodeInfoRoutingTest, EachItemReachesTheSectionThatShowsIt)
{
    enum Op { kValue, kText, kAction };
    // kNone gives the accessor no personality, kPlain one with the first mode flag off, kModeOne
    // one with it on. For strip 2, item 22 goes to "Sd" with 0x2 added under kPlain and to "Sc"
    // with flags 0 under kModeOne; item 4 does the reverse.
    enum Asker { kNone, kPlain, kModeOne };
    struct Case {
        const char* what;
        Op op;
        Asker asker;
        int32_t strip, item, argument;
        // These are the caller's flags; the expected line shows the flags the section receives,
        // which can differ. System context -2 is asked with 0 and arrives with 0x2, while context
        // -1 arrives with 0.
        uint32_t flags;
        int32_t modeOrValue;
        // An empty list means that no section may be asked, so the answer must come from the
        // accessor itself.
        std::vector<std::string> lines;
        std::optional<int32_t> value;  // for kValue
        std::u16string text;           // for kText
    };
    // Monitor items 35 to 43 arrive as 0 to 8, the assignable knob's 44 as 0, and transport texts
    // 31 to 34 as 0 to 3. Colour grader texts 83 to 88 keep their numbers, but the strip takes the
    // argument's place: strip 5 with argument 0 arrives as argument 5. Its values are chosen by
    // strip -3 and keep their argument. The cases on either side of a range fix its borders: text
    // 89 is a strip item again, and so is 31 when asked as a value.
    const std::vector<Case> cases = {
        // Channel strips: by channel, by position, the selected strip.
        {"strip item by channel", kValue, kNone, 1, 5, 9, 0, 0, {"Sb value 5 9 0 0"}, 1005, {}},
        {"strip item by position", kValue, kNone, 2, 5, 9, 0x1, 0, {"Sc value 5 9 0x1 0"}, 1005, {}},
        {"the selected strip", kValue, kNone, 0, 5, 0, 0x6, 0, {"Sd value 5 0 0x6 0"}, 1005, {}},
        {"an unlisted number goes to the strip", kValue, kNone, 0, 60, 1, 0, 0, {"Sa value 60 1 0 0"}, 1060, {}},
        {"a context mode shows the selected strip", kValue, kNone, 1, 5, 0, 0, 1, {"Sd value 5 0 0 1"}, 1005, {}},
        // No strip on the channel: the strip display's fixed answers.
        {"item 0 without a strip", kValue, kNone, 6, 0, 0, 0, 0, {}, 1, {}},
        {"item 23 without a strip", kValue, kNone, 6, 23, 0, 0, 0, {}, 7, {}},
        {"item 5 without a strip", kValue, kNone, 6, 5, 0, 0, 0, {}, 0, {}},
        {"a position past the strips", kValue, kNone, kStrips, 0, 0, 0x1, 0, {}, 1, {}},
        // The system section in system context.
        {"system context -1", kValue, kNone, 1, 21, 3, 0, -1, {"System value 21 3 0 -1"}, 1021, {}},
        {"system context -2", kText, kNone, 1, 20, 3, 0, -2, {"System text 20 3 0x2 -2"}, {}, u"System"},
        // Fixed sections by number range, numbered from their range's start.
        {"colour grader value", kValue, kNone, -3, 7, 2, 0, 0, {"ColorGrader value 7 2 0 0"}, 1007, {}},
        {"colour grader text", kText, kNone, 5, 83, 0, 0, 0, {"ColorGrader text 83 5 0 0"}, {}, u"ColorGrader"},
        {"colour grader last text", kText, kNone, 1, 88, 0, 0, 0, {"ColorGrader text 88 1 0 0"}, {}, u"ColorGrader"},
        {"monitor first value", kValue, kNone, 0, 35, 4, 0, 0, {"Monitor value 0 4 0 0"}, 1000, {}},
        {"monitor last value", kValue, kNone, 0, 43, 4, 0, 0, {"Monitor value 8 4 0 0"}, 1008, {}},
        {"monitor text", kText, kNone, 0, 37, 0, 0, 0, {"Monitor text 2 0 0 0"}, {}, u"Monitor"},
        {"monitor action", kAction, kNone, 0, 36, 5, 0, 9, {"Monitor action 1 5 0 9"}, {}, {}},
        {"assignable knob value", kValue, kNone, 0, 44, 0, 0, 0, {"Assignable Knob value 0 0 0 0"}, 1000, {}},
        {"assignable knob text",
         kText,
         kNone,
         0,
         44,
         0,
         0,
         0,
         {"Assignable Knob text 0 0 0 0"},
         {},
         u"Assignable Knob"},
        {"transport first text", kText, kNone, 0, 31, 0, 0, 0, {"Transport text 0 0 0 0"}, {}, u"Transport"},
        {"transport last text", kText, kNone, 0, 34, 0, 0, 0, {"Transport text 3 0 0 0"}, {}, u"Transport"},
        // Items the transport answers no value for, and one past the
        // colour grader's texts, are strip items.
        {"transport number as a value", kValue, kNone, 0, 31, 0, 0, 0, {"Sa value 31 0 0 0"}, 1031, {}},
        {"past the grader's texts", kText, kNone, 0, 89, 0, 0, 0, {"Sa text 89 0 0 0"}, {}, u"Sa"},
        {"strip action", kAction, kNone, 2, 3, 1, 0, 1, {"Sc action 3 1 0 1"}, {}, {}},
        {"strip action by position", kAction, kNone, 3, 3, 1, 0x1, 1, {"Sd action 3 1 0x1 1"}, {}, {}},
        // The personality: out of its first mode the knob items 20 to 30
        // follow the channel lookup (channel 2 follows the selected strip),
        // in its first mode items 4 and 6 do.
        {"knob item, plain personality", kValue, kPlain, 2, 22, 0, 0, 0, {"Sd value 22 0 0x2 0"}, 1022, {}},
        {"name item, plain personality", kText, kPlain, 2, 4, 0, 0, 0, {"Sc text 4 0 0 0"}, {}, u"Sc"},
        {"knob item, first mode", kValue, kModeOne, 2, 22, 0, 0, 0, {"Sc value 22 0 0 0"}, 1022, {}},
        {"name item, first mode", kText, kModeOne, 2, 4, 0, 0, 0, {"Sd text 4 0 0x2 0"}, {}, u"Sd"},
        {"fader text, first mode", kText, kModeOne, 2, 6, 0, 0, 0, {"Sd text 6 0 0x2 0"}, {}, u"Sd"},
        {"knob action, plain personality", kAction, kPlain, 2, 25, 0, 0, 4, {"Sd action 25 0 0x2 4"}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::shared_ptr<CUnitPersonality> asker;
        if (c.asker != kNone)
            asker = std::make_shared<ModePersonality>(c.asker == kModeOne);
        // A new accessor for each case keeps one case's personality from reaching the next.
        CQV2NodeInfo info(asker);
        if (c.op == kValue) {
            EXPECT_EQ(info.GetItemValue(c.strip, c.item, c.argument, c.flags, c.modeOrValue), c.value);
        } else if (c.op == kText) {
            // The text starts with other content, so a call that leaves it untouched fails the
            // comparison.
            tString text = u"stale";
            info.GetItemText(text, c.strip, c.item, c.argument, c.flags, c.modeOrValue);
            EXPECT_EQ(text, c.text);
        } else {
            // An action returns nothing, so the journal line is its only evidence.
            info.DoItemAction(c.strip, c.item, c.argument, c.flags, c.modeOrValue);
        }
        // The whole list is compared, so a second section asked along the way fails the case too.
        // Reading it also moves the mark on for the next case.
        EXPECT_EQ(NewLines(), c.lines);
    }
}

// The channel's touch state reaches a strip text as flags, unless the
// strip is chosen by position.
TEST_F(NodeInfoRoutingTest, ATouchedChannelsTextIsAskedWithItsTouchFlags)
{
    // The flags are set on the node's worker. Channel 0 stays untouched as the control.
    fixture_.OnWorker([&] {
        node_->Banking().SetStripFlags(1, CNodeBanking::kKnobTouched, true);
        node_->Banking().SetStripFlags(2, CNodeBanking::kKnobTouched | CNodeBanking::kFaderTouched, true);
    });
    CQV2NodeInfo info;
    tString text;
    for (const int32_t channel : {0, 1, 2})
        info.GetItemText(text, channel, 5, 0, 0, 0);
    // Position 2 and channel 2 both lead to "Sc", so the two last lines differ only in flags:
    // 0x3000 for knob and fader touched, against the bare 0x1 of the choice by position.
    info.GetItemText(text, 2, 5, 0, CQV2NodeInfo::kStripByPosition, 0);
    EXPECT_EQ(NewLines(), (std::vector<std::string>{"Sa text 5 0 0 0", "Sb text 5 0 0x1000 0", "Sc text 5 0 0x3000 0",
                                                    "Sc text 5 0 0x1 0"}));
}

TEST_F(NodeInfoRoutingTest, RangesComeFromTheMonitorAndTheAssignableKnob)
{
    struct Case {
        int32_t item;
        uint32_t low, high;
        std::vector<std::string> lines;
    };
    // Items 0 and 30 belong to no section with a range, so they get 0 to 255 and leave no line in
    // the journal.
    const Case cases[] = {
        {0, 0, 255, {}},
        {30, 0, 255, {}},
        {35, 0, 100, {"Monitor range 0"}},
        {41, 6, 106, {"Monitor range 6"}},
        {44, 0, 100, {"Assignable Knob range 0"}},
    };
    CQV2NodeInfo info;
    for (const Case& c : cases) {
        // 99 is neither a default nor a bound a section would give in these cases, so an output
        // left unwritten shows up.
        uint32_t low = 99;
        uint32_t high = 99;
        info.GetItemRange(c.item, low, high);
        EXPECT_EQ(low, c.low) << c.item;
        EXPECT_EQ(high, c.high) << c.item;
        EXPECT_EQ(NewLines(), c.lines) << c.item;
    }
}

TEST_F(NodeInfoRoutingTest, TheNodeIsChosenByFlagsAndTheLastAssignedOneWhenNothingElseServes)
{
    CQV2NodeInfo info;
    EXPECT_EQ(info.GetNode(0), node_);
    EXPECT_EQ(info.GetStripCount(0), kStrips);
    // Takes the focus from the node without ending it: the last-assigned flag still finds it
    // below, while the other two lookups return null.
    fixture_.OnWorker([&] { fixture_.Manager().DeactivateFocusedNode(); });
    EXPECT_EQ(info.GetNode(0), nullptr) << "no node serves the entire surface, none has the focus";
    EXPECT_EQ(info.GetNode(CQV2NodeInfo::kFocusedNode), nullptr);
    EXPECT_EQ(info.GetNode(CQV2NodeInfo::kLastAssigned), node_);
    EXPECT_EQ(info.GetStripCount(0), 0);

    // A named object, so the service stays published until the test ends; a temporary would
    // withdraw it at once.
    const PublishedService published(std::make_shared<FocusService>(App("ws2", u"Editor", 7)));
    tString name;
    // The calls below share `name` and alternate between the two applications, so each expected
    // value differs from the one before and a call that writes nothing fails.
    info.GetNodeName(name, 0);
    EXPECT_EQ(name, u"Editor") << "the focused application's, without a node";
    info.GetNodeName(name, CQV2NodeInfo::kLastAssigned);
    EXPECT_EQ(name, u"Mixer");
    info.GetNodeAppName(name, 0);
    EXPECT_EQ(name, u"Editor");
    info.GetNodeAppName(name, CQV2NodeInfo::kLastAssigned);
    EXPECT_EQ(name, u"Mixer");
    info.GetNodeWorkstationName(name, 0);
    EXPECT_EQ(name, u"ws2") << "the focused application's workstation, without a node";
    info.GetNodeWorkstationName(name, CQV2NodeInfo::kLastAssigned);
    EXPECT_EQ(name, u"ws1") << "the node's workstation";
}

TEST_F(NodeInfoRoutingTest, StripNumbersFollowTheBankingAndTheAttention)
{
    CQV2NodeInfo info;
    // Strip numbers count from 0, so channel 3 shows strip 3. That is why "no strip" has to be -1
    // and not 0.
    EXPECT_EQ(info.GetStripNumber(3, false, 0, 0), 3);
    EXPECT_EQ(info.GetStripNumber(5, false, 0, 0), -1) << "a channel without a strip";
    EXPECT_EQ(info.GetStripNumber(0, false, 0, 1), kStrips - 1) << "the selected strip";
    // The attention strip is set to 2 while the surface's selected strip is still 3, so the answer
    // shows which of the two GetSelectedStripNumber follows.
    fixture_.OnWorker([&] { node_->Attention().SetAttentionStrip(2, 0); });
    EXPECT_EQ(info.GetSelectedStripNumber(), 2);
}

// A channel signal's slot runs while a holder of its connection is kept.
TEST_F(NodeInfoRoutingTest, AStripSignalRunsWhileAHolderOfItsConnectionIsKept)
{
    CQV2NodeInfo info;
    std::vector<int32_t> heard;
    auto slot = [&heard](int32_t channel, int32_t, int32_t, int32_t) { heard.push_back(channel); };
    // Valid channels run from 0 to 7. Outside them the call still returns a connection object that
    // can be asked, but one that is not connected.
    EXPECT_FALSE(info.ConnectStripSignal(kChannels, slot)->Connected()) << "the total strip count is no channel";
    EXPECT_FALSE(info.ConnectStripSignal(-1, slot)->Connected());

    // Channel 7 shows no strip, as there are only four. Its signal can be connected all the same,
    // because it belongs to the channel.
    CQV2NodeInfo::SigConnection last = info.ConnectStripSignal(kChannels - 1, slot);
    ASSERT_TRUE(last->Connected());
    CQV2NodeInfo::SigConnection copy = last;
    // The signal is fired on the worker, and `heard` is read only after OnWorker is done with it.
    auto fire = [&] { fixture_.OnWorker([&] { node_->Banking().FireChannelSignal(kChannels - 1, 1, 2, 3); }); };
    fire();
    last.reset();
    fire();
    EXPECT_EQ(heard, (std::vector<int32_t>{kChannels - 1, kChannels - 1})) << "the copy keeps it connected";
    copy.reset();
    fire();
    EXPECT_EQ(heard.size(), 2U) << "dropping the last holder stops the slot";
}

TEST_F(NodeInfoRoutingTest, TheNodesSignalsAndEventsReachTheirSlots)
{
    CQV2NodeInfo info;
    // Both vectors are declared before the connections, so they outlive the slots that write to
    // them by reference.
    std::vector<CNodeEvent> strips;
    std::vector<CNodeEvent> events;
    // The connection must be kept in a variable: dropping the last holder disconnects the slot,
    // and nothing would be heard.
    const auto nodeSignal = info.ConnectNodeSignal([&strips](int32_t strip, int32_t code, int32_t a, int32_t b) {
        strips.push_back({strip, code, a, b});
    });
    const auto nodeEvents = info.ConnectNodeEvents([&events](int32_t group, int32_t code, int32_t a, int32_t b) {
        events.push_back({group, code, a, b});
    });
    fixture_.OnWorker([&] { node_->Attention().FireStripSignal(2, 7, 8, 9); });
    EXPECT_EQ(strips, (std::vector<CNodeEvent>{{2, 7, 8, 9}}));

    info.NotifyStripAssignmentChanged();
    fixture_.OnWorker([] {});  // the posted notice has run
    // Only this event is counted, so other node events that arrive meanwhile do not matter; the
    // assignment notice itself must come exactly once.
    EXPECT_EQ(std::count(events.begin(), events.end(), CNodeEvent{-1, CQV2NodeInfo::kStripsAssignedEvent, 0, 0}), 1);
}

// A plain TEST without the routing fixture, since that would create the node manager this test
// must do without.
TEST(NodeInfoWithoutNodes, EveryAnswerIsItsDefault)
{
    // Stops the test at once if a manager is still alive, since the answers below would then come
    // from its nodes.
    ASSERT_EQ(CKyNodeManager::Instance(), nullptr);
    const PublishedService published(std::make_shared<FocusService>(App("ws1", u"Editor", 7)));
    // The personality's mode flag is on, yet GetModeFlag1 must answer false below: without a node
    // the personality alone does not decide it.
    CQV2NodeInfo info(std::make_shared<ModePersonality>(true));
    // With a node but no strip, item 0 answers 1 and item 23 answers 7. Without any node both fall
    // to 0.
    EXPECT_EQ(info.GetItemValue(0, 0, 0, 0, 0), 0) << "no strip default without a node";
    EXPECT_EQ(info.GetItemValue(0, 23, 0, 0, 0), 0);
    EXPECT_EQ(info.GetItemValue(-3, 1, 0, 0, 0), 0);
    EXPECT_EQ(info.GetItemValue(0, 36, 0, 0, 0), 0);
    EXPECT_EQ(info.GetItemValue(0, 44, 0, 0, 0), 0);
    // One item for each route: strip, transport, monitor, assignable knob and colour grader.
    for (const int32_t item : {0, 31, 36, 44, 83}) {
        tString text = u"stale";
        info.GetItemText(text, 0, item, 0, 0, 0);
        EXPECT_TRUE(text.empty()) << item;
    }
    for (const int32_t item : {0, 36, 44}) {
        uint32_t low = 9;
        uint32_t high = 9;
        info.GetItemRange(item, low, high);
        EXPECT_EQ(low, 0U) << item;
        EXPECT_EQ(high, 255U) << item;
    }
    EXPECT_EQ(info.GetStripNumber(0, false, 0, 0), -1);
    EXPECT_EQ(info.GetSelectedStripNumber(), -1);
    EXPECT_EQ(info.GetSectionBank(0), 0);
    EXPECT_EQ(info.GetStripCount(0), 0);
    EXPECT_FALSE(info.GetModeFlag1()) << "no node serves the surface";
    EXPECT_FALSE(info.IsTimeDisplayAssigned());
    EXPECT_EQ(info.GetNodeFlag(), 0);
    tString name;
    // Even the last-assigned flag finds no node here, so the name falls back to the focused
    // application's.
    info.GetNodeName(name, CQV2NodeInfo::kLastAssigned);
    EXPECT_EQ(name, u"Editor");
    // The list starts with an entry, so the check proves that it is cleared and not just left
    // alone.
    std::vector<tString> layouts{u"x"};
    info.GetLayoutNames(layouts);
    EXPECT_TRUE(layouts.empty());
    auto slot = [](int32_t, int32_t, int32_t, int32_t) {};
    // Each connect call still returns an object to ask, so callers can test Connected() without
    // checking for null first.
    EXPECT_FALSE(info.ConnectStripSignal(0, slot)->Connected());
    EXPECT_FALSE(info.ConnectNodeSignal(slot)->Connected());
    EXPECT_FALSE(info.ConnectNodeEvents(slot)->Connected());
    EXPECT_FALSE(info.ConnectColorGraderSignal([](int32_t, int32_t, int32_t) {})->Connected());
}

}  // namespace
