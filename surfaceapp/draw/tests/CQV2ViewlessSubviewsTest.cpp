// The sub-views beside the text display: the dynamic-sizing display's
// averaged sizes on a driven clock, the icon from a file or the image cache
// squeezed to its maximum width, and the cache's picture over a fill.
#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "GoldenPicture.h"
#include "GuiTestApp.h"
#include "surfaceapp/draw/CQV2ViewlessAlphaBitmap.h"
#include "surfaceapp/draw/CQV2ViewlessDynamicSizingTextDisplay.h"
#include "surfaceapp/draw/CQV2ViewlessIconSubview.h"
#include "surfaceapp/draw/src/CQDGraphicsContextQt.h"

namespace {

// Fully opaque, so the colour survives the step from the premultiplied format unchanged.
// DrawnColumns and the pixel checks compare with it bit for bit.
constexpr uint32_t kSubviewGround = 0xFF203040u;

// Runs draw on a ground-coloured picture and returns the result in plain ARGB. The context lives
// in an inner block, so it is gone before the picture is converted and read.
QImage DrawnSubview(int width, int height, const std::function<void(CQDGraphicsContextQt&)>& draw)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor::fromRgba(kSubviewGround));
    {
        CQDGraphicsContextQt gc(image);
        draw(gc);
    }
    return image.convertToFormat(QImage::Format_ARGB32);
}

// The columns (left and one past the right) holding anything but ground.
std::pair<int, int> DrawnColumns(const QImage& image)
{
    // The starting values meet from the wrong sides, so a picture of nothing but ground returns
    // {width, 0}. The icon test reads a left of 80 in an 80 wide picture as nothing drawn.
    int left = image.width();
    int right = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != kSubviewGround) {
                left = std::min(left, x);
                // One past the column, so right - left is a width: columns 28 to 52 give 53 - 28 =
                // 25.
                right = std::max(right, x + 1);
            }
        }
    }
    return {left, right};
}

class CQV2ViewlessSubviewsTest : public testing::Test {
protected:
    void SetUp() override { EnsureGuiApplication(); }

    // Time in microseconds. The displays read it through a lambda, so adding to it between calls
    // is all it takes to move their clock.
    int64_t now_ = 1'000'000;
};

TEST_F(CQV2ViewlessSubviewsTest, SizesAreAveragedAndStartAfreshAfterAPause)
{
    CQV2ViewlessDynamicSizingTextDisplay display(nullptr, [this] { return now_; });
    display.AddSizeSample(10);
    now_ += 100'000;
    display.AddSizeSample(21);
    // (10 + 21) / 2 is 15.5, and the fraction is dropped.
    EXPECT_EQ(display.GetAverageSize(), 15) << "whole pixels";
    now_ += 250'000;
    display.AddSizeSample(30);
    EXPECT_EQ(display.GetSampleCount(), 3u) << "a quarter second exactly is not a pause";
    // The pause is measured from the sample before, not from the first: the third sample came 350
    // ms after the first and still counted. One microsecond more than 250 ms since the last one
    // empties the window.
    now_ += 250'001;
    display.AddSizeSample(40);
    EXPECT_EQ(display.GetSampleCount(), 1u);
    EXPECT_EQ(display.GetAverageSize(), 40);
    // The clock stands still here, so no pause interferes. With the 40 there are 31 samples for 25
    // places: the 40 and 1 to 5 fall out, and 6 to 30 sum to 450, which is 18 each.
    for (int32_t n = 1; n <= 30; ++n)
        display.AddSizeSample(n);
    EXPECT_EQ(display.GetSampleCount(), CQV2ViewlessDynamicSizingTextDisplay::kWindow);
    EXPECT_EQ(display.GetAverageSize(), (6 + 30) / 2) << "the last 25";
}

TEST_F(CQV2ViewlessSubviewsTest, TheTextSizesItsFontAndAnEmptyTextKeepsTheSize)
{
    CQV2ViewlessDynamicSizingTextDisplay display(nullptr, [this] { return now_; });
    display.antialias = false;
    // The ground stays visible around the glyphs, so DrawnColumns measures the text and not a
    // filled background.
    display.transparent = true;
    display.SetFrame({0, 0, 200, 60});
    display.targetWidth = 150;
    display.targetHeight = 40;
    const auto draw = [&](const char* text) {
        display.SetTextUtf8(text);
        // Asks for a new size at the next drawing. Draw clears the flag again, even for the empty
        // text below, which yields no size.
        display.needsResize = true;
        return DrawnSubview(200, 60, [&](CQDGraphicsContextQt& gc) { display.Draw(gc, display.GetFrame()); });
    };
    const auto [left, right] = DrawnColumns(draw("Gain"));
    // With a single sample the average is the font size itself, so the bounds below apply to the
    // size chosen.
    ASSERT_EQ(display.GetSampleCount(), 1u);
    const int32_t size = display.GetAverageSize();
    EXPECT_GT(size, 20);
    EXPECT_LE(size, 40) << "bounded by the target height";
    EXPECT_FALSE(display.useCacheSlot) << "drawn in its own font from now on";
    EXPECT_LE(right - left, 150);
    // The lower bound gives the upper one its meaning: a blank picture would give 0 - 200 = -200
    // and pass as narrow enough.
    EXPECT_GT(right - left, 60);

    draw("");
    EXPECT_EQ(display.GetSampleCount(), 1u) << "an empty text adds no sample";
    EXPECT_EQ(display.GetAverageSize(), size);
    EXPECT_FALSE(display.needsResize);

    // The same word in the same target came out above 20 before, so a result of 12 can come only
    // from the cap.
    display.limitToMax = true;
    display.maxSize = 12;
    // One pixel is enough, as this context serves for measuring and its picture is never looked
    // at.
    QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
    CQDGraphicsContextQt gc(probe);
    display.SetTextUtf8("Gain");
    display.FitText(gc);
    ASSERT_TRUE(display.ComputeFontSize(gc, "Arial").has_value());
    EXPECT_EQ(*display.ComputeFontSize(gc, "Arial"), 12);
}

TEST_F(CQV2ViewlessSubviewsTest, AnIconWiderThanItsMaximumIsSqueezed)
{
    const std::string path = QDir::tempPath().toStdString() + "/razev-icon-30.png";
    QImage wide(30, 10, QImage::Format_ARGB32);
    wide.fill(0xFF000000u);  // dark: the icon's white
    ASSERT_TRUE(wide.save(QString::fromStdString(path), "PNG"));
    CQV2ViewlessIconSubview icon;
    icon.iconPath = path;
    // The 1 x 1 size is a placeholder that loading replaces, while the position 5, 6 has to stay.
    icon.SetFrame({5, 6, 1, 1});
    ASSERT_TRUE(icon.LoadIcon());
    // The file goes before the first drawing, so the icon must draw from the picture it loaded and
    // not from the path.
    QFile::remove(QString::fromStdString(path));
    EXPECT_EQ(icon.GetFrame(), (tDrawRect{5, 6, 30, 10})) << "sized to the picture";
    icon.centre = {40, 20};
    // The empty rectangle handed to Draw does not hold the icon back; its place comes from centre.
    const auto draw = [&] { return DrawnSubview(80, 40, [&](CQDGraphicsContextQt& gc) { icon.Draw(gc, {}); }); };
    EXPECT_EQ(DrawnColumns(draw()).first, 80) << "not shown: nothing drawn";
    icon.shown = true;
    const QImage picture = draw();
    WrittenPicture(picture, "icon-squeezed");
    const auto [left, right] = DrawnColumns(picture);
    EXPECT_EQ(left, 28) << "centred: 40 - 12";
    EXPECT_EQ(right - left, 25);

    CQV2ViewlessIconSubview missing;
    missing.iconPath = "/nonexistent/icon.png";
    // The cache does have a picture under 100, as the next test shows, so the failure below comes
    // from the path alone.
    missing.imageId = 100;
    missing.SetFrame({1, 2, 3, 4});
    EXPECT_FALSE(missing.LoadIcon()) << "a path that fails is not followed by the id";
    EXPECT_EQ(missing.GetFrame(), (tDrawRect{1, 2, 3, 4}));
    missing.shown = true;
    missing.plainMode = true;
    const QImage plain = DrawnSubview(10, 10, [&](CQDGraphicsContextQt& gc) { missing.Draw(gc, {}); });
    // The frame covers columns 1 to 3 and rows 2 to 5, so (2, 3) lies inside the substitute fill.
    EXPECT_EQ(plain.pixel(2, 3), CQV2ViewlessIconSubview::kPlainMissing);
}

TEST_F(CQV2ViewlessSubviewsTest, AnIconFromTheImageCache)
{
    CQV2ViewlessIconSubview icon;
    icon.imageId = 100;  // the test mark, 3 x 2
    icon.SetFrame({4, 4, 0, 0});
    ASSERT_TRUE(icon.LoadIcon());
    EXPECT_EQ(icon.GetFrame(), (tDrawRect{4, 4, 3, 2}));
    icon.shown = true;
    // The centre decides the place, not the frame's corner: the 3 x 2 picture starts at 9, 9
    // although the frame stands at 4, 4.
    icon.centre = {10, 10};
    const QImage picture = DrawnSubview(20, 20, [&](CQDGraphicsContextQt& gc) { icon.Draw(gc, {}); });
    EXPECT_EQ(picture.pixel(9, 9), 0xFFFF0000u) << "top-left red at (ceil(10 - 1), ceil(10 - 1))";
    // Column 2 and row 1 of the mark, its bottom-right pixel.
    EXPECT_EQ(picture.pixel(11, 10), 0xFF0000FFu);
}

TEST_F(CQV2ViewlessSubviewsTest, TheCachesPictureOverItsFill)
{
    CQV2ViewlessAlphaBitmap bitmap;
    bitmap.imageId = 100;
    // Ten times the mark's 3 x 2. (3, 3) falls into its first pixel, (30, 20) into column 2 and
    // row 1, and the frame ends before column 32 and row 22.
    bitmap.SetFrame({2, 2, 30, 20});
    bitmap.SetDirty(true);
    QImage picture = DrawnSubview(40, 30, [&](CQDGraphicsContextQt& gc) { bitmap.Draw(gc, {}); });
    EXPECT_FALSE(bitmap.IsDirty());
    EXPECT_EQ(picture.pixel(3, 3), 0xFFFF0000u) << "scaled to the frame";
    EXPECT_EQ(picture.pixel(30, 20), 0xFF0000FFu);
    EXPECT_EQ(picture.pixel(35, 25), kSubviewGround) << "clipped to the frame";

    // Without the picture the fill is what remains; the transparent flag then takes that away too.
    bitmap.showImage = false;
    picture = DrawnSubview(40, 30, [&](CQDGraphicsContextQt& gc) { bitmap.Draw(gc, {}); });
    EXPECT_EQ(picture.pixel(3, 3), bitmap.background);
    bitmap.transparent = true;
    picture = DrawnSubview(40, 30, [&](CQDGraphicsContextQt& gc) { bitmap.Draw(gc, {}); });
    EXPECT_EQ(picture.pixel(3, 3), kSubviewGround);
    bitmap.showImage = true;
    // transparent is still set from the step above, so a picture that cannot be found leaves the
    // bare ground.
    bitmap.imageId = 12;  // no file, no resource
    picture = DrawnSubview(40, 30, [&](CQDGraphicsContextQt& gc) { bitmap.Draw(gc, {}); });
    EXPECT_EQ(picture.pixel(3, 3), kSubviewGround);
}

}  // namespace
