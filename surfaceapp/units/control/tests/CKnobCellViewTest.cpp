// The knob cells of the control unit's screen: the ring's place and
// segments by mode and value, the dial picture by style, the items read
// from the selected strip through the node accessor (on a node whose strip
// sections answer scripted items), the actions a touch performs, and the
// cell's picture.
#include "surfaceapp/units/control/CKnobCellView.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "surfaceapp/draw/CKnobCellSubviewIndicatorLED.h"
#include "surfaceapp/units/base/tests/ChanInfoDrawing.h"
#include "surfaceapp/units/base/tests/ChanInfoNodeFixture.h"
#include "surfaceapp/units/control/src/CKnobCellSubviewKnobPosition.h"

namespace {

using Dial = CKnobCellSubviewKnobPosition;

// Text drawn in yellow, smoothed at its edges.
bool IsYellowish(uint32_t argb)
{
    // Red and green must both be high and blue low, so edge pixels partly blended with the dark
    // ground still count, while white and the greys fail on blue or on the 160 floor. The alpha
    // byte is not looked at.
    return ((argb >> 16) & 0xFF) > 160 && ((argb >> 8) & 0xFF) > 160 && (argb & 0xFF) < 80;
}
using Action = ChanInfoTest::Script::Action;

// The mode is stored clamped, not refused: 9 and 7 both become 6, -3 becomes 0, and 4 stays 4.
TEST(KnobCellDialTest, RingModesOutsideZeroToSixAreKeptAtTheNearerEnd)
{
    Dial dial(nullptr);
    const struct {
        int32_t mode, stored;
    } cases[] = {{9, 6}, {-3, 0}, {4, 4}, {6, 6}, {7, 6}};
    for (const auto& c : cases) {
        dial.SetRingMode(c.mode);
        EXPECT_EQ(dial.GetRingMode(), c.stored) << c.mode;
    }
}

// Positions run from 0 to 28 with 14 as the middle. Mode 2 maps the range onto the whole ring, so
// 128 of 255 gives 14. Mode 4 uses the upper half only, so 0 gives 14 and 128 gives 21. Mode 6
// runs backwards from 28 at value 0 to 14 at 255, and its first step down falls between the values
// 10 and 12.
TEST(KnobCellDialTest, RingPositionByModeAndValueOverTheFullRange)
{
    const struct {
        int32_t value, mode, n;
    } cases[] = {
        {255, 0, 28}, {255, 1, 28}, {255, 2, 28}, {255, 3, 28}, {255, 4, 28}, {255, 5, 28}, {255, 6, 14}, {0, 0, 0},
        {0, 2, 0},    {0, 5, 0},    {0, 4, 14},   {0, 6, 28},   {10, 6, 28},  {128, 2, 14}, {128, 4, 21}, {12, 6, 27},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Dial::RingPosition(c.value, 0, 255, c.mode), c.n) << "value " << c.value << " mode " << c.mode;
}

// For position n, modes 0 and 3 light nothing and mode 1 lights n alone. Mode 2 fills from 0 to n,
// so 20 gives 21 segments with both ends counted. Mode 4 spreads evenly about 14, so 20 is
// mirrored at 8 and 8 to 20 makes 13. Mode 5 fills between 14 and n on either side: 10 gives 10 to
// 14, 20 gives 14 to 20.
TEST(KnobCellDialTest, SegmentsDrawnByMode)
{
    const struct {
        int32_t mode, n, first, count;
    } cases[] = {
        {0, 20, 0, 0},  {3, 20, 0, 0},  {1, 20, 20, 1}, {2, 20, 0, 21}, {4, 20, 8, 13},
        {6, 28, 0, 29}, {6, 14, 14, 1}, {5, 14, 14, 1}, {5, 10, 10, 5}, {5, 20, 14, 7},
    };
    for (const auto& c : cases) {
        const Dial::Segments segments = Dial::RingSegments(c.mode, c.n);
        EXPECT_EQ(segments.Count(), c.count) << "mode " << c.mode << " n " << c.n;
        // An empty run has no meaningful first segment, so the 0 in those rows is only a filler
        // and is not compared.
        if (c.count > 0) {
            EXPECT_EQ(segments.first, c.first) << "mode " << c.mode << " n " << c.n;
        }
    }
}

// Styles 0 to 6 each have their own picture. Any other number, negative ones included, falls back
// to picture 2, which is also what style 7 of a blank cell shows.
TEST(KnobCellDialTest, DialPictureByStyle)
{
    const struct {
        int32_t style;
        uint16_t image;
    } cases[] = {{0, 7}, {1, 3}, {2, 5}, {3, 6}, {4, 9}, {5, 4}, {6, 8}, {7, 2}, {12, 2}, {-1, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(Dial::DialImage(c.style), c.image) << c.style;
}

// A dial not yet given its range divides by its span: it starts at the
// full range, and a span of 0 counts as 1.
TEST(KnobCellDialTest, ADialDrawnBeforeItsRangeIsResetHasASpan)
{
    Dial dial(nullptr);
    dial.SetRingMode(2);
    EXPECT_EQ(dial.GetRingPosition(), 0);
    // With the span taken as 1, value 5 lies far past the end, and the result is still held at 28,
    // the last position.
    EXPECT_EQ(Dial::RingPosition(5, 0, 0, 2), 28);
    // Value 0 is the start of each mode's travel, which is 28 for the backward mode 6 and the
    // middle, 14, for mode 4.
    EXPECT_EQ(Dial::RingPosition(0, 0, 0, 6), 28);
    EXPECT_EQ(Dial::RingPosition(0, 0, 0, 4), 14);
}

// The setters return whether the stored state changed, judged after clamping. That is why 40 in
// the range 0 to 0 returns false: it is stored as 0, which was already there. After the reset, 300
// becomes 255 and -5 becomes 0, both real changes.
TEST(KnobCellDialTest, AValueOutsideTheRangeIsKeptAtTheNearerEnd)
{
    Dial dial(nullptr);
    EXPECT_FALSE(dial.SetRingValue(40)) << "before the range is set it is 0 to 0";
    EXPECT_TRUE(dial.ResetRingRange());
    EXPECT_FALSE(dial.ResetRingRange()) << "already the full range";
    EXPECT_TRUE(dial.SetRingValue(300));
    EXPECT_EQ(dial.GetRingValue(), 255);
    EXPECT_TRUE(dial.SetRingValue(-5));
    EXPECT_EQ(dial.GetRingValue(), 0);
    EXPECT_FALSE(dial.SetRingValue(0)) << "unchanged";
}

// A cell on a node whose selected strip ("Sd", the last) answers the knob
// items.
class KnobCellTest : public testing::Test {
protected:
    // The cell's knob number. It comes back as the third member of the actions a touch performs.
    static constexpr int32_t kKnob = 5;

    KnobCellTest()
    {
        // The cell stands 10 pixels from the canvas's left edge. Part bounds are relative to the
        // cell, so tests that look at canvas pixels or marked areas add 10 to x.
        cell_.Create({10, 0}, kKnob, canvas_, 0);
        cell_.ResetRingRange();
        Script("Sd");
    }
    // The selection is moved on the node's own worker. Tests refresh the cell directly afterwards,
    // so the move has to be complete when this returns.
    void Select(int32_t strip)
    {
        node_.OnWorker([&] { node_.Node().Attention().SetAttentionStrip(strip, 0); });
    }
    // Items as the cell uses them: 27 is the label, 20 the value text, 21 the ring mode, 22 the
    // ring value, 23 the dial style, 25 the upper lamp and 26 the lower lamp.
    void Script(const std::string& strip)
    {
        auto& script = node_.script;
        script.Text(strip, 27, u"Pan");
        script.Text(strip, 20, u"L12");
        script.Value(strip, 21, 2);
        script.Value(strip, 22, 64);
        script.Value(strip, 23, 3);
        script.Value(strip, 25, 1);
        script.Value(strip, 26, 0);
    }

    // Members are destroyed in reverse order, so the cell goes before the canvas it is created in
    // and the node it reads from.
    ChanInfoTest::NodeFixture node_;
    ItemCanvas canvas_{90, 120};
    CKnobCellView cell_{nullptr};
};

TEST_F(KnobCellTest, WithoutASelectedStripTheCellIsBlank)
{
    // The cell is first given visible content, so that the blank state checked below must come
    // from the refresh and not from a cell that was never filled.
    cell_.SetLabelText("old");
    cell_.SetUpperLed(true);
    cell_.SetRingMode(2);
    cell_.SetRingValue(100);
    // Taking a null selection leaves the node without a selected strip, although the strip's items
    // are still scripted.
    node_.OnWorker([&] { node_.Node().Attention().TakeAttachedSelection(nullptr); });
    cell_.RefreshFromNode();
    EXPECT_EQ(cell_.GetLabelText(), "");
    EXPECT_EQ(cell_.GetValueText(), "");
    EXPECT_FALSE(cell_.UpperLed().IsLit());
    EXPECT_FALSE(cell_.LowerLed().IsLit());
    EXPECT_EQ(cell_.Dial().GetRingMode(), 0);
    EXPECT_EQ(cell_.Dial().GetDialStyle(), 7);
    EXPECT_EQ(cell_.Dial().GetRingValue(), 0);
    EXPECT_FALSE(Dial::RingSegments(cell_.Dial().GetRingMode(), cell_.Dial().GetRingPosition()).Any());
}

TEST_F(KnobCellTest, ARefreshReadsTheSelectedStripsKnobItems)
{
    Select(3);
    cell_.RefreshFromNode();
    EXPECT_EQ(cell_.GetLabelText(), "Pan");
    EXPECT_EQ(cell_.GetValueText(), "L12");
    EXPECT_EQ(cell_.Dial().GetRingMode(), 2);
    EXPECT_EQ(cell_.Dial().GetRingValue(), 64);
    EXPECT_EQ(cell_.Dial().GetDialStyle(), 3);
    EXPECT_TRUE(cell_.UpperLed().IsLit());
    EXPECT_FALSE(cell_.LowerLed().IsLit());
}

// An item change reads only what its row names.
TEST_F(KnobCellTest, AnItemChangeReadsWhatItsItemNames)
{
    Select(3);
    cell_.RefreshFromNode();
    auto& script = node_.script;
    // The strip now answers new values, but the cell keeps the old ones until it is told of an
    // item that reads them.
    script.Text("Sd", 27, u"Width");
    script.Text("Sd", 20, u"R3");
    script.Value("Sd", 22, 200);
    script.Value("Sd", 26, 1);
    script.Value("Sd", 21, 5);

    // 19 and 31 lie just outside the items that have an effect, 24 and 29 between them. None of
    // the four may cause a read, or the new texts and the value 200 would show already.
    for (const int32_t nothing : {24, 29, 19, 31})
        cell_.OnKnobCellItem(0, nothing);
    EXPECT_EQ(cell_.GetLabelText(), "Pan");
    EXPECT_EQ(cell_.GetValueText(), "L12");
    EXPECT_EQ(cell_.Dial().GetRingValue(), 64);

    cell_.OnKnobCellItem(0, 22);
    EXPECT_EQ(cell_.Dial().GetRingValue(), 200);
    EXPECT_EQ(cell_.GetValueText(), "R3") << "item 22 reads the value text too";
    EXPECT_EQ(cell_.GetLabelText(), "Pan");
    EXPECT_FALSE(cell_.LowerLed().IsLit());

    // The mode stays 2 although the strip now answers 5, which shows that item 28 does not trigger
    // a full refresh.
    cell_.OnKnobCellItem(0, 28);
    EXPECT_EQ(cell_.GetLabelText(), "Width") << "item 28 reads the label of item 27";
    EXPECT_EQ(cell_.Dial().GetRingMode(), 2);

    // Item 30 reads the lower lamp from item 26 and the ring mode from item 21.
    cell_.OnKnobCellItem(0, 30);
    EXPECT_TRUE(cell_.LowerLed().IsLit());
    EXPECT_EQ(cell_.Dial().GetRingMode(), 5);
}

TEST_F(KnobCellTest, ATouchActsOnTheLowerLampsItemOrWithShiftTheUppers)
{
    Select(3);
    canvas_.HandleMouseDown({40, 60});
    canvas_.HandleMouseUp({40, 60});
    canvas_.HandleMouseDown({40, 60}, CQDView::kKeyShift);
    canvas_.HandleMouseUp({40, 60}, CQDView::kKeyShift);
    // One action per press and release: item 26 without shift, then item 25 with it. The exact
    // comparison also catches an action performed twice.
    const std::vector<Action> expected = {{"Sd", 26, kKnob, 7, 1}, {"Sd", 25, kKnob, 7, 1}};
    EXPECT_EQ(node_.script.Actions(), expected);
}

TEST_F(KnobCellTest, AChangeMarksOnlyItsPart)
{
    // The first draw empties the list of marked areas, so whatever is in it afterwards comes from
    // the lamp change alone.
    canvas_.Window().Draw(CQDWindow::kDrawRequested);
    ASSERT_TRUE(canvas_.Window().RenderList().empty());
    cell_.SetUpperLed(true);
    const std::vector<CQDDirtyRect> marked = canvas_.Window().RenderList();
    ASSERT_EQ(marked.size(), 1u);
    const tDrawRect led = cell_.GetPartBounds(CKnobCellView::kUpperLed);
    EXPECT_EQ(marked[0].x, 10 + led.x);
    EXPECT_EQ(marked[0].y, led.y);
    EXPECT_EQ(marked[0].width, led.width);
}

// The cell's picture: a lit upper lamp in yellow, the lower one dark, a
// ring from the left end, the separator at the cell's left edge (a right
// column's cell) and the label drawn in yellow.
TEST_F(KnobCellTest, TheCellDrawsItsPartsInTheirBounds)
{
    Select(3);
    cell_.RefreshFromNode();
    canvas_.Window().Draw(CQDWindow::kDrawRequested);
    canvas_.Save("knob-cell-right-column");
    const tDrawRect upper = cell_.GetPartBounds(CKnobCellView::kUpperLed);
    const tDrawRect lower = cell_.GetPartBounds(CKnobCellView::kLowerLed);
    const auto centre = [](const tDrawRect& r) {
        return std::pair<int, int>(int(r.x + r.width / 2) + 10, int(r.y + r.height / 2));
    };
    EXPECT_EQ(canvas_.Pixel(centre(upper).first, centre(upper).second) & 0xFFFFFFu, 0xFFFF00u);
    EXPECT_EQ(canvas_.Pixel(centre(lower).first, centre(lower).second) & 0xFFFFFFu, 0u);
    // The separator is three pixels wide, a lighter line between two darker ones, and starts at
    // the cell's first column, canvas x 10.
    EXPECT_EQ(canvas_.Pixel(10, 5) & 0xFFFFFFu, 0x1F1F1Fu);
    EXPECT_EQ(canvas_.Pixel(11, 5) & 0xFFFFFFu, 0x4C4C4Cu);
    EXPECT_EQ(canvas_.Pixel(12, 5) & 0xFFFFFFu, 0x1F1F1Fu);
    int yellow = 0;
    const tDrawRect label = cell_.GetPartBounds(CKnobCellView::kLabel);
    for (int y = int(label.y); y < int(label.y + label.height); ++y)
        for (int x = 10 + int(label.x); x < 10 + int(label.x + label.width); ++x)
            yellow += IsYellowish(canvas_.Pixel(x, y)) ? 1 : 0;
    EXPECT_GT(yellow, 10) << "the label is drawn in yellow";
    EXPECT_FALSE(cell_.IsChanged());
}

// The knob items change on another thread while the cell draws: the dial's
// and the cell's locks keep the values and texts whole (a race here is what
// the thread sanitizer reports).
TEST_F(KnobCellTest, ItemsSetOnAnotherThreadWhileTheCellDraws)
{
    // The flag ends the changes once the frames are drawn, and the limit of 5000 rounds ends them
    // in any case. The remainders keep ring values within 0 to 255 and modes within 0 to 6.
    std::atomic<bool> stop{false};
    std::thread changes([&] {
        for (int round = 0; !stop.load() && round < 5000; ++round) {
            cell_.SetRingValue(round % 256);
            cell_.SetRingMode(round % 7);
            cell_.SetDialStyle(round % 9);
            cell_.SetValueText(std::to_string(round));
            cell_.SetUpperLed(round % 2 == 0);
        }
    });
    for (int frame = 0; frame < 40; ++frame) {
        // Without a new mark each time, a frame could find nothing to draw and would not meet the
        // other thread's changes.
        cell_.Invalidate();
        canvas_.Window().Draw(CQDWindow::kDrawRequested);
    }
    stop.store(true);
    changes.join();
    // Set only after the join, so no other thread can overwrite the value before it is read. The
    // dial must still clamp 300 to 255.
    cell_.SetRingValue(300);
    EXPECT_EQ(cell_.Dial().GetRingValue(), 255);
}

}  // namespace
