// Sub-views without a window: the text box and dirty area of the base, and
// the text display: fitting, line limits, the slot font it starts with,
// automatic colour, borders and goldens of labels in Liberation Sans.
#include <QImage>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "GoldenPicture.h"
#include "GuiTestApp.h"
#include "surfaceapp/draw/CQV2ViewlessTextDisplay.h"
#include "surfaceapp/draw/src/CQDGraphicsContextQt.h"

namespace {

// The colours CountColour looks for. It matches exactly, so the tests that count turn smoothing
// off: a blended edge pixel would equal neither text nor background.
constexpr uint32_t kTextBlack = 0xFF000000u;
constexpr uint32_t kTextWhite = 0xFFFFFFFFu;

// Runs draw on a picture filled with a dark blue that is none of the colours counted below, so
// untouched pixels never add to a count. The context ends before the picture is converted.
QImage DrawnText(int width, int height, const std::function<void(CQDGraphicsContextQt&)>& draw)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor::fromRgba(0xFF203040u));
    {
        CQDGraphicsContextQt gc(image);
        draw(gc);
    }
    return image.convertToFormat(QImage::Format_ARGB32);
}

// The picture's size is separate from the display's frame, so a picture wider than the frame shows
// whatever spills out. Drawing also fits the text and clears the dirty mark, and some tests call
// this for those effects alone.
QImage DrawnTextDisplay(CQV2ViewlessTextDisplay& display, int width = 120, int height = 40)
{
    return DrawnText(width, height, [&](CQDGraphicsContextQt& gc) { display.Draw(gc, display.GetFrame()); });
}

// How many pixels of the picture have the colour.
int CountColour(const QImage& image, uint32_t argb)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == argb ? 1 : 0;
    }
    return n;
}

// Width of the text in Arial on a throwaway one-pixel context. It needs the application object, so
// it is called from test bodies, after SetUp.
float MeasuredWidth(const std::string& text, float pixels)
{
    QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
    CQDGraphicsContextQt gc(probe);
    tDrawSize size;
    gc.MeasureTextWithFont(size, text, "Arial", pixels);
    return size.width;
}

class CQV2ViewlessTextDisplayTest : public testing::Test {
protected:
    void SetUp() override { EnsureGuiApplication(); }
};

TEST_F(CQV2ViewlessTextDisplayTest, TheTextBoxAndTheDirtyArea)
{
    CQV2ViewlessTextDisplay display;
    EXPECT_EQ(display.GetTextOffset(), CQV2ViewlessTextDisplay::kTextOffset);
    EXPECT_FALSE(display.IsDirty());
    display.SetFrame({10, 100, 50, 20});
    display.SetFrame({10, 100, 50, 30});
    EXPECT_EQ(display.GetTextHeight(), 20) << "the first frame's height stays the box's";
    // The box keeps the first height of 20 and starts 6 below the frame's top, 100 + 6, although
    // the frame is now 30 high.
    EXPECT_EQ(display.GetTextRect(), (tDrawRect{10, 106, 50, 20}));

    tDrawRect area{1, 2, 3, 4};
    // Two changes of frame have not made the display dirty, and the caller's rectangle is left
    // alone in that case.
    EXPECT_FALSE(display.GetDirtyFrame(area));
    EXPECT_EQ(area, (tDrawRect{1, 2, 3, 4})) << "untouched while clean";
    display.SetFrame({10, 100, 50, 20});
    // From here the frame's y of 100 is its lower edge, so the display covers rows 80 to 99 and
    // columns 10 to 59.
    display.SetBottomAnchored(true);
    display.SetTextUtf8("Mute");
    ASSERT_TRUE(display.GetDirtyFrame(area));
    EXPECT_EQ(area, (tDrawRect{10, 80, 50, 20})) << "a bottom anchor at 100 dirties from 80";
    EXPECT_TRUE(display.Intersects({0, 85, 20, 2}));
    EXPECT_FALSE(display.Intersects({0, 100, 20, 5})) << "only the edge is shared";
    tDrawRect collected{0, 0, 5, 5};
    display.AddBoundsTo(collected);
    // The union of both rectangles: right edge 10 + 50 = 60, bottom edge 80 + 20 = 100.
    EXPECT_EQ(collected, (tDrawRect{0, 0, 60, 100}));
    DrawnTextDisplay(display);
    EXPECT_FALSE(display.IsDirty()) << "drawing clears the mark";
}

TEST_F(CQV2ViewlessTextDisplayTest, FittingCutsCharactersOffTheEnd)
{
    const std::string text = "Channel 12";
    // Measured at 20 pixels because a display without SetFont draws in slot one, which matches
    // Arial 20.
    const float whole = MeasuredWidth(text, 20);
    struct Case {
        float width;
        bool fitting;
        const char16_t* shown;
    };
    // One pixel short of the whole width costs just the final "2", and no width at all costs every
    // character. Without fitting the text stays whole however narrow the frame is.
    const Case cases[] = {
        {whole, true, u"Channel 12"},      {whole - 1, true, u"Channel 1"},
        {whole - 1, false, u"Channel 12"}, {0, true, u""},
        {500, true, u"Channel 12"},
    };
    for (const Case& c : cases) {
        CQV2ViewlessTextDisplay display;
        display.fitting = c.fitting;
        display.antialias = false;  // as Width measures
        display.SetFrame({0, 0, c.width, 30});
        display.SetTextUtf8(text.c_str());
        EXPECT_TRUE(display.NeedsFit());
        // The cutting happens while drawing, so GetShownText is read after it. The picture itself
        // is not needed.
        DrawnTextDisplay(display, 200);
        EXPECT_EQ(display.GetShownText(), c.shown) << "width " << c.width << " fitting " << c.fitting;
        EXPECT_FALSE(display.NeedsFit());
    }
    CQV2ViewlessTextDisplay display;
    display.SetFontSize(9);
    EXPECT_TRUE(display.NeedsFit() && !display.IsDirty()) << "the same size still fits again";
}

TEST_F(CQV2ViewlessTextDisplayTest, TextWithoutFittingIsClippedToTheFrame)
{
    CQV2ViewlessTextDisplay display;
    display.transparent = true;
    display.antialias = false;
    display.SetFrame({0, 0, 30, 30});
    display.SetTextUtf8("Wide text here");
    // The picture is 200 wide for a frame of 30, so unclipped text would land in columns 30 and
    // up, where the second count looks for it.
    const QImage picture = DrawnTextDisplay(display, 200);
    WrittenPicture(picture, "text-display-clipped");
    // Shows that text was drawn at all; otherwise a blank picture would satisfy the zero below.
    EXPECT_GT(CountColour(picture.copy(0, 0, 30, 30), kTextWhite), 10);
    EXPECT_EQ(CountColour(picture.copy(30, 0, 170, 40), kTextWhite), 0) << "nothing right of the frame";
}

TEST_F(CQV2ViewlessTextDisplayTest, LinesAreCountedAndLimited)
{
    struct Count {
        const char16_t* text;
        size_t lines;
    };
    // A line counts once a character follows the break. So "A\n" is one line, a run of breaks
    // between two letters counts as one, a leading break does count, and the empty text is one
    // line.
    for (const Count& c : {Count{u"", 1}, Count{u"A", 1}, Count{u"A\n", 1}, Count{u"A\r\nB", 2}, Count{u"A\n\nB", 2},
                           Count{u"\nA", 2}, Count{u"A\rB\n\rC", 3}})
        EXPECT_EQ(CQV2ViewlessTextDisplay::CountLines(c.text), c.lines) << std::string(c.text, c.text + 0);
    struct Limit {
        const char* text;
        int16_t lines;
        const char16_t* kept;
    };
    // A negative limit keeps the text as it is, breaks included, while 0 cuts to the first line
    // just as 1 does. The break before the cut goes too. The accented letter is two bytes in UTF-8
    // but one unit in the stored text, so a cut counted in bytes would miss its place.
    const Limit limits[] = {{"A\nB\r\nC", 2, u"A\nB"},  {"A\n\nB", 2, u"A\n\nB"}, {"A\nB\r\nC", -1, u"A\nB\r\nC"},
                            {"A\r\n\r\nB\nC", 0, u"A"}, {"A\nB", 1, u"A"},        {"\xC3\xA9\nB\nC", 2, u"\u00E9\nB"}};
    for (const Limit& l : limits) {
        CQV2ViewlessTextDisplay display;
        // Set before the text, and GetText is read with no drawing between, so the cut does not
        // wait for a draw.
        display.maxLines = l.lines;
        display.SetTextUtf8(l.text);
        EXPECT_EQ(display.GetText(), l.kept) << l.text << " to " << l.lines;
    }
}

TEST_F(CQV2ViewlessTextDisplayTest, WithoutSetFontItDrawsInSlotOne)
{
    // Each picture starts from the same display, so two of them can differ only by what set
    // changes.
    const auto label = [](const std::function<void(CQV2ViewlessTextDisplay&)>& set) {
        CQV2ViewlessTextDisplay display;
        display.antialias = false;
        display.SetFrame({0, 0, 120, 40});
        display.SetTextUtf8("Solo");
        set(display);
        return DrawnTextDisplay(display);
    };
    // Size and colour alone do not leave the slot font: this label must equal the one set to Arial
    // 20, in white, despite asking for 9 and red.
    const QImage plain = label([](CQV2ViewlessTextDisplay& d) {
        d.SetFontSize(9);
        d.SetTextColor(0xFFFF0000u);
    });
    const QImage twenty = label([](CQV2ViewlessTextDisplay& d) { d.SetFont("Arial", 20); });
    const QImage nine = label([](CQV2ViewlessTextDisplay& d) { d.SetFont("Arial", 9); });
    EXPECT_TRUE(SamePicture(plain, twenty, true, "text-display-slot-one"));
    EXPECT_GT(CountColour(plain, kTextWhite), 0);
    EXPECT_EQ(CountColour(plain, 0xFFFF0000u), 0) << "the own colour is not used";
    // Glyph area grows roughly with the square of the size, (20 / 9)² or nearly 5, so a factor of
    // 2 leaves ample room for the rounding of strokes.
    EXPECT_GT(CountColour(twenty, kTextWhite), CountColour(nine, kTextWhite) * 2);
}

TEST_F(CQV2ViewlessTextDisplayTest, AutomaticColourFollowsTheBackground)
{
    struct Case {
        uint32_t background;
        uint32_t text;
    };
    // Two greys one step apart, 166 and 165, pin the border between dark and white text from both
    // sides.
    for (const Case c : {Case{0xFFA6A6A6u, 0xFF191919u}, Case{0xFFA5A5A5u, kTextWhite}}) {
        // The two ways to the same colour: SetFontAutoColor is given the background, whereas
        // autoColor has Draw choose and override the red set before it.
        for (bool drawn : {false, true}) {
            CQV2ViewlessTextDisplay display;
            display.antialias = false;
            display.SetFrame({0, 0, 120, 40});
            display.SetBackgroundColor(c.background);
            if (drawn) {
                display.SetFont("Arial", 20);
                display.SetTextColor(0xFFFF0000u);
                display.autoColor = true;
            } else {
                display.SetFontAutoColor("Arial", 20, c.background);
            }
            display.SetTextUtf8("Bank");
            const QImage picture = DrawnTextDisplay(display);
            EXPECT_GT(CountColour(picture, c.text), 20) << std::hex << c.background << (drawn ? " at drawing" : " set");
            // The frame fills the whole picture of 120 x 40 = 4800 pixels, so the background must
            // be painted as well as the text.
            EXPECT_GT(CountColour(picture, c.background), 1000);
        }
    }
}

TEST_F(CQV2ViewlessTextDisplayTest, BordersAndDrawingAids)
{
    CQV2ViewlessTextDisplay display;
    display.antialias = false;
    display.SetFrame({0, 0, 40, 20});
    // No glyphs, so any white in the top row belongs to the border.
    display.SetTextUtf8("");
    const auto topRow = [&](uint32_t mode) {
        display.borderMode = mode;
        const QImage picture = DrawnText(40, 20, [&](CQDGraphicsContextQt& gc) {
            // The border takes the context's line colour, which the caller has to set before Draw.
            gc.SetLineColor(kTextWhite);
            display.Draw(gc, display.GetFrame());
        });
        return CountColour(picture.copy(0, 0, 40, 1), kTextWhite);
    };
    EXPECT_EQ(topRow(CQV2ViewlessTextDisplay::kNoBorder), 0);
    EXPECT_EQ(topRow(CQV2ViewlessTextDisplay::kSolidBorder), 40);
    EXPECT_EQ(topRow(7), 40) << "any other mode is solid";
    // Every other pixel of the 40 is set.
    EXPECT_EQ(topRow(CQV2ViewlessTextDisplay::kDottedBorder), 20);

    // The border goes off first, so that the coloured lines counted below come from the two aids
    // alone.
    display.borderMode = CQV2ViewlessTextDisplay::kNoBorder;
    display.outlineFrame = true;
    display.outlineTextBox = true;
    const QImage aids = DrawnTextDisplay(display, 40, 20);
    EXPECT_GT(CountColour(aids, 0xFFFF0000u), 0);
    EXPECT_GT(CountColour(aids, 0xFFFFFF00u), 0);
}

// The labels of the units' screens, drawn without smoothing.
TEST_F(CQV2ViewlessTextDisplayTest, LabelsMatchTheirGoldens)
{
    struct Label {
        const char* golden;
        float height;
        uint16_t slot;
        int16_t maxLines;
        const char* text;
    };
    // Goldens are compared bit for bit, hence no smoothing. The second text has three lines for a
    // limit of 2, so "Post" must be missing from its picture.
    for (const Label& l : {Label{"label-one-line", 30, 26, -1, "Track 12"},
                           Label{"label-two-lines", 40, 27, 2, "Send\r\nLevel\r\nPost"}}) {
        CQV2ViewlessTextDisplay label;
        label.antialias = false;
        // Before SetTextUtf8, as in the limit test, so that the text is set under this limit.
        label.maxLines = l.maxLines;
        label.SetFrame({0, 0, 96, l.height});
        label.SetFontSlot(l.slot);
        label.SetTextUtf8(l.text);
        EXPECT_TRUE(MatchesGolden(DrawnTextDisplay(label, 96, int(l.height)), l.golden, true));
    }

    CQV2ViewlessTextDisplay oled;
    oled.antialias = false;
    oled.fitting = true;
    oled.centreVertically = true;
    oled.SetFrame({0, 0, 128, 64});
    // Black lies far below the grey at which dark text begins, so the text becomes white.
    oled.SetFontAutoColor("Arial Bold", 18, kTextBlack);
    oled.SetTextUtf8("Master Fader Long");
    EXPECT_TRUE(MatchesGolden(DrawnTextDisplay(oled, 128, 64), "label-oled", true));
    // The whole text has 17 characters, so fewer shown means fitting cut some off. The drawing
    // above has to come first, since that is when it is cut.
    EXPECT_EQ(oled.GetShownText().size() < 17, true) << "fitted into 128 pixels";
}

}  // namespace
