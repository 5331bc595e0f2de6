// The knob-cell array's own state and queries: page breaks, their pruning
// after a member removal, the array data it hands out, the queries for a
// cell's peer and child, and the engagement of a cell's child.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "protocol/api/tests/KnobCellArrayFixtures.h"
#include "protocol/core/KyStatus.h"

using namespace DOF_RAZEV_Types;

namespace {

// A break goes in at its sorted place, and a value already present is kept a second time instead
// of being refused: 5 added to 2, 5, 9 gives 2, 5, 5, 9. Zero is an ordinary break that sorts to
// the front.
TEST(KnobCellArrayPages, BreaksStayAscendingAndEqualOnesStandTwice)
{
    struct Case {
        const char* name;
        std::vector<uint32_t> before;
        uint32_t added;
        std::vector<uint32_t> after;
    };
    const Case cases[] = {
        {"equal", {2, 5, 9}, 5, {2, 5, 5, 9}},
        {"first", {2, 5, 5, 9}, 1, {1, 2, 5, 5, 9}},
        {"last", {2, 5, 9}, 12, {2, 5, 9, 12}},
        {"empty", {}, 7, {7}},
        {"zero", {2}, 0, {0, 2}},
    };
    // Both lists follow the same rule, each on its own.
    using Add = int32_t (ImplKyControlKnobCellArray::*)(uint32_t);
    using Get = int32_t (ImplKyControlKnobCellArray::*)(std::vector<uint32_t>&);
    // Member pointers let one set of cases run against both lists. The other getter reads the list
    // that was not written, which has to stay empty.
    struct List {
        Add add;
        Get get;
        Get other;
    };
    const List lists[] = {
        {&ImplKyControlKnobCellArray::NewPage, &ImplKyControlKnobCellArray::GetPages,
         &ImplKyControlKnobCellArray::GetConfigPages},
        {&ImplKyControlKnobCellArray::NewConfigPage, &ImplKyControlKnobCellArray::GetConfigPages,
         &ImplKyControlKnobCellArray::GetPages},
    };
    for (const List& list : lists) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            ImplKyControlKnobCellArray array(nullptr);
            // The rows are given in ascending order, so this setup does not lean on sorting; the
            // value added afterwards is the one that has to find its place.
            for (const uint32_t pageBreak : c.before)
                ASSERT_EQ((array.*list.add)(pageBreak), 0);
            ASSERT_EQ((array.*list.add)(c.added), 0);
            std::vector<uint32_t> breaks;
            ASSERT_EQ((array.*list.get)(breaks), 0);
            EXPECT_EQ(breaks, c.after);
            // The vector still holds the breaks read just before, so an empty result also shows
            // that the getter replaces what it is given.
            ASSERT_EQ((array.*list.other)(breaks), 0);
            EXPECT_TRUE(breaks.empty());
        }
    }
}

TEST(KnobCellArrayPages, TheKindIsMarkedOnItsStore)
{
    ImplKyControlKnobCellArray array(nullptr);
    int32_t type = 0;
    EXPECT_EQ(array.GetControlType(type), 0);
    EXPECT_EQ(type, kCTL_KnobCellArray);
    tString internalName;
    // Key 7 is read from the attribute store itself and not through a getter of the array, which
    // fixes the stored form as a text.
    array.Attributes().GetAttribute(7, internalName);
    EXPECT_EQ(internalName, u"8004");
}

// The limit itself survives and what lies above it goes: with limit 4, page 7 and configuration
// page 5 are dropped, while 3 and 4 stay. On the surface side the same call leaves both lists as
// they were.
TEST(KnobCellArrayPages, PruningDropsBreaksAboveTheLastMemberOnTheProcessorSideOnly)
{
    KnobCellArraySides sides;
    for (const bool processorSide : {true, false}) {
        SCOPED_TRACE(processorSide ? "processor" : "surface");
        ImplKyControlKnobCellArray& array = KnobCellArraySides::Kca(sides.Array(processorSide, 0));
        array.NewPage(3);
        array.NewPage(7);
        array.NewConfigPage(4);
        array.NewConfigPage(5);
        array.PrunePages(4);
        std::vector<uint32_t> pages;
        std::vector<uint32_t> configPages;
        array.GetPages(pages);
        array.GetConfigPages(configPages);
        const std::vector<uint32_t> wantedPages =
            processorSide ? std::vector<uint32_t>{3} : std::vector<uint32_t>{3, 7};
        const std::vector<uint32_t> wantedConfig =
            processorSide ? std::vector<uint32_t>{4} : std::vector<uint32_t>{4, 5};
        EXPECT_EQ(pages, wantedPages);
        EXPECT_EQ(configPages, wantedConfig);
    }
}

// With cells 0 to 4 and 7, removing 7 leaves 4 as the greatest ordinary id, so page 3 stays and
// page 7 goes. If the peer's id 10000 counted, the limit would lie far above 7 and both breaks
// would survive.
TEST(KnobCellArrayPages, RemovingTheGreatestCellPrunesAboveTheNextGreatestOrdinaryId)
{
    KnobCellArraySides sides;
    KyControlLegacy& client = sides.Array(true, 5);  // cells 0 to 4
    sides.Cell(client, 7);
    // The fixture's list holds the new control, so it lives on after this statement and the
    // reference stays usable.
    KyControlLegacy& peer = *sides.cells.emplace_back(KyMakeControl(kCTL_KnobCell, u"Peer"));
    uint32_t peerId = 0;
    ASSERT_EQ(client.Implementation().AddPeerKnobCell(0, &peer.Implementation(), peerId, -1), 0);
    ASSERT_EQ(peerId, 10000u) << "a peer id, not counted by the pruning";
    ImplKyControlKnobCellArray& array = KnobCellArraySides::Kca(client);
    array.NewPage(3);
    array.NewPage(7);
    ASSERT_EQ(client.Implementation().RemoveMember(7), 0);
    std::vector<uint32_t> pages;
    array.GetPages(pages);
    EXPECT_EQ(pages, std::vector<uint32_t>{3});
}

TEST(KnobCellArrayData, TheArrayDataHoldsOrderSubstituteSwitchAndBothBreakLists)
{
    ImplKyControlKnobCellArray array(nullptr);
    array.SetKnobCellOrder(3);
    // The switch is set through Array() but read below through the array's own getter and its
    // data, so both ways have to reach the same value.
    array.Array().SetPeerSubstituteSwitch(9);
    // The greater break is added first, so 2, 4 in the data shows that the sorted list is handed
    // out and not the order of the calls.
    array.NewPage(4);
    array.NewPage(2);
    array.NewConfigPage(6);
    tKnobCellArrayAssignData data;
    data.groups.push_back({1, 2});  // stale content is replaced
    ASSERT_EQ(array.GetKCAData(data), 0);
    EXPECT_EQ(data.knobCellOrder, 3);
    EXPECT_EQ(data.peerSubstituteSwitch, 9);
    EXPECT_EQ(data.pages, (std::vector<int32_t>{2, 4}));
    EXPECT_EQ(data.configurationPages, std::vector<int32_t>{6});
    EXPECT_TRUE(data.groups.empty());

    // The signed variant of the getter also replaces the content: the 99 has to be gone
    // afterwards.
    std::vector<int32_t> pages{99};
    ASSERT_EQ(array.GetPages(pages), 0);
    EXPECT_EQ(pages, (std::vector<int32_t>{2, 4}));
    ASSERT_EQ(array.GetConfigPages(pages), 0);
    EXPECT_EQ(pages, std::vector<int32_t>{6});
    int32_t order = 0;
    int32_t substitute = 0;
    EXPECT_EQ(array.GetKnobCellOrder(order), 0);
    EXPECT_EQ(order, 3);
    EXPECT_EQ(array.GetPeerSubstituteSwitch(substitute), 0);
    EXPECT_EQ(substitute, 9);
}

TEST(KnobCellArrayData, TheOperationsNotOfferedAnswerNotAvailable)
{
    ImplKyControlKnobCellArray array(nullptr);
    int32_t value = 0;
    tRemoteHandleSpec handle;
    std::vector<OneKnobCellArrayGroupEntry> groups;
    EXPECT_EQ(array.GetKnobNumberingOrder(value), KyStatus::kNotProvided);
    EXPECT_EQ(array.GetPeerKnobCellByIndex(0, handle), KyStatus::kNotProvided);
    EXPECT_EQ(array.GetChildKnobCellArrayByIndex(0, handle), KyStatus::kNotProvided);
    EXPECT_EQ(array.SetAssignmentDetails(1, 2), KyStatus::kNotProvided);
    EXPECT_EQ(array.GetGroups(groups), KyStatus::kNotProvided);
    // Unlike the five calls above, this one answers 0, so a caller that stops at a nonzero status
    // goes on after it.
    EXPECT_EQ(array.AssignToTheseIDsInPeerControlArray(tRemoteHandleSpec::Make(1, 2, 3), {}, {0}), 0);
}

// A cell's peer and child, as remote nodes ask for them.
class KnobCellArrayQueryTest : public ::testing::Test {
protected:
    // Members are initialised in the order of their declaration, whatever the order here. sides
    // has to be declared first, and client before array, because each initialiser uses what comes
    // before it.
    KnobCellArrayQueryTest()
        : client(sides.Array(true, 2)), array(KnobCellArraySides::Kca(client)), child(sides.Array(true, 1, 2))
    {}

    // A handle that is not empty to begin with, so that an empty one after a query proves the
    // query cleared it.
    static tRemoteHandleSpec Garbage() { return tRemoteHandleSpec::Make(7, 8, 9); }

    KnobCellArraySides sides;
    KyControlLegacy& client;
    ImplKyControlKnobCellArray& array;
    KyControlLegacy& child;
};

// The array has cells 0 and 1, so 5 is unknown. The peer query reports that in its status, but the
// child query answers 0, so its caller has to look at the handle and not at the status.
TEST_F(KnobCellArrayQueryTest, AnUnknownMemberIsNotFoundForThePeerAndEmptyForTheChild)
{
    tRemoteHandleSpec handle = Garbage();
    EXPECT_EQ(array.GetPeerKnobCellByID(5, handle), KyStatus::kNotFound);
    EXPECT_TRUE(handle.IsEmpty());
    handle = Garbage();
    EXPECT_EQ(array.GetChildKnobCellArrayByID(5, handle), 0);
    EXPECT_TRUE(handle.IsEmpty());
}

TEST_F(KnobCellArrayQueryTest, ACellWithoutPeerOrChildAnswersAClearedHandle)
{
    tRemoteHandleSpec handle = Garbage();
    // Status 0 with an empty handle means that the cell exists but has no peer; an unknown cell
    // gives kNotFound instead.
    EXPECT_EQ(array.GetPeerKnobCellByID(1, handle), 0);
    EXPECT_TRUE(handle.IsEmpty());
    handle = Garbage();
    EXPECT_EQ(array.GetChildKnobCellArrayByID(1, handle), 0);
    EXPECT_TRUE(handle.IsEmpty());
}

TEST_F(KnobCellArrayQueryTest, ThePeerAndTheChildAreNamedByThisNodeAndTheirHandles)
{
    KyControlLegacy& peer = *sides.cells.emplace_back(KyMakeControl(kCTL_KnobCell, u"Peer"));
    uint32_t peerId = 0;
    // The peer goes to cell 1 and the child to cell 0, so an answer taken from the wrong cell
    // would show up in the queries below.
    ASSERT_EQ(client.Implementation().AddPeerKnobCell(1, &peer.Implementation(), peerId, -1), 0);
    ASSERT_EQ(client.Implementation().Array().AddChild(0, &child.Implementation()), 0);

    tRemoteHandleSpec handle = Garbage();
    ASSERT_EQ(array.GetPeerKnobCellByID(1, handle), 0);
    EXPECT_EQ(handle, sides.HandleOf(peer));
    handle = Garbage();
    ASSERT_EQ(array.GetChildKnobCellArrayByID(0, handle), 0);
    EXPECT_EQ(handle, sides.HandleOf(child));
    // The other cell has neither.
    EXPECT_EQ(array.GetPeerKnobCellByID(0, handle), 0);
    // The handle still named the child from the query before, so it was cleared by this one.
    EXPECT_TRUE(handle.IsEmpty());
    EXPECT_EQ(array.GetChildKnobCellArrayByID(1, handle), 0);
    EXPECT_TRUE(handle.IsEmpty());
}

// Engaging a cell's child on the surface side: the surface array asks the
// processor array it is assigned to, whose application answers.
class KnobCellArrayEngageTest : public ::testing::Test {
protected:
    KnobCellArrayEngageTest()
        : processorArray(sides.Array(true, 1)),
          surfaceArray(sides.Array(false, 1, 2)),
          surface(KnobCellArraySides::Kca(surfaceArray)),
          child(sides.Array(false, 0, 3))
    {
        // This assigns the surface array to the processor array by node id and both object keys.
        // It is the link over which the surface array can ask.
        const tRemoteHandleSpec peer = sides.HandleOf(processorArray);
        surface.AddPeer(peer.nodeId, peer.objectKeyA, peer.objectKeyB);
        // The child gets break 4 and its parent array break 2, so swapped data would be noticed.
        KnobCellArraySides::Kca(child).NewPage(4);
        surface.NewPage(2);
    }

    // The results land in the fixture's members and are carried from one call to the next. A test
    // that engages twice therefore sees old values unless the second call overwrites them.
    int32_t Engage(int32_t memberId)
    {
        return surface.EngageChildIfOneExists(memberId, engaged, childHandle, mine, childData);
    }
    int32_t EngageCallbacks() const
    {
        // Each request that reaches the processor side's application is recorded as event 40. This
        // is an event code, unrelated to the status 40 used as a refusal below.
        return static_cast<int32_t>(std::count(sides.processorEvents.begin(), sides.processorEvents.end(), 40));
    }

    KnobCellArraySides sides;
    KyControlLegacy& processorArray;
    KyControlLegacy& surfaceArray;
    ImplKyControlKnobCellArray& surface;
    KyControlLegacy& child;
    // Both start with the opposite of a refusal's outcome, so false and an empty handle have to be
    // written by the call.
    bool engaged = true;
    tRemoteHandleSpec childHandle = tRemoteHandleSpec::Make(7, 8, 9);
    tKnobCellArrayAssignData mine;
    tKnobCellArrayAssignData childData;
};

TEST_F(KnobCellArrayEngageTest, AChildIsDescribedWithoutAskingTheApplication)
{
    ASSERT_EQ(surfaceArray.Implementation().Array().AddChild(0, &child.Implementation()), 0);
    ASSERT_EQ(Engage(0), 0);
    EXPECT_TRUE(engaged);
    EXPECT_EQ(childHandle, sides.HandleOf(child));
    EXPECT_EQ(mine.pages, std::vector<int32_t>{2});
    EXPECT_EQ(childData.pages, std::vector<int32_t>{4});
    EXPECT_EQ(EngageCallbacks(), 0);
}

TEST_F(KnobCellArrayEngageTest, TheNodesAttributeMakesEveryEngagementAskTheApplication)
{
    ASSERT_EQ(surfaceArray.Implementation().Array().AddChild(0, &child.Implementation()), 0);
    sides.node.Attributes().SetAttribute(ImplKyControlKnobCellArray::kAttrNodeEngageAlways, 1, 0u);
    ASSERT_EQ(Engage(0), 0);
    EXPECT_TRUE(engaged);
    EXPECT_EQ(EngageCallbacks(), 1);

    // A refusal of the application ends it before the child is described.
    sides.node.Attributes().SetAttribute(ImplKyControlKnobCellArray::kAttrNodeEngageAlways, 2, 0u);
    // The refusal is tried on a second cell, untouched by the agreement already given for cell 0.
    KyControlLegacy& other = sides.Cell(surfaceArray);
    ASSERT_EQ(sides.added, 0);
    ASSERT_EQ(surfaceArray.Implementation().Array().AddChild(1, &sides.Array(false, 0, 4).Implementation()), 0);
    sides.engageStatus = 7;
    // The processor array needs a cell with the same id 1, so that the refusal comes from the
    // application's status 7 and not from a missing member.
    ASSERT_EQ(sides.Cell(processorArray).Implementation().GetMemberId(), 1);
    // The application's 7 reaches the caller as kNotFound, although this cell does have a child.
    EXPECT_EQ(Engage(1), KyStatus::kNotFound);
    EXPECT_FALSE(engaged);
    EXPECT_TRUE(childHandle.IsEmpty());
    (void)other;
}

TEST_F(KnobCellArrayEngageTest, WithoutAChildTheApplicationsAnswerDecides)
{
    struct Case {
        int32_t status;
        int32_t result;
    };
    // A cell without a child fails even when the application agreed; its
    // refusal 40 and the missing-target 35 pass on unchanged.
    // Refusals first: an agreed engagement stays engaged, and the next one
    // is answered without asking.
    const Case cases[] = {{7, 20}, {40, 40}, {35, 35}, {0, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        sides.engageStatus = c.status;
        EXPECT_EQ(Engage(0), c.result);
        EXPECT_FALSE(engaged);
        EXPECT_TRUE(childHandle.IsEmpty());
    }
    // One request per row. Had the row with status 0 come first, the rows after it would have been
    // answered without asking and the count would fall short of 4.
    EXPECT_EQ(EngageCallbacks(), 4);
}

TEST_F(KnobCellArrayEngageTest, AnUnknownMemberOrAnArrayWithoutNodeIsRefused)
{
    EXPECT_EQ(Engage(9), KyStatus::kNotFound);
    EXPECT_FALSE(engaged);

    // An array that belongs to no processor or surface has no node.
    auto lone = KyMakeControl(kCTL_KnobCellArray, u"Lone");
    lone->Implementation().SetControlArray(true);
    auto cell = KyMakeControl(kCTL_KnobCell, u"Cell");
    uint32_t id = 0;
    // The cell is a real member, so the refusal below is due to the missing node and not to an
    // unknown member.
    ASSERT_EQ(
        lone->Implementation().AddMember(&cell->Implementation(), cell->Implementation().GetRemoteHandle(), 0, id, -1),
        0);
    EXPECT_EQ(KnobCellArraySides::Kca(*lone).EngageChildIfOneExists(0, engaged, childHandle, mine, childData),
              KyStatus::kNotInThisState);
    // Locals are destroyed in reverse order, so the cell would go before the array that holds it.
    // The reset ends the array first, while its member still exists.
    lone.reset();
}

}  // namespace
