// The label strip over the bank model of a command set read from a file:
// which tiles a page fills, the look of a tile by its label and state, the
// paging by the unit's page keys, the set-up mode and the label
// notifications.
#include "surfaceapp/units/control/CLCDFixedSoftKeyLabelsView.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/tests/KyTempFolder.h"
#include "surfaceapp/units/base/SoftKeyLook.h"
#include "surfaceapp/units/base/tests/ChanInfoDrawing.h"
#include "surfaceapp/units/base/tests/SoftKeyBankTestSupport.h"
#include "surfaceapp/units/control/CSoftKeyLabelView.h"

namespace {

using namespace SoftKeyBankTest;

// Keys are numbered from 1 in the file while the strip counts its tiles from 0, so key 1 here is
// tile 0 in the tests.
std::string TileLabelled(int key, const std::string& attributes)
{
    return Key(key, "<Label " + attributes + "/>");
}

// Section 1: page 0 of five keys (key 3 an icon label without icon, key 4
// an icon without text), page 1 of one key, page 2 of two.
std::string StripBindings()
{
    const std::string first = TileLabelled(1, "NAME=\"Play\" COLOR=\"ff0000c0\"") + TileLabelled(2, "NAME=\"Stop\"") +
                              TileLabelled(3, "NAME=\"Loop\" TYPE=\"TextOverIcon\"") +
                              TileLabelled(4, "NAME=\"Hidden\" TYPE=\"Icon\"") +
                              TileLabelled(5, "TYPE=\"Icon\" ICON=\"rec.png\"");
    return Section(1, Page(0, first) + Page(1, TileLabelled(1, "NAME=\"Second\"")) +
                          Page(2, TileLabelled(1, "NAME=\"Third\"") + TileLabelled(2, "NAME=\"Last\"")));
}

// Holds a command set read from a temporary file and a strip of tiles over it. The strip is
// declared last and so destroyed first, while the store and the canvas still exist.
class LabelStripTest : public testing::Test {
protected:
    LabelStripTest()
    {
        // The set must be in the store before the refresh, since that is when the tiles are filled
        // from it.
        store_->set = ReadSet(folder_.Path() / "TestApp.xml", StripBindings());
        strip_.Create({0, 0, 660, 68}, canvas_, 0);
        strip_.Refresh();
    }
    // The pointer is dereferenced unchecked, so callers keep to the tiles 0 to 11.
    CSoftKeyLabelView& Tile(int key) { return *strip_.Tile(key); }
    // The pixel at the middle of the tile's left margin, where no text lies.
    uint32_t TilePixel(int key)
    {
        // The canvas is painted anew on each call, so the pixel reflects the state the test has
        // just set on the tile.
        canvas_.PaintAll({});
        const tDrawRect frame = Tile(key).GetFrame();
        return canvas_.Pixel(int(frame.x) + 3, int(frame.y + frame.height / 2));
    }

    KyTempFolder folder_{"labelstrip"};
    PublishedStore store_;
    ItemCanvas canvas_{660, 68};
    CLCDFixedSoftKeyLabelsView strip_;
};

TEST_F(LabelStripTest, APageOfFiveKeysFillsTilesZeroToFourAndClearsTheRest)
{
    ASSERT_TRUE(strip_.AreLabelsCreated());
    EXPECT_EQ(strip_.GetPageCount(), 3);
    EXPECT_EQ(strip_.GetPage(), 0);
    // Tiles 3 and 4 are both of the icon type and show no text: the first has a name that is not
    // shown, the second has no name at all.
    const std::vector<std::u16string> texts = {u"Play", u"Stop", u"Loop", u"", u""};
    for (int key = 0; key < 5; ++key)
        EXPECT_EQ(Tile(key).GetText(), texts[size_t(key)]) << key;
    // Tile 3 is left out because its icon label names no icon and so counts as having no content.
    for (const int key : {0, 1, 2, 4})
        EXPECT_TRUE(Tile(key).HasContent()) << key;
    // Page 0 defines five keys, so the seven tiles from 5 to 11 must be back in the cleared state.
    for (int key = 5; key < 12; ++key) {
        EXPECT_FALSE(Tile(key).HasContent()) << key;
        EXPECT_EQ(Tile(key).GetText(), u"") << key;
        EXPECT_EQ(Tile(key).GetColor(), CSoftKeyLabelView::kClearedColour) << key;
        EXPECT_EQ(Tile(key).FillColour(), SoftKeyLook::kEmptyColour) << key;
    }
    EXPECT_EQ(Tile(0).GetColor(), 0xFFC00000u) << "red, read with blue exchanged";
    EXPECT_EQ(Tile(0).GetDisplayMode(), CSoftKeyLabelView::kTextOnly);
    EXPECT_EQ(Tile(2).GetDisplayMode(), CSoftKeyLabelView::kIconAndText);
    EXPECT_EQ(Tile(4).GetDisplayMode(), CSoftKeyLabelView::kIconOnly);
    EXPECT_TRUE(Tile(4).IsIconShown());
    // Only the file name is looked for, so the tile may hold it with a path in front.
    EXPECT_NE(Tile(4).GetIcon().find("rec.png"), std::string::npos);
    EXPECT_FALSE(Tile(2).IsIconShown()) << "no icon to show";
    canvas_.PaintAll({});
    const std::string written = canvas_.Save("label-strip-page-0");
    EXPECT_FALSE(written.empty());
}

TEST_F(LabelStripTest, AnIconLabelWithoutIconHasNoContentAndDimmedText)
{
    CSoftKeyLabelView& tile = Tile(3);
    EXPECT_FALSE(tile.HasContent());
    EXPECT_EQ(tile.GetText(), u"") << "an icon label shows no text";
    EXPECT_EQ(tile.FillColour(), SoftKeyLook::kEmptyColour);
    EXPECT_EQ(tile.TextColour(), SoftKeyLook::Scaled(0xFFFFFFFFu, 0.6f));
    EXPECT_EQ(Tile(1).TextColour(), 0xFFFFFFFFu) << "a key with content, on a dark fill";
    // Drawn: the empty colour under the translucent shade.
    const uint32_t empty = TilePixel(3);
    // Tile 7 has no key on page 0 and serves as the reference for an empty tile.
    const uint32_t blank = TilePixel(7);
    EXPECT_EQ(empty, blank) << "as a tile without key";
    // Equal colours alone would also hold if neither tile had been painted and both were black.
    EXPECT_NE(empty & 0xFFFFFFu, 0u);
}

// Pressed and lit each scale the fill to 0.6, but together they give 0.3 and not the product 0.36.
// For the red 0xC0, which is 192, that means 115 for one state and 58 for both.
TEST_F(LabelStripTest, ALitPressedTileIsFilledAtThirtyPerCent)
{
    CSoftKeyLabelView& tile = Tile(0);
    const struct {
        bool pressed, lit;
        float factor;
    } cases[] = {{false, false, 1.0f}, {true, false, 0.6f}, {false, true, 0.6f}, {true, true, 0.3f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "pressed " << c.pressed << ", lit " << c.lit);
        tile.SetPressed(c.pressed);
        tile.SetLit(c.lit);
        EXPECT_EQ(tile.FillColour(), SoftKeyLook::Scaled(0xFFC00000u, c.factor));
        const uint32_t pixel = TilePixel(0);
        // The red channel carries the fill; a lit key lies under the shade.
        const int red = int((pixel >> 16) & 0xFF);
        const int expected = int(0xC0 * c.factor + 0.5f);
        // The shade over a lit key darkens it by an amount not fixed here, so only an upper limit
        // is checked. An unlit key shows the fill itself, give or take one for rounding.
        if (c.lit)
            EXPECT_LT(red, expected) << std::hex << pixel;
        else
            EXPECT_NEAR(red, expected, 1) << std::hex << pixel;
        EXPECT_EQ(pixel & 0xFF00u, 0u) << "green stays 0";
    }
    // With both states taken back the tile must show its exact colour again, so the scaling is not
    // applied to the stored colour.
    tile.SetLit(false);
    tile.SetPressed(false);
    EXPECT_EQ(TilePixel(0), 0xFFC00000u);
}

// Up means a higher page number. A single step stops at the ends, so 2 stays 2 going up and 0
// stays 0 going down. A held key goes straight to the end, from 0 to 2 or from 2 to 0. A direction
// that is neither, such as 7, leaves the page alone.
TEST_F(LabelStripTest, ThePageKeysStepWithinThePagesAndAHeldKeyJumps)
{
    const struct {
        int32_t from;
        int32_t direction;
        bool held;
        int32_t to;
    } cases[] = {
        {0, CLCDFixedSoftKeyLabelsView::kPageUp, true, 2},
        {0, CLCDFixedSoftKeyLabelsView::kPageUp, false, 1},
        {0, CLCDFixedSoftKeyLabelsView::kPageDown, false, 0},
        {0, CLCDFixedSoftKeyLabelsView::kPageDown, true, 0},
        {2, CLCDFixedSoftKeyLabelsView::kPageUp, false, 2},
        {2, CLCDFixedSoftKeyLabelsView::kPageDown, true, 0},
        {1, 7, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " by " << c.direction << (c.held ? " held" : ""));
        strip_.SetPage(c.from);
        strip_.StepPage(c.direction, c.held);
        EXPECT_EQ(strip_.GetPage(), c.to);
    }
    // The jump must also reload the tiles. Tile 2 held Loop on page 0 and has to be cleared,
    // because page 2 has nothing for it.
    strip_.SetPage(0);
    strip_.StepPage(CLCDFixedSoftKeyLabelsView::kPageUp, true);
    EXPECT_EQ(Tile(0).GetText(), u"Third");
    EXPECT_EQ(Tile(1).GetText(), u"Last");
    EXPECT_FALSE(Tile(2).HasContent()) << "the last page holds two keys";
}

TEST_F(LabelStripTest, InSetupModeATouchPressesNothing)
{
    std::vector<std::pair<uint32_t, tQDEvent>> events;
    // Each event is kept with its sender's ID, which for a tile is its index: tile 1 reports 1.
    strip_.ConnectEvent(
        [&](CQDView* sender, CQDEventInfo*, tQDEvent event) { events.emplace_back(sender->GetID(), event); });
    const tDrawRect first = Tile(1).GetFrame();
    const tDrawPoint at{first.x + 10, first.y + 10};
    canvas_.HandleMouseDown(at);
    EXPECT_TRUE(Tile(1).IsPressed());
    canvas_.HandleMouseUp(at);
    EXPECT_FALSE(Tile(1).IsPressed());
    EXPECT_EQ(events, (std::vector<std::pair<uint32_t, tQDEvent>>{{1, kQDEventPressed}, {1, kQDEventReleased}}));

    // Events of the normal touch are dropped, so the list can show that the same touch in set-up
    // mode raises none.
    events.clear();
    strip_.SetSetupMode(1, false);
    EXPECT_EQ(Tile(0).GetText(), u"Control Room");
    EXPECT_EQ(Tile(1).GetText(), u"Monitor");
    EXPECT_EQ(Tile(5).GetText(), u"Exit Setup");
    EXPECT_EQ(Tile(2).GetText(), u"");
    EXPECT_FALSE(Tile(2).HasContent());
    // Each of the twelve tiles stops passing touches on, including those that carry a set-up text.
    for (int key = 0; key < 12; ++key)
        EXPECT_FALSE(Tile(key).IsTouchToHardware()) << key;
    canvas_.HandleMouseDown(at);
    canvas_.HandleMouseUp(at);
    EXPECT_FALSE(Tile(1).IsPressed());
    EXPECT_TRUE(events.empty());

    strip_.SetSetupMode(0, false);
    EXPECT_EQ(Tile(1).GetText(), u"Stop") << "the page is read again";
    EXPECT_TRUE(Tile(1).IsTouchToHardware());
}

TEST_F(LabelStripTest, ALabelNotificationReloadsThatTileOnly)
{
    // The labels are changed in the model behind the strip's back. Entries count from 0 like the
    // tiles, so entry 1 is the key that read Stop.
    const auto page = store_->set->GetSection(1)->GetBank(0);
    page->GetEntry(0, 1)->GetLabels().front()->SetText(u"Pause", CQV_LCDLabel::kOwnText);
    page->GetEntry(0, 2)->GetLabels().front()->SetText(u"Cue", CQV_LCDLabel::kOwnText);
    strip_.OnSectionEvent(CLCDFixedSoftKeyLabelsView::kKeyLabelEvent, 1);
    EXPECT_EQ(Tile(1).GetText(), u"Pause");
    EXPECT_EQ(Tile(2).GetText(), u"Loop") << "not notified";
    // The tiles run from 0 to 11, so 12 and -1 are the nearest numbers outside and must be ignored
    // without touching a tile.
    strip_.OnSectionEvent(CLCDFixedSoftKeyLabelsView::kKeyLabelEvent, 12);
    strip_.OnSectionEvent(CLCDFixedSoftKeyLabelsView::kKeyLabelEvent, -1);
    strip_.SetSetupMode(1, false);
    // The model already holds Cue for this tile, so a reload here would overwrite the empty set-up
    // tile with it.
    strip_.OnSectionEvent(CLCDFixedSoftKeyLabelsView::kKeyLabelEvent, 2);
    EXPECT_EQ(Tile(2).GetText(), u"") << "ignored in set-up mode";
}

}  // namespace
