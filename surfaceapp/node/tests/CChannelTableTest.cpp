// The banking tables alone: strip slots, the bounds of a move with and
// without wrap, alignment, channels with their own assignment, and the
// strip contexts kept across a rebuild.
#include <gtest/gtest.h>

#include <vector>

#include "surfaceapp/node/CChannelTable.h"

namespace {

// A table of `channels` channels showing `strips` strips, banked at 0.
CChannelTable Table(int32_t channels, int32_t strips)
{
    // Channels first, then slots, then flags: the rebuild in the last test repeats these steps in
    // the same order.
    CChannelTable table;
    table.SetupChannels(channels);
    table.SetupStripSlots(strips, CChannelTable::kBankSize);
    table.ResetChannelFlags();
    return table;
}

std::vector<int32_t> AllChannels(const CChannelTable& table)
{
    std::vector<int32_t> channels;
    for (int32_t channel = 0; channel < table.ChannelCount(); ++channel)
        channels.push_back(channel);
    return channels;
}

// Moves all channels as one bank set; the strips the channels show then.
std::vector<int32_t> Move(CChannelTable& table, int32_t move, uint32_t kind, bool wrap)
{
    table.ClearStripChannels();
    const std::vector<int32_t> channels = AllChannels(table);
    table.AssignStripsToChannels({channels, 0, int32_t(channels.size()), CChannelTable::kBankSize}, move, kind, wrap);
    std::vector<int32_t> shown;
    for (const int32_t channel : channels)
        shown.push_back(table.StripOnChannel(channel));
    return shown;
}

// With 12 strips there are 16 slots: 0 to 11 hold their strips with a context each, while 12 to 15
// hold strip -1 and share the default context. No strips give no slots at all.
TEST(ChannelTableTest, SlotsAreTheVisibleStripsRoundedUpToTheBankSizeAndTheRestAreBlank)
{
    struct Case {
        int32_t strips;
        int32_t slots;
    };
    for (const Case c : {Case{0, 0}, Case{1, 8}, Case{8, 8}, Case{12, 16}, Case{17, 24}}) {
        const CChannelTable table = Table(8, c.strips);
        ASSERT_EQ(table.SlotCount(), c.slots) << c.strips << " strips";
        for (int32_t slot = 0; slot < c.slots; ++slot) {
            const int32_t wanted = slot < c.strips ? slot : -1;
            EXPECT_EQ(table.Slot(slot)->strip, wanted) << c.strips << " strips, slot " << slot;
            EXPECT_EQ(slot < c.strips, table.Slot(slot)->context != table.DefaultContext()) << "slot " << slot;
        }
    }
}

// Channel c shows strip offset + c, or -1 when that is outside 0 to 19. The bounds keep one strip
// in view: at -7 strip 0 is on the last channel, and at 19 strip 19 is on the first.
TEST(ChannelTableTest, WithoutWrapTheOffsetRunsFromOneBankBelowTheFirstStripToTheLastStrip)
{
    struct Case {
        int32_t move;
        uint32_t kind;
        int32_t offset;
        std::vector<int32_t> shown;
    };
    const std::vector<Case> cases = {
        {-100, 0, -7, {-1, -1, -1, -1, -1, -1, -1, 0}},
        {-3, 0, -3, {-1, -1, -1, 0, 1, 2, 3, 4}},
        {5, 0, 5, {5, 6, 7, 8, 9, 10, 11, 12}},
        {100, 0, 19, {19, -1, -1, -1, -1, -1, -1, -1}},
        {8, CChannelTable::kKindPage, 8, {8, 9, 10, 11, 12, 13, 14, 15}},
        // Aligned: up to the next page, a negative offset down to the bound.
        {3, CChannelTable::kKindAlign, 8, {8, 9, 10, 11, 12, 13, 14, 15}},
        {-3, CChannelTable::kKindAlign, -7, {-1, -1, -1, -1, -1, -1, -1, 0}},
    };
    for (const Case& c : cases) {
        // Each case gets a new table because the offset stays in the table, and a second move
        // would start from the first one's end.
        CChannelTable table = Table(8, 20);
        EXPECT_EQ(Move(table, c.move, c.kind, false), c.shown) << "move " << c.move << " kind " << c.kind;
        EXPECT_EQ(table.Offset(0), c.offset) << "move " << c.move << " kind " << c.kind;
    }
}

// Channel c shows strip (offset + c) modulo 8 if that is below 3, and otherwise nothing. At offset
// 7 channel 0 lands on 7 and is blank, while channel 1 wraps to strip 0. A move of -17 also gives
// 7, since -17 + 24 = 7.
TEST(ChannelTableTest, WithWrapThreeStripsOnEightChannelsWrapModuloEight)
{
    struct Case {
        int32_t move;
        int32_t offset;
        std::vector<int32_t> shown;
    };
    const std::vector<Case> cases = {
        {0, 0, {0, 1, 2, -1, -1, -1, -1, -1}},
        {-1, 7, {-1, 0, 1, 2, -1, -1, -1, -1}},
        {9, 1, {1, 2, -1, -1, -1, -1, -1, 0}},
        {-17, 7, {-1, 0, 1, 2, -1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        CChannelTable table = Table(8, 3);
        EXPECT_EQ(Move(table, c.move, 0, true), c.shown) << "move " << c.move;
        EXPECT_EQ(table.Offset(0), c.offset) << "move " << c.move;
    }
}

// Channel 3 is pinned to strip 17 and uses up none of the running strips: at offset 1 channels 0
// to 2 show strips 1 to 3, and channel 4 goes on with strip 4, not 5.
TEST(ChannelTableTest, APinnedChannelKeepsItsStripAndTurnsAMoveOfTwoIntoOne)
{
    CChannelTable table = Table(8, 20);
    ASSERT_TRUE(table.AssignStrip(3, 17, u"", 0));
    uint32_t kind = CChannelTable::kKindRefreshStrips;
    // The kind is passed by reference and changed together with the move, so the value handed to
    // Move below is the shortened one.
    const int32_t move = table.ShortenMove(2, AllChannels(table), kind);
    EXPECT_EQ(move, 1);
    EXPECT_EQ(kind, 0U) << "a shortened move does not refresh the strips";
    EXPECT_EQ(Move(table, move, kind, false), (std::vector<int32_t>{1, 2, 3, 17, 4, 5, 6, 7}));
    EXPECT_EQ(table.StripChannels(17), std::vector<int32_t>{3});
    EXPECT_EQ(table.StripChannels(4), std::vector<int32_t>{4});

    uint32_t single = CChannelTable::kKindRefreshStrips;
    EXPECT_EQ(table.ShortenMove(1, AllChannels(table), single), 1) << "a move of one is never shortened";
    EXPECT_EQ(single, CChannelTable::kKindRefreshStrips);
}

TEST(ChannelTableTest, AssignStripChecksTheChannelAndTheStripAndSetsTheFlags)
{
    CChannelTable table = Table(8, 12);
    EXPECT_FALSE(table.AssignStrip(-1, 0, u"", 0));
    EXPECT_FALSE(table.AssignStrip(8, 0, u"", 0));
    EXPECT_FALSE(table.AssignStrip(0, 12, u"", 0));
    // -2 is refused, whereas -1 is accepted in the cases below and leaves the channel without a
    // strip.
    EXPECT_FALSE(table.AssignStrip(0, -2, u"", 0));

    struct Case {
        int32_t strip;
        uint32_t flags;
        int32_t shown;
        uint32_t recorded;
    };
    // This flag is recorded for every accepted assignment, even one made with flags 0. The plain
    // numbers in the cases show up as kBlank for 8, kFollowsAttention for 16 and both for 24.
    const uint32_t own = CChannelTable::kOwnAssignment;
    // The cases share one table on purpose: the third one expects no kBlank, which shows that an
    // assignment replaces the flags of the one before it.
    for (const Case c : {Case{4, 0, 4, own}, Case{4, 8, -1, own | CChannelTable::kBlank},
                         Case{4, 16, 4, own | CChannelTable::kFollowsAttention},
                         Case{-1, 24, -1, own | CChannelTable::kBlank | CChannelTable::kFollowsAttention}}) {
        ASSERT_TRUE(table.AssignStrip(2, c.strip, u"key", c.flags));
        // A blank channel still keeps its own assignment and key; only the strip it shows becomes
        // -1.
        EXPECT_EQ(table.Own(2)->a.flags, c.recorded) << "flags " << c.flags;
        EXPECT_EQ(table.Own(2)->key, u"key");
        // A move of 0 leaves the offset alone but assigns the strips again, so the channel is read
        // with its new assignment applied.
        Move(table, 0, 0, false);
        EXPECT_EQ(table.StripOnChannel(2), c.shown) << "flags " << c.flags;
    }
    EXPECT_EQ(table.StripOnChannel(8), -1) << "a channel beyond the units shows nothing";
    EXPECT_EQ(table.ChannelSignal(8), nullptr);
}

// The contexts have to be saved before the rebuild, which gives each strip's slot a new one. Slot
// 5 must get back the very same context and not just an equal one, so the checks compare the
// pointers.
TEST(ChannelTableTest, SavedContextsReturnToTheSlotsOfTheirStripsAfterARebuild)
{
    CChannelTable table = Table(8, 12);
    const auto context = table.Slot(5)->context;
    context->key = "Strip/Pan";
    const CChannelTable::SavedContexts saved = table.SaveContexts();
    table.SetupChannels(8);
    table.SetupStripSlots(12, CChannelTable::kBankSize);
    table.ResetChannelFlags();
    ASSERT_NE(table.Slot(5)->context, context) << "a rebuild makes new contexts";
    table.RestoreContexts(saved);
    EXPECT_EQ(table.Slot(5)->context, context);
    // Slot 12 is the first one past the 12 strips, so the restore has nothing to put there.
    EXPECT_EQ(table.Slot(12)->context, table.DefaultContext()) << "a blank slot keeps the default";
}

}  // namespace
