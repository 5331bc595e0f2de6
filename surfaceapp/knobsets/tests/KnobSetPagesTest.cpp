// How a knob set's pages come out of the application's page and
// configuration page ids: long pages split at whole pages, configuration
// pages marked, peers never counted and placed where their bases are.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "surfaceapp/knobsets/CKnobSetRecord.h"

namespace NKnobSetWorld {

// How a failing comparison prints a page start.
void PrintTo(const CPageStart& page, std::ostream* out)
{
    *out << "{" << page.first << (page.configuration ? ", configuration}" : "}");
}

}  // namespace NKnobSetWorld

namespace {

using namespace NKnobSetWorld;

// A record of `bases` base members with ids 0.., and peers appended after
// them, each naming the member index of its base.
CKnobSetRecord Record(int bases, const std::vector<int>& peersOf = {})
{
    CKnobSetRecord record;
    for (int i = 0; i < bases; ++i) {
        CKnobSetMember member;
        member.memberId = i;
        record.members.push_back(member);
    }
    record.baseMembers = static_cast<uint16_t>(bases);
    for (size_t p = 0; p < peersOf.size(); ++p) {
        CKnobSetMember peer;
        peer.memberId = 1000 + static_cast<int32_t>(p);
        peer.isPeer = true;
        peer.pairable = true;
        peer.pairedIndex = peersOf[p];
        record.members[static_cast<size_t>(peersOf[p])].pairable = true;
        record.members[static_cast<size_t>(peersOf[p])].pairedIndex = static_cast<int32_t>(record.members.size());
        record.members.push_back(peer);
    }
    return record;
}

struct Row {
    const char* what;
    int bases;
    std::vector<uint32_t> pageIds;
    std::vector<uint32_t> configurationPageIds;
    std::vector<CPageStart> pages;
    int16_t firstConfigurationMember;
    uint16_t normalMembers;
};

TEST(KnobSetPagesTest, PagesComeFromTheApplicationsPageIdsSplitAtWholePages)
{
    const std::vector<Row> rows = {
        {"twenty normal members split at 8 and 16, then configuration pages",
         30,
         {0, 20},
         {24},
         {{0, false}, {8, false}, {16, false}, {20, false}, {24, true}, {30, false}},
         24,
         24},
        {"no page ids: one page from 0, split", 20, {}, {}, {{0, false}, {8, false}, {16, false}, {20, false}}, -1, 20},
        {"configuration pages only, from the first member", 6, {}, {0}, {{0, true}, {6, false}}, 0, 0},
        {"ids out of order or beyond the members are passed over",
         12,
         {0, 5, 3, 40},
         {},
         {{0, false}, {5, false}, {12, false}},
         -1,
         12},
        {"a page of exactly eight is not split", 8, {0}, {}, {{0, false}, {8, false}}, -1, 8},
    };
    for (const Row& row : rows) {
        CKnobSetRecord record = Record(row.bases);
        record.pageIds = row.pageIds;
        record.configurationPageIds = row.configurationPageIds;
        BuildPages(record, 8);
        EXPECT_EQ(record.pages, row.pages) << row.what;
        EXPECT_EQ(record.firstConfigurationMember, row.firstConfigurationMember) << row.what;
        EXPECT_EQ(record.normalMembers, row.normalMembers) << row.what;
    }
}

TEST(KnobSetPagesTest, PeersAreNeverCountedAndTakeTheirBasesPositions)
{
    // Ten bases (pages 0 and 8) and peers of members 2 and 9.
    CKnobSetRecord record = Record(10, {2, 9});
    record.pageIds = {0};
    BuildPages(record, 8);
    EXPECT_EQ(record.normalMembers, 10) << "the peers are not counted";
    EXPECT_EQ(record.pages.back(), (CPageStart{10, false})) << "the sentinel is the base count";
    EXPECT_EQ(record.members[2].position, 2);
    EXPECT_EQ(record.members[9].position, 1) << "member 9 is the second of the page from 8";
    EXPECT_EQ(record.members[10].position, 2) << "the peer of member 2 takes its place";
    EXPECT_EQ(record.members[11].position, 1) << "the peer of member 9 takes its place";
}

TEST(KnobSetPagesTest, PathsSplitOnRunsOfSlashesAndChildrenJoinTheirParents)
{
    EXPECT_EQ(SplitPath("/3//1/"), (std::vector<std::string>{"3", "1"}));
    EXPECT_TRUE(SplitPath("/").empty());
    EXPECT_TRUE(SplitPath("").empty());
    EXPECT_EQ(ChildPath("/", "3"), "/3");
    EXPECT_EQ(ChildPath("/3", "1"), "/3/1");
}

}  // namespace
