// The knob sets of a channel strip against the simulated application P
// (razev_mixer_app) publishing one strip whose root knob-cell array (layout
// name 21) has twelve sections, a peer, normal and configuration pages, and
// child arrays two levels deep. The node of this process attaches; the test
// walks strip contexts on the worker thread as a unit personality would,
// and P freezes, edits and thaws the arrays. Needs the test namespace's
// DNS-SD daemon.
#include <gtest/gtest.h>

#include <signal.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "client/KyControlArrays.h"
#include "client/KyPrimitiveControl.h"
#include "platform/tests/QLSTestCapture.h"
#include "surfaceapp/node/CStripAttention.h"
#include "surfaceapp/node/tests/NodeTestFakes.h"
#include "surfaceapp/node/tests/UnitChannelsFake.h"
#include "surfaceapp/node/tests/peers/MixerPeer.h"
#include "surfaceapp/sections/CKyKnobSetManagerQV2.h"
#include "surfaceapp/sections/CKySurfaceQV2ChanStrip.h"

namespace {

using namespace NodeTest;
using CRecord = CKyKnobSetManager::CRecord;

// The same number is used to add the fake unit and to fetch its personality, so SetUp and the
// tests have to share it.
constexpr uint32_t kMixUnit = 2;
// ORed into the walks and button presses whose result is read as soon as the worker call returns.
// The test that needs a walk to hang leaves it out.
constexpr uint32_t kRunNow = CKyKnobSetManager::kRunNow;

// P's integer answer in a result line ("index" of getindex, "members" of an edit).
int32_t Number(const std::string& line, const std::string& field)
{
    // The quotes and the colon belong to the search key, so a field whose name merely ends the
    // same way does not match.
    const std::string key = "\"" + field + "\":";
    const size_t at = line.find(key);
    // A missing field gives -1, which fails the expectations here without throwing. std::stoi
    // stops at the first character after the digits, so `"members":3}` gives 3, but it throws when
    // the value is quoted or not a number.
    return at == std::string::npos ? -1 : std::stoi(line.substr(at + key.size()));
}

// The state letter of a process as /proc shows it ('T' stopped); 0 when
// it cannot be read.
char ProcessState(pid_t pid)
{
    // If the process is gone the stream fails to open, the text stays empty and the result is 0.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    // "pid (name) S ...": the name may hold spaces, the state follows its ')'.
    const size_t close = text.rfind(')');
    // Skips the parenthesis and the space after it: in "12 (a b) T 1" the last ')' is at 7 and the
    // state at 9. The search runs from the end because the name may itself hold a ')'. The size
    // check covers a line cut short.
    return close != std::string::npos && close + 2 < text.size() ? text[close + 2] : 0;
}

// Each test gets its own P process, manager and fake unit, so edits to P's arrays do not carry
// over. SetUp ends with one attached, active node, its single strip, that strip's knob sets and
// the strip context the tests walk. The manager and what hangs on it are used through OnWorker,
// which returns once the job has run.
class KnobSetPeerTest : public QLSTest {
protected:
    void SetUp() override
    {
        QLSTest::SetUp();
        QLS::CLogManager::SetTagEnabled(100, true);
        ASSERT_NE(Razev::GetInstance(), nullptr);
        ASSERT_FALSE(home_.Path().empty());
        // The process id keeps test runs going on at the same time apart: the node is looked up by
        // this id below.
        const std::string persistenceId = "KnobSets" + std::to_string(::getpid());
        const std::string fixture = FixtureAs(home_.Path(), "knobsets.json", "KnobSets", persistenceId);
        ASSERT_FALSE(fixture.empty());
        p_ = std::make_unique<Application>(fixture, home_.Path());
        // P has to report ready before its node is searched for. An empty line means the wait ran
        // out.
        ASSERT_FALSE(p_->Line("\"kind\":\"ready\"").empty()) << "P never became ready";
        units_ = std::make_shared<FakeUnitChannels>();
        units_->AddUnit(kMixUnit, 8, 8);
        manager_ =
            std::make_unique<ManagerFixture>(CNodeManagerSettings{StandardSectionMakers(), home_.Path(), nullptr});
        // The units are handed over before the node is assigned, so they are already there when
        // the strip is attached.
        manager_->OnWorker([&] { manager_->Manager().SetUnits(units_); });
        KyNodeBrowser* application = FindApplication(persistenceId);
        ASSERT_NE(application, nullptr) << "P's node was not found";
        const CAppInfo identity = App("localhost", u"Knob Sets", uint64_t(p_->Pid()));
        manager_->OnWorker([&] { manager_->Manager().AssignNode(MakeBrowserLink(application), identity, 0); });
        // Attaching takes time after AssignNode, so the focused node is polled. node_ stays null
        // until that node is really attached, which lets it serve as the end condition.
        ASSERT_TRUE(WaitUntil(
            [&] {
                manager_->OnWorker([&] {
                    CKyNodeQV2* focused = manager_->Manager().GetFocusedNode();
                    node_ = focused != nullptr && focused->IsAttached() ? focused : nullptr;
                });
                return node_ != nullptr;
            },
            std::chrono::milliseconds(kLineMs)));
        // Activation comes first, since the strip is taken from the visible ones.
        manager_->OnWorker([&] {
            node_->Activate();
            ASSERT_EQ(node_->VisibleStrips().size(), 1U);
            // The cast gives null when the section's surface is of another type, and the assertion
            // after it then leaves strip_ and knobSets_ unset.
            auto* strip = dynamic_cast<CKySurfaceQV2ChanStrip*>(&node_->VisibleStrips()[0]->section->Surface());
            ASSERT_NE(strip, nullptr);
            strip_ = strip;
            knobSets_ = strip->KnobSetManager();
        });
        // A failed ASSERT inside the lambda leaves just the lambda. This check is what ends SetUp
        // in that case.
        ASSERT_NE(knobSets_, nullptr);
        // Points into the fake personality, so it is valid no longer than units_.
        context_ = &units_->Personality(kMixUnit).context;
    }
    // GoogleTest calls this even after a fatal failure in SetUp, so p_ may still be null here.
    void TearDown() override
    {
        // The test's share of the knob sets goes before the manager, so they do not outlive the
        // node they work on. P is asked to quit next, and its object is destroyed after the
        // manager.
        knobSets_.reset();
        if (p_ != nullptr)
            p_->Command("quit");
        manager_.reset();
        p_.reset();
        QLSTest::TearDown();
    }
    // Walks a context and returns when the walk is done, because kRunNow is added to whatever
    // flags are given. Tests can therefore read the context on the next line without waiting.
    void GoTo(CStripContext& context, const std::string& path, bool configuration = false, int32_t page = 0,
              uint32_t flags = 0)
    {
        manager_->OnWorker([&] { knobSets_->GoToKnobCell(&context, path, configuration, {}, page, flags | kRunNow); });
    }
    // A copy of the record under a path; empty path when there is none.
    CRecord Record(const std::string& path)
    {
        // The copy is made on the worker and is a snapshot: after an edit in P a test has to call
        // this again to see the new members.
        CRecord out;
        manager_->OnWorker([&] { knobSets_->CopyRecord(path, out); });
        return out;
    }
    // Asks P itself, so the answer is the application's value and not what the surface shows. A
    // change sent from the surface needs time to arrive, hence the polling around many calls.
    // Gives -1 when P's answer holds no index.
    int32_t AppIndex(const std::string& control, int primitive = 0)
    {
        return Number(p_->Command("getindex strip1 " + control + " " + std::to_string(primitive)), "index");
    }
    int32_t Lines(const std::string& text)
    {
        // Fetches what was logged since the last call before counting. Lines are counted, not
        // occurrences: a line with the text twice counts once.
        QLSCapture::Collect();
        int32_t count = 0;
        for (const std::string& line : QLSCapture::Lines())
            count += line.find(text) != std::string::npos ? 1 : 0;
        return count;
    }

    TempFolder home_;
    std::unique_ptr<Application> p_;
    std::shared_ptr<FakeUnitChannels> units_;
    std::unique_ptr<ManagerFixture> manager_;
    // node_, strip_ and context_ are borrowed pointers. The node and the strip belong to the
    // manager's side and must not be used once manager_ is reset.
    CKyNodeQV2* node_ = nullptr;
    CKySurfaceQV2ChanStrip* strip_ = nullptr;
    std::shared_ptr<CKyKnobSetManagerQV2> knobSets_;
    CStripContext* context_ = nullptr;
};

// Path parts are member indexes counted from zero: "/3" is the array under the root's fourth
// member, and "/3/1" the one under that array's second member.
TEST_F(KnobSetPeerTest, TheApplicationsRootGivesPagesAndAWalkToThreeSelectsTheEqualiser)
{
    GoTo(*context_, "/3");
    EXPECT_TRUE(knobSets_->IsRootApplications());
    const CRecord root = Record("/");
    ASSERT_EQ(root.members.size(), 13U) << "twelve sections and one peer";
    EXPECT_EQ(root.baseMembers, 12);
    // A page runs up to the start of the next one: members 0 to 7 and 8 to 9 are normal pages, 10
    // to 11 a configuration page. The last entry starts at 12, the number of base members, and so
    // closes the list.
    EXPECT_EQ(root.pages, (std::vector<NKnobSetWorld::CPageStart>{{0, false}, {8, false}, {10, true}, {12, false}}));
    EXPECT_EQ(root.members[3].name, u"EQ");

    EXPECT_EQ(context_->key, "/3");
    EXPECT_EQ(context_->SelectedSection(), 3);
    EXPECT_EQ(context_->displayName, u"EQ");
    int32_t selected = -1;
    // The selection is also published as an attribute of the strip; a return of 0 means the call
    // succeeded.
    EXPECT_EQ(strip_->GetAttributeUint32Int32(CKyKnobSetManager::kAttrSectionSelected, selected), 0);
    EXPECT_EQ(selected, 3);
    const CRecord eq = Record("/3");
    ASSERT_EQ(eq.members.size(), 4U);
    EXPECT_EQ(eq.members[1].name, u"Band 2");
    EXPECT_EQ(eq.parentPath, "/");
    EXPECT_EQ(context_->knobSetId, eq.arrayId);
    EXPECT_EQ(eq.viewers, 1);

    // Two levels down and back up.
    GoTo(*context_, "/3/1");
    EXPECT_EQ(context_->key, "/3/1");
    EXPECT_EQ(Record("/3/1").members.size(), 3U);
    manager_->OnWorker([&] { knobSets_->GoUp(context_, false, kRunNow); });
    EXPECT_EQ(context_->key, "/3");

    GoTo(*context_, "/");
    EXPECT_EQ(context_->SelectedSection(), -1) << "the root leaves the section";
}

// Tests the whole round trip: the walk selects the section, the surface's switch asks P for a
// step, and P's new index comes back to the surface.
TEST_F(KnobSetPeerTest, SelectingASectionStepsItsSelectSwitchAndTheRootResetsIt)
{
    // P's switch of layout name 33 (the equaliser's select switch) steps
    // 1, 2, 1, ... and never to 0 while the section is selected.
    GoTo(*context_, "/3");
    EXPECT_TRUE(WaitUntil([&] { return AppIndex("33") == 1; }, std::chrono::milliseconds(kLineMs)));
    // The root resets what the surface's switch shows: wait until it shows
    // the application's step.
    KyPrimitiveControl* select = nullptr;
    // Looks the switch up by its id. Without a match `select` stays null and the assertion below
    // ends the test.
    for (KyControlSwitch* published : knobSets_->PublishedSwitches()) {
        uint32_t id = 0;
        if (published->GetId(id) == 0 && id == 10004)
            published->GetPrimitive(0, select);
    }
    ASSERT_NE(select, nullptr);
    EXPECT_TRUE(WaitUntil(
        [&] {
            uint16_t shown = 0;
            return select->GetCurrentIndex(shown) == 0 && shown == 1;
        },
        std::chrono::milliseconds(kLineMs)));
    GoTo(*context_, "/");
    EXPECT_TRUE(WaitUntil([&] { return AppIndex("33") == 0; }, std::chrono::milliseconds(kLineMs)))
        << "back at the root the select switches of mode 2 return to 0";
}

// The root has two normal pages, 0 and 1, so one step back from the first and one step on from the
// second must both change nothing.
TEST_F(KnobSetPeerTest, PagingStaysAtTheEndsAndBothButtonsSwitchToConfigurationPages)
{
    GoTo(*context_, "/");
    // Presses and releases the button in one worker job, so no button is still held when the next
    // one goes down. Two held buttons mean something else, as tested below.
    const auto page = [&](bool next) {
        manager_->OnWorker([&] {
            knobSets_->Page(context_, next, true, kRunNow);
            knobSets_->Page(context_, next, false, kRunNow);
        });
    };
    page(false);
    EXPECT_EQ(context_->page, 0) << "previous on the first page";
    page(true);
    EXPECT_EQ(context_->page, 1);
    page(true);
    EXPECT_EQ(context_->page, 1) << "next on the last normal page";
    EXPECT_FALSE(context_->ConfigurationMode());
    // The second press arrives while the first button is still down, which switches to the
    // configuration pages instead of paging.
    manager_->OnWorker([&] {
        knobSets_->Page(context_, false, true, kRunNow);
        knobSets_->Page(context_, true, true, kRunNow);
    });
    EXPECT_TRUE(context_->ConfigurationMode()) << "both held";
    manager_->OnWorker([&] {
        knobSets_->Page(context_, false, false, kRunNow);
        knobSets_->Page(context_, true, false, kRunNow);
    });
    EXPECT_TRUE(context_->ConfigurationMode()) << "releasing them neither pages nor switches back";
    // The configuration part keeps its own page number beside the normal one.
    EXPECT_EQ(context_->alternatePage, 0);
    uint32_t cells = 0;
    manager_->OnWorker([&] { cells = knobSets_->GetKnobCellCount(*context_); });
    EXPECT_EQ(cells, 2U) << "the configuration page holds the last two sections";
}

TEST_F(KnobSetPeerTest, AKnobTurnsOnlyOnceTouchedInStepsOfTheSharedRemainder)
{
    GoTo(*context_, "/3");
    // The remainder is static and outlives a test, so it is zeroed here. Otherwise turns made
    // earlier in the process would shift the exact value checked below.
    CKyKnobSetManager::SetSharedKnobRemainder(0);
    manager_->OnWorker([&] { knobSets_->TurnKnob(context_, 0, 1, nullptr, true, 0); });
    EXPECT_EQ(AppIndex("20/c3/0"), 0) << "untouched";
    // The touch has to come before the turns. The same turn without it left the index at 0 above.
    manager_->OnWorker([&] {
        knobSets_->SetKnobTouched(context_, 0, true, 0);
        for (int i = 0; i < 3; ++i)
            knobSets_->TurnKnob(context_, 0, 1, nullptr, true, 0);
    });
    EXPECT_TRUE(WaitUntil([&] { return AppIndex("20/c3/0") == 6; }, std::chrono::milliseconds(kLineMs)))
        << "three turns of 2 steps on 100 values";
    EXPECT_EQ(CKyKnobSetManager::SharedKnobRemainder(), 12);

    // The knob position follows the application's index, 0 to 255.
    const auto positionBecomes = [&](int32_t wanted) {
        // Starts from a value the position never takes, so the wait for 0 cannot succeed before a
        // real reading was made.
        int32_t position = -1;
        return WaitUntil(
            [&] {
                manager_->OnWorker([&] { position = knobSets_->GetItemValue(context_, 2, 0, 0); });
                return position == wanted;
            },
            std::chrono::milliseconds(kLineMs));
    };
    // The control has 100 values, so index 99 is the last and must give the top position 255, as
    // index 0 gives 0.
    ASSERT_NE(p_->Command("setindex strip1 20/c3/0 0 99").find("\"status\":0"), std::string::npos);
    EXPECT_TRUE(positionBecomes(255));
    p_->Command("setindex strip1 20/c3/0 0 0");
    EXPECT_TRUE(positionBecomes(0));
}

TEST_F(KnobSetPeerTest, AMemberRemovedWhileFrozenRebuildsTheKnobSetOnThawAndWalksBack)
{
    GoTo(*context_, "/3");
    ASSERT_EQ(Record("/3").members.size(), 4U);
    p_->Command("freeze ctl strip1 20/c3");
    // Takes out the third of four members. The path "/3" names a place in the root, which is not
    // edited, so the context can be walked back to it.
    EXPECT_EQ(Number(p_->Command("removemember strip1 20/c3 2"), "members"), 3);
    p_->Command("thaw ctl strip1 20/c3");
    EXPECT_TRUE(WaitUntil([&] { return Record("/3").members.size() == 3U; }, std::chrono::milliseconds(kLineMs)))
        << "the knob set is rebuilt";
    EXPECT_EQ(context_->key, "/3") << "the context is walked back";
    // Compared with a freshly read record, since the rebuild may give the array another id.
    EXPECT_EQ(context_->knobSetId, Record("/3").arrayId);
    EXPECT_EQ(Lines("BEGINNING UpdateArray"), 1);
    EXPECT_EQ(Lines("pushing edit command for KCA"), 1) << "one command";
    EXPECT_EQ(Lines("removed from KCA /3"), 1) << "of kind 1";
}

TEST_F(KnobSetPeerTest, ARemovalAndAnAdditionWhileFrozenAreReportedByMemberAndAppliedInOneUpdate)
{
    GoTo(*context_, "/3");
    // Kept from before the edits: the removed member's id is needed later, when P no longer has
    // that member.
    const CRecord eq = Record("/3");
    ASSERT_EQ(eq.members.size(), 4U);
    p_->Command("freeze ctl strip1 20/c3");
    EXPECT_EQ(Number(p_->Command("removemember strip1 20/c3 3"), "members"), 3);
    const std::string added = p_->Command(
        R"(addmember strip1 20/c3 {"kind": "knobCell", "name": "Band 5", "tables": [{"primitive": 0, "size": 100, )"
        R"("interpolate": [0, 99]}, {"primitive": 3, "type": "text", "size": 1, "values": ["Band 5"]}]})");
    EXPECT_EQ(Number(added, "members"), 4) << added;
    // Each report names the member it edits: the removed one by its id, the
    // new one by the next id (a member id is never given out again).
    std::vector<NKnobSetWorld::CEditCommand> batch;
    // The batch is read before the thaw, while the edits are still held back. Both reports arrive
    // on their own time, so the wait is for two commands.
    EXPECT_TRUE(WaitUntil(
        [&] {
            batch = knobSets_->CurrentEditBatch();
            return batch.size() >= 2U;
        },
        std::chrono::milliseconds(kLineMs)));
    const int32_t removedId = eq.members[3].memberId;
    // The order counts in the comparison: first the removal, then the addition. With a removed id
    // of 7 the new member would have to carry 8.
    const std::vector<NKnobSetWorld::CEditCommand> wanted = {
        {eq.surfaceArray, removedId, NKnobSetWorld::kEditRemoved},
        {eq.surfaceArray, removedId + 1, NKnobSetWorld::kEditAdded}};
    EXPECT_EQ(batch, wanted);
    p_->Command("thaw ctl strip1 20/c3");
    EXPECT_TRUE(WaitUntil([&] { return Lines("ENDING UpdateArray") == 1; }, std::chrono::milliseconds(kLineMs)));
    EXPECT_EQ(Lines("BEGINNING UpdateArray"), 1) << "both edits in one update";
    EXPECT_TRUE(WaitUntil([&] { return Record("/3").members.size() == 4U; }, std::chrono::milliseconds(kLineMs)));
    EXPECT_EQ(Record("/3").members[3].name, u"Band 5") << "rebuilt with the new member";
    EXPECT_EQ(context_->key, "/3");
    EXPECT_EQ(context_->knobSetId, Record("/3").arrayId);
}

// Shows that a walk in progress shields the member it is engaging from reports about that member,
// while reports about its neighbours are still collected.
TEST_F(KnobSetPeerTest, ReportsOnTheMemberBeingEngagedAreIgnoredUntilTheApplicationAnswers)
{
    GoTo(*context_, "/");
    const CRecord root = Record("/");
    ASSERT_NE(root.surfaceArray, nullptr);
    ASSERT_GE(root.members.size(), 5U);
    const int32_t engaged = root.members[3].memberId;
    const int32_t other = root.members[4].memberId;
    // P stopped: the walk to /3 waits inside the engage of member 3 (and
    // selects no section, whose switch requests would wait for P first).
    ASSERT_EQ(::kill(p_->Pid(), SIGSTOP), 0);
    // kill() returns before the signal has taken effect, so the state is polled until the process
    // is really stopped.
    ASSERT_TRUE(WaitUntil([&] { return ProcessState(p_->Pid()) == 'T'; }, std::chrono::milliseconds(kLineMs)))
        << "P never stopped";
    // Calls GoToKnobCell directly because GoTo adds kRunNow: the worker call would then wait for
    // the stopped P, and this thread would never reach the SIGCONT.
    manager_->OnWorker(
        [&] { knobSets_->GoToKnobCell(context_, "/3", false, {}, 0, CKyKnobSetManager::kNoSectionSelect); });
    // Asked from the test thread, since the worker is held up in the walk. The result is kept and
    // asserted after SIGCONT: leaving the test here would leave P stopped when TearDown tells it
    // to quit.
    const bool engaging = WaitUntil([&] { return knobSets_->IsEngaging(root.surfaceArray, engaged); },
                                    std::chrono::milliseconds(kLineMs));
    // The reports the library would deliver on its own thread meanwhile.
    struct Report {
        uint32_t event;
        int32_t member;
        const char* logged;
    };
    // The first two name the member being engaged and must be ignored; the third has the same
    // event as the first but names the other member, so the member alone makes the difference.
    const Report reports[] = {
        {CKyKnobSetManager::kEvtMemberReplaced, engaged, "IGNORING attempted knobcell edit type 33"},
        {CKyKnobSetManager::kEvtChildReplaced, engaged, "IGNORING attempted kca edit type 36"},
        {CKyKnobSetManager::kEvtMemberReplaced, other, "replaced on KCA / "},
    };
    if (engaging)
        for (const Report& report : reports) {
            // The event and the member id fill the first two places, the remaining four are zero.
            int32_t values[6] = {static_cast<int32_t>(report.event), report.member};
            strip_->OnControlCallback(static_cast<tEVT>(report.event), 0, static_cast<uint32_t>(root.arrayId),
                                      static_cast<uint32_t>(report.member), root.surfaceArray, values);
        }
    // P goes on before the first assertion that can end the test.
    ASSERT_EQ(::kill(p_->Pid(), SIGCONT), 0);
    ASSERT_TRUE(engaging) << "the engage never started";
    for (const Report& report : reports)
        EXPECT_EQ(Lines(report.logged), 1) << report.logged;
    const std::vector<NKnobSetWorld::CEditCommand> kept = {{root.surfaceArray, other, NKnobSetWorld::kEditReplaced}};
    EXPECT_EQ(knobSets_->CurrentEditBatch(), kept) << "only the other member's report is kept";
    std::string key;
    EXPECT_TRUE(WaitUntil(
        [&] {
            // The walk may still be changing the context, so its key is copied on the worker.
            manager_->OnWorker([&] { key = context_->key; });
            return key == "/3";
        },
        std::chrono::milliseconds(kLineMs)))
        << "the walk ends once the application answers";
    EXPECT_FALSE(knobSets_->IsEngaging(root.surfaceArray, engaged));
}

// The parent is frozen first and thawed last, with the child's freeze, edit and thaw in between.
// The child's thaw alone must start no update.
TEST_F(KnobSetPeerTest, AChildsThawUnderAFrozenParentWaitsForTheParent)
{
    GoTo(*context_, "/3/1");
    ASSERT_EQ(Record("/3/1").members.size(), 3U);
    p_->Command("freeze ctl strip1 20/c3");
    // Removes the parent's last member, so the member at index 1 keeps its place and "/3/1" still
    // leads to the same child afterwards.
    EXPECT_EQ(Number(p_->Command("removemember strip1 20/c3 3"), "members"), 3);
    p_->Command("freeze ctl strip1 20/c3/c1");
    EXPECT_EQ(Number(p_->Command("removemember strip1 20/c3/c1 2"), "members"), 2);
    p_->Command("thaw ctl strip1 20/c3/c1");
    p_->Command("settle");
    // A count of zero proves something only once the reports had time to arrive: P settles first,
    // then an empty job waits for a turn of the worker.
    manager_->OnWorker([] {});
    EXPECT_EQ(Lines("BEGINNING UpdateArray"), 0) << "the parent is still frozen";
    p_->Command("thaw ctl strip1 20/c3");
    EXPECT_TRUE(WaitUntil([&] { return Lines("ENDING UpdateArray") == 1; }, std::chrono::milliseconds(kLineMs)));
    EXPECT_EQ(Lines("BEGINNING UpdateArray"), 1) << "one update for both";
    EXPECT_TRUE(WaitUntil([&] { return Record("/3").members.size() == 3U; }, std::chrono::milliseconds(kLineMs)));
    // The child was removed with its parent and built again by the walk back.
    EXPECT_EQ(context_->key, "/3/1");
    // Both edits show after the single update: the parent went from four members to three, the
    // child from three to two.
    EXPECT_EQ(Record("/3/1").members.size(), 2U);
    EXPECT_EQ(context_->knobSetId, Record("/3/1").arrayId);
}

TEST_F(KnobSetPeerTest, APeerShownByMemberIndexIsReportedWithItsBasesIndex)
{
    // The application lists its peer after the sections: in the
    // configuration part, as the third member, after its base "SETUP A".
    GoTo(*context_, "/", true, 0, CKyKnobSetManager::kApplyPage);
    ASSERT_TRUE(context_->ConfigurationMode());
    const CRecord root = Record("/");
    ASSERT_EQ(root.members.size(), 13U);
    // The twelve sections fill indexes 0 to 11, so the peer comes last at 12. Its pairedIndex
    // leads back to its base, member 10.
    const CKyKnobSetManager::CMember& peer = root.members[12];
    ASSERT_TRUE(peer.isPeer);
    ASSERT_EQ(peer.pairedIndex, 10);
    EXPECT_EQ(root.members[10].name, u"SETUP A");
    EXPECT_EQ(peer.position, root.members[10].position) << "a peer takes its base's place";
    FakePersonality& mix = units_->Personality(kMixUnit);
    manager_->OnWorker([&] {
        // Drops updates left from the walk, so the one counted below comes from this call.
        mix.updates.clear();
        // With kMemberIndexes the 2 counts members from the first configuration member, index 10,
        // and so names member 12, the peer. Its base is member 10, and the update reports 10 - 10
        // = 0.
        knobSets_->UpdateKnobDisplay(context_, 2, CKyKnobSetManager::kMemberIndexes);
    });
    // Gives the worker another turn, so an update posted as a later job has run before the list is
    // read.
    manager_->OnWorker([] {});
    ASSERT_EQ(mix.updates.size(), 1U);
    EXPECT_EQ(mix.updates[0][1], 0) << "the base's index, counted from the first configuration member";
    EXPECT_EQ(mix.updates[0][3], peer.memberId) << "the peer's own member id";
    EXPECT_EQ(mix.updates[0][6], static_cast<int32_t>(CKyKnobSetManager::kMemberIndexes));
}

TEST_F(KnobSetPeerTest, AKnobSetShownByTwoContextsStaysEngagedWhenOneLeaves)
{
    // A second context beside the personality's own, which makes two viewers of the same knob set.
    CStripContext other;
    GoTo(*context_, "/3");
    GoTo(other, "/3");
    EXPECT_EQ(Record("/3").viewers, 2);
    GoTo(other, "/");
    const CRecord eq = Record("/3");
    // One viewer is left, so the array has to stay engaged: the count goes from 2 to 1, not to 0.
    EXPECT_EQ(eq.viewers, 1);
    EXPECT_TRUE(eq.engaged);
    EXPECT_NE(eq.engagedThrough, -1) << "not disengaged";
}

}  // namespace
