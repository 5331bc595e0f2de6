// The channel-information items drawn into a display's picture: meter bars
// on the segment grid in each scale type, the knob value's marks in its
// modes, the automation letters, the knob name's fitting and the track
// number's box. Each picture is written to the build's pictures folder.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "ChanInfoDrawing.h"
#include "surfaceapp/draw/CQDFontCache.h"
#include "surfaceapp/units/base/CChanInfoKnobName.h"
#include "surfaceapp/units/base/CChanInfoKnobValue.h"
#include "surfaceapp/units/base/CChanInfoMultiMeter.h"
#include "surfaceapp/units/base/CChanInfoTrackName.h"
#include "surfaceapp/units/base/ChanInfoMeterScale.h"
#include "surfaceapp/units/base/src/CChanInfoAutomationStatus.h"

namespace {

// The meter of an OLED view: 60 high, so 54 of meter.
constexpr float kMeterHeight = 60;

// Checks LevelToPixels against known bar heights and then sweeps the whole dB range. The heights
// in the table are 0 or 4n + 2, so a bar ends with a complete 2-pixel segment: 2, 6 and 10 are n =
// 0, 1 and 2, and a full bar of 54 is n = 13.
TEST(ChanInfoMeterScaleTest, LevelsBecomeBarHeightsOnTheSegmentGrid)
{
    struct Case {
        int32_t type;
        int32_t level;
        uint16_t pixels;
    };
    const Case cases[] = {
        {0, -65, 0},  {0, -40, 2}, {0, -30, 6}, {0, -21, 10}, {0, 0, 54},  // dB from -120
        {2, -28, 2},  {2, -61, 0},                                         // fine dB
        {1, 127, 54}, {1, 0, 0},                                           // linear
    };
    for (const Case& c : cases) {
        ChanInfoMeterScale::Scale scale;
        scale.type = c.type;
        // Only the linear type gets its range here; types 0 and 2 run on the limits a default
        // Scale comes with.
        if (c.type == 1) {
            scale.minimum = 0;
            scale.maximum = 127;
            scale.range = 127;
        }
        scale.height = kMeterHeight - 6;
        EXPECT_EQ(ChanInfoMeterScale::LevelToPixels(scale, c.level), c.pixels)
            << "type " << c.type << " level " << c.level;
    }
    // Every height above 1 ends on 4n + 2, whatever the level.
    ChanInfoMeterScale::Scale scale;
    // The sweep uses a Scale left entirely at its defaults, height included, so it tests the grid
    // rule and not particular heights.
    for (int32_t level = -120; level <= 0; ++level) {
        const uint16_t p = ChanInfoMeterScale::LevelToPixels(scale, level);
        // p is promoted to int before the subtraction, so a height of 0 gives -2 % 4 = -2 and
        // needs its own clause. A height of 1 gives -1 and fails, as it should.
        EXPECT_TRUE(p == 0 || (p - 2) % 4 == 0) << "level " << level << ": " << p;
    }
}

TEST(ChanInfoMeterScaleTest, FineScaleEntriesAndTheirSearch)
{
    // EXPECT_DOUBLE_EQ allows only a few units in the last place, so the entries must be these
    // rounded decimals: a computed -1/30 would not match -0.033.
    EXPECT_DOUBLE_EQ(ChanInfoMeterScale::FineDb(1), -0.033);
    EXPECT_DOUBLE_EQ(ChanInfoMeterScale::FineDb(2), -0.067);
    EXPECT_DOUBLE_EQ(ChanInfoMeterScale::FineDb(3), -0.1);
    EXPECT_DOUBLE_EQ(ChanInfoMeterScale::FineDb(143), -6.062);
    EXPECT_DOUBLE_EQ(ChanInfoMeterScale::FineDb(273), -25.6);
    EXPECT_DOUBLE_EQ(ChanInfoMeterScale::FineDb(276), -27.4);
    // The entry found can lie on either side of the level. -26 gives 273, whose entry is -25.6,
    // but -27 gives 276, whose entry is -27.4. A search that always stopped just above or just
    // below the level would fail one of the two.
    EXPECT_EQ(ChanInfoMeterScale::FindScaleIndex(-6), 142);
    EXPECT_EQ(ChanInfoMeterScale::FindScaleIndex(-27), 276);
    EXPECT_EQ(ChanInfoMeterScale::FindScaleIndex(-26), 273);
    EXPECT_EQ(ChanInfoMeterScale::FindScaleIndex(0), 0);
}

// Each test gets a new canvas of 128 by 64. The canvas keeps plain pointers to the items of the
// last Paint, so nothing may be drawn once a test's local items are gone.
class ChanInfoItemsTest : public testing::Test {
protected:
    ItemCanvas canvas_{128, 64};
};

// One meter 12 wide at (0, 0, 17, 60): the lit rows of its centre column
// are 2-pixel segments from the bottom up to the bar's height.
TEST_F(ChanInfoItemsTest, MeterBarsAreSegmentsFromTheBottom)
{
    CChanInfoMultiMeter meter(&canvas_, 1);
    meter.SetFrame({0, 0, 17, kMeterHeight});
    meter.SetMeterCount(1);
    // The levels and heights are those of the type 0 rows above, which ties the drawn bar to the
    // computed one. Only the first pair names its type; the bare braces after it take that type.
    for (const auto& [level, pixels] : {std::pair{-65, 0}, {-40, 2}, {-30, 6}, {-21, 10}, {0, 54}}) {
        SCOPED_TRACE(level);
        meter.SetLevel(0, level);
        // A clean meter that is already shown draws nothing, so the mark guarantees a drawing
        // whatever SetLevel did to it.
        meter.SetDirty(true);
        canvas_.PaintAll({&meter});
        canvas_.Save("meter-scale0-" + std::to_string(-level));
        for (int y = 0; y < 60; ++y) {
            // Row 59 is the bottom of the meter and counts as 0. For level -30 the bar is 6 high,
            // so rows 59, 58, 55 and 54 are lit, and 57 and 56 are the gap. A full bar of 54 ends
            // at row 6 and leaves rows 0 to 5 dark.
            const int fromBottom = 59 - y;
            const bool want = fromBottom < pixels && fromBottom % 4 < 2;
            EXPECT_EQ(canvas_.Lit(5, y), want) << "row " << y;
        }
    }
}

TEST_F(ChanInfoItemsTest, MeterIndexesOutsideTheEightAreIgnored)
{
    CChanInfoMultiMeter meter(&canvas_, 1);
    meter.SetFrame({0, 0, 17, kMeterHeight});
    // Asking for 12 meters is held to 8, so 7 is the last valid index below.
    meter.SetMeterCount(12);
    EXPECT_EQ(meter.GetMeterCount(), 8);
    // -1 and 8 lie just outside the range, and the two extremes catch index arithmetic that would
    // overflow. The dirty mark is cleared first so that a setter that acts on a bad index shows up
    // in it.
    for (const int32_t index : {-1, 8, INT_MIN, INT_MAX}) {
        meter.SetDirty(false);
        meter.SetLevel(index, -10);
        meter.SetPeak(index, -10);
        meter.SetClip(index, true);
        EXPECT_FALSE(meter.IsDirty()) << index;
    }
    meter.SetLevel(7, -10);
    EXPECT_EQ(meter.GetEntry(7).level, -10);
    // kIgnoredLevel must be recognised before a level is held to the range; otherwise it would be
    // stored as some low level and replace the -10.
    meter.SetLevel(7, CChanInfoMultiMeter::kIgnoredLevel);
    EXPECT_EQ(meter.GetEntry(7).level, -10) << "-200 is no level";
    meter.SetLevel(7, 40);
    EXPECT_EQ(meter.GetEntry(7).level, 0) << "held to the range";
}

TEST_F(ChanInfoItemsTest, AShownMeterThatIsCleanDrawsNothing)
{
    CChanInfoMultiMeter meter(&canvas_, 1);
    meter.SetFrame({0, 0, 17, kMeterHeight});
    meter.SetMeterCount(1);
    // The full bar lights row 58, the second pixel of the lowest segment, which is the row probed
    // below.
    meter.SetLevel(0, 0);
    canvas_.PaintAll({&meter});
    ASSERT_TRUE(canvas_.Lit(5, 58));
    // The first paint left the meter clean. The canvas fills its area black again before it asks
    // the items to draw, so the bar disappears. Whoever clears the background under a meter
    // therefore has to mark it dirty.
    canvas_.PaintAll({&meter});
    EXPECT_FALSE(canvas_.Lit(5, 58)) << "the cleared background stays";
}

// The knob value at (22, 49, 77, 11) of an OLED view, range 0..255: the
// lit columns of a row inside the outline.
class KnobValueTest : public ChanInfoItemsTest {
protected:
    // maximum and range are separate fields and both are set; mode and value are left to each
    // test.
    KnobValueTest()
    {
        knob_.SetFrame({22, 49, 77, 11});
        knob_.maximum = 255;
        knob_.range = 255;
    }
    // The columns lit in row y, counted from the graph's origin.
    std::vector<int> GraphColumns(int y)
    {
        // The frame covers columns 22 to 98. Scanning 24 to 96 skips two columns at either side,
        // so the outline is not counted and the results run from 2 to 74.
        std::vector<int> columns;
        for (const int x : canvas_.LitColumns(y, 24, 96))
            columns.push_back(x - kGraphX);
        return columns;
    }
    // Both ends are included: Span(38, 40) is 38, 39, 40.
    static std::vector<int> Span(int from, int to)
    {
        std::vector<int> columns;
        for (int x = from; x <= to; ++x)
            columns.push_back(x);
        return columns;
    }
    // Where the graph's column 0 lies in the picture.
    static constexpr int kGraphX = 22;
    // Built after the base fixture's canvas and destroyed before it, so the pointer it is given
    // stays valid for its whole life.
    CChanInfoKnobValue knob_{&canvas_};
};

TEST_F(KnobValueTest, FromTheCentreAtTheMiddleDrawsTheLineAndOneMarker)
{
    knob_.mode = CChanInfoKnobValue::kCentre;
    // 255 steps share at most 77 columns, more than three steps to a column, so these three
    // neighbouring values can give the same picture.
    for (const int32_t value : {128, 129, 130}) {
        SCOPED_TRACE(value);
        knob_.value = value;
        canvas_.PaintAll({&knob_});
        canvas_.Save("knob-centre-" + std::to_string(value));
        // Rows of the hatch (from 3): the marker 38 to 40, the centre line
        // (39) inside it, nothing hatched.
        for (const int y : {53, 54, 55})
            EXPECT_EQ(GraphColumns(y), Span(38, 40)) << "row " << y;
    }
}

TEST_F(KnobValueTest, InvertedSpreadAtEitherEnd)
{
    knob_.mode = CChanInfoKnobValue::kInvertedSpread;
    knob_.value = 255;
    canvas_.PaintAll({&knob_});
    canvas_.Save("knob-spread-max");
    EXPECT_EQ(GraphColumns(54), Span(37, 39)) << "3 pixels at c - 2, both markers there";
    // Value 0 opens the spread to its full width. The checkerboard check compares neighbours from
    // column 6 to 71, clear of 3-pixel markers at 2 to 4 and 72 to 74, and accepts either phase of
    // the pattern.
    knob_.value = 0;
    canvas_.PaintAll({&knob_});
    canvas_.Save("knob-spread-min");
    const std::vector<int> row = GraphColumns(54);
    // front() and back() are undefined on an empty vector, so the test has to stop here if nothing
    // was lit.
    ASSERT_FALSE(row.empty());
    EXPECT_EQ(row.front(), 2);
    EXPECT_EQ(row.back(), 74) << "the right marker ends where the spread does (75 exclusive)";
    // Between the markers, the checkerboard: every other pixel.
    for (int x = 6; x < 71; ++x)
        EXPECT_NE(canvas_.Lit(kGraphX + x, 54), canvas_.Lit(kGraphX + x + 1, 54)) << x;
}

TEST_F(KnobValueTest, InactiveIsADottedFrame)
{
    knob_.active = false;
    canvas_.PaintAll({&knob_});
    canvas_.Save("knob-inactive");
    EXPECT_TRUE(GraphColumns(54).empty()) << "nothing inside";
    // The top edge: dots one pixel apart.
    int lit = 0;
    // 76 columns are scanned, so dots at every other pixel give 38. The limits leave room for the
    // corners, yet a solid edge (76) or a missing one fails.
    for (int x = 22; x < 98; ++x)
        lit += canvas_.Lit(x, 49) ? 1 : 0;
    EXPECT_GT(lit, 30);
    EXPECT_LT(lit, 46);
}

// The "w" of status 3 stands 7 (touch screen) or 9 (OLED) pixels right of
// the "r", and the pair is the two letters alone.
TEST_F(ChanInfoItemsTest, AutomationLettersStandApartByVariant)
{
    for (const uint16_t variant : {uint16_t(0), uint16_t(1)}) {
        SCOPED_TRACE(variant);
        CChanInfoAutomationStatus status(&canvas_, variant);
        status.SetFrame({40, 30, 24, 13});
        status.SetTextOffset(-6.0f);
        status.SetTextHeight(15.0f);
        status.SetBottomAnchored(false);
        // Indexed by status, with 0 as the blank reference. copy() gives each picture its own
        // pixels, so a later paint cannot change an earlier one.
        QImage letters[4];
        for (const uint16_t shown : {uint16_t(0), uint16_t(1), uint16_t(2), uint16_t(3)}) {
            status.status = shown;
            canvas_.PaintAll({&status});
            letters[shown] = canvas_.Picture().copy();
            canvas_.Save("automation-" + std::to_string(variant) + "-" + std::to_string(shown));
        }
        const QImage none = letters[0];
        EXPECT_NE(letters[1], none);
        EXPECT_NE(letters[2], none);
        const float step = variant == 0 ? 7.0f : 9.0f;
        EXPECT_EQ(status.WriteLetterStep(), step);
        // Each pixel is reduced to lit or black, without alpha, so shades at the letters' edges do
        // not matter. Differences are counted so that a mismatch is reported once and not for up
        // to 8192 pixels.
        int differences = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 128; ++x) {
                const bool r = (letters[1].pixel(x, y) & 0xFFFFFF) != 0;
                const bool w = (letters[2].pixel(x, y) & 0xFFFFFF) != 0;
                const bool both = (letters[3].pixel(x, y) & 0xFFFFFF) != 0;
                differences += both != (r || w) ? 1 : 0;
            }
        EXPECT_EQ(differences, 0) << "status 3 is the two letters";
        // 128 is one past the last column, so the first lit pixel replaces it; the comparisons
        // with the blank picture already showed that both letters draw something.
        int leftR = 128;
        int leftW = 128;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 128; ++x) {
                if ((letters[1].pixel(x, y) & 0xFFFFFF) != 0)
                    leftR = std::min(leftR, x);
                if ((letters[2].pixel(x, y) & 0xFFFFFF) != 0)
                    leftW = std::min(leftW, x);
            }
        // The left edges of the ink are compared, not the drawing positions, hence the pixel of
        // tolerance. The allowed ranges, 6 to 8 and 8 to 10, meet at 8, so the exact step is
        // checked through WriteLetterStep.
        EXPECT_GE(leftW - leftR, int(step) - 1) << "w starts a step right of r";
        EXPECT_LE(leftW - leftR, int(step) + 1);
    }
}

TEST_F(ChanInfoItemsTest, KnobNameShowsEightCharactersAndBlanksNewlines)
{
    CChanInfoKnobName name(&canvas_, 1);
    name.SetFrame({22, 44, 76, 15});
    name.SetBottomAnchored(true);
    struct Case {
        const char* text;
        const char* stored;
        const char* shown;
        bool at;
    };
    // Newlines are replaced in the stored name, while the cut to eight characters affects only the
    // shown text: "Compressor12" is stored whole.
    const Case cases[] = {
        {"\nKick", " Kick", " Kick", false},
        {"Compressor12", "Compressor12", "Compress", false},
        {"@Send", "@Send", "@Send", true},
        {"", "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        name.SetText(c.text);
        EXPECT_EQ(name.GetName(), c.stored);
        canvas_.PaintAll({&name});
        EXPECT_EQ(name.GetShownText(), c.shown);
        EXPECT_EQ(name.LeadsWithAt(), c.at);
        EXPECT_LE(name.GetFittedSize(), GetFontCache()->GetFont(7).GetPixelSize());
    }
    canvas_.Save("knob-name-at");
    tDrawRect dirty;
    // Painting left the name clean, so there is no dirty frame until the text changes.
    ASSERT_TRUE(!name.GetDirtyFrame(dirty));
    name.SetText("Pan");
    ASSERT_TRUE(name.GetDirtyFrame(dirty));
    // With the bottom anchor the frame's y of 44 is the lower edge: the top is 44 - 15 = 29, and
    // the height is 15 + 5 = 20.
    EXPECT_EQ(dirty, (tDrawRect{22, 29, 76, 20})) << "above its bottom edge, 5 more on an OLED";
}

TEST_F(ChanInfoItemsTest, TrackNumberBoxIsThirteenOrItsOwnWidth)
{
    CChanInfoTrackName track(&canvas_, 1);
    track.SetFrame({22, 21, 106, 21});
    track.SetShowNumber(true);
    track.SetText("Kick", "3");
    canvas_.PaintAll({&track});
    canvas_.Save("track-name-kick-3");
    EXPECT_EQ(track.GetNumberBoxWidth(), CChanInfoTrackName::kSmallestBox);
    EXPECT_GT(track.GetNumberOffset(), 0) << "a narrow number is centred in the box";
    EXPECT_EQ(track.GetShownText(), "Kick");
    // The box is filled white at its place: (22 + 106 - 13 - 1, 0).
    EXPECT_TRUE(canvas_.Lit(115, 5));
    EXPECT_TRUE(canvas_.Lit(127, 1));

    // Five digits need more than the smallest box, so the box takes the number's own width and no
    // centring offset remains.
    track.SetText("Kick", "12345");
    canvas_.PaintAll({&track});
    canvas_.Save("track-name-kick-12345");
    EXPECT_GT(track.GetNumberBoxWidth(), CChanInfoTrackName::kSmallestBox);
    EXPECT_EQ(track.GetNumberOffset(), 0);

    track.SetText("Kick", "");
    canvas_.PaintAll({&track});
    EXPECT_FALSE(canvas_.Lit(127, 1)) << "no number, no box";
    // The same "3" had a box at the start, so here the flag alone removes it.
    track.SetShowNumber(false);
    track.SetText("Kick", "3");
    canvas_.PaintAll({&track});
    EXPECT_FALSE(canvas_.Lit(127, 1)) << "numbers off, no box";
}

}  // namespace
