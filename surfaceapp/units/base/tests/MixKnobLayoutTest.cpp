// The knob-mode arithmetic of the mix unit: modes by key, cell mapping,
// page and channel-offset steps, page LEDs.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "surfaceapp/units/base/MixKnobLayout.h"

namespace {

using namespace MixKnobLayout;

// The sixteen rows for keys 3 to 6 reach each mode from 0 to 15 once. Long presses follow the key
// number, key + 5 plain and key + 9 with shift, while short presses follow no such pattern and
// need their own entries. Keys 2 and 7, just outside, give -1.
TEST(MixKnobLayoutTest, ModeKeysChooseTheirModesShortLongAndShifted)
{
    struct Case {
        int key;
        bool shift;
        bool longPress;
        int32_t mode;
    };
    const Case cases[] = {
        {3, false, false, 1}, {3, true, false, 0},   {3, false, true, 8},   {3, true, true, 12},  {4, false, false, 5},
        {4, true, false, 2},  {4, false, true, 9},   {4, true, true, 13},   {5, false, false, 4}, {5, true, false, 6},
        {5, false, true, 10}, {5, true, true, 14},   {6, false, false, 3},  {6, true, false, 7},  {6, false, true, 11},
        {6, true, true, 15},  {2, false, false, -1}, {7, false, false, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ModeForKey(c.key, c.shift, c.longPress), c.mode) << c.key << c.shift << c.longPress;
}

TEST(MixKnobLayoutTest, ChannelModeIsWantedByEqAndDynamicsAndByTheApplicationsPageControls)
{
    // Modes 2 and 5, both on key 4, want the channel without any flag. The first flag adds modes 1
    // and 6; the second makes every mode want it, even with the first off.
    for (int32_t mode = 0; mode < 16; ++mode) {
        EXPECT_EQ(ModeWantsChannel(mode, false, false), mode == 2 || mode == 5) << mode;
        EXPECT_EQ(ModeWantsChannel(mode, true, false), mode == 1 || mode == 2 || mode == 5 || mode == 6) << mode;
        EXPECT_TRUE(ModeWantsChannel(mode, false, true)) << mode;
    }
}

TEST(MixKnobLayoutTest, EqKeyMirrorsPairsOfCellsAcrossTheStrips)
{
    // The pairs change places but keep their inner order: with eight cells, cell 3 is the second
    // of pair 2 and 3, which goes to 4 and 5, so it becomes 5. With six cells the first pair goes
    // to 4 and 5.
    std::vector<int32_t> eight;
    for (int32_t i = 0; i < 8; ++i)
        eight.push_back(MapCellIndex("/3", i, 8, false, false, std::nullopt));
    EXPECT_EQ(eight, (std::vector<int32_t>{6, 7, 4, 5, 2, 3, 0, 1}));
    EXPECT_EQ(MapCellIndex("/3", 0, 6, false, false, std::nullopt), 4);
    // Odd counts, the alternate layer, cells past the unit and other keys
    // stay as they are.
    EXPECT_EQ(MapCellIndex("/3", 0, 7, false, false, std::nullopt), 0);
    EXPECT_EQ(MapCellIndex("/3", 0, 8, false, true, std::nullopt), 0);
    EXPECT_EQ(MapCellIndex("/3", 9, 12, false, false, std::nullopt), 9);
    EXPECT_EQ(MapCellIndex("/4", 0, 8, false, false, std::nullopt), 0);
    // Two cells: no pair swap.
    EXPECT_EQ(MapCellIndex("/3", 0, 2, false, false, std::nullopt), 1);
}

TEST(MixKnobLayoutTest, PanKeyReversesTheCellsAndSwapsTheTopPairWhenTheNodeAsks)
{
    // No layout leaves the cells alone, whereas a default layout mirrors them: cell i of n becomes
    // n - 1 - i, so 0 of 8 gives 7 and the middle cell 2 of 5 stays. The first field turns the
    // mirroring off, the second asks for the pair swap.
    const std::optional<PanLayout> none;
    const PanLayout mirrored{};
    const PanLayout plain{true, false};
    const PanLayout swapped{false, true};
    EXPECT_EQ(MapCellIndex("/5", 0, 8, false, false, none), 0) << "without a node";
    EXPECT_EQ(MapCellIndex("/5", 0, 8, false, false, mirrored), 7);
    EXPECT_EQ(MapCellIndex("/5", 2, 5, false, false, mirrored), 2);
    EXPECT_EQ(MapCellIndex("/5", 0, 8, false, false, plain), 0);
    // Five cells: 0 and 1 go to 3 and 4 and back; the others mirror.
    EXPECT_EQ(MapCellIndex("/5", 0, 5, false, false, swapped), 3);
    // Plain mirroring would send cell 1 of 5 to 3; the swap sends it to 4, so the pair keeps its
    // order.
    EXPECT_EQ(MapCellIndex("/5", 1, 5, false, false, swapped), 4);
    EXPECT_EQ(MapCellIndex("/5", 3, 5, true, false, swapped), 0);
    EXPECT_EQ(MapCellIndex("/5", 4, 5, true, false, swapped), 1);
    EXPECT_EQ(MapCellIndex("/5", 2, 5, true, false, swapped), 2);
    // Eight cells or more: no swap.
    EXPECT_EQ(MapCellIndex("/5", 0, 8, false, false, swapped), 7);
}

TEST(MixKnobLayoutTest, ChannelOffsetStepsByAUnitWithinTheCellsAndTheMixStrips)
{
    struct Case {
        int32_t offset;
        bool left;
        bool shift;
        int32_t cells;
        int32_t strips;
        std::optional<int32_t> next;
    };
    // A step is 8, and nullopt means there is none. To the right the new offset must stay below
    // the cells. To the left its distance below zero must stay below the strips, so -8 needs more
    // than 8 of them. Shift goes to the furthest offset allowed: with 24 cells, 0 jumps right to
    // 16.
    const Case cases[] = {
        {0, false, false, 12, 8, 8},
        {8, false, false, 12, 8, std::nullopt},  // 16 is not below 12
        {0, false, true, 12, 8, 8},
        {8, true, true, 12, 8, 0},
        {0, true, false, 12, 8, std::nullopt},  // 8 is not below 8 strips
        {0, true, false, 12, 16, -8},
        {8, true, false, 12, 8, 0},
        {0, false, true, 24, 8, 16},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StepChannelOffset(c.offset, c.left, c.shift, c.cells, c.strips), c.next)
            << c.offset << " left " << c.left << " shift " << c.shift << " cells " << c.cells << " strips " << c.strips;
}

TEST(MixKnobLayoutTest, PagesStepAndJumpWithinTheirCount)
{
    // The arguments are the page, left, jump and the page count. Steps stop at the first and last
    // page and do not wrap around.
    EXPECT_EQ(StepPage(0, false, false, 5), 1);
    EXPECT_EQ(StepPage(4, false, false, 5), 4);
    EXPECT_EQ(StepPage(0, true, false, 5), 0);
    EXPECT_EQ(StepPage(3, true, true, 5), 0);
    EXPECT_EQ(StepPage(1, false, true, 5), 4);
    // With no pages the result stays 0, where holding to count - 1 would give -1.
    EXPECT_EQ(StepPage(0, false, false, 0), 0);
}

TEST(MixKnobLayoutTest, PageLedsShowWhereThePageKeysCanGo)
{
    using Leds = std::pair<bool, bool>;
    // The first LED is for going back, the second for going on.
    EXPECT_EQ(PageLeds(0, 5), Leds(false, true));
    EXPECT_EQ(PageLeds(4, 5), Leds(true, false));
    // The channel LEDs agree with the limits of StepChannelOffset. At 8 of 20 cells both 0 and 16
    // can be reached; at 16 the next would be 24. At 0 with 16 strips, -8 is allowed, but from -8
    // a further step would be 16 below zero and the back LED is off.
    EXPECT_EQ(ChannelPageLeds(8, 20, 8), Leds(true, true));
    EXPECT_EQ(ChannelPageLeds(16, 20, 8), Leds(true, false));
    EXPECT_EQ(ChannelPageLeds(0, 20, 8), Leds(false, true));
    EXPECT_EQ(ChannelPageLeds(0, 20, 16), Leds(true, true));
    EXPECT_EQ(ChannelPageLeds(-8, 20, 16), Leds(false, true));
}

TEST(MixKnobLayoutTest, TopLevelKeysHaveOneLevel)
{
    // "/15" shows that the levels are counted, not the characters; a lone slash names no key.
    EXPECT_TRUE(IsTopLevelKey("/5"));
    EXPECT_TRUE(IsTopLevelKey("/15"));
    EXPECT_FALSE(IsTopLevelKey("/"));
    EXPECT_FALSE(IsTopLevelKey("/5/2"));
    EXPECT_FALSE(IsTopLevelKey(""));
}

}  // namespace
