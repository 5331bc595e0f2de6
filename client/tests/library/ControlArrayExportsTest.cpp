// Knob-cell arrays and switch arrays as a client drives them through the
// exports: member ids and their order, peers from 10000, children, page
// lists, the operations that store nothing, and what happens to an array
// when a member (or a child) is destroyed first. Arrays stand alone, in a
// processor or in a surface.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "client/tests/library/LibraryFixture.h"

namespace {

using namespace RazevExports;
using namespace LibraryTest;

// Answered by the Browser forms when the browser pointer is null, although the cell itself could
// join.
constexpr int32_t kNoBrowser = 6;
// Answers a position at or beyond the member count: with two members, position 2 is the first to
// give it. Ids that match nothing get kNotFound from most calls instead.
constexpr int32_t kPastTheEnd = 9;
// Covers a control that is no array at all, and also a switch array handed to an operation that
// belongs to knob-cell arrays alone.
constexpr int32_t kNotArray = 31;
// Shared by several refusals: a cell pushed twice into one array, a member or child of the wrong
// kind, a null child, and child engagement on an array that is not on the surface side.
constexpr int32_t kNotDone = 35;
// Kept apart from kNotDone so that a caller can tell a cell held by a different array from one
// already in this array.
constexpr int32_t kInAnotherArray = 56;
// Peers draw on a counter of their own that starts here, while ordinary member ids start at 0.
constexpr uint32_t kFirstPeerId = 10000;

// Handing out a unique_ptr lets a test end a control at a chosen moment with reset(), which the
// destruction-order tests rely on.
std::unique_ptr<Control> Cell()
{
    return std::make_unique<Control>(&KyControlKnobCellConstructor);
}

std::unique_ptr<Control> CellArray()
{
    return std::make_unique<Control>(&KyControlKnobCellArrayConstructor);
}

// The client wrappers of the array's members, in list order.
std::vector<void*> Members(void* array)
{
    // EXPECT is used in these helpers because a fatal ASSERT needs a function returning void. A
    // failed call is therefore recorded and the test goes on with whatever the list holds.
    KyListResult list;
    EXPECT_EQ(KyControlKnobCellArrayGetContainedControls(array, list.record()), 0);
    return list.Values();
}

std::vector<uint32_t> Pages(void* array)
{
    KyListResult list;
    EXPECT_EQ(KyControlKnobCellArrayGetPages(array, list.record()), 0);
    return list.Ints();
}

uint32_t Push(void* array, Control& cell)
{
    // Starts from a value no caller expects, so a push that reports success without writing the id
    // fails the caller's comparison.
    uint32_t id = 12345;
    EXPECT_EQ(KyControlKnobCellArrayPushBackV21(array, cell.get(), &id), 0);
    return id;
}

// A processor or a surface registered on a node of its own. The controls
// added to it leave it when they are destroyed, before it ends.
class Side {
public:
    // A constructor cannot use ASSERT, so the outcome is kept in registered_ and each test asserts
    // ready() before going on.
    explicit Side(bool processor) : processor_(processor)
    {
        node_ = KyNodeConstructor(&nodeWrapper_);
        // One pointer holds either kind of handle, so every later call on holder_ has to choose
        // its export by the same processor_ flag.
        holder_ = processor_ ? KyProcessorConstructor(&holderWrapper_) : KySurfaceConstructor(&holderWrapper_);
        // The chain stops at the first null handle, so registration is tried only when both the
        // node and the holder exist.
        registered_ =
            node_ != nullptr && holder_ != nullptr &&
            (processor_ ? KyNodeRegisterProcessor(node_, holder_) : KyNodeRegisterSurface(node_, holder_)) == 0;
    }
    // Undoes the constructor in reverse: the holder leaves the node, then ends, then the node
    // ends. Unregistering is skipped when registration did not succeed.
    ~Side()
    {
        if (registered_)
            processor_ ? KyNodeUnregisterProcessor(node_, holder_) : KyNodeUnregisterSurface(node_, holder_);
        processor_ ? KyProcessorDestructor(holder_) : KySurfaceDestructor(holder_);
        KyNodeDestructor(node_);
    }
    // A copy would run the destructor a second time on the same two handles, and the exports were
    // given the addresses of this object's own wrapper fields.
    Side(const Side&) = delete;
    Side& operator=(const Side&) = delete;

    bool ready() const { return registered_; }
    // Passes the export's status on unchanged. The control stays the caller's to destroy, which
    // has to happen while this object still lives.
    int32_t Add(void* control)
    {
        return processor_ ? KyProcessorAddControl(holder_, control) : KySurfaceAddControl(holder_, control);
    }

private:
    bool processor_;
    // These two serve through their addresses, as distinct non-null client wrappers; the class
    // never reads their values.
    int nodeWrapper_ = 0;
    int holderWrapper_ = 0;
    void* node_ = nullptr;
    void* holder_ = nullptr;
    bool registered_ = false;
};

// GoogleTest builds a new fixture for each test, so every test starts with an empty array whose
// counters are untouched, and with eight cells that have joined nothing.
class ControlArrayExportsTest : public ::testing::Test {
protected:
    // The array already exists here through its member initialiser; the cells are made in SetUp so
    // that a failed construction can stop the test with ASSERT.
    void SetUp() override
    {
        ASSERT_NE(array_->get(), nullptr);
        for (std::unique_ptr<Control>& cell : cells_) {
            cell = Cell();
            ASSERT_NE(cell->get(), nullptr);
        }
    }
    // The array goes before its members, which then stand in no array; the
    // tests that destroy in another order say so.
    std::unique_ptr<Control> cells_[8];
    // Members are destroyed in reverse order of declaration, so standing after cells_ is what
    // makes the array go first. Swapping the two declarations would change the destruction order
    // of every test that does not reset by hand.
    std::unique_ptr<Control> array_ = CellArray();
};

// The counter only moves forward: after 0, 1 and 2 a request for 7 makes the next id 8, and a
// later request for 1 leaves the counter at 9. Member ids are therefore not necessarily unique.
TEST_F(ControlArrayExportsTest, MemberIdsCountOnAndARequestedIdMovesTheCounterPastIt)
{
    void* array = array_->get();
    EXPECT_EQ(Push(array, *cells_[0]), 0u);
    EXPECT_EQ(Push(array, *cells_[1]), 1u);
    EXPECT_EQ(Push(array, *cells_[2]), 2u);

    uint32_t id = 0;
    ASSERT_EQ(KyControlKnobCellArrayPushBackMatchingRemoteIDV21(array, cells_[3]->get(), &id, 7), 0);
    EXPECT_EQ(id, 7u);
    EXPECT_EQ(Push(array, *cells_[4]), 8u);

    // An id below the counter is taken as it is, a second time: the lookup
    // by member id finds the first in list order.
    ASSERT_EQ(KyControlKnobCellArrayPushBackMatchingRemoteIDV21(array, cells_[5]->get(), &id, 1), 0);
    EXPECT_EQ(id, 1u);
    // Had the request for 1 reset the counter, this push would get 2, an id already in use.
    EXPECT_EQ(Push(array, *cells_[6]), 9u);
    void* found = nullptr;
    ASSERT_EQ(KyControlKnobCellArrayGetContainedControlByMemberID(array, 1, &found), 0);
    // Cells 1 and 5 both carry id 1 now; cell 1 joined earlier and so stands first.
    EXPECT_EQ(found, cells_[1]->wrapper());

    // The order is that of joining, not of ids: the ids along this list read 0, 1, 2, 7, 8, 1, 9.
    EXPECT_EQ(Members(array), (std::vector<void*>{cells_[0]->wrapper(), cells_[1]->wrapper(), cells_[2]->wrapper(),
                                                  cells_[3]->wrapper(), cells_[4]->wrapper(), cells_[5]->wrapper(),
                                                  cells_[6]->wrapper()}));
    uint32_t memberId = 0;
    ASSERT_EQ(KyControlGetMemberControlIdV21(cells_[4]->get(), &memberId), 0);
    EXPECT_EQ(memberId, 8u);
}

TEST_F(ControlArrayExportsTest, ACellJoinsOneArrayOnce)
{
    void* array = array_->get();
    ASSERT_EQ(Push(array, *cells_[0]), 0u);

    uint32_t id = 77;
    // The array asked is the one that already holds the cell, which gives kNotDone; the same cell
    // offered to another array below gives kInAnotherArray.
    EXPECT_EQ(KyControlKnobCellArrayPushBackV21(array, cells_[0]->get(), &id), kNotDone);
    EXPECT_EQ(id, 77u) << "the plain form writes the id only when the cell joins";
    // The other forms set the id to all ones before they try.
    EXPECT_EQ(KyControlKnobCellArrayPushBackMatchingRemoteIDV21(array, cells_[0]->get(), &id, 4), kNotDone);
    EXPECT_EQ(id, kAllOnes);

    std::unique_ptr<Control> other = CellArray();
    id = 77;
    EXPECT_EQ(KyControlKnobCellArrayPushBackV21(other->get(), cells_[0]->get(), &id), kInAnotherArray);
    EXPECT_EQ(id, 77u);
    // A refused push leaves no trace on either side: the second array stays empty and the first
    // still lists the cell once.
    EXPECT_TRUE(Members(other->get()).empty());
    EXPECT_EQ(Members(array), std::vector<void*>{cells_[0]->wrapper()});
}

TEST_F(ControlArrayExportsTest, PeersTakeIdsFromTenThousandAndStandAfterTheMembers)
{
    void* array = array_->get();
    Push(array, *cells_[0]);
    Push(array, *cells_[1]);

    uint32_t peerId = 0;
    ASSERT_EQ(KyControlKnobCellArrayAddPeerKnobCellV21(array, 0, cells_[2]->get(), &peerId), 0);
    EXPECT_EQ(peerId, kFirstPeerId);
    // Peer ids come from a running counter and are not 10000 plus the base id. The two merely
    // agree here, because the bases are served in the order 0, 1.
    ASSERT_EQ(KyControlKnobCellArrayAddPeerKnobCellV21(array, 1, cells_[3]->get(), &peerId), 0);
    EXPECT_EQ(peerId, kFirstPeerId + 1);
    // An ordinary member added later still stands before the peers.
    EXPECT_EQ(Push(array, *cells_[4]), 2u);
    // Cell 4 joined last but is listed third, before both peers. Its id was 2, so adding peers did
    // not advance the ordinary counter.
    EXPECT_EQ(Members(array), (std::vector<void*>{cells_[0]->wrapper(), cells_[1]->wrapper(), cells_[4]->wrapper(),
                                                  cells_[2]->wrapper(), cells_[3]->wrapper()}));

    bool isPeer = false;
    // Preset to all ones so that the 0 checked below must have been written by the call, as 0 is
    // also a valid base id.
    uint32_t base = kAllOnes;
    ASSERT_EQ(KyControlGetIsPeerV21(cells_[2]->get(), &isPeer, &base), 0);
    EXPECT_TRUE(isPeer);
    EXPECT_EQ(base, 0u);
    ASSERT_EQ(KyControlGetIsPeerV21(cells_[0]->get(), &isPeer, &base), 0);
    EXPECT_FALSE(isPeer);

    void* peer = nullptr;
    ASSERT_EQ(KyControlKnobCellArrayGetPeerKnobCellV21(array, 1, &peer, &peerId), 0);
    EXPECT_EQ(peer, cells_[3]->wrapper());
    EXPECT_EQ(peerId, kFirstPeerId + 1);
    ASSERT_EQ(KyControlKnobCellArrayGetPeerKnobCellIDV21(array, 0, &peerId), 0);
    EXPECT_EQ(peerId, kFirstPeerId);

    // A member without a peer and a member id nobody has: 20, no peer.
    for (uint32_t base : {2u, 99u}) {
        // Stale non-null values go in so that the checks show both outputs being cleared on
        // failure, not merely left alone.
        peer = this;
        peerId = 5;
        EXPECT_EQ(KyControlKnobCellArrayGetPeerKnobCellV21(array, base, &peer, &peerId), kNotFound) << base;
        EXPECT_EQ(peer, nullptr);
        EXPECT_EQ(KyControlKnobCellArrayGetPeerKnobCellIDV21(array, base, &peerId), kNotFound) << base;
        EXPECT_EQ(peerId, 0u);
    }
    // The base must be an existing member. The count of five below, three members and two peers,
    // shows that cell 5 was not added.
    EXPECT_EQ(KyControlKnobCellArrayAddPeerKnobCellV21(array, 99, cells_[5]->get(), &peerId), kNotFound);
    EXPECT_EQ(Members(array).size(), 5u);
}

// Peers follow the same rule as members: a request for 10005 puts the counter at 10006, which the
// next peer takes although its base is member 1.
TEST_F(ControlArrayExportsTest, ARequestedPeerIdMovesThePeerCounterPastIt)
{
    void* array = array_->get();
    Push(array, *cells_[0]);
    Push(array, *cells_[1]);
    uint32_t peerId = 0;
    ASSERT_EQ(KyControlKnobCellArrayAddPeerKnobCellMatchingRemoteIDV21(array, 0, cells_[2]->get(), &peerId, 10005), 0);
    EXPECT_EQ(peerId, 10005u);
    ASSERT_EQ(KyControlKnobCellArrayAddPeerKnobCellV21(array, 1, cells_[3]->get(), &peerId), 0);
    EXPECT_EQ(peerId, 10006u);
}

TEST_F(ControlArrayExportsTest, LookupsByPositionAndByMemberId)
{
    void* array = array_->get();
    Push(array, *cells_[0]);
    Push(array, *cells_[1]);

    // Both exports look up by place in the list, so they must agree with each other at every valid
    // position.
    for (uint32_t position : {0u, 1u}) {
        void* wrapper = nullptr;
        ASSERT_EQ(KyControlKnobCellArrayGetControl(array, position, &wrapper), 0);
        EXPECT_EQ(wrapper, cells_[position]->wrapper());
        wrapper = nullptr;
        ASSERT_EQ(KyControlKnobCellArrayGetContainedControlByIndex(array, position, &wrapper), 0);
        EXPECT_EQ(wrapper, cells_[position]->wrapper());
    }
    // Past the end (the member count, and a position no signed index holds):
    // 9 and no control.
    for (uint32_t position : {2u, 0x80000000u, kAllOnes}) {
        // The address of the test object serves as a recognisable non-null value, so a null
        // afterwards proves that the call cleared the output.
        void* wrapper = this;
        EXPECT_EQ(KyControlKnobCellArrayGetControl(array, position, &wrapper), kPastTheEnd) << position;
        EXPECT_EQ(wrapper, nullptr);
        wrapper = this;
        // The switch array's form is called on a knob-cell array on purpose: it accepts this kind
        // too and answers the same way.
        EXPECT_EQ(KyControlSwitchArrayGetControl(array, position, &wrapper), kPastTheEnd) << position;
        EXPECT_EQ(wrapper, nullptr);
        wrapper = this;
        EXPECT_EQ(KyControlKnobCellArrayGetContainedControlByIndex(array, position, &wrapper), kPastTheEnd);
        EXPECT_EQ(wrapper, nullptr);
    }
    // A member id nobody has: 0 and no control.
    void* wrapper = this;
    // Unlike the lookups by position, this one reports success when nothing matches, so a caller
    // has to test the returned pointer and not the status.
    EXPECT_EQ(KyControlKnobCellArrayGetContainedControlByMemberID(array, 42, &wrapper), 0);
    EXPECT_EQ(wrapper, nullptr);
}

TEST_F(ControlArrayExportsTest, TheTwoIndexGetPrimitiveFindsTheMemberFirst)
{
    void* array = array_->get();
    Push(array, *cells_[0]);

    // The member's own primitive of that id, as the member's family finds it.
    void* expectedWrapper = nullptr;
    void* expectedPrimitive = nullptr;
    int32_t expectedType = -1;
    // The expected wrapper, primitive and type are read from the member itself, so the test fixes
    // no type number and compares two routes to the same primitive.
    ASSERT_EQ(KyControlAutomationStatusGetPrimitiveV21(cells_[0]->get(), 1, &expectedWrapper, &expectedPrimitive,
                                                       &expectedType),
              0);
    void* wrapper = this;
    void* primitive = nullptr;
    int32_t type = -1;
    ASSERT_EQ(KyControlKnobCellArrayGetPrimitiveV21(array, 0, 1, &wrapper, &primitive, &type), 0);
    EXPECT_EQ(primitive, expectedPrimitive);
    EXPECT_NE(primitive, nullptr);
    EXPECT_EQ(wrapper, expectedWrapper);
    EXPECT_EQ(type, expectedType);

    struct Case {
        uint32_t position;
        uint32_t id;
        int32_t status;
    };
    // The position is resolved before the primitive id. With one member, position 1 is past the
    // end whatever the id, while position 0 with id 999 finds the member but no such primitive.
    for (const Case& c : {Case{1, 1, kPastTheEnd}, Case{kAllOnes, 1, kPastTheEnd}, Case{0, 999, kNotFound}}) {
        wrapper = this;
        primitive = this;
        type = -7;
        EXPECT_EQ(KyControlSwitchArrayGetPrimitiveV21(array, c.position, c.id, &wrapper, &primitive, &type), c.status)
            << c.position << " " << c.id;
        EXPECT_EQ(wrapper, nullptr);
        EXPECT_EQ(primitive, nullptr);
        EXPECT_EQ(type, -7) << "no primitive, no type";
    }
}

// Pages are given out of order to show sorted insertion: 8, 4, 4 reads back as 4, 4, 8, with the
// duplicate kept. Config pages 2, 9, 0 read back as 0, 2, 9.
TEST_F(ControlArrayExportsTest, PageListsStayAscendingWithEqualNumbersSideBySide)
{
    void* array = array_->get();
    EXPECT_TRUE(Pages(array).empty());
    for (uint32_t page : {8u, 4u, 4u})
        ASSERT_EQ(KyControlKnobCellArrayNewPage(array, page), 0);
    EXPECT_EQ(Pages(array), (std::vector<uint32_t>{4, 4, 8}));

    for (uint32_t page : {2u, 9u, 0u})
        ASSERT_EQ(KyControlKnobCellArrayNewConfigPage(array, page), 0);
    KyListResult config;
    ASSERT_EQ(KyControlKnobCellArrayGetConfigPages(array, config.record()), 0);
    EXPECT_EQ(config.Ints(), (std::vector<uint32_t>{0, 2, 9}));
    EXPECT_EQ(Pages(array), (std::vector<uint32_t>{4, 4, 8})) << "the lists are separate";
}

// Removing a member on the processor side drops the pages above the greatest
// ordinary member id left; the surface side keeps them.
TEST_F(ControlArrayExportsTest, RemovingAMemberPrunesThePagesOnTheProcessorSideOnly)
{
    for (bool processor : {true, false}) {
        SCOPED_TRACE(processor ? "processor" : "surface");
        // Declared before the array and the cells, so it outlives them even when an ASSERT leaves
        // the loop body early.
        Side side(processor);
        ASSERT_TRUE(side.ready());
        std::unique_ptr<Control> array = CellArray();
        ASSERT_EQ(side.Add(array->get()), 0);
        std::unique_ptr<Control> cells[6];
        for (uint32_t i = 0; i < 6; ++i) {
            cells[i] = Cell();
            ASSERT_EQ(Push(array->get(), *cells[i]), i);
        }
        // Page 6 is already above the greatest member id, 5, and is still accepted: adding a page
        // does no pruning.
        for (uint32_t page : {0u, 3u, 6u})
            ASSERT_EQ(KyControlKnobCellArrayNewPage(array->get(), page), 0);

        // With member 5 gone the greatest id left is 4. On the processor side page 6 exceeds it
        // and is dropped, while 0 and 3 stay.
        ASSERT_EQ(KyControlKnobCellArrayRemove(array->get(), 5), 0);
        const std::vector<uint32_t> kept = processor ? std::vector<uint32_t>{0, 3} : std::vector<uint32_t>{0, 3, 6};
        EXPECT_EQ(Pages(array->get()), kept);
        EXPECT_EQ(Members(array->get()).size(), 5u);
        // The removed cell keeps its member id and belongs to no array.
        uint32_t memberId = 0;
        ASSERT_EQ(KyControlGetMemberControlIdV21(cells[5]->get(), &memberId), 0);
        EXPECT_EQ(memberId, 5u);
        std::unique_ptr<Control> other = CellArray();
        // The other array starts its own count at 0; the id 5 left over from the first array
        // neither blocks the join nor is reused.
        EXPECT_EQ(Push(other->get(), *cells[5]), 0u);
        // The cells end while still members, 0 to 4 in the first array and 5 in the other. This is
        // the reverse of the fixture's order, and everything is gone before the side ends.
        for (std::unique_ptr<Control>& cell : cells)
            cell.reset();
        other.reset();
        array.reset();
    }
}

TEST_F(ControlArrayExportsTest, RemovingAnUnknownMemberChangesNothing)
{
    void* array = array_->get();
    Push(array, *cells_[0]);
    // The id is looked up before anything changes. The knob-cell and the switch form answer alike
    // on this array.
    EXPECT_EQ(KyControlKnobCellArrayRemove(array, 3), kNotFound);
    EXPECT_EQ(KyControlSwitchArrayRemove(array, kAllOnes), kNotFound);
    EXPECT_EQ(Members(array), std::vector<void*>{cells_[0]->wrapper()});
}

TEST_F(ControlArrayExportsTest, ReplaceReplacesNothing)
{
    void* array = array_->get();
    Push(array, *cells_[0]);
    // Refused even though member 0 exists and the new cell is free. That cell keeps the all-ones
    // id of a control that never joined an array.
    EXPECT_EQ(KyControlKnobCellArrayReplace(array, 0, cells_[1]->get()), kNotProvided);
    EXPECT_EQ(Members(array), std::vector<void*>{cells_[0]->wrapper()});
    uint32_t memberId = 0;
    ASSERT_EQ(KyControlGetMemberControlIdV21(cells_[1]->get(), &memberId), 0);
    EXPECT_EQ(memberId, kAllOnes);
}

// A member destroyed while it is in the array leaves it: the array lists it
// no more, and neither a lookup nor the array's own end touches it again.
TEST_F(ControlArrayExportsTest, ADestroyedMemberLeavesItsArray)
{
    void* array = array_->get();
    Push(array, *cells_[0]);
    Push(array, *cells_[1]);
    Push(array, *cells_[2]);
    uint32_t peerId = 0;
    ASSERT_EQ(KyControlKnobCellArrayAddPeerKnobCellV21(array, 0, cells_[3]->get(), &peerId), 0);

    // One ordinary member and one peer are destroyed, so both parts of the list have to drop an
    // entry: id 1 from the members and the peer of member 0.
    cells_[1]->Destroy();
    cells_[3]->Destroy();
    EXPECT_EQ(Members(array), (std::vector<void*>{cells_[0]->wrapper(), cells_[2]->wrapper()}));
    void* wrapper = this;
    // The destroyed member's id now behaves like one nobody has, giving success with a null
    // control, whereas the peer lookup and Remove below answer kNotFound.
    EXPECT_EQ(KyControlKnobCellArrayGetContainedControlByMemberID(array, 1, &wrapper), 0);
    EXPECT_EQ(wrapper, nullptr);
    EXPECT_EQ(KyControlKnobCellArrayGetPeerKnobCellV21(array, 0, &wrapper, &peerId), kNotFound);
    EXPECT_EQ(KyControlKnobCellArrayRemove(array, 1), kNotFound);
    // The array goes before its remaining members, under ASan.
    array_.reset();
    // Cell 2 still reads 2 after its array has ended, so a member id alone does not show that a
    // control is in an array.
    uint32_t memberId = 0;
    ASSERT_EQ(KyControlGetMemberControlIdV21(cells_[2]->get(), &memberId), 0);
    EXPECT_EQ(memberId, 2u) << "a member outlives its array with its member id";
    std::unique_ptr<Control> other = CellArray();
    EXPECT_EQ(Push(other->get(), *cells_[2]), 0u) << "and belongs to no array any more";
}

TEST_F(ControlArrayExportsTest, AChildHangsUnderAMemberUntilRemoved)
{
    void* array = array_->get();
    Push(array, *cells_[0]);
    std::unique_ptr<Control> child = CellArray();
    // AddChild takes the address of a variable holding the handle, not the handle itself.
    void* childHandle = child->get();

    // Member 7 does not exist, so the child is not attached and is still free to join member 0 on
    // the next line.
    EXPECT_EQ(KyControlKnobCellArrayAddChildV21(array, 7, &childHandle), kNotFound);
    ASSERT_EQ(KyControlKnobCellArrayAddChildV21(array, 0, &childHandle), 0);
    void* wrapper = nullptr;
    ASSERT_EQ(KyControlKnobCellArrayGetChild(array, 0, &wrapper), 0);
    EXPECT_EQ(wrapper, child->wrapper());
    bool hasChild = false;
    // The link can also be read from the member cell, so attaching and removing a child through
    // the array must show up there as well.
    ASSERT_EQ(KyControlGetHasChildV21(cells_[0]->get(), &hasChild), 0);
    EXPECT_TRUE(hasChild);

    // This breaks the link alone; the child control lives on and still belongs to the unique_ptr
    // above. A second removal finds no child and answers kNotFound, as does a member id nobody
    // has.
    ASSERT_EQ(KyControlKnobCellArrayRemoveChild(array, 0), 0);
    ASSERT_EQ(KyControlGetHasChildV21(cells_[0]->get(), &hasChild), 0);
    EXPECT_FALSE(hasChild);
    wrapper = this;
    EXPECT_EQ(KyControlKnobCellArrayGetChild(array, 0, &wrapper), kNotFound);
    EXPECT_EQ(wrapper, nullptr);
    EXPECT_EQ(KyControlKnobCellArrayRemoveChild(array, 0), kNotFound);
    EXPECT_EQ(KyControlKnobCellArrayRemoveChild(array, 7), kNotFound);

    // Only a knob-cell array can be a child.
    void* notAnArray = cells_[1]->get();
    EXPECT_EQ(KyControlKnobCellArrayAddChildV21(array, 0, &notAnArray), kNotDone);
    EXPECT_EQ(KyControlKnobCellArrayAddChildV21(array, 0, nullptr), kNotDone);
}

// A second child replaces the first, which leaves the member as RemoveChild
// lets it go: destroying the old child later must not take the new one away.
TEST_F(ControlArrayExportsTest, ASecondChildDetachesTheFirst)
{
    void* array = array_->get();
    Push(array, *cells_[0]);
    std::unique_ptr<Control> first = CellArray();
    std::unique_ptr<Control> second = CellArray();
    // The same variable is refilled for the second call, so both calls pass the same address with
    // a different handle in it.
    void* handle = first->get();
    ASSERT_EQ(KyControlKnobCellArrayAddChildV21(array, 0, &handle), 0);
    handle = second->get();
    ASSERT_EQ(KyControlKnobCellArrayAddChildV21(array, 0, &handle), 0);

    // If the first array were still tied to member 0, its end would clear the member's child and
    // the lookup below would fail.
    first.reset();
    void* wrapper = nullptr;
    ASSERT_EQ(KyControlKnobCellArrayGetChild(array, 0, &wrapper), 0);
    EXPECT_EQ(wrapper, second->wrapper());
    bool hasChild = false;
    ASSERT_EQ(KyControlGetHasChildV21(cells_[0]->get(), &hasChild), 0);
    EXPECT_TRUE(hasChild);

    // The child goes first: the member has no child any more.
    second.reset();
    EXPECT_EQ(KyControlKnobCellArrayGetChild(array, 0, &wrapper), kNotFound);
}

TEST_F(ControlArrayExportsTest, SubstituteSwitchAndOrderAreKept)
{
    void* array = array_->get();
    int32_t value = -1;
    ASSERT_EQ(KyControlKnobCellArrayGetPeerSubstituteSwitchV21(array, &value), 0);
    EXPECT_EQ(value, 6);
    ASSERT_EQ(KyControlKnobCellArrayGetKnobCellOrderV21(array, &value), 0);
    EXPECT_EQ(value, 0);

    // The new values differ from the defaults, 6 and 0, and from each other, so a setter that
    // stored nothing or wrote to the other setting would be noticed.
    ASSERT_EQ(KyControlKnobCellArraySetPeerSubstituteSwitchV21(array, 3), 0);
    ASSERT_EQ(KyControlKnobCellArraySetKnobCellOrderV21(array, 2), 0);
    ASSERT_EQ(KyControlKnobCellArrayGetPeerSubstituteSwitchV21(array, &value), 0);
    EXPECT_EQ(value, 3);
    ASSERT_EQ(KyControlKnobCellArrayGetKnobCellOrderV21(array, &value), 0);
    EXPECT_EQ(value, 2);
}

TEST_F(ControlArrayExportsTest, ANullBrowserIsRefusedWithTheIdAllOnes)
{
    void* array = array_->get();
    uint32_t id = 3;
    EXPECT_EQ(KyControlKnobCellArrayPushBackBrowserV21(array, cells_[0]->get(), &id, nullptr), kNoBrowser);
    EXPECT_EQ(id, kAllOnes);
    // The same cell joins normally here, which shows that the refusal above did not leave it half
    // attached.
    Push(array, *cells_[0]);
    id = 3;
    // The base member exists by now, so the refusal comes from the null browser and not from an
    // unknown base id.
    EXPECT_EQ(KyControlKnobCellArrayAddPeerKnobCellBrowserV21(array, 0, cells_[1]->get(), &id, nullptr), kNoBrowser);
    EXPECT_EQ(id, kAllOnes);
    EXPECT_EQ(Members(array), std::vector<void*>{cells_[0]->wrapper()});
}

TEST_F(ControlArrayExportsTest, GroupsAreNeitherStoredNorListed)
{
    void* array = array_->get();
    // Answers success although nothing is kept, so the status says nothing about whether a group
    // exists.
    EXPECT_EQ(KyControlKnobCellArrayNewGroup(array, 1, 2), 0);
    // Both lists come back empty, whatever they held.
    void* held[] = {this, this};
    KyListResult first;
    KyListResult second;
    // The lists are filled with two pointers first; an empty result then proves that the call
    // resets them instead of leaving them alone.
    ASSERT_TRUE(KyArrayFromList(first.record(), held));
    ASSERT_TRUE(KyArrayFromList(second.record(), held));
    ASSERT_EQ(KyControlKnobCellArrayGetGroups(array, first.record(), second.record()), 0);
    EXPECT_EQ(LibraryTest::BytesOf(first), 0u);
    EXPECT_EQ(LibraryTest::BytesOf(second), 0u);
}

// Child engagement is asked for by a surface-side array only.
TEST_F(ControlArrayExportsTest, OnlyASurfaceSideArrayEngagesAChild)
{
    // The fixture's array was added to neither a processor nor a surface, and is refused just as a
    // processor-side array is.
    EXPECT_EQ(KyControlKnobCellArrayEngageChild(array_->get(), 0), kNotDone);
    EXPECT_EQ(KyControlKnobCellArrayDisengageChild(array_->get(), 0), kNotDone);

    struct Case {
        bool processor;
        int32_t status;  // an array assigned to nothing asks nobody
    };
    // The arrays have no members, so on the surface side the call answers 0 even though no member
    // 0 exists.
    for (const Case& c : {Case{true, kNotDone}, Case{false, 0}}) {
        SCOPED_TRACE(c.processor ? "processor" : "surface");
        Side side(c.processor);
        ASSERT_TRUE(side.ready());
        std::unique_ptr<Control> array = CellArray();
        ASSERT_EQ(side.Add(array->get()), 0);
        EXPECT_EQ(KyControlKnobCellArrayEngageChild(array->get(), 0), c.status);
        EXPECT_EQ(KyControlKnobCellArrayDisengageChild(array->get(), 0), c.status);
        array.reset();
    }
}

TEST(SwitchArrayExportsTest, SwitchesJoinAndTheGroupAndPageOperationsStoreNothing)
{
    // Declared first, the array is destroyed last, after the switches that joined it, which is the
    // opposite of the fixture's order.
    Control array(&KyControlSwitchArrayConstructor);
    Control first(&KyControlSwitchConstructor);
    Control second(&KyControlSwitchConstructor);
    Control cell(&KyControlKnobCellConstructor);
    ASSERT_NE(array.get(), nullptr);

    uint32_t id = 99;
    ASSERT_EQ(KyControlSwitchArrayPushBackV21(array.get(), first.get(), &id), 0);
    EXPECT_EQ(id, 0u);
    ASSERT_EQ(KyControlSwitchArrayPushBackV21(array.get(), second.get(), &id), 0);
    EXPECT_EQ(id, 1u);
    EXPECT_EQ(KyControlSwitchArrayPushBackV21(array.get(), second.get(), &id), kNotDone);
    // A switch array takes switches only, a knob-cell array knob cells only.
    EXPECT_EQ(KyControlSwitchArrayPushBackV21(array.get(), cell.get(), &id), kNotDone);
    Control cells(&KyControlKnobCellArrayConstructor);
    EXPECT_EQ(KyControlKnobCellArrayPushBackV21(cells.get(), first.get(), &id), kNotDone);

    EXPECT_EQ(KyControlSwitchArrayNewGroup(array.get(), 0, 1), 0);
    EXPECT_EQ(KyControlSwitchArrayNewPage(array.get(), 1), 0);
    EXPECT_EQ(KyControlSwitchArrayNewConfigPage(array.get(), 0, 1), 0);
    EXPECT_EQ(KyControlSwitchArrayNewRadioGroup(array.get(), 0, 1), 0);
    // A knob cell is not a kind this array accepts, yet the answer is kNotProvided and not
    // kNotDone.
    EXPECT_EQ(KyControlSwitchArrayReplace(array.get(), 0, cell.get()), kNotProvided);
    KyListResult members;
    ASSERT_EQ(KyControlSwitchArrayGetContainedControls(array.get(), members.record()), 0);
    EXPECT_EQ(members.Values(), (std::vector<void*>{first.wrapper(), second.wrapper()}));

    // The knob-cell array's own operations are not the switch array's.
    int32_t value = 0;
    // A switch array counts as an array for the shared operations, but knob-cell order and
    // knob-cell pages answer as if it were no array.
    EXPECT_EQ(KyControlKnobCellArrayGetKnobCellOrderV21(array.get(), &value), kNotArray);
    EXPECT_EQ(KyControlKnobCellArrayNewPage(array.get(), 1), kNotArray);

    // Removal goes by member id and does not renumber: the second switch moves to position 0 but
    // keeps id 1, the id tried again at the end.
    ASSERT_EQ(KyControlSwitchArrayRemove(array.get(), 0), 0);
    ASSERT_EQ(KyControlSwitchArrayGetContainedControls(array.get(), members.record()), 0);
    EXPECT_EQ(members.Values(), std::vector<void*>{second.wrapper()});

    // A switch destroyed while a member leaves the array too.
    second.Destroy();
    ASSERT_EQ(KyControlSwitchArrayGetContainedControls(array.get(), members.record()), 0);
    EXPECT_TRUE(members.Values().empty());
    EXPECT_EQ(KyControlSwitchArrayRemove(array.get(), 1), kNotFound);
}

// Every array operation on a control that is no array answers 31 and leaves
// its outputs as they were.
TEST(ControlArrayOnOtherKindsTest, ArrayOperationsOnAFaderAnswerNotAnArray)
{
    Control fader(&KyControlFaderConstructor);
    Control cell(&KyControlKnobCellConstructor);
    ASSERT_NE(fader.get(), nullptr);
    void* control = fader.get();
    uint32_t id = 77;
    // The address of a local serves as a non-null mark; the outputs must still hold it after the
    // failed calls.
    void* wrapper = &id;
    void* primitive = &id;
    int32_t type = -3;
    KyListResult list;

    EXPECT_EQ(KyControlKnobCellArrayPushBackV21(control, cell.get(), &id), kNotArray);
    EXPECT_EQ(KyControlSwitchArrayPushBackV21(control, cell.get(), &id), kNotArray);
    // On an array this form sets the id to all ones before trying. Here the id stays 77, so the
    // kind of control is checked before any output is written.
    EXPECT_EQ(KyControlKnobCellArrayPushBackMatchingRemoteIDV21(control, cell.get(), &id, 1), kNotArray);
    // The browser is null as well, but the answer is kNotArray and not kNoBrowser: the kind check
    // comes first.
    EXPECT_EQ(KyControlKnobCellArrayPushBackBrowserV21(control, cell.get(), &id, nullptr), kNotArray);
    EXPECT_EQ(KyControlKnobCellArrayAddPeerKnobCellV21(control, 0, cell.get(), &id), kNotArray);
    EXPECT_EQ(KyControlKnobCellArrayGetPeerKnobCellIDV21(control, 0, &id), kNotArray);
    EXPECT_EQ(id, 77u);
    EXPECT_EQ(KyControlKnobCellArrayGetControl(control, 0, &wrapper), kNotArray);
    EXPECT_EQ(KyControlKnobCellArrayGetContainedControlByMemberID(control, 0, &wrapper), kNotArray);
    EXPECT_EQ(KyControlKnobCellArrayGetChild(control, 0, &wrapper), kNotArray);
    EXPECT_EQ(KyControlKnobCellArrayGetPrimitiveV21(control, 0, 0, &wrapper, &primitive, &type), kNotArray);
    EXPECT_EQ(wrapper, &id);
    EXPECT_EQ(primitive, &id);
    EXPECT_EQ(type, -3);
    EXPECT_EQ(KyControlKnobCellArrayGetContainedControls(control, list.record()), kNotArray);
    EXPECT_EQ(KyControlKnobCellArrayGetPages(control, list.record()), kNotArray);
    EXPECT_EQ(LibraryTest::BytesOf(list), 0u);
    EXPECT_EQ(KyControlKnobCellArrayRemove(control, 0), kNotArray);
    // Operations that store nothing on a real array still check the kind: Replace gives kNotArray
    // here instead of kNotProvided, and NewGroup does not report its usual 0.
    EXPECT_EQ(KyControlKnobCellArrayReplace(control, 0, cell.get()), kNotArray);
    EXPECT_EQ(KyControlKnobCellArrayNewGroup(control, 0, 0), kNotArray);
    EXPECT_EQ(KyControlSwitchArrayNewRadioGroup(control, 0, 0), kNotArray);
    EXPECT_EQ(KyControlKnobCellArrayEngageChild(control, 0), kNotArray);
    EXPECT_EQ(KyControlKnobCellArraySetKnobCellOrderV21(control, 1), kNotArray);

    uint32_t memberId = 0;
    ASSERT_EQ(KyControlGetMemberControlIdV21(cell.get(), &memberId), 0);
    EXPECT_EQ(memberId, kAllOnes) << "the cell joined nothing";
}

}  // namespace
