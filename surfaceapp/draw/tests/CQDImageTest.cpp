// Images and their filters: loading from a file and from the resources
// with the flip, pixels copied in, iconify, brighten (and its memories on
// several threads), the alpha-only brighten, and the blur's kernel, spread
// and growth.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "surfaceapp/draw/src/CQDImage.h"
#include "surfaceapp/draw/src/CQDImageFilter.h"
#include "surfaceapp/draw/src/CQDImageFilterBlur.h"

namespace {

// width x height of one colour, pixels given by (x, y, colour).
struct Px {
    int x;
    int y;
    uint32_t argb;
};

void MakeImage(CQDImage& image, int width, int height, uint32_t fill, const std::vector<Px>& pixels = {})
{
    // Pixel (x, y) goes to word y * width + x, so (1, 2) in a width of 4 is word 9. The rows are
    // packed without padding, hence a stride of width * 4 bytes. Positions are not checked:
    // callers must keep them inside the image.
    std::vector<uint32_t> words(size_t(width) * size_t(height), fill);
    for (const Px& p : pixels)
        words[size_t(p.y) * size_t(width) + size_t(p.x)] = p.argb;
    ASSERT_TRUE(image.CreateFromPixels(words.data(), uint32_t(width), uint32_t(height), uint32_t(width) * 4));
}

std::string TempPath(const std::string& name)
{
    // The process id keeps two test programs running at once from overwriting each other's files.
    // Within one process the names themselves must differ.
    return (QDir::tempPath() + "/razev-image-" + QString::number(QCoreApplication::applicationPid()) + "-" +
            QString::fromStdString(name))
        .toStdString();
}

TEST(CQDImageTest, FileLoadsAndFlipsTopToBottom)
{
    QImage picture(2, 3, QImage::Format_ARGB32);
    picture.fill(0xFF0000FFu);
    // Half-transparent red tells the alpha formats apart: premultiplied, its red would be about
    // 0x80 instead of 0xFF.
    picture.setPixel(1, 0, 0x80FF0000u);
    const std::string path = TempPath("flip.png");
    ASSERT_TRUE(picture.save(QString::fromStdString(path), "PNG"));

    CQDImage image;
    ASSERT_TRUE(image.LoadFromFile(path, false));
    EXPECT_EQ(image.GetWidth(), 2u);
    EXPECT_EQ(image.GetHeight(), 3u);
    EXPECT_EQ(image.PixelAt(1, 0), 0x80FF0000u) << "straight alpha, as the file holds it";
    ASSERT_TRUE(image.LoadFromFile(path, true));
    // Row 0 of 3 moves to row 3 - 1 - 0 = 2 while column 1 stays, which a rotation by half a turn
    // would not give.
    EXPECT_EQ(image.PixelAt(1, 2), 0x80FF0000u);
    EXPECT_EQ(image.PixelAt(1, 0), 0xFF0000FFu);
    QFile::remove(QString::fromStdString(path));

    // The file was just removed, so the same path now fails. The image still held the flipped
    // picture, which the failed load must clear.
    EXPECT_FALSE(image.LoadFromFile(path, false));
    EXPECT_FALSE(image.HasBitmap()) << "a failed load leaves the image empty";
    const std::string junk = TempPath("junk.png");
    QFile file(QString::fromStdString(junk));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // This file exists and can be read but does not decode, a different failure from the missing
    // file above.
    file.write("not a picture");
    file.close();
    EXPECT_FALSE(image.LoadFromFile(junk, false));
    QFile::remove(QString::fromStdString(junk));
}

TEST(CQDImageTest, LoadTriesTheProgramFolderThenTheResources)
{
    // The resource (tests/images/razev-test-mark.png) is 3 x 2, its top-left
    // pixel opaque red and the rest opaque blue.
    CQDImage image;
    ASSERT_TRUE(image.Load("razev-test-mark.png", false));
    EXPECT_EQ(image.GetWidth(), 3u);
    EXPECT_EQ(image.PixelAt(0, 0), 0xFFFF0000u);
    ASSERT_TRUE(image.Load("razev-test-mark.png", true));
    EXPECT_EQ(image.PixelAt(0, 1), 0xFFFF0000u);

    // A file of the same name beside the program comes first.
    const std::string file = CQDImage::ImageFolder() + "razev-test-mark.png";
    QImage green(5, 5, QImage::Format_ARGB32);
    green.fill(0xFF00FF00u);
    ASSERT_TRUE(green.save(QString::fromStdString(file), "PNG"));
    // The result is kept and the file removed before anything is asserted. A file left in the
    // program folder would hide the resource from later loads of the same name, including those
    // behind the cache test's expected pixels.
    const bool loaded = image.Load("razev-test-mark.png", false);
    QFile::remove(QString::fromStdString(file));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(image.GetWidth(), 5u);
    EXPECT_EQ(image.PixelAt(0, 0), 0xFF00FF00u);

    EXPECT_FALSE(image.Load("razev-no-such-picture.png", false));
    EXPECT_FALSE(image.HasBitmap());
    EXPECT_FALSE(image.Load("", false));
}

TEST(CQDImageTest, PixelsAreCopiedRowByRowAndBadSizesRefused)
{
    const uint32_t words[] = {1, 2, 0xDEAD, 3, 4, 0xDEAD};  // stride of 3 words, 2 used
    CQDImage image;
    ASSERT_TRUE(image.CreateFromPixels(words, 2, 2, 12));
    EXPECT_EQ(image.PixelAt(1, 0), 2u);
    // With a stride of 12 bytes, row 1 starts at word 3. Reading the rows as if packed would give
    // word 2, the 0xDEAD filler.
    EXPECT_EQ(image.PixelAt(0, 1), 3u);
    EXPECT_EQ(image.PixelAt(2, 0), 0u) << "outside";
    // Two pixels need 8 bytes a row, so 4 is too short. The refusal also clears the picture that
    // the earlier call had put in.
    EXPECT_FALSE(image.CreateFromPixels(words, 2, 2, 4)) << "stride shorter than a row";
    EXPECT_FALSE(image.HasBitmap());
    EXPECT_FALSE(image.CreateFromPixels(words, 0, 2, 12));
    // Size and stride are valid here, so the null pointer alone is the reason to refuse.
    EXPECT_FALSE(image.CreateFromPixels(nullptr, 2, 2, 8));
}

TEST(CQDImageFilterTest, FiltersRefuseAnEmptyImage)
{
    CQDImage empty;
    CQDImageFilterBrighten brighten(0.5f);
    CQDImageFilterBlur blur;
    EXPECT_FALSE(brighten.Apply(empty));
    EXPECT_FALSE(blur.Apply(empty));
    EXPECT_FALSE(IconifyImage(empty, 0xFFFF0000u, 0.5f));
    // A refusal must not create a bitmap as a side effect.
    EXPECT_FALSE(empty.HasBitmap());
}

TEST(CQDImageFilterTest, IconifyGivesDarkPartsTheColourAndTheRestTransparentWhite)
{
    struct Case {
        uint32_t in;
        uint32_t out;
    };
    // The threshold 0.5 x 255 = 127.5 lies between 0x7F and 0x80. One channel below it is enough
    // to make a pixel dark. A pixel with alpha 0 counts as light even when its colour is black,
    // while alpha 1 already suffices, and a dark pixel takes the given colour with its full alpha.
    const Case cases[] = {
        {0xFF0AC8C8u, 0xFFFF0000u},                              // red 10: dark
        {0xFFC8C8C8u, 0x00FFFFFFu},                              // all above 127
        {0xFFC8C87Fu, 0xFFFF0000u},                              // blue at the threshold counts as dark
        {0xFFC8C880u, 0x00FFFFFFu}, {0x00000000u, 0x00FFFFFFu},  // transparent
        {0x01000000u, 0xFFFF0000u},
    };
    std::vector<Px> pixels;
    for (size_t i = 0; i < std::size(cases); ++i)
        pixels.push_back({int(i), 0, cases[i].in});
    CQDImage image;
    MakeImage(image, int(std::size(cases)), 1, 0, pixels);
    ASSERT_TRUE(IconifyImage(image, 0xFFFF0000u, 0.5f));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(image.PixelAt(int(i), 0), cases[i].out) << std::hex << cases[i].in;
}

int Channel(uint32_t argb, int shift)
{
    // Shift 0 gives blue, 8 green and 16 red of a word 0xAARRGGBB.
    return int((argb >> shift) & 0xFF);
}

TEST(CQDImageFilterTest, BrightenLiftsMiddleTonesAndKeepsBlackAndWhite)
{
    const std::vector<uint32_t> colours = {0xFF000000u, 0xFFFFFFFFu, 0x80404040u, 0xFF808080u,
                                           0xFF3366CCu, 0xFFC81E0Au, 0x00102030u};
    std::vector<Px> pixels;
    for (size_t i = 0; i < colours.size(); ++i)
        pixels.push_back({int(i), 0, colours[i]});

    CQDImage same;
    MakeImage(same, int(colours.size()), 1, 0, pixels);
    // Factor 0 still passes through the colour conversion, so a channel may be off by 1 from
    // rounding. Alpha is compared exactly.
    CQDImageFilterBrighten none(0.0f);
    ASSERT_TRUE(none.Apply(same));
    for (size_t i = 0; i < colours.size(); ++i) {
        for (int shift : {0, 8, 16})
            EXPECT_NEAR(Channel(same.PixelAt(int(i), 0), shift), Channel(colours[i], shift), 1)
                << std::hex << colours[i];
        EXPECT_EQ(same.PixelAt(int(i), 0) >> 24, colours[i] >> 24);
    }

    CQDImage lifted;
    MakeImage(lifted, int(colours.size()), 1, 0, pixels);
    CQDImageFilterBrighten half(0.5f);
    ASSERT_TRUE(half.Apply(lifted));
    EXPECT_EQ(lifted.PixelAt(0, 0), 0xFF000000u) << "black stays";
    EXPECT_GE(Channel(lifted.PixelAt(1, 0), 0), 254) << "white stays";
    // Grey of value 0.25 rises to about 0.4813, of 0.5 to about 0.6487;
    // grey has no saturation to lose.
    EXPECT_NEAR(Channel(lifted.PixelAt(2, 0), 16), 0.4813 * 255, 1.5);
    EXPECT_EQ(lifted.PixelAt(2, 0) >> 24, 0x80u) << "alpha unchanged";
    // The input 0x80 is 128 / 255, about 0.502. The expected 0.6487 x 255 is about 165.4, so
    // results from 164 to 166 pass.
    EXPECT_NEAR(Channel(lifted.PixelAt(3, 0), 8), 0.6487 * 255, 1.5);
    // A colour keeps its hue: blue stays the largest channel, red the least.
    const uint32_t blue = lifted.PixelAt(4, 0);
    EXPECT_GT(Channel(blue, 0), Channel(blue, 8));
    EXPECT_GT(Channel(blue, 8), Channel(blue, 16));
    EXPECT_GT(Channel(blue, 0), 0xCC) << "its value rises";
}

TEST(CQDImageFilterTest, TwoBrightenFactorsDoNotShareAnAnswer)
{
    // The filters remember their last conversion: the value lifted by one
    // factor is no answer for another.
    CQDImage a;
    CQDImage b;
    MakeImage(a, 1, 1, 0xFF404040u);
    MakeImage(b, 1, 1, 0xFF404040u);
    CQDImageFilterBrighten low(0.25f);
    CQDImageFilterBrighten high(1.0f);
    // The order and the equal colours matter. If a remembered answer ignored its factor, the
    // second filter would return the first one's result, and the strict comparison below would
    // fail.
    ASSERT_TRUE(low.Apply(a));
    ASSERT_TRUE(high.Apply(b));
    EXPECT_LT(Channel(a.PixelAt(0, 0), 0), Channel(b.PixelAt(0, 0), 0));
}

TEST(CQDImageFilterTest, BrightenGivesTheSameOnSeveralThreads)
{
    // A picture of many tones, filtered on this thread for the reference,
    // then on four threads at once with two factors.
    std::vector<Px> pixels;
    // Red rises, green falls and blue rises at half speed, so no two columns share a colour.
    // Column 200, for example, is 0xFFC83764.
    for (int i = 0; i < 256; ++i)
        pixels.push_back({i, 0, 0xFF000000u | uint32_t(i) << 16 | uint32_t(255 - i) << 8 | uint32_t(i / 2)});
    // A call builds its own image and filter, so concurrent calls share the pixel list, which they
    // just read, and whatever the filter class itself keeps between conversions.
    auto filtered = [&pixels](float factor) {
        CQDImage image;
        MakeImage(image, 256, 1, 0, pixels);
        CQDImageFilterBrighten filter(factor);
        filter.Apply(image);
        std::vector<uint32_t> out;
        for (int i = 0; i < 256; ++i)
            out.push_back(image.PixelAt(i, 0));
        return out;
    };
    const std::vector<uint32_t> reference[2] = {filtered(0.3f), filtered(0.9f)};
    // The vector gets its full size before the threads start and is not resized while they run. A
    // thread writes to its own element, so no lock is needed.
    std::vector<std::vector<uint32_t>> results(4);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < results.size(); ++t) {
        // The index t is captured by value because the loop goes on changing it. The rest is
        // captured by reference and outlives the threads, which are joined below.
        threads.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round)
                results[t] = filtered(t % 2 == 0 ? 0.3f : 0.9f);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (size_t t = 0; t < results.size(); ++t)
        EXPECT_EQ(results[t], reference[t % 2]) << "thread " << t;
}

TEST(CQDImageFilterTest, BrightenAlphaOnlyFadesDarkPixels)
{
    struct Case {
        float factor;
        uint32_t in;
        uint32_t alpha;
    };
    // The rows fit alpha x (1 - k + k x luminance) with k = factor / 1.25. Black at factor 0.625
    // gives 255 x 0.5 = 127.5, about 0x7F, and factor 0 leaves alpha as it was.
    const Case cases[] = {
        {0.0f, 0xFF000000u, 0xFF},   {0.0f, 0x80123456u, 0x80}, {1.25f, 0xFF000000u, 0x00},  // k = 1: alpha x luminance
        {1.25f, 0xFFFFFFFFu, 0xFE},   // luminance 1 (its float sum a hair under)
        {1.25f, 0xFF00FF00u, 0xB6},   // 0.7152 x 255
        {0.625f, 0xFF000000u, 0x7F},  // k = 0.5
    };
    for (const Case& c : cases) {
        CQDImage image;
        MakeImage(image, 1, 1, c.in);
        CQDImageFilterBrightenAlphaOnly filter(c.factor);
        ASSERT_TRUE(filter.Apply(image));
        EXPECT_NEAR(double(image.PixelAt(0, 0) >> 24), double(c.alpha), 1.0) << c.factor << " " << std::hex << c.in;
        EXPECT_EQ(image.PixelAt(0, 0) & 0xFFFFFFu, c.in & 0xFFFFFFu) << "colour kept";
    }
}

TEST(CQDImageFilterBlurTest, RadiusIsClampedAndSetsTheKernel)
{
    CQDImageFilterBlur blur;
    struct Case {
        int set;
        int radius;
    };
    // The radius is held between 1 and 248. The kernel has one weight for the centre and one per
    // step on both sides, so radius 3 gives 7 entries and 248 gives 497.
    for (const Case& c : {Case{0, 1}, Case{1, 1}, Case{-5, 1}, Case{3, 3}, Case{248, 248}, Case{1000, 248}}) {
        blur.SetRadius(c.set);
        EXPECT_EQ(blur.GetRadius(), c.radius) << c.set;
        EXPECT_EQ(blur.Kernel().size(), size_t(2 * c.radius + 1));
    }
    blur.SetRadius(3);
    // The weight at distance d is (radius - d) squared, which makes both end weights 0. A blur of
    // radius 3 therefore reaches 2 pixels.
    EXPECT_EQ(blur.Kernel(), (std::vector<int>{0, 1, 4, 9, 4, 1, 0}));
    blur.SetRadius(1);
    EXPECT_EQ(blur.Kernel(), (std::vector<int>{0, 1, 0}));
}

TEST(CQDImageFilterBlurTest, ASinglePixelSpreadsTwoOfRadiusThree)
{
    CQDImageFilterBlur blur;
    blur.SetRadius(3);
    // The canvas must be prepared before it is drawn on, and the checks below rely on it starting
    // out as all zero. The pixel sits in the middle of 11, with 5 free on each side, so the spread
    // of 2 is not cut by an edge.
    blur.PrepareCanvas(11, 11);
    blur.Canvas().setPixel(5, 5, 0xFFFFFFFFu);
    blur.BlurArea(11, 11);
    const QImage& canvas = blur.Canvas();
    for (int d = -5; d <= 5; ++d) {
        EXPECT_EQ(canvas.pixel(5 + d, 5) != 0, std::abs(d) <= 2) << "row, distance " << d;
        EXPECT_EQ(canvas.pixel(5, 5 + d) != 0, std::abs(d) <= 2) << "column, distance " << d;
    }
    for (int y = 0; y < 11; ++y) {
        for (int x = 0; x < 11; ++x) {
            if (std::abs(x - 5) > 2 || std::abs(y - 5) > 2) {
                EXPECT_EQ(canvas.pixel(x, y), 0u) << x << "," << y;
            }
        }
    }
    // The weights in range sum to 19: 255 x 9 / 19 = 120 across, then
    // 120 x 9 / 19 = 56 down; one step aside 255 x 4 / 19 = 53, then 25.
    EXPECT_EQ(canvas.pixel(5, 5), 0x38383838u);
    EXPECT_EQ(canvas.pixel(6, 5), 0x19191919u);

    // Radius 1 leaves the canvas as it was.
    blur.SetRadius(1);
    // The radius 1 kernel is 0, 1, 0, so a pixel averages itself alone and its neighbour at (1, 1)
    // stays empty.
    blur.PrepareCanvas(4, 4);
    blur.Canvas().setPixel(1, 2, 0xFF336699u);
    blur.BlurArea(4, 4);
    EXPECT_EQ(blur.Canvas().pixel(1, 2), 0xFF336699u);
    EXPECT_EQ(blur.Canvas().pixel(1, 1), 0u);
}

TEST(CQDImageFilterBlurTest, EdgesAverageOnlyTheSamplesInside)
{
    // An opaque grey picture stays opaque grey right to its edges.
    CQDImageFilterBlur blur;
    blur.SetRadius(3);
    blur.PrepareCanvas(6, 4);
    blur.Canvas().fill(0xFF808080u);
    // At column 0 the weights inside are 9 + 4 + 1 = 14, and 128 x 14 / 14 stays 128. Dividing by
    // the full sum of 19 would darken the edge to about 94 and make it translucent.
    blur.BlurArea(6, 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(blur.Canvas().pixel(x, y), 0xFF808080u) << x << "," << y;
    }
}

TEST(CQDImageFilterBlurTest, ApplyGrowsTheImageByTheRadius)
{
    CQDImage image;
    MakeImage(image, 10, 10, 0xFFFFFFFFu);
    CQDImageFilterBlur blur;
    blur.SetRadius(4);
    ASSERT_TRUE(blur.Apply(image));
    // The radius is added on both sides: 10 + 2 x 4 = 18. The old picture then covers columns and
    // rows 4 to 13.
    EXPECT_EQ(image.GetWidth(), 18u);
    EXPECT_EQ(image.GetHeight(), 18u);
    // Radius 4 reaches 3 pixels, so (9, 9) averages positions 6 to 12, which are all white.
    EXPECT_EQ(image.PixelAt(9, 9), 0xFFFFFFFFu) << "the middle stays";
    EXPECT_EQ(image.PixelAt(0, 0), 0u) << "the corner is beyond the spread";
    // Column 1 reaches as far as 1 + 3 = 4, the first white column. Column 0 stops at 3, which is
    // why the corner above stays empty.
    EXPECT_NE(image.PixelAt(1, 9), 0u) << "the left edge is blurred out";
    // The filter made a new canvas for its next use.
    blur.PrepareCanvas(2, 2);
    EXPECT_EQ(blur.Canvas().width(), 2);
}

}  // namespace
