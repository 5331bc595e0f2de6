// Knob-cell arrays across two razevpeer processes, a processor peer (P) and
// a surface peer (S) attached to P's node: S reads what P's array reports of
// itself and of its cells through P's node, and S's array is assigned, by
// page or by indices, to P's array through the knob-cell array browser.
// Runs inside the test namespace.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "protocol/peer/tests/ProcessorPeers.h"

namespace {

constexpr int kKnobCellArray = 8;
constexpr int kSlider = 12;
constexpr int kNotFound = 20;
constexpr int kNoControl = 35;

class KnobCellArrayPeers : public ProcessorPeers {
protected:
    // A knob-cell array on P's processor 0 and one on S's surface 0 (each
    // control 0 of its peer).
    void StartArrays()
    {
        ASSERT_NO_FATAL_FAILURE(StartProcessors(1));
        ASSERT_NO_FATAL_FAILURE(StartSurfaces(1));
        processorArray_ = AddControl(p_, "proc", kKnobCellArray);
        surfaceArray_ = AddControl(s_, "surf", kKnobCellArray);
        ASSERT_NE(processorArray_.nodeId, surfaceArray_.nodeId);
    }
    // How many assigned peers each member of the peer's array 0 has, in
    // member order.
    static std::vector<int> AssignedCounts(PeerProcess& peer)
    {
        const std::string members = Field(peer.Command("members 0"), "members");
        static const std::regex assigned("\"assigned\":([0-9]+)");
        std::vector<int> counts;
        for (std::sregex_iterator it(members.begin(), members.end(), assigned), end; it != end; ++it)
            counts.push_back(std::stoi((*it)[1]));
        return counts;
    }
    // count new knob cells join the peer's array 0.
    static void AddCells(PeerProcess& peer, int count)
    {
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(peer.Status("member 0"), 0);
    }
    std::string Assign(const std::string& how)
    {
        return s_.Command("kcaassign 0 0 " + HandleWords(processorArray_) + " " + how);
    }

    PeerHandle processorArray_;
    PeerHandle surfaceArray_;
};

TEST_F(KnobCellArrayPeers, TheSurfaceReadsTheProcessorArraysPagesThroughItsNode)
{
    ASSERT_NO_FATAL_FAILURE(StartArrays());
    ASSERT_EQ(p_.Status("kcapage 0 page 4"), 0);
    ASSERT_EQ(p_.Status("kcapage 0 config 6"), 0);
    const std::string added = p_.Command("kcapage 0 page 2");
    EXPECT_EQ(Field(added, "pages"), "[2,4]") << added;
    EXPECT_EQ(Field(added, "config"), "[6]") << added;

    const std::string query = s_.Command("kcaquery 0 " + HandleWords(processorArray_) + " 3");
    EXPECT_EQ(IntField(query, "status"), 0) << query;
    EXPECT_EQ(Field(query, "pages"), "[2,4]") << query;
    EXPECT_EQ(Field(query, "config"), "[6]") << query;
    EXPECT_EQ(IntField(query, "substitute"), 6) << query;
    EXPECT_EQ(IntField(query, "order"), 0) << query;
    EXPECT_EQ(IntField(query, "peerStatus"), kNotFound) << "the array has no cell 3: " << query;
    EXPECT_EQ(IntField(query, "childStatus"), 0) << query;
    EXPECT_EQ(IntField(Field(query, "child"), "index"), 0) << query;

    // A control of another kind is not found by the array members.
    const PeerHandle slider = AddControl(p_, "proc", kSlider);
    EXPECT_EQ(IntField(s_.Command("kcaquery 0 " + HandleWords(slider) + " 0"), "status"), kNoControl);
}

TEST_F(KnobCellArrayPeers, AnEmptySurfaceArrayAssignedByPageBecomesTheProcessorArraysPeer)
{
    ASSERT_NO_FATAL_FAILURE(StartArrays());
    const std::string assigned = s_.Command("kcaassign 0 0 " + HandleWords(processorArray_) + " page 0 0");
    EXPECT_EQ(IntField(assigned, "status"), 0) << assigned;
    const std::vector<PeerHandle> peers = Handles(p_.Command("ctlpeers 0"));
    ASSERT_EQ(peers.size(), 1u);
    EXPECT_EQ(peers[0].nodeId, surfaceArray_.nodeId);
    EXPECT_EQ(peers[0].index, surfaceArray_.index);

    const std::string refused = s_.Command("kcaassign 0 0 " + HandleWords(processorArray_) + " page 0");
    EXPECT_EQ(Field(refused, "error"), "page takes PAGE KIND") << refused;
}

TEST_F(KnobCellArrayPeers, TheSurfaceArraysMembersAreAssignedByPageAndByIndices)
{
    ASSERT_NO_FATAL_FAILURE(StartArrays());
    ASSERT_NO_FATAL_FAILURE(AddCells(p_, 4));
    ASSERT_NO_FATAL_FAILURE(AddCells(s_, 3));
    ASSERT_EQ(p_.Status("kcapage 0 page 2"), 0);

    std::string assigned = Assign("page 1 0");
    EXPECT_EQ(IntField(assigned, "status"), 0) << assigned;
    EXPECT_EQ(AssignedCounts(p_), (std::vector<int>{0, 0, 0, 0})) << "page 1 selects no member";

    assigned = Assign("page 0 0");
    EXPECT_EQ(IntField(assigned, "status"), 0) << assigned;
    EXPECT_EQ(AssignedCounts(p_), (std::vector<int>{1, 1, 0, 0}));
    EXPECT_EQ(AssignedCounts(s_), (std::vector<int>{1, 1, 0}));

    // Index 3 has no surface member to pair with; 0 is assigned already.
    assigned = Assign("indices 2 3 -1 0");
    EXPECT_EQ(IntField(assigned, "status"), 0) << assigned;
    EXPECT_EQ(AssignedCounts(p_), (std::vector<int>{1, 1, 1, 0}));
    EXPECT_EQ(AssignedCounts(s_), (std::vector<int>{1, 1, 1}));
}

TEST_F(KnobCellArrayPeers, TheSurfaceFindsACellsPeerAndChildInTheProcessorArray)
{
    ASSERT_NO_FATAL_FAILURE(StartArrays());
    ASSERT_NO_FATAL_FAILURE(AddCells(p_, 2));  // controls 1 and 2
    const std::string peer = p_.Command("peercell 0 1");
    ASSERT_EQ(IntField(peer, "status"), 0) << peer;
    const PeerHandle child = AddControl(p_, "proc", kKnobCellArray);  // control 4
    ASSERT_EQ(p_.Status("child 0 0 4"), 0);

    const std::string cellOne = s_.Command("kcaquery 0 " + HandleWords(processorArray_) + " 1");
    EXPECT_EQ(IntField(cellOne, "peerStatus"), 0) << cellOne;
    EXPECT_EQ(IntField(Field(cellOne, "peer"), "nodeId"), processorArray_.nodeId) << cellOne;
    EXPECT_NE(IntField(Field(cellOne, "peer"), "index"), 0) << cellOne;
    EXPECT_EQ(IntField(Field(cellOne, "child"), "index"), 0) << "cell 1 has no child: " << cellOne;

    const std::string cellZero = s_.Command("kcaquery 0 " + HandleWords(processorArray_) + " 0");
    EXPECT_EQ(IntField(cellZero, "childStatus"), 0) << cellZero;
    EXPECT_EQ(IntField(Field(cellZero, "child"), "index"), child.index) << cellZero;
    EXPECT_EQ(IntField(Field(cellZero, "child"), "serial"), child.serial) << cellZero;
    EXPECT_EQ(IntField(Field(cellZero, "peer"), "index"), 0) << "cell 0 has no peer: " << cellZero;
}

}  // namespace
