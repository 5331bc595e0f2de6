// A processor-side knob-cell array assigns chosen members to the members at
// the same positions of a surface-side array: those of the first page, or
// those at given indices. The node keeps each request it carries.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "dof_comm/IDOF_KyNode.h"
#include "protocol/api/KyControlKnobCellArrayBrowserLegacy.h"
#include "protocol/api/tests/KnobCellArrayFixtures.h"
#include "protocol/core/KyStatus.h"

using namespace DOF_RAZEV_Types;

namespace {

// Lets a processor-side array assign its members to a surface-side array on the same node and
// examines the outcome from two ends. Sent reads which positions the last request carried filled,
// as kept by the node, and Paired reads which members really became each other's peers afterwards.
// Comparing the two tells a request that was merely sent from an assignment that was also
// recorded.
class KnobCellArrayAssignTest : public ::testing::Test {
protected:
    // A processor array of 4 cells and a surface array of 3: three positions
    // pair up.
    KnobCellArrayAssignTest()
        : processorClient(sides.Array(true, 4)),
          processorArray(KnobCellArraySides::Kca(processorClient)),
          surfaceClient(sides.Array(false, 3, 2))
    {}

    int32_t AssignIndices(const std::vector<int32_t>& indices)
    {
        return processorArray.AssignToTheseIndicesInPeerControlArray(
            sides.HandleOf(surfaceClient), KnobCellArraySides::Entries(surfaceClient), indices);
    }
    int32_t AssignPage(int32_t page, int32_t pageKind)
    {
        return processorArray.AssignToPeerControlArrayPage(sides.HandleOf(surfaceClient),
                                                           KnobCellArraySides::Entries(surfaceClient), page, pageKind);
    }

    // The positions the last request carried filled.
    std::vector<size_t> Sent() const
    {
        // Empty both when no request went out and when the last one had no position filled; a test
        // that must tell these apart also checks the number of requests.
        std::vector<size_t> sent;
        if (sides.node.requests.empty())
            return sent;
        const tControlArrayAssignProcData_WN& request = sides.node.requests.back();
        for (size_t k = 0; k < request.members.size(); ++k) {
            if (request.members[k].filled)
                sent.push_back(k);
        }
        return sent;
    }

    static std::vector<KyControlMember> Members(KyControlLegacy& array)
    {
        std::vector<KyControlMember> members;
        array.Implementation().GetMembers(members);
        return members;
    }
    static size_t PeerCount(ImplKyControl& control)
    {
        KyPeerList peers;
        control.GetPeers(peers);
        return peers.Count();
    }

    // The processor members that hold the surface member at their position
    // as peer (by its full persistence id), and the surface member them.
    std::vector<size_t> Paired()
    {
        std::vector<size_t> paired;
        const std::vector<KyControlMember> mine = Members(processorClient);
        const std::vector<KyControlMember> theirs = Members(surfaceClient);
        // Runs over the surface members and uses the same index for the processor's, so the
        // processor array must be at least as long. Here that is 3 against 4.
        for (size_t k = 0; k < theirs.size(); ++k) {
            tString name;
            theirs[k].control->Attributes().GetAttribute(ImplKyControl::kAttrFullPersistenceID, name);
            // Checks both directions: the processor member knows the surface member by name, and
            // the surface member has exactly one peer. A pairing recorded on one side only is left
            // out.
            if (mine[k].control->HasPeerNamed(name) && PeerCount(*theirs[k].control) == 1)
                paired.push_back(k);
        }
        return paired;
    }

    // Must stay the first member: the constructor takes the three references below from sides, and
    // members are initialized in the order of their declaration.
    KnobCellArraySides sides;
    KyControlLegacy& processorClient;
    ImplKyControlKnobCellArray& processorArray;
    KyControlLegacy& surfaceClient;
};

// A page break is the position at which the page ends, so a break of 2 selects positions 0 and 1.
// The first ordinary break is preferred, and the first configuration break serves only when there
// is no ordinary one: pages {2, 3} with configuration page {1} select two members, configuration
// page {1} alone selects one. A missing break, a break of 0 or one beyond the members selects all
// three paired positions.
TEST_F(KnobCellArrayAssignTest, OnlyTheFirstOrdinaryPageSelectsMembersUpToItsBreak)
{
    struct Case {
        const char* name;
        std::vector<uint32_t> pages;
        std::vector<uint32_t> configPages;
        int32_t page;
        int32_t pageKind;
        std::vector<size_t> selected;
    };
    const Case cases[] = {
        {"first page", {2, 3}, {1}, 0, 0, {0, 1}},
        {"second page", {2}, {}, 1, 0, {}},
        {"configuration page kind", {2}, {}, 0, 1, {}},
        {"configuration break", {}, {1}, 0, 0, {0}},
        {"no break", {}, {}, 0, 0, {0, 1, 2}},
        {"break 0", {0, 2}, {}, 0, 0, {0, 1, 2}},
        {"break beyond the members", {10}, {}, 0, 0, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // New sides for each case, so page breaks and kept requests do not carry over from the
        // case before.
        KnobCellArraySides local;
        KyControlLegacy& processor = local.Array(true, 4);
        KyControlLegacy& surface = local.Array(false, 3, 2);
        ImplKyControlKnobCellArray& array = KnobCellArraySides::Kca(processor);
        for (const uint32_t pageBreak : c.pages)
            array.NewPage(pageBreak);
        for (const uint32_t pageBreak : c.configPages)
            array.NewConfigPage(pageBreak);
        ASSERT_EQ(array.AssignToPeerControlArrayPage(local.HandleOf(surface), KnobCellArraySides::Entries(surface),
                                                     c.page, c.pageKind),
                  0);
        ASSERT_EQ(local.node.requests.size(), 1u) << "the request goes out, selected members or not";
        const tControlArrayAssignProcData_WN& request = local.node.requests.front();
        // The request has one entry for each paired position, the shorter of 4 and 3, and marks
        // the selected ones as filled instead of leaving the others out.
        ASSERT_EQ(request.members.size(), 3u);
        for (size_t k = 0; k < request.members.size(); ++k) {
            const bool wanted = std::find(c.selected.begin(), c.selected.end(), k) != c.selected.end();
            EXPECT_EQ(request.members[k].filled, wanted) << "position " << k;
        }
    }
}

// Only page 0 selects members, so for page 1 the call succeeds and a request goes out with nothing
// filled.
TEST_F(KnobCellArrayAssignTest, PageOneSendsARequestWithNoMemberSelected)
{
    processorArray.NewPage(2);
    ASSERT_EQ(AssignPage(1, 0), 0);
    ASSERT_EQ(sides.node.requests.size(), 1u);
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(Paired().empty());
    // The arrays themselves are paired all the same.
    EXPECT_EQ(PeerCount(processorArray), 1u);
}

// The break at 2 leaves the third paired position out of the request and of the pairing. The
// arrays become peers in addition to their members.
TEST_F(KnobCellArrayAssignTest, TheSelectedMembersArePairedWithTheSurfaceMembersAtTheirPositions)
{
    processorArray.NewPage(2);
    ASSERT_EQ(AssignPage(0, 0), 0);
    EXPECT_EQ(Sent(), (std::vector<size_t>{0, 1}));
    EXPECT_EQ(Paired(), (std::vector<size_t>{0, 1}));
    tString surfaceName;
    surfaceClient.Implementation().Attributes().GetAttribute(ImplKyControl::kAttrFullPersistenceID, surfaceName);
    EXPECT_TRUE(processorArray.HasPeerNamed(surfaceName));
}

TEST_F(KnobCellArrayAssignTest, IndicesOutsideThePairedPositionsAreIgnored)
{
    // Of these only 1 counts. 3 is a position in the processor array but has no counterpart among
    // the three surface members, -1 and 9 lie outside both, and the repeated 1 fills the same
    // entry again.
    ASSERT_EQ(AssignIndices({3, -1, 1, 9, 1}), 0);
    EXPECT_EQ(Sent(), std::vector<size_t>{1});
    EXPECT_EQ(Paired(), std::vector<size_t>{1});
}

// The second call asks for 0 and 2, but its request carries only 2, as position 0 was paired by
// the first. Member 0 must still have a single peer afterwards, not a second entry for the same
// surface member.
TEST_F(KnobCellArrayAssignTest, AMemberAlreadyAssignedToThatSurfaceMemberIsNotSentAgain)
{
    ASSERT_EQ(AssignIndices({0}), 0);
    ASSERT_EQ(AssignIndices({0, 2}), 0);
    EXPECT_EQ(Sent(), std::vector<size_t>{2});
    EXPECT_EQ(Paired(), (std::vector<size_t>{0, 2}));
    EXPECT_EQ(PeerCount(*Members(processorClient)[0].control), 1u);
}

TEST_F(KnobCellArrayAssignTest, AReplyThatClaimsPositionsNotAskedForRecordsNothingForThem)
{
    const std::vector<KyControlMember> members = Members(processorClient);
    // Every position comes back "assigned", for the member at that position.
    sides.node.tamperReply = [&members](tControlArrayAssignSurfReply& reply) {
        // Lengthens the reply, so it also holds entries for positions the request never had; those
        // past the processor's members get control id 0.
        reply.members.resize(reply.members.size() + 5);
        for (size_t k = 0; k < reply.members.size(); ++k) {
            OneSurfaceSideAssignReplyW& entry = reply.members[k];
            entry.assigned = true;
            entry.status = 0;
            entry.controlId = k < members.size() ? static_cast<int32_t>(members[k].client->GetId()) : 0;
            entry.nodeId = 99;
            entry.objectKeyA = 98;
        }
    };
    ASSERT_EQ(AssignIndices({1}), 0);
    // Position 1 was the only one asked for, so it alone may gain a peer, although the altered
    // reply marks each entry as assigned with status 0.
    for (size_t k = 0; k < members.size(); ++k)
        EXPECT_EQ(PeerCount(*members[k].control), k == 1 ? 1u : 0u) << "member " << k;
}

// Each refusal comes before anything is sent, as the empty request list at the end shows. The
// cases are a peer handle whose node is 0, one whose first object key is 0, a processor-side
// control not marked as an array, and an array with no node.
TEST_F(KnobCellArrayAssignTest, AnAssignmentWithoutPeerArrayOrNodeIsRefused)
{
    const std::vector<tOneKyControlEntryLightWithPersID> entries = KnobCellArraySides::Entries(surfaceClient);
    EXPECT_EQ(processorArray.AssignToTheseIndicesInPeerControlArray(tRemoteHandleSpec::Make(0, 4, 1), entries, {0}),
              KyStatus::kTargetMissing);
    EXPECT_EQ(processorArray.AssignToPeerControlArrayPage(tRemoteHandleSpec::Make(sides.node.GetNodeId(), 0, 1),
                                                          entries, 0, 0),
              KyStatus::kTargetMissing);

    processorArray.SetControlArray(false);
    EXPECT_EQ(AssignIndices({0}), KyStatus::kTargetMissing);
    processorArray.SetControlArray(true);

    // Never added to a processor or surface, so it has no node to carry a request, though it is
    // marked as an array and the peer handle is valid.
    auto lone = KyMakeControl(kCTL_KnobCellArray, u"Lone");
    lone->Implementation().SetControlArray(true);
    EXPECT_EQ(KnobCellArraySides::Kca(*lone).AssignToTheseIndicesInPeerControlArray(sides.HandleOf(surfaceClient),
                                                                                    entries, {0}),
              KyStatus::kTargetMissing);
    EXPECT_TRUE(sides.node.requests.empty());
}

// The browser has a valid handle for the surface-side array, but the array passed in has no parent
// and so no node. The two ways of assigning differ here: by indices the call is refused, by page
// it answers 0.
TEST(KnobCellArrayBrowserAssign, AnArrayWithoutAHandleOfItsOwnIsRefused)
{
    KyDOF::Node::IDOF_KyNode unbound;
    auto holder = std::make_unique<KyGenericBrowserImpl>();
    // Set before holder is moved into the browser, since the unique_ptr is null afterwards. The
    // proxy is a plain address, so unbound has to outlive the browser, which its earlier
    // declaration ensures.
    holder->proxy = &unbound;
    KyControlKnobCellArrayBrowserLegacy browser(std::move(holder), tRemoteHandleSpec::Make(3, 4, 5));
    auto array = KyMakeControl(kCTL_KnobCellArray, u"Array");  // no parent, so no node
    array->Implementation().SetControlArray(true);
    EXPECT_EQ(browser.AssignToTheseIndices(array.get(), {0}), KyStatus::kTargetMissing);
    // A page assignment answers 0 and sends nothing (the proxy could not).
    EXPECT_EQ(browser.AssignToPage(array.get(), 0, 0), 0);
}

}  // namespace
