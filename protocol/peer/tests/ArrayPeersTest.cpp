// Control arrays of two razevpeer processes, a processor peer (P) and a
// surface peer (S) attached to P's node: a whole array is assigned in one
// exchange either way, pairing members by position; P's array tells S's of
// every member, child and peer change; S asks P's application to engage a
// cell's child. Runs inside the test namespace.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "protocol/peer/tests/ProcessorPeers.h"

namespace {

constexpr int kKnobCellArray = 8;

// One member as "members" prints it.
struct MemberSeen {
    long long id = 0;
    long long peerId = 0;
    bool isPeer = false;
    bool hasChild = false;
    long long assigned = 0;
};

std::vector<MemberSeen> Members(const std::string& line)
{
    static const std::regex member(
        "\"id\":(-?[0-9]+),\"peerId\":(-?[0-9]+),\"isPeer\":(true|false),\"hasChild\":(true|false),\"assigned\":([0-9]+"
        ")");
    std::vector<MemberSeen> members;
    for (std::sregex_iterator it(line.begin(), line.end(), member), end; it != end; ++it)
        members.push_back(
            {std::stoll((*it)[1]), std::stoll((*it)[2]), (*it)[3] == "true", (*it)[4] == "true", std::stoll((*it)[5])});
    return members;
}

class ArrayPeers : public ProcessorPeers {
protected:
    // P's processor 0 holds a knob-cell array (control 0) of processorCells
    // cells, S's surface 0 one of surfaceCells cells.
    void MakeArrays(int processorCells, int surfaceCells)
    {
        ASSERT_NO_FATAL_FAILURE(StartProcessors(1));
        ASSERT_NO_FATAL_FAILURE(StartSurfaces(1));
        processorArray_ = AddArray(p_, "proc", processorCells);
        surfaceArray_ = AddArray(s_, "surf", surfaceCells);
    }
    static PeerHandle AddArray(PeerProcess& peer, const std::string& holder, int cells)
    {
        const std::string line = peer.Command("control " + holder + " 0 " + std::to_string(kKnobCellArray));
        EXPECT_EQ(IntField(line, "status"), 0) << line;
        for (int i = 0; i < cells; ++i) {
            const std::string added = peer.Command("member 0");
            EXPECT_EQ(IntField(added, "status"), 0) << added;
            EXPECT_EQ(IntField(added, "member"), i) << added;
        }
        const std::vector<PeerHandle> handles = Handles(line);
        return handles.empty() ? PeerHandle{} : handles[0];
    }
    // S's array asks P's array (through S's browser of P's node) to assign.
    void AssignFromSurface() { ASSERT_EQ(s_.Status("ctlassign 0 0 " + HandleWords(processorArray_)), 0); }
    // The next "array" line of the peer with that event.
    static std::string ArrayEvent(PeerProcess& peer, int event)
    {
        return peer.WaitLine([&](const std::string& line) {
            return Field(line, "kind") == "array" && IntField(line, "event") == event;
        });
    }
    // The members seen assigned: 1 for each of the first paired, 0 after.
    static void ExpectPaired(PeerProcess& peer, size_t paired, size_t count)
    {
        const std::string line = peer.Command("members 0");
        EXPECT_EQ(IntField(line, "assigned"), 1) << "the array itself: " << line;
        const std::vector<MemberSeen> members = Members(line);
        ASSERT_EQ(members.size(), count) << line;
        for (size_t i = 0; i < count; ++i)
            EXPECT_EQ(members[i].assigned, i < paired ? 1 : 0) << "member " << i << ": " << line;
    }

    PeerHandle processorArray_;
    PeerHandle surfaceArray_;
};

TEST_F(ArrayPeers, ASurfaceArrayOfThreeIsPairedWithTheFirstThreeOfFour)
{
    ASSERT_NO_FATAL_FAILURE(MakeArrays(4, 3));
    ASSERT_NO_FATAL_FAILURE(AssignFromSurface());
    ExpectPaired(p_, 3, 4);
    ExpectPaired(s_, 3, 3);
}

TEST_F(ArrayPeers, AProcessorArrayPushesItselfToASurfaceArray)
{
    ASSERT_NO_FATAL_FAILURE(MakeArrays(4, 3));
    ASSERT_EQ(p_.Status("arraypush 0 " + HandleWords(surfaceArray_) + " 3"), 0);
    ExpectPaired(p_, 3, 4);
    ExpectPaired(s_, 3, 3);
}

TEST_F(ArrayPeers, ArrayEventsReachTheSurface)
{
    ASSERT_NO_FATAL_FAILURE(MakeArrays(2, 2));
    ASSERT_NO_FATAL_FAILURE(AssignFromSurface());
    ASSERT_EQ(s_.Status("arrayevents surf 0"), 0);
    ASSERT_EQ(p_.Status("control proc 0 " + std::to_string(kKnobCellArray)), 0);  // control 3: a child array
    const std::string added = p_.Command("member 0");                             // control 4, member 2
    ASSERT_EQ(IntField(added, "status"), 0) << added;
    ASSERT_EQ(p_.Status("peercell 0 1"), 0);
    ASSERT_EQ(p_.Status("child 0 1 3"), 0);
    ASSERT_EQ(p_.Status("unchild 0 1"), 0);
    ASSERT_EQ(p_.Status("unmember 0 4"), 0);

    const struct {
        int event;
        long long member;
    } expected[] = {
        {31, 2}, {31, 10000}, {37, 1}, {34, 1}, {35, 1}, {32, 2},
    };
    for (const auto& e : expected) {
        const std::string line = ArrayEvent(s_, e.event);
        ASSERT_FALSE(line.empty()) << "S never saw event " << e.event;
        EXPECT_EQ(IntField(line, "record"), e.member) << line;
        EXPECT_EQ(IntField(line, "id"), 1) << "the array's id: " << line;
    }
    const std::vector<MemberSeen> members = Members(p_.Command("members 0"));
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(members[1].peerId, 10000);
    EXPECT_TRUE(members[2].isPeer);
}

TEST_F(ArrayPeers, TheSurfaceAsksTheApplicationToEngageAChild)
{
    ASSERT_NO_FATAL_FAILURE(MakeArrays(2, 2));
    ASSERT_EQ(p_.Status("control proc 0 " + std::to_string(kKnobCellArray)), 0);  // control 3
    ASSERT_EQ(p_.Status("child 0 1 3"), 0);
    ASSERT_NO_FATAL_FAILURE(AssignFromSurface());
    ASSERT_EQ(p_.Status("arrayevents proc 0"), 0);

    EXPECT_EQ(s_.Status("engage 0 1 on"), 0);
    const std::string engaged = ArrayEvent(p_, 40);
    ASSERT_FALSE(engaged.empty()) << "P's application never heard the engage";
    EXPECT_EQ(IntField(engaged, "record"), 1) << engaged;
    EXPECT_EQ(IntField(engaged, "preset"), 35) << engaged;
    // Engaged already: answered without the application.
    EXPECT_EQ(s_.Status("engage 0 1 on"), 0);
    EXPECT_EQ(s_.Status("engage 0 1 off"), 0);
    ASSERT_FALSE(ArrayEvent(p_, 41).empty());
    int engages = 0;
    for (const std::string& line : p_.Lines())
        engages += Field(line, "kind") == "array" && IntField(line, "event") == 40 ? 1 : 0;
    EXPECT_EQ(engages, 1);

    // The application refuses: its status comes back to S.
    ASSERT_EQ(p_.Status("arrayevents proc 0 7"), 0);
    EXPECT_EQ(s_.Status("engage 0 1 on"), 7);
    EXPECT_EQ(s_.Status("engage 0 10000 on"), 35) << "a peer id engages nothing";
}

}  // namespace
