// The graphics context on a picture: shapes on pixel centres, rounded
// corners, dashes in pen widths, transforms and clipping, images with
// opacity, fonts and their fallback face, measured and fitted text, and
// text with outline and glow.
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "GoldenPicture.h"
#include "GuiTestApp.h"
#include "surfaceapp/draw/CQDFont.h"
#include "surfaceapp/draw/src/CQDGraphicsContextQt.h"
#include "surfaceapp/draw/src/CQDImage.h"

namespace {

constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// A picture of width x height filled with background, drawn on by draw.
QImage Drawn(int width, int height, const std::function<void(CQDGraphicsContext&)>& draw, uint32_t background = kBlack)
{
    // Painting happens on premultiplied pixels, but the copy returned is plain ARGB, so tests read
    // a colour as it was given: red with alpha 200 comes back as 0xC8FF0000 and not as 0xC8C80000.
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // fromRgba keeps the alpha, which QColor's constructor from a QRgb would drop; a background of
    // 0 is thus truly transparent.
    image.fill(QColor::fromRgba(background));
    {
        CQDGraphicsContextQt gc(image);
        draw(gc);
    }
    return image.convertToFormat(QImage::Format_ARGB32);
}

class CQDGraphicsContextQtTest : public testing::Test {
protected:
    void SetUp() override { EnsureGuiApplication(); }

    // A context on a picture of one pixel, for measuring, with Arial of 18
    // pixels selected.
    CQDGraphicsContextQt& Measuring()
    {
        // The context is kept in the fixture so that the reference returned stays valid until the
        // test ends. A second call in one test would destroy the context behind the first
        // reference.
        probe_ = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
        measuring_ = std::make_unique<CQDGraphicsContextQt>(probe_);
        font_.SetFace("Arial");
        font_.SetPixelSize(18);
        measuring_->SelectFont(font_);
        return *measuring_;
    }

private:
    QImage probe_;
    CQDFont font_;
    std::unique_ptr<CQDGraphicsContextQt> measuring_;
};

// A line or outline runs through pixel centres, while a fill covers the area between its edges.
// DrawRect of 4 x 3 at (2, 7) therefore reaches column 6 and row 10, one more each way than
// FillRect would, and the expected picture is built from fills 5 wide and 4 high.
TEST_F(CQDGraphicsContextQtTest, VectorDrawingPutsIntegersOnPixelCentres)
{
    const QImage lines = Drawn(12, 12, [](CQDGraphicsContext& gc) {
        gc.SetLineColor(kWhite);
        gc.DrawLine({0, 5}, {10, 5});
        gc.DrawRect({2, 7, 4, 3});
    });
    const QImage expected = Drawn(12, 12, [](CQDGraphicsContext& gc) {
        gc.SetFillColor(kWhite);
        gc.FillRect({0, 5, 10, 1});  // the line: row 5, columns 0 to 9
        gc.FillRect({2, 7, 5, 1});   // the outline: rows 7 and 10, columns 2 and 6
        gc.FillRect({2, 10, 5, 1});
        gc.FillRect({2, 7, 1, 4});
        gc.FillRect({6, 7, 1, 4});
    });
    EXPECT_TRUE(SamePicture(lines, expected, true, "context-pixel-centres"));
}

// The box covers columns 3 to 22 and rows 2 to 13, which gives the corner pixels tested below. One
// corner measure of 0 makes the fill a plain rectangle even though the other is 6.
TEST_F(CQDGraphicsContextQtTest, RoundedCornersAndTheirPlainFallback)
{
    const tDrawRect box{3, 2, 20, 12};
    const QImage plain = Drawn(26, 16, [&](CQDGraphicsContext& gc) {
        gc.SetFillColor(kWhite);
        gc.FillRect(box);
    });
    for (const float corner : {0.0f}) {
        const QImage zero = Drawn(26, 16, [&](CQDGraphicsContext& gc) {
            gc.SetFillColor(kWhite);
            gc.FillRoundRect(box, corner, 6);
        });
        EXPECT_TRUE(SamePicture(zero, plain, true, "context-round-corner-0"));
    }
    const QImage round = Drawn(26, 16, [&](CQDGraphicsContext& gc) {
        gc.SetFillColor(kWhite);
        gc.FillRoundRect(box, 8, 8);
    });
    WrittenPicture(round, "context-round-corner-8");
    for (const QPoint corner : {QPoint(3, 2), QPoint(22, 2), QPoint(22, 13), QPoint(3, 13)})
        EXPECT_EQ(round.pixel(corner), kBlack) << "corner " << corner.x() << "," << corner.y() << " is cut";
    for (const QPoint inside : {QPoint(13, 2), QPoint(3, 8), QPoint(13, 8), QPoint(21, 8)})
        EXPECT_EQ(round.pixel(inside), kWhite) << inside.x() << "," << inside.y();
    const QImage outline = Drawn(26, 16, [&](CQDGraphicsContext& gc) {
        gc.SetLineColor(kWhite);
        gc.DrawRoundRect(box, 8, 8);
    });
    WrittenPicture(outline, "context-round-outline-8");
    EXPECT_EQ(outline.pixel(13, 2), kWhite) << "the top edge";
    EXPECT_EQ(outline.pixel(13, 8), kBlack) << "hollow";
    EXPECT_EQ(outline.pixel(3, 2), kBlack);
}

// A pen of 2 tells pixels from pen widths: Qt's pen counts dashes in multiples of its width, so
// lengths passed on unchanged would come out as 8 and 4.
TEST_F(CQDGraphicsContextQtTest, DashesAreGivenInPixelsFromTheOffset)
{
    // Dashes of 4 on and 2 off, 2 pixels into the pattern, a pen of 2.
    const QImage dashed = Drawn(30, 10, [](CQDGraphicsContext& gc) {
        gc.SetLineColor(kWhite);
        const float dashes[] = {4, 2};
        gc.SetLineDash(2, dashes, 2, 2);
        gc.DrawLine({0, 5}, {30, 5});
    });
    const QImage expected = Drawn(30, 10, [](CQDGraphicsContext& gc) {
        gc.SetFillColor(kWhite);
        // Starting 2 into the dash leaves 2 of its 4 pixels, then a gap of 2, so whole dashes
        // begin at 4, 10, 16 and 22. The one at 28 is cut to 30 - 28 = 2 by the picture's edge.
        gc.FillRect({0, 4, 2, 2});
        for (float x = 4; x < 30; x += 6)
            gc.FillRect({x, 4, std::min(4.0f, 30 - x), 2});
    });
    EXPECT_TRUE(SamePicture(dashed, expected, true, "context-dash-4-2-offset-2"));

    const QImage solid = Drawn(30, 10, [](CQDGraphicsContext& gc) {
        gc.SetLineColor(kWhite);
        const float dashes[] = {4, 2};
        gc.SetLineDash(2, dashes, 0, 2);
        gc.DrawLine({0, 5}, {30, 5});
    });
    EXPECT_TRUE(SamePicture(solid,
                            Drawn(30, 10,
                                  [](CQDGraphicsContext& gc) {
                                      gc.SetFillColor(kWhite);
                                      gc.FillRect({0, 4, 30, 2});
                                  }),
                            true, "context-dash-count-0"));
}

TEST_F(CQDGraphicsContextQtTest, TransformsApplyBeforeThoseSetAndStatesRestoreThem)
{
    // Rotate(pi / 2) turns counter-clockwise: a bar along x from (20, 20)
    // points up the screen.
    const QImage turned = Drawn(40, 40, [](CQDGraphicsContext& gc) {
        gc.SetAntialias(true);
        gc.Translate(20, 20);
        // From the origin (20, 20) a point (x, y) lands at (20 + y, 20 - x), so the bar of 10 x 3
        // covers columns 20 to 22 and rows 10 to 19.
        gc.Rotate(float(std::numbers::pi / 2));
        gc.SetFillColor(kWhite);
        gc.FillRect({0, 0, 10, 3});
    });
    const QImage up = Drawn(40, 40, [](CQDGraphicsContext& gc) {
        gc.SetFillColor(kWhite);
        gc.FillRect({20, 10, 3, 10});
    });
    EXPECT_TRUE(SamePicture(turned, up, false, "context-rotate-half-pi"));

    const QImage scaled = Drawn(40, 40, [](CQDGraphicsContext& gc) {
        gc.SetFillColor(kWhite);
        gc.SaveState();
        // A point is scaled first and shifted afterwards: x becomes 10 + 2x and y becomes 3y. With
        // the two calls swapped, the shift of 10 would be doubled to 20.
        gc.Translate(10, 0);
        gc.Scale(2, 3);
        gc.SetFillColor(0xFFFF0000u);
        // The clip goes through the same transform: its width of 4 becomes 8, so only half of the
        // fill's 16 columns remain.
        gc.SetClip({0, 0, 4, 100});
        gc.FillRect({0, 0, 8, 2});  // columns 10 to 17 (the clip), rows 0 to 5
        // Colour, transform and clip return together; the next fill is white, at its own
        // coordinates and outside the columns of the old clip.
        gc.RestoreState();
        gc.FillRect({0, 30, 5, 5});  // white, unmoved, unclipped
    });
    const QImage expected = Drawn(40, 40, [](CQDGraphicsContext& gc) {
        gc.SetFillColor(0xFFFF0000u);
        gc.FillRect({10, 0, 8, 6});
        gc.SetFillColor(kWhite);
        gc.FillRect({0, 30, 5, 5});
    });
    EXPECT_TRUE(SamePicture(scaled, expected, true, "context-scale-clip-restore"));
}

TEST_F(CQDGraphicsContextQtTest, PolygonsAndEllipsesFillTheirInside)
{
    const QImage shapes = Drawn(30, 20, [](CQDGraphicsContext& gc) {
        gc.SetFillColor(kWhite);
        const tDrawPoint triangle[] = {{0, 0}, {10, 0}, {0, 10}};
        gc.FillPolygon(triangle, 3);
        gc.FillPolygon(triangle, 2);  // no figure
        gc.FillPolygon(nullptr, 3);
        gc.FillEllipse({14, 2, 12, 12});
        gc.SetLineColor(0xFF00FF00u);
        gc.DrawEllipse({14, 2, 12, 12});
    });
    WrittenPicture(shapes, "context-polygon-ellipse");
    // The triangle's slanted side is x + y = 10: (1, 1) is inside, (8, 8) with a sum of 16 is not.
    // (14, 2) is the corner of the ellipse's box, which the curve does not reach.
    EXPECT_EQ(shapes.pixel(1, 1), kWhite);
    EXPECT_EQ(shapes.pixel(8, 8), kBlack) << "beyond the diagonal";
    EXPECT_EQ(shapes.pixel(20, 8), kWhite) << "the ellipse's middle";
    EXPECT_EQ(shapes.pixel(14, 2), kBlack) << "outside the ellipse's round";
    EXPECT_EQ(shapes.pixel(20, 2), 0xFF00FF00u) << "its outline on top";
}

TEST_F(CQDGraphicsContextQtTest, ImagesDrawAtTheirSizeScaledOrFaded)
{
    std::vector<uint32_t> words(16, 0xC8FF0000u);  // 4 x 4 red, alpha 200
    CQDImage image;
    ASSERT_TRUE(image.CreateFromPixels(words.data(), 4, 4, 16));
    CQDImage empty;
    // The ground is transparent so that the alpha read back is the image's own; over opaque black
    // it would be 255 throughout.
    const QImage drawn = Drawn(
        20, 10,
        [&](CQDGraphicsContext& gc) {
            gc.DrawImageAt(image, {0, 0}, 1.0f);
            gc.DrawImageAt(image, {5, 0}, 0.5f);
            // Caching comes after the first two draws, so both ways of drawing are covered. A
            // cached image drops the fraction of its position: 10.7 becomes column 10, the image
            // ends at column 13 and column 14 stays empty.
            gc.CacheImage(image);
            gc.DrawImageAt(image, {10.7f, 0.2f}, 1.0f);  // cached: at whole pixels
            gc.DrawImage(image, {0, 5, 8, 2}, 1.0f);     // scaled
            gc.DrawImageAt(empty, {15, 0}, 1.0f);
        },
        0x00000000u);
    WrittenPicture(drawn, "context-images");
    EXPECT_EQ(drawn.pixel(0, 0), 0xC8FF0000u);
    EXPECT_EQ(qAlpha(drawn.pixel(6, 1)), 100) << "opacity 0.5 halves alpha";
    EXPECT_EQ(qRed(drawn.pixel(6, 1)), 255);
    EXPECT_EQ(drawn.pixel(10, 0), 0xC8FF0000u);
    EXPECT_EQ(drawn.pixel(13, 3), 0xC8FF0000u);
    EXPECT_EQ(drawn.pixel(14, 0), 0u);
    EXPECT_EQ(drawn.pixel(7, 6), 0xC8FF0000u);
    EXPECT_EQ(drawn.pixel(7, 8), 0u);
    EXPECT_EQ(drawn.pixel(16, 1), 0u) << "an empty image draws nothing";
}

TEST_F(CQDGraphicsContextQtTest, FamiliesExistWhenInstalledOrAliased)
{
    struct Case {
        const char* face;
        bool exists;
    };
    for (const Case& c : {Case{"Arial", true}, Case{"helvetica", true}, Case{"DejaVu Sans", true},
                          Case{"NoSuchFace", false}, Case{"", false}})
        EXPECT_EQ(CQDFont::FamilyExists(c.face), c.exists) << c.face;
}

QImage TextIn(const std::string& face, const std::string& text, bool antialias)
{
    return Drawn(90, 30, [&](CQDGraphicsContext& gc) {
        CQDFont font;
        font.SetFace(face);
        font.SetPixelSize(18);
        font.SetColor(kWhite);
        gc.SetAntialias(antialias);
        gc.SelectFont(font);
        gc.DrawTextAt(text, {0, 2});
    });
}

// The second comparison is a control: one changed digit has to be noticed, or the match of the
// missing face would prove nothing.
TEST_F(CQDGraphicsContextQtTest, AMissingFaceDrawsAsArial)
{
    const QImage arial = TextIn("Arial", "Kit 42", false);
    EXPECT_TRUE(SamePicture(TextIn("NoSuchFace", "Kit 42", false), arial, true, "context-text-no-such-face"));
    EXPECT_FALSE(SamePicture(TextIn("Arial", "Kit 43", false), arial, true, "context-text-other"))
        << "the comparison sees text";
    // Without antialiasing every pixel is the text's colour or the ground.
    for (int y = 0; y < arial.height(); ++y) {
        for (int x = 0; x < arial.width(); ++x)
            ASSERT_TRUE(arial.pixel(x, y) == kWhite || arial.pixel(x, y) == kBlack) << x << "," << y;
    }
}

// The box is checked against the ink found by scanning a picture of the same word, drawn at the
// same place in the same font.
TEST_F(CQDGraphicsContextQtTest, MeasuredTextHoldsItsInkAndItsPadding)
{
    const QImage text = TextIn("Arial", "Mix", false);
    CQDGraphicsContextQt& gc = Measuring();
    tDrawRect box;
    gc.MeasureText("Mix", {0, 2}, box);
    EXPECT_EQ(box.x, 0);
    EXPECT_EQ(box.y, 2);
    EXPECT_NEAR(box.height, gc.GetFontHeight(), 0.01);
    EXPECT_GT(gc.GetFontHeight(), 18.0f);
    EXPECT_LT(gc.GetFontHeight(), 24.0f);
    // The starting values lie beyond the picture on either side, so the first inked pixel replaces
    // both. Without ink, right stays -1 and the assertion after the loops stops the test.
    int left = text.width();
    int right = -1;
    for (int y = 0; y < text.height(); ++y) {
        for (int x = 0; x < text.width(); ++x) {
            if (text.pixel(x, y) != kBlack) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    ASSERT_GE(right, 0);
    EXPECT_GE(left, 3) << "a sixth of 18 pixels before the first letter";
    EXPECT_LT(float(right), box.width - 2) << "and after the last";
    gc.MeasureText("", {4, 4}, box);
    EXPECT_EQ(box.width, 0);
}

TEST_F(CQDGraphicsContextQtTest, FitTextLengthCountsTheLeadingCharactersThatFit)
{
    CQDGraphicsContextQt& gc = Measuring();
    // Plain ASCII, so cutting by bytes with substr below is the same as cutting by characters,
    // which is what FitTextLength counts.
    const std::string text = "Channel strip 12";
    tDrawRect whole;
    gc.MeasureText(text, {0, 0}, whole);
    EXPECT_EQ(gc.FitTextLength(text, {0, 0, whole.width, 10}), text.size()) << "a width equal to the text's fits";
    EXPECT_EQ(gc.FitTextLength(text, {0, 0, 500, 10}), text.size());
    EXPECT_EQ(gc.FitTextLength("W", {0, 0, 4, 10}), 0u) << "the first character is too wide";
    EXPECT_EQ(gc.FitTextLength("", {0, 0, 100, 10}), 0u);
    // Two checks pin the result: n characters fit and n + 1 do not. The rooms have to be narrower
    // than the whole text, since otherwise n would be its full length, substr would give the same
    // string twice and the second check would fail.
    for (const float room : {30.0f, 61.0f, 95.5f, whole.width - 1}) {
        const size_t n = gc.FitTextLength(text, {0, 0, room, 10});
        tDrawRect fits;
        tDrawRect over;
        gc.MeasureText(text.substr(0, n), {0, 0}, fits);
        gc.MeasureText(text.substr(0, n + 1), {0, 0}, over);
        EXPECT_LE(fits.width, room) << room;
        EXPECT_GT(over.width, room) << room;
    }
    // Characters, not bytes.
    EXPECT_EQ(gc.FitTextLength("\xC3\xA9t\xC3\xA9", {0, 0, 500, 10}), 3u);
}

// The face and size come from the call, although Arial of 18 pixels is the font selected: going
// from 14 to 28 roughly doubles the width. The bounds of 1.8 and 2.3 allow for widths that do not
// scale exactly.
TEST_F(CQDGraphicsContextQtTest, MeasureTextWithFontUsesTheFaceOrTheFallback)
{
    CQDGraphicsContextQt& gc = Measuring();
    tDrawSize arial;
    tDrawSize missing;
    tDrawSize big;
    gc.MeasureTextWithFont(arial, "Level", "Arial", 14);
    gc.MeasureTextWithFont(missing, "Level", "NoSuchFace", -14);  // the size's magnitude
    gc.MeasureTextWithFont(big, "Level", "Arial", 28);
    EXPECT_GT(arial.width, 20);
    EXPECT_EQ(missing.width, arial.width);
    EXPECT_EQ(missing.height, arial.height);
    EXPECT_GT(big.width, 1.8f * arial.width);
    EXPECT_LT(big.width, 2.3f * arial.width);
}

// The expected values fit a radius of 2.5 x width, cut to a whole number and at least 1, and an
// alpha of width x 255 / 4, cut likewise and at most 255. Width 0.5 gives 1.25 and 31.875, so 1
// and 0x1F; width 8 gives 20 and 510, which stops at 0xFF.
TEST_F(CQDGraphicsContextQtTest, TextEffectWidthSetsTheGlow)
{
    CQDGraphicsContextQt& gc = Measuring();
    EXPECT_EQ(gc.GlowRadius(), 2) << "the starting width 1.0 blurs";
    EXPECT_EQ(gc.GlowColour(), 0x3F000000u);
    struct Case {
        float width;
        int radius;
        uint32_t colour;
    };
    for (const Case& c : {Case{0.5f, 1, 0x1F000000u}, Case{2.0f, 5, 0x7F000000u}, Case{8.0f, 20, 0xFF000000u},
                          Case{0.0f, 1, 0x00000000u}}) {
        gc.SetTextEffectWidth(c.width);
        EXPECT_EQ(gc.GlowRadius(), c.radius) << c.width;
        EXPECT_EQ(gc.GlowColour(), c.colour) << c.width;
    }
}

QImage EffectText(uint32_t effect, float width)
{
    return Drawn(
        120, 40,
        [&](CQDGraphicsContext& gc) {
            // A face named as installed, so that the goldens hold on a
            // machine with Liberation Sans as on one without.
            CQDFont font;
            font.SetFace("DejaVu Sans");
            font.SetPixelSize(24);
            font.SetColor(kWhite);
            gc.SetAntialias(effect != CQDGraphicsContext::kEffectOutline);
            gc.SelectFont(font);
            gc.SetTextEffect(effect);
            // A width of 0 keeps the context's starting width of 1.0, whose glow radius is 2.
            if (width > 0)
                gc.SetTextEffectWidth(width);
            gc.SetTextAlign(CQDGraphicsContext::kAlignCentre);
            gc.SetTextLineAlign(CQDGraphicsContext::kAlignCentre);
            gc.DrawTextInRect("Glow", {0, 0, 120, 40});
        },
        0xFF3060A0u);
}

TEST_F(CQDGraphicsContextQtTest, OutlineAndGlowText)
{
    const QImage outline = EffectText(CQDGraphicsContext::kEffectOutline, 2);
    EXPECT_TRUE(MatchesGolden(outline, "context-text-outline", true));
    const QImage glow = EffectText(CQDGraphicsContext::kEffectGlow, 0);
    EXPECT_TRUE(MatchesGolden(glow, "context-text-glow", false));
    const QImage plain = EffectText(CQDGraphicsContext::kEffectNone, 0);
    WrittenPicture(plain, "context-text-plain");

    // The outline rings the letters in black; the glow darkens round them
    // and the plain text leaves the ground as it is.
    const auto darkened = [](const QImage& image) {
        // The ground's blue is 0xA0 = 160 and the letters' is 255, so blends of the two stay above
        // the limit of 152. It takes black mixed in to get below it, and the margin of 8 absorbs
        // rounding.
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                count += qBlue(image.pixel(x, y)) < 0xA0 - 8 ? 1 : 0;
        }
        return count;
    };
    EXPECT_EQ(darkened(plain), 0);
    EXPECT_GT(darkened(outline), 100);
    EXPECT_GT(darkened(glow), 100);
    // Radius 1 leaves the glow unblurred: only under the letters.
    EXPECT_LT(darkened(EffectText(CQDGraphicsContext::kEffectGlow, 0.5f)), darkened(glow));
}

// The painter belongs to the test; the context borrows it between Lend and Detach and ignores
// drawing outside that span.
TEST_F(CQDGraphicsContextQtTest, ALentPainterIsForgottenOnDetach)
{
    QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    CQDGraphicsContextQt gc;
    // The fill colour is set once, with nothing attached, and still holds for the fill after the
    // second Lend.
    gc.SetFillColor(kWhite);
    gc.FillRect({0, 0, 10, 10});  // nothing to draw on: nothing happens
    {
        QPainter painter(&image);
        gc.Lend(painter);
        ASSERT_TRUE(gc.IsAttached());
        // The saved state is left open for Detach(true) to restore. If the shift of 5 stayed on
        // the painter, the last fill would land on (5, 5) and leave (0, 0) black.
        gc.SaveState();
        gc.Translate(5, 5);
        gc.Detach(true);  // the translation goes with the restore
        EXPECT_FALSE(gc.IsAttached());
        gc.FillRect({0, 0, 2, 2});
        gc.Lend(painter);
        gc.FillRect({0, 0, 2, 2});
        gc.Detach(false);
    }
    EXPECT_EQ(image.pixel(0, 0), kWhite);
    EXPECT_EQ(image.pixel(5, 5), kBlack);
    EXPECT_EQ(image.pixel(3, 3), kBlack);
}

}  // namespace
