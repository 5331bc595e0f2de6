// The channel strip's knob-set manager without an application: the root of
// the sixteen sections that stands in, the switches it publishes, the knob
// steps and their shared remainder, the paging buttons, and what the unit
// personalities are told of a knob cell.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "client/KyClientText.h"
#include "surfaceapp/knobsets/KnobAcceleration.h"
#include "surfaceapp/sections/CKyKnobSetManagerQV2.h"
#include "surfaceapp/sections/CKySurfaceQV2ChanStripFader.h"
#include "surfaceapp/sections/tests/support/SectionTestSupport.h"

namespace {

using SectionTest::FakeSectionNode;
using SectionTest::WorkerRig;

// Builds a real channel strip with a null application and a fake node, then exercises the knob-set
// manager that the strip hands out. Walks are posted to a worker, so GoTo flushes before a test
// looks at the context, while callbacks, edit reports and scaling are checked straight after the
// call. Results are read from the context, from the manager's record of the shown knob set, or
// from the updates the fake node collects. The knob remainder and the paging button state are
// static, so they outlive one fixture and have to be reset where a test depends on them.
class KnobSetManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT here skips the test body but TearDown still runs, which is harmless
        // because both pointers are then empty.
        ASSERT_EQ(SectionTest::InitializationStatus(), 0);
        strip_ = std::make_unique<CKySurfaceQV2ChanStripFader>(nullptr, u"Track-3", &node_, u"Audio");
        // The index 4 comes back as the first number of every knob cell update expected below.
        strip_->SetStripIndex(4);
        strip_->SetEnabled(true);
        manager_ = strip_->KnobSetManager();
        ASSERT_NE(manager_, nullptr);
        // Button state is shared by all managers, so a button left down by one test would
        // otherwise count as held in the next.
        CKyKnobSetManagerQV2::ResetPagingButtons();
    }
    void TearDown() override
    {
        // The fixture shares ownership of the manager, so its reference goes first and does not
        // keep the manager alive past the strip.
        manager_.reset();
        strip_.reset();
    }
    // The walk as a personality asks for it, run on the worker.
    void GoTo(const std::string& path)
    {
        // The walk is only posted here. Without the flush that follows, a test would read the
        // context before the worker had filled it in.
        manager_->GoToKnobCell(&context_, path, false, {}, 0, 0);
        rig_.Flush();
    }

    // Members are destroyed in reverse order, so the worker rig and the node outlive the strip,
    // which was given a pointer to the node.
    WorkerRig rig_;
    FakeSectionNode node_;
    std::unique_ptr<CKySurfaceQV2ChanStripFader> strip_;
    std::shared_ptr<CKyKnobSetManagerQV2> manager_;
    CStripContext context_;
};

TEST_F(KnobSetManagerTest, WithoutAnApplicationRootTheSixteenSectionsStandIn)
{
    // The ids are collected before any walk, so the switches have to be published without the root
    // having been tried.
    std::vector<uint32_t> ids;
    for (KyControlSwitch* published : manager_->PublishedSwitches()) {
        uint32_t id = 0;
        ASSERT_EQ(published->GetId(id), 0);
        ids.push_back(id);
    }
    std::vector<uint32_t> wanted;
    for (uint32_t id = 10001; id <= 10016; ++id)
        wanted.push_back(id);
    // These ids follow 10016 in ascending order, which keeps the wanted list sorted without a sort
    // of its own.
    for (uint32_t id : {10017u, 10019u, 10020u, 10022u, 11040u})
        wanted.push_back(id);
    // Sorting makes the order of publication irrelevant, while comparing whole vectors still
    // catches a missing, extra or duplicate id among the 21.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, wanted) << "16 select switches, 4 second switches and the back switch";

    GoTo("/");
    EXPECT_TRUE(manager_->IsRootTried());
    EXPECT_FALSE(manager_->IsRootApplications());
    CKyKnobSetManager::CRecord& root = manager_->GetRecord(context_);
    // This has to be an ASSERT, since the loop below indexes sixteen members.
    ASSERT_EQ(root.members.size(), 16u);
    const char* names[] = {"INSERTS", "INPUT", "DYN",   "EQ",    "AUX",   "PAN",   "GROUP", "MIX",
                           "CSTM1",   "CSTM2", "CSTM3", "CSTM4", "CSTM5", "CSTM6", "CSTM7", "CSTM8"};
    for (size_t i = 0; i < 16; ++i)
        EXPECT_EQ(root.members[i].name, WideFromUtf8(names[i])) << i;
    // The first element of a page is the index of its first member. Pages starting at 0 and 8 mean
    // eight cells a page, so member 7 is the last on page 0.
    EXPECT_EQ(root.pages.front().first, 0);
    EXPECT_EQ(root.pages[1].first, 8);
    EXPECT_EQ(context_.knobSetId, CKyKnobSetManager::kFirstControlId) << "the stand-in root's id";
    EXPECT_EQ(manager_->GetKnobCellCount(context_), 16u);
}

TEST_F(KnobSetManagerTest, ARelativeTurnCarriesOneRemainderForEveryManager)
{
    // Divisor 48, a value of 100 steps, one tick at a time.
    CKyKnobSetManager::SetSharedKnobRemainder(0);
    // Each tick adds 100 to the remainder and divides by 48. The first gives 100 = 2 * 48 + 4, the
    // second 104 = 2 * 48 + 8, the third 108 = 2 * 48 + 12.
    const int32_t steps[] = {2, 2, 2};
    const int32_t remainders[] = {4, 8, 12};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(manager_->ScaleKnobDelta(nullptr, 1, 100), steps[i]) << i;
        EXPECT_EQ(CKyKnobSetManager::SharedKnobRemainder(), remainders[i]) << i;
    }
    // Starts at the 2 + 2 + 2 steps already taken above, so that the total covers all 203 ticks.
    int32_t total = 6;
    for (int i = 0; i < 200; ++i) {
        total += manager_->ScaleKnobDelta(nullptr, 1, 100);
        ASSERT_LE(CKyKnobSetManager::SharedKnobRemainder(), 47);
        ASSERT_GE(CKyKnobSetManager::SharedKnobRemainder(), 0);
    }
    // 203 ticks make 20300, which is 422 steps of 48 with 44 left over. Dropping the remainder on
    // each tick would give only 406.
    EXPECT_EQ(total, 203 * 100 / 48) << "no step is lost to the remainder";
    // A second strip's manager continues from the same remainder.
    CKySurfaceQV2ChanStripFader other(nullptr, u"Track-4", &node_, u"Audio");
    // The remainder is 44 at this point, so the other strip's tick makes 144, exactly three steps,
    // and the shared remainder wraps to 0.
    const int32_t before = CKyKnobSetManager::SharedKnobRemainder();
    other.KnobSetManager()->ScaleKnobDelta(nullptr, 1, 100);
    EXPECT_EQ(CKyKnobSetManager::SharedKnobRemainder(), (before + 4) % 48);
    // With an acceleration context whose time runs backwards: no step.
    CKnobAccelerationContext backwards{900, 0, 100};
    // The turn yields no step, yet the context ends up with 100 as its previous time stamp, so the
    // next turn is measured from the new time and not from 900.
    EXPECT_EQ(manager_->ScaleKnobDelta(&backwards, 3, 100), 0);
    EXPECT_EQ(backwards.previousTimeStamp, 100u);
}

// CombinePagingButtons is told of one button at a time and remembers which are down between calls.
// It rewrites the both-held and latched bits of the flags in place.
TEST_F(KnobSetManagerTest, ThePagingButtonsMarkBothHeldAndTheLatchUntilBothAreUp)
{
    struct Step {
        bool next, pressed;
        bool both, latched;
    };
    // Previous down, next down (both), previous up, next up, previous down.
    const Step steps[] = {{false, true, false, false},
                          {true, true, true, false},
                          {false, false, false, true},
                          {true, false, false, true},
                          {false, true, false, false}};
    // The steps depend on each other and must run in order. Releasing one of two held buttons sets
    // the latch, the release of the second still reports it, and only the next fresh press comes
    // without it.
    for (size_t i = 0; i < std::size(steps); ++i) {
        // Both result bits are set on the way in, so a step that expects false passes only if the
        // call clears them.
        uint32_t flags = (steps[i].next ? CKyKnobSetManager::kPageNext : 0) |
                         (steps[i].pressed ? CKyKnobSetManager::kPagePressed : 0) | 0x4 |
                         CKyKnobSetManager::kPageBothHeld | CKyKnobSetManager::kPageLatched;
        manager_->CombinePagingButtons(&context_, flags);
        EXPECT_EQ((flags & CKyKnobSetManager::kPageBothHeld) != 0, steps[i].both) << "step " << i;
        EXPECT_EQ((flags & CKyKnobSetManager::kPageLatched) != 0, steps[i].latched) << "step " << i;
    }
}

TEST_F(KnobSetManagerTest, AKnobCellWithoutAMemberIsReportedWithMemberIdMinusOne)
{
    GoTo("/");
    manager_->UpdateKnobDisplay(&context_, 3, 0x8);
    manager_->UpdateKnobDisplay(&context_, 9, 0);
    const auto updates = node_.KnobCellUpdates();
    // The count guards the indexing below and also shows that the walk itself reported no cell to
    // the node.
    ASSERT_EQ(updates.size(), 2u);
    // strip index, index, array id, member id, item 30, 0, flags
    EXPECT_EQ(updates[0], (std::array<int32_t, 7>{4, 3, CKyKnobSetManager::kFirstControlId, 3, 30, 0, 0x8}));
    // The root does have a member 9, but it stands on the second page. A position is looked up on
    // the shown page only, so 9 finds no member there.
    EXPECT_EQ(updates[1], (std::array<int32_t, 7>{4, 9, CKyKnobSetManager::kFirstControlId, -1, 30, 0, 0}))
        << "position 9 is beyond the page: no member, the position itself";
}

TEST_F(KnobSetManagerTest, TheApplicationsChangeOfAShownCellReachesThePersonalities)
{
    // The stand-in root is shown: its members 0 to 15 are cells of array
    // kFirstControlId, as the library names them in its callbacks.
    GoTo("/");
    const int32_t array = CKyKnobSetManager::kFirstControlId;
    using Update = std::array<int32_t, 7>;
    struct Row {
        const char* what;
        tEVT event;
        uint32_t flags, member, primitive;
        uint16_t state;
        std::vector<Update> reported;  // strip index, member index, array, member id, role, state, flags
    };
    // The primitive decides the role reported: 7 gives 25, 9 gives 26, and 0 gives 22. A state
    // change of the knob carries the flag 0x1000000, whereas a position ring change passes its own
    // flags through.
    const Row rows[] = {
        {"the top switch's LED lit", kEVT_PRIM_StateChange, 0, 6, 7, 1, {{4, 6, array, 6, 25, 1, 0}}},
        {"the bottom switch's LED lit", kEVT_PRIM_StateChange, 0, 7, 9, 1, {{4, 7, array, 7, 26, 1, 0}}},
        {"the bottom switch's LED dark", kEVT_PRIM_StateChange, 0, 7, 9, 0, {{4, 7, array, 7, 26, 0, 0}}},
        {"the knob's value: no LED changed", kEVT_PRIM_StateChange, 0, 2, 0, 40, {{4, 2, array, 2, 22, 40, 0x1000000}}},
        {"the position ring, its flags kept",
         kEVT_PRIM_PositionRingIndexChange,
         0x8,
         3,
         0,
         12,
         {{4, 3, array, 3, 22, 12, 0x8}}},
        {"a member the array does not hold", kEVT_PRIM_StateChange, 0, 40, 7, 1, {}},
        {"another event", kEVT_Frozen, 0, 6, 7, 1, {}},
    };
    for (const Row& row : rows) {
        // The node's list only grows, so the count taken before the callback marks where this
        // row's updates begin.
        const size_t before = node_.KnobCellUpdates().size();
        // The updates are read with no flush in between, so the strip has to report within the
        // callback itself.
        strip_->OnPrimitiveCallback(row.event, row.flags, uint32_t(array), row.member, row.primitive, nullptr,
                                    row.state, nullptr);
        const std::vector<Update> all = node_.KnobCellUpdates();
        EXPECT_EQ(std::vector<Update>(all.begin() + std::ptrdiff_t(before), all.end()), row.reported) << row.what;
    }
    // An array the manager does not show, and a disabled strip: nothing.
    const size_t before = node_.KnobCellUpdates().size();
    // Apart from the array id this equals the first row, which did report, so the foreign array
    // alone must account for the silence. The last call repeats that row with only the strip
    // disabled.
    strip_->OnPrimitiveCallback(kEVT_PRIM_StateChange, 0, uint32_t(array) + 7, 6, 7, nullptr, 1, nullptr);
    strip_->SetEnabled(false);
    strip_->OnPrimitiveCallback(kEVT_PRIM_StateChange, 0, uint32_t(array), 6, 7, nullptr, 1, nullptr);
    EXPECT_EQ(node_.KnobCellUpdates().size(), before);
}

TEST_F(KnobSetManagerTest, ReportsOfOneArrayAndMemberMergeIntoOneCommand)
{
    // The arrays are only compared, never called.
    auto* first = reinterpret_cast<KyControlKnobCellArray*>(0x1000);
    auto* second = reinterpret_cast<KyControlKnobCellArray*>(0x2000);
    // Five reports follow for two arrays. Commands are matched by array and member and keep the
    // order in which they first appeared.
    manager_->PushEditCommand(first, 5, NKnobSetWorld::kEditRemoved);
    manager_->PushEditCommand(first, 5, NKnobSetWorld::kEditAdded);
    manager_->PushEditCommand(first, 6, NKnobSetWorld::kEditRemoved);
    manager_->PushEditCommand(second, -1, NKnobSetWorld::kEditRemoved);
    manager_->PushEditCommand(first, -1, NKnobSetWorld::kEditChildChanged);
    // For member 5, removed and then added collapse into replaced. The later report with member -1
    // gets no entry of its own but adds its bit to the array's earliest command, the one for 5,
    // and leaves 6 alone. The second array had no earlier command, so its -1 stands as an entry.
    const std::vector<NKnobSetWorld::CEditCommand> wanted = {
        {first, 5, NKnobSetWorld::kEditReplaced | NKnobSetWorld::kEditChildChanged},
        {first, 6, NKnobSetWorld::kEditRemoved},
        {second, -1, NKnobSetWorld::kEditRemoved},
    };
    EXPECT_EQ(manager_->CurrentEditBatch(), wanted)
        << "removed then added is replaced; the whole array's report joins its first command";
    // The question is asked by array alone, so a command for the whole array counts as pending
    // too.
    EXPECT_TRUE(manager_->HasPendingEdit(second));
}

TEST_F(KnobSetManagerTest, AWalkPostedBeforeTheStripIsDisabledDoesNothing)
{
    SectionTest::WorkerGate gate;
    // The closed gate holds the worker back, which guarantees that the strip is disabled after the
    // walk is posted and before it could run. Without it the order would be left to chance.
    gate.Close();
    manager_->GoToKnobCell(&context_, "/3", false, {}, 0, 0);
    strip_->SetEnabled(false);
    gate.Open();
    rig_.Flush();
    EXPECT_FALSE(manager_->IsRootTried()) << "the walk never ran";
    // An id of -1 and an empty key are what the context held before the walk, so it was not
    // touched even in part.
    EXPECT_EQ(context_.knobSetId, -1);
    EXPECT_TRUE(context_.key.empty());
    // Enabled again, the same request walks to the equaliser's section.
    strip_->SetEnabled(true);
    GoTo("/3");
    EXPECT_TRUE(manager_->IsRootTried());
    EXPECT_EQ(context_.SelectedSection(), 3);
    EXPECT_EQ(context_.displayName, u"EQ");
}

TEST_F(KnobSetManagerTest, TheKnobPositionOfNoPrimitiveIsZero)
{
    EXPECT_EQ(CKyKnobSetManager::GetKnobPosition(nullptr), 0);
}

// A value reported for a cell passes only while the cell is on the page the
// context shows and its pair does not hide it.
TEST_F(KnobSetManagerTest, ACellValuePassesOnlyWhileTheCellIsShown)
{
    GoTo("/");
    {
        // Cells 2 and 10 are a pair: the peer 10 stands on cell 2's page.
        CKyKnobSetManager::CRecord& root = manager_->GetRecord(context_);
        // The pair is written into the live record through the reference, and both sides must name
        // each other: 2 points to 10, and 10 is marked as the peer and points back to 2.
        root.members[2].pairable = true;
        root.members[2].pairedIndex = 10;
        root.members[10].isPeer = true;
        root.members[10].pairedIndex = 2;
    }
    struct Case {
        int32_t page;
        bool peerShown;
        int32_t cell;
        bool passes;
    };
    // On page 0 the pair shows either cell 2 or cell 10, depending on the peer flag. Cell 10 never
    // passes on page 1, although its index alone would put it there. Cells 16 and -1 lie outside
    // the sixteen members.
    const Case cases[] = {
        {0, false, 0, true},  {0, false, 7, true},  {0, false, 8, false},  {1, false, 8, true},
        {1, false, 3, false}, {0, false, 2, true},  {0, false, 10, false}, {0, true, 2, false},
        {0, true, 10, true},  {1, true, 10, false}, {0, false, 16, false}, {0, false, -1, false},
    };
    for (const Case& c : cases) {
        context_.page = c.page;
        context_.knobFlags.assign(16, 0);
        // The choice between the two is kept in the flags at the index of the pair's first cell,
        // not at the peer's.
        context_.knobFlags[2] = c.peerShown ? 1 : 0;
        // The -5 shows whether the output was written: a refused value must leave it as it was.
        int32_t mapped = -5;
        EXPECT_EQ(manager_->MapCellValue(&context_, c.cell, 77, mapped), c.passes)
            << "page " << c.page << " cell " << c.cell << " peer " << c.peerShown;
        EXPECT_EQ(mapped, c.passes ? 77 : -5) << c.cell;
    }
    // The last case left the context on page 0, where cell 0 passes, so only the different knob
    // set id can cause the refusal.
    context_.knobSetId = CKyKnobSetManager::kFirstControlId + 1;
    int32_t mapped = 0;
    EXPECT_FALSE(manager_->MapCellValue(&context_, 0, 77, mapped)) << "the context stands on another knob set";
    EXPECT_FALSE(manager_->MapCellValue(nullptr, 0, 77, mapped));
}

}  // namespace
