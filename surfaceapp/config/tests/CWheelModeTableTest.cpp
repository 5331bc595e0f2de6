/*
 * Checks the process-wide wheel mode table through its public lookups: membership of an ID, the
 * match of a mode with an ID, and the side of an ID. Each lookup runs over literal IDs with fixed
 * expected answers, so a change to the table's rows has to be matched here. The last test destroys
 * the shared instance and uses it again.
 */
#include "surfaceapp/config/CWheelModeTable.h"

#include <gtest/gtest.h>

namespace {

const CWheelModeTable& Table()
{
    // Fetched anew on each call, so no test holds a reference across Destroy.
    return CWheelModeTable::GetInstance();
}

TEST(CWheelModeTableTest, HoldsExactlyTheListedWheelModeIds)
{
    // 40 numbered wheel switches, 8 family IDs, 34 edit jog IDs, 8 wheel
    // control IDs, 10 further left edit IDs, 2 pidWheel and 4 "270" IDs.
    EXPECT_EQ(Table().WheelModeIds().size(), 106u);
    // IDs are matched to the character: "Trim  Selctn Tail" has two spaces here, and its one-space
    // spelling is refused below.
    for (const std::u16string id :
         {u"*/pidLeftWheel/pidWheel0", u"*/pidLeftWheel/pidWheel19", u"*/pidRightWheel/pidWheel19", u"*/2892/Zoom Vert",
          u"*/Right Edit/Jog Slip", u"*/Right Edit/Mouse Wheel", u"*/Left Edit/Jog Automation Pass",
          u"*/Right Wheel Controls/Zoom Vert", u"*/Left Edit/Trim  Selctn Tail", u"*/Left Edit/Trim Selctn Head",
          u"*/pidWheel/202", u"*/270/Zoom Horiz"})
        EXPECT_TRUE(Table().IsWheelModeId(id)) << std::string(id.begin(), id.end());
    // Near misses: number 20 is one past the last wheel switch, 19; others differ only in case, a
    // trailing space or a trailing slash.
    for (const std::u16string id :
         {u"*/pidLeftWheel/pidWheel20", u"*/LeftEditControl/Jog", u"*/Kinemark Left EditControl/Zoom Vert",
          u"*/Left Edit/Trim Selctn Tail", u"*/right edit/Jog Slip", u"*/Right Edit/Move", u"*/Right Edit/Jog ",
          u"*/129/Scrub/", u""})
        EXPECT_FALSE(Table().IsWheelModeId(id)) << std::string(id.begin(), id.end());
}

TEST(CWheelModeTableTest, ModesSelectTheirRowsOnly)
{
    struct Case {
        int32_t mode;
        std::u16string id;
        bool selects;
    };
    const Case cases[] = {
        {6, u"*/LeftEditControl/Jog", true},
        {6, u"*/Kinemark Left EditControl/Jog", true},
        {6, u"*/pidRightWheel/pidWheel0", true},
        {6, u"*/pidWheel/205", true},
        {6, u"*/pidWheel/202", false},
        {7, u"*/pidWheel/202", true},
        {7, u"*/Left Edit/Shuttle", true},
        {7, u"*/Right Edit/Shuttle", false},
        {7, u"*/pidLeftWheel/pidWheel2", true},
        {10, u"*/Left Edit/Zoom Horiz", true},
        {10, u"*/Left Edit/Jog Zoom Horizontal", true},
        {10, u"*/pidRightWheel/pidWheel3", true},
        {11, u"*/Left Edit/Zoom Wave", true},
        {11, u"*/Kinemark Left EditControl/Zoom Vert", true},
        {11, u"*/270/Zoom Vert", true},
        {11, u"*/270/Zoom Horiz", false},
        {8, u"*/pidLeftWheel/pidWheel0", false},
        {8, u"*/129/Scrub", false},
        {0, u"*/129/Scrub", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Table().SelectsMode(c.mode, c.id), c.selects)
            << c.mode << " " << std::string(c.id.begin(), c.id.end());
}

TEST(CWheelModeTableTest, SideComesFromTheUpperCasedId)
{
    struct Case {
        std::u16string id;
        bool known;
        bool right;
    };
    const Case cases[] = {
        {u"*/pidRightWheel/pidWheel7", true, true},
        {u"*/pidLeftWheel/pidWheel7", true, false},
        {u"*/Right Wheel Controls/Scrub", true, true},
        {u"*/129/Scrub", true, false},
        {u"*/RIGHT Edit/Jog", false, true},
        {u"*/unknown/right", false, true},
    };
    for (const Case& c : cases) {
        // Starts at the opposite of the expected side, so a call that leaves the output unwritten
        // fails.
        bool right = !c.right;
        EXPECT_EQ(Table().IsWheelModeIdOnSide(c.id, right), c.known) << std::string(c.id.begin(), c.id.end());
        EXPECT_EQ(right, c.right) << std::string(c.id.begin(), c.id.end());
    }
}

TEST(CWheelModeTableTest, DestroyedTableIsBuiltAgainOnNextUse)
{
    CWheelModeTable::Destroy();
    EXPECT_TRUE(CWheelModeTable::GetInstance().IsWheelModeId(u"*/Left Edit/Jog"));
    EXPECT_EQ(CWheelModeTable::GetInstance().WheelModeIds().size(), 106u);
}

}  // namespace
