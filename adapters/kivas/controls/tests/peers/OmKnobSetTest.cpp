// The knob-set tree on a real knob-cell array with the library running:
// cells pushed in position order with blank gaps, peers, nested sets and
// whole pages, each routed to its cell by the member index the library
// wrote.
#include "adapters/kivas/controls/OmKnobSet.h"

#include <gtest/gtest.h>

#include "adapters/kivas/controls/OmKyProcessor.h"
#include "adapters/kivas/controls/OmValueScale.h"
#include "adapters/kivas/controls/tests/HostLink.h"
#include "client/RazevManager.h"

namespace {

// The control id that turns are routed by. Sets that live beside this one, or come after it in a
// loop, get ids of their own.
constexpr int32_t kSetId = 19;

using Sent = std::vector<std::string>;

class OmKnobSetTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(RazevManager::Initialize(2, kRazevInterfaceRevision), 0); }
    static void TearDownTestSuite() { RazevManager::Destroy(); }
    // Runs before the fixture's members are destroyed, so link_ still exists when its address is
    // handed over.
    void TearDown() override { OmKyProcessor::ForgetAdapter(&link_); }

    std::unique_ptr<OmKnobSet> MakeSet(bool pad, int32_t id = kSetId)
    {
        auto set = std::make_unique<OmKnobSet>();
        set->Init(id, 24, &processor_, pad);
        return set;
    }
    // A knob at the key bound to parameter `id` on a 0 to 1 table.
    static OmKyControlKnobCell* AddKnob(OmKnobSet& set, KnobSetKey key, int32_t id,
                                        std::unique_ptr<OmKnobSet> child = nullptr)
    {
        // The position becomes a single digit, so position 3 is named "Knob 3"; this holds for 0
        // to 9, and the tests go up to 8.
        const std::u16string name = u"Knob " + std::u16string(1, static_cast<char16_t>(u'0' + key.position));
        return set.AddKnobEntry(key, id, OmScale::kLinear, 0.0F, 1.0F, name, u"K", name, name, 1, true, false,
                                std::move(child));
    }
    // The members the library holds, counted by position.
    static uint32_t MemberCount(OmKnobSet& set)
    {
        uint32_t count = 0;
        KyControl* member = nullptr;
        // The member is reset to null each round, so a call that succeeds without writing ends the
        // count. The limit of 100 stops a library that never reports an end.
        while (set.Array().GetContainedControlByIndex(count, member) == 0 && member != nullptr && count < 100) {
            ++count;
            member = nullptr;
        }
        return count;
    }
    // A surface turn of the member to the last index of its table.
    void Turn(uint32_t controlId, uint32_t member)
    {
        // Goes the way a real turn does: the processor finds the cell by control id and member
        // index, and the event then carries that cell's first primitive. A failed ASSERT leaves
        // only this helper, not the calling test.
        OmKyControl* control = processor_.FindControl(controlId, member);
        auto* cell = dynamic_cast<OmKyControlKnobCell*>(control);
        ASSERT_NE(cell, nullptr) << member;
        KyPrimitiveControl* knob = nullptr;
        ASSERT_EQ(cell->Wrapper().GetPrimitive(0, knob), 0);
        // A linear 0 to 1 scale has 255 entries, so index 254 is the last one and stands for the
        // value 1.
        processor_.OnPrimitiveCallback(kEVT_PRIM_StateChange, 0, controlId, member, 0, knob, 254, nullptr);
    }

    // Declared before processor_, which takes its address: members are built in this order and
    // destroyed in reverse, so the link outlives the processor.
    HostLink link_;
    ShownProcessor processor_{&link_};
};

}  // namespace

TEST_F(OmKnobSetTest, GapsAreBlankAndPaddedSetsEndOnAWholePage)
{
    struct Case {
        std::vector<int32_t> positions;
        bool pad;
        uint32_t members;
    };
    // Without padding the count is the highest position plus one, so 5 gives 6. Padding rounds up
    // to a multiple of 8: 6 becomes 8, 8 stays, and 9 becomes 16. The last case declares its knobs
    // in falling order and must come out like the first.
    const Case cases[] = {
        {{0, 3, 5}, false, 6}, {{0, 3, 5}, true, 8}, {{0, 7}, true, 8}, {{2, 8}, true, 16}, {{5, 3, 0}, false, 6},
    };
    int32_t id = 50;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.positions.back() << " " << c.pad);
        // A set id of its own: the routing of the sets before is stale.
        const auto setId = static_cast<uint32_t>(++id);
        auto set = MakeSet(c.pad, id);
        for (int32_t position : c.positions)
            AddKnob(*set, {position, false}, 100 + position);
        set->Publish();
        ASSERT_EQ(MemberCount(*set), c.members);
        for (int32_t position = 0; position < static_cast<int32_t>(c.members); ++position) {
            SCOPED_TRACE(position);
            OmKyControlKnobCell* cell = set->GetCell({position, false});
            ASSERT_NE(cell, nullptr);
            // With no peers in the set, the main cells are pushed in position order, so member
            // index and position agree.
            EXPECT_EQ(cell->memberIndex, position);
            const bool declared = std::find(c.positions.begin(), c.positions.end(), position) != c.positions.end();
            EXPECT_EQ(cell->IsBound(), declared);
            // Blank cells are reached by nobody.
            EXPECT_EQ(processor_.FindControl(setId, static_cast<uint32_t>(position)), declared ? cell : nullptr);
        }
        // A second publish pushes nothing more.
        set->Publish();
        EXPECT_EQ(MemberCount(*set), c.members);
    }
}

TEST_F(OmKnobSetTest, PeersJoinTheMainCellOfTheirPosition)
{
    // Position 1 gets a main cell and a peer, position 3 only a peer; 0 and 2 are gaps that
    // Publish has to fill.
    auto set = MakeSet(false);
    AddKnob(*set, {1, false}, 101);
    OmKyControlKnobCell* peer = AddKnob(*set, {1, true}, 102);
    // Declared without its main cell: a blank one stands in.
    OmKyControlKnobCell* orphan = AddKnob(*set, {3, true}, 104);
    // The member index stays -1 until Publish pushes the cell and the library assigns one.
    EXPECT_EQ(orphan->memberIndex, -1);
    set->Publish();
    // Main cells 0 to 3 and the two peers; no blank cell for a peer.
    EXPECT_EQ(MemberCount(*set), 6U);
    EXPECT_EQ(set->EntryCount(), 6U);
    ASSERT_NE(set->GetCell({3, false}), nullptr);
    EXPECT_FALSE(set->GetCell({3, false})->IsBound());
    for (auto [position, cell] : {std::pair{1, peer}, std::pair{3, orphan}}) {
        SCOPED_TRACE(position);
        // No member has this id, so a call that succeeds without writing is caught by the
        // comparison below.
        uint32_t peerId = 9999;
        ASSERT_EQ(set->Array().GetPeerKnobCellID(static_cast<uint32_t>(position), &peerId), 0);
        EXPECT_EQ(static_cast<int32_t>(peerId), cell->memberIndex);
        EXPECT_EQ(processor_.FindControl(kSetId, peerId), cell);
    }
    // The orphan is bound to parameter 104 and member 1 is the main cell of parameter 101; each
    // message must carry the id of the cell turned and the table's top value, 1.
    Turn(kSetId, static_cast<uint32_t>(orphan->memberIndex));
    Turn(kSetId, 1);
    EXPECT_EQ(link_.Take(), (Sent{"1 104 2 1", "1 101 2 1"}));
}

TEST_F(OmKnobSetTest, TheFirstFreePositionCountsMainCellsOnly)
{
    struct Case {
        std::vector<KnobSetKey> keys;
        int32_t free;
    };
    // The first gap wins, then the position after the last. A peer does not occupy its position:
    // in the last case 1 has only a peer and is still free.
    const Case cases[] = {
        {{{0, false}, {1, false}, {2, false}, {4, false}}, 3},
        {{{0, false}, {1, false}, {2, false}}, 3},
        {{}, 0},
        {{{0, true}, {1, true}}, 0},
        {{{1, false}, {2, false}}, 0},
        {{{0, false}, {0, true}, {1, true}, {2, false}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.free);
        // Neither Init nor Publish is called: the answer comes from the declared entries alone.
        OmKnobSet set;
        for (KnobSetKey key : c.keys)
            set.GetOrAddBlankCell(key);
        const KnobSetKey free = set.FirstFreePosition();
        EXPECT_EQ(free.position, c.free);
        EXPECT_FALSE(free.peer);
    }
}

TEST_F(OmKnobSetTest, AnExistingKeyKeepsItsEntry)
{
    auto set = MakeSet(false);
    KnobSetEntry& first = set->AddNamedCell({2, false}, u"First", u"F", u"First", u"First", nullptr);
    OmKyControlKnobCell* cell = first.cell.get();
    // The key is taken, so the first entry comes back unchanged and the child passed in is not
    // attached.
    KnobSetEntry& again = set->AddNamedCell({2, false}, u"Second", u"S", u"Second", u"Second", MakeSet(false, 40));
    EXPECT_EQ(again.cell.get(), cell);
    EXPECT_EQ(again.child, nullptr);
    EXPECT_EQ(set->AddExistingCell({2, false}, std::make_unique<OmKyControlKnobCell>()), cell);
    EXPECT_EQ(set->GetOrAddBlankCell({2, false}), cell);
    EXPECT_EQ(set->EntryCount(), 1U);
    // Binding a switch or setting a child never creates an entry: a missing key gives null and the
    // count stays at 1.
    EXPECT_EQ(set->BindEntrySwitch({4, false}, 7, false), nullptr);
    EXPECT_EQ(set->SetEntryChild({4, false}, MakeSet(false, 41)), nullptr);
    EXPECT_EQ(set->EntryCount(), 1U);
    set->BindEntrySwitch({2, false}, 7, false);
    EXPECT_EQ(cell->SwitchParameter(), 7);
}

TEST_F(OmKnobSetTest, NestedSetsHangUnderTheirCellAndRefreshAfterIt)
{
    auto set = MakeSet(false);
    auto child = MakeSet(false, 40);
    AddKnob(*child, {0, false}, 201);
    AddKnob(*child, {2, false}, 202);
    // Taken before the move below, which hands the child set over to the entry and leaves child
    // null.
    OmKnobSet* nested = child.get();
    AddKnob(*set, {0, false}, 101, std::move(child));
    AddKnob(*set, {1, false}, 102);
    // Publishing the outer set publishes the nested one too: its knobs at 0 and 2 plus the blank
    // at 1 make the 3 members checked below.
    set->Publish();
    KyControl* attached = nullptr;
    ASSERT_EQ(set->Array().GetChild(0, attached), 0);
    EXPECT_EQ(attached, &nested->Array());
    EXPECT_EQ(MemberCount(*nested), 3U);
    Turn(40, 2);
    Turn(kSetId, 0);
    EXPECT_EQ(link_.Take(), (Sent{"1 202 2 1", "1 101 2 1"}));

    // Each bound parameter sends a 17 and a 19 without data. The walk goes depth first: cell 0,
    // then the set nested under it, then cell 1; the blank cell in the nested set sends nothing.
    set->Refresh();
    EXPECT_EQ(link_.Take(), (Sent{"17 101 0 -", "19 101 0 -", "17 201 0 -", "19 201 0 -", "17 202 0 -", "19 202 0 -",
                                  "17 102 0 -", "19 102 0 -"}));
}

TEST_F(OmKnobSetTest, LinkedCellsShowEachOthersSwitch)
{
    auto set = MakeSet(false);
    OmKyControlKnobCell* gain =
        set->AddSwitchEntry({1, false}, 301, 1, 0.0F, 1.0F, u"Gain 1", u"G1", u"Gain 1", u"Gain 1", nullptr, false);
    OmKyControlKnobCell* type =
        set->AddSwitchEntry({1, true}, 301, 1, 0.0F, 1.0F, u"Type 1", u"Typ1", u"Type 1", u"Type 1", nullptr, false);
    set->LinkCells({1, false}, {5, false});  // one side missing: nothing
    // Called on the gain cell directly. Both cells are bound to parameter 301, but sharing a
    // parameter is not enough for the other switch to follow.
    gain->OnHostBool(301, 1);
    KyPrimitiveControl* typeSwitch = nullptr;
    ASSERT_EQ(type->Wrapper().GetPrimitive(8, typeSwitch), 0);
    // A start value that is neither 0 nor 1, so the 0 below is known to have been read from the
    // primitive.
    uint16_t index = 9;
    ASSERT_EQ(typeSwitch->GetCurrentIndex(index), 0);
    EXPECT_EQ(index, 0);
    // Now both keys exist, and the same host value moves the type cell's switch to index 1 as
    // well.
    set->LinkCells({1, false}, {1, true});
    gain->OnHostBool(301, 1);
    ASSERT_EQ(typeSwitch->GetCurrentIndex(index), 0);
    EXPECT_EQ(index, 1);
}
