// The image cache: the table's names and ids, which pictures are flipped
// and brightened, what a change of brightness drops and keeps, a picture
// that loads from neither file nor resource, and pictures drawn on one
// thread while another changes the brightness.
#include <QFile>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "GuiTestApp.h"
#include "platform/tests/QLSTestCapture.h"
#include "surfaceapp/draw/CQDImageCache.h"
#include "surfaceapp/draw/src/CQDImage.h"
#include "surfaceapp/draw/src/CQDImageFilter.h"

namespace {

// The test mark's pixel at (x, y) as the cache should hold it for id.
uint32_t Expected(uint16_t id, int x, int y, float factor, bool bypass)
{
    // The expected pixel is built with the image and filter classes directly, without the cache.
    // The flip and filter flags still come from the cache's own table, so FlipAndFilterFollowTheId
    // checks those separately against written-out values.
    CQDImage raw;
    EXPECT_TRUE(raw.Load("razev-test-mark.png", CQDImageCache::IsFlipped(id)));
    const uint32_t pixel = raw.PixelAt(x, y);
    // With bypass set, or for an id that is not filtered, factor has no effect on the result.
    if (bypass || !CQDImageCache::IsFiltered(id))
        return pixel;
    CQDImageFilterBrighten brighten(factor);
    return brighten.FilterPixel(pixel);
}

void ExpectPicture(const CQDImage& image, uint16_t id, float factor, bool bypass)
{
    // A failed ASSERT leaves this helper but not the calling test. The size is settled first so
    // that the loop below compares pixels that lie inside the picture.
    ASSERT_EQ(image.GetWidth(), 3u) << "id " << id;
    ASSERT_EQ(image.GetHeight(), 2u) << "id " << id;
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(image.PixelAt(x, y), Expected(id, x, y, factor, bypass))
                << "id " << id << " at " << x << "," << y;
    }
}

// With the log's lines captured.
class CQDImageCacheTest : public QLSTest {
protected:
    void SetUp() override
    {
        QLSTest::SetUp();
        EnsureGuiApplication();
    }
};

// How many lines of the log so far contain text.
size_t LinesWith(const std::string& text)
{
    QLSCapture::Collect();
    const std::vector<std::string> lines = QLSCapture::Lines();
    // The count is a running total, and a line holding the text twice counts once. Callers compare
    // totals, such as 0 before a load and 1 after it.
    return size_t(std::count_if(lines.begin(), lines.end(),
                                [&](const std::string& line) { return line.find(text) != std::string::npos; }));
}

TEST_F(CQDImageCacheTest, NamesAndIdsOutsideTheTable)
{
    CQDImageCache cache;
    // Valid ids run from 1 to 154, so 0 and 155 are the nearest misses on both sides and 0xFFFF is
    // the largest value the type holds.
    EXPECT_EQ(cache.GetImage(0), nullptr);
    EXPECT_EQ(cache.GetImage(155), nullptr);
    EXPECT_EQ(cache.GetImage(0xFFFF), nullptr);
    EXPECT_EQ(CQDImageCache::GetImageName(0), "");
    EXPECT_EQ(CQDImageCache::GetImageName(155), "");
    EXPECT_EQ(CQDImageCache::GetImageName(1), "KnobCell_OneTick.png");
    EXPECT_EQ(CQDImageCache::GetImageName(100), "LockIcon.png");
    EXPECT_EQ(CQDImageCache::GetImageName(154), "Splash_Background.png");
    const CQDImageCache::Size none = cache.GetImageSize(155);
    EXPECT_EQ(none.width, 0.0F);
    // Nothing has asked for picture 100 yet, so the size query has to work without an earlier
    // GetImage.
    const CQDImageCache::Size lock = cache.GetImageSize(100);
    EXPECT_EQ(lock.width, 3.0F);
    EXPECT_EQ(lock.height, 2.0F);

    // Two ids of one name hold two pictures.
    const std::shared_ptr<CQDImage> off = cache.GetImage(51);
    const std::shared_ptr<CQDImage> offAgain = cache.GetImage(56);
    ASSERT_NE(off, nullptr);
    ASSERT_NE(offAgain, nullptr);
    // Both pictures are still held here, so different addresses mean two live objects and not a
    // reused address.
    EXPECT_NE(off.get(), offAgain.get());
    EXPECT_EQ(cache.GetImage(51).get(), off.get()) << "a picture is loaded once";
}

TEST_F(CQDImageCacheTest, FlipAndFilterFollowTheId)
{
    struct Case {
        uint16_t id;
        bool flipped;
        bool filtered;
    };
    // The rows cover the four combinations of flipped and filtered. The flags are spelled out
    // because ExpectPicture asks the same table as the cache.
    const Case cases[] = {{154, false, true}, {100, false, false}, {26, true, false}, {27, true, true}};
    CQDImageCache cache;
    cache.SetBrightness(1.2F);
    for (const Case& c : cases) {
        EXPECT_EQ(CQDImageCache::IsFlipped(c.id), c.flipped) << c.id;
        EXPECT_EQ(CQDImageCache::IsFiltered(c.id), c.filtered) << c.id;
        const std::shared_ptr<CQDImage> image = cache.GetImage(c.id);
        ASSERT_NE(image, nullptr) << c.id;
        ExpectPicture(*image, c.id, 1.2F, false);
    }
}

TEST_F(CQDImageCacheTest, BrightnessDropsAndFiltersAllButTheKeptPictures)
{
    CQDImageCache cache;
    const std::shared_ptr<CQDImage> lockFirst = cache.GetImage(100);
    const std::shared_ptr<CQDImage> alphaFirst = cache.GetImage(27);
    ASSERT_NE(alphaFirst, nullptr);
    ExpectPicture(*alphaFirst, 27, 0.5F, true);  // unfiltered before the first change

    cache.SetBrightness(0.0F);
    const std::shared_ptr<CQDImage> plain = cache.GetImage(27);
    ASSERT_NE(plain, nullptr);
    EXPECT_NE(plain.get(), alphaFirst.get()) << "dropped and loaded again";
    // Brightness 0 drops the old copy, yet the new one must match the raw pixels exactly. Running
    // the filter with factor 0 would not guarantee that, as its own test allows a rounding error
    // of 1 per channel.
    ExpectPicture(*plain, 27, 0.0F, true);
    ExpectPicture(*alphaFirst, 27, 0.5F, true);  // a user's reference outlives the drop

    cache.SetBrightness(1.2F);
    const std::shared_ptr<CQDImage> bright = cache.GetImage(27);
    ASSERT_NE(bright, nullptr);
    ExpectPicture(*bright, 27, 1.2F, false);
    // The mark's red pixel is at (0, 0). Id 27 is flipped and the picture is 2 rows high, so it
    // lands in row 2 - 1 - 0 = 1.
    EXPECT_NE(bright->PixelAt(0, 1), plain->PixelAt(0, 1)) << "the filter changed the red pixel";
    EXPECT_EQ(cache.GetImage(100).get(), lockFirst.get()) << "the kept picture keeps its copy";
}

TEST_F(CQDImageCacheTest, APictureInNeitherPlaceIsNullAndTriedAgain)
{
    CQDImageCache cache;
    const std::string missing = "picture 12: no file or resource \"skltest.png\"";
    EXPECT_EQ(LinesWith(missing), 0u);
    EXPECT_EQ(cache.GetImage(12), nullptr) << "skltest.png has no resource";
    EXPECT_EQ(LinesWith(missing), 1u) << "one line for the picture that did not load";
    // The file is written where the loader looks first, after the load has already failed once.
    // The next GetImage must find it, so a failure may not be remembered.
    const std::string file = CQDImage::ImageFolder() + CQDImageCache::GetImageName(12);
    QImage green(4, 1, QImage::Format_ARGB32);
    green.fill(0xFF00FF00u);
    ASSERT_TRUE(green.save(QString::fromStdString(file), "PNG"));
    const std::shared_ptr<CQDImage> loaded = cache.GetImage(12);
    // Removed before the assertions, since a failed ASSERT returns at once and would leave the
    // file behind for other tests.
    QFile::remove(QString::fromStdString(file));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetWidth(), 4u);
}

TEST_F(CQDImageCacheTest, EveryPictureOfTheTableIsAmongTheProgramsPictures)
{
    // kImageCount is one past the last id, and id 0 has no name. The files are opened by full path
    // because the cache in this program gets a 3 x 2 picture for ids such as 100.
    for (uint16_t id = 1; id < CQDImageCache::kImageCount; ++id) {
        CQDImage image;
        const std::string name = CQDImageCache::GetImageName(id);
        ASSERT_TRUE(image.LoadFromFile(std::string(RAZEV_KIT_PICTURES) + "/" + name, false)) << name;
        EXPECT_GT(image.GetWidth(), 0u) << name;
        EXPECT_GT(image.GetHeight(), 0u) << name;
    }
    CQDImage splash;
    ASSERT_TRUE(splash.LoadFromFile(std::string(RAZEV_KIT_PICTURES) + "/Splash_Background.png", false));
    EXPECT_EQ(splash.GetWidth(), 685u) << "the splash window's width";
    EXPECT_EQ(splash.GetHeight(), 240u);
}

TEST_F(CQDImageCacheTest, DrawingOnOneThreadWhileAnotherChangesTheBrightness)
{
    CQDImageCache* cache = GetImageCache();
    ASSERT_EQ(GetImageCache(), cache);
    std::atomic<bool> done{false};
    std::atomic<uint32_t> drawn{0};
    std::thread drawer([&] {
        while (!done.load()) {
            for (uint16_t id : {27, 29, 154}) {
                // The local reference keeps the picture alive while its pixel is read, even if
                // SetBrightness drops it from the cache in between.
                const std::shared_ptr<CQDImage> image = cache->GetImage(id);
                // Pixel (2, 1) is opaque blue in the mark, flipped or not, so a loaded picture
                // counts as drawn.
                if (image && image->PixelAt(2, 1) != 0)
                    drawn.fetch_add(1);
            }
        }
    });
    // The last round has i = 99, which is odd and sets 0.0. The final check for unfiltered pixels
    // depends on this.
    for (int i = 0; i < 100; ++i)
        cache->SetBrightness(i % 2 == 0 ? 1.2F : 0.0F);
    done.store(true);
    // The thread uses done and drawn by reference, so it must end before they go out of scope.
    drawer.join();
    EXPECT_GT(drawn.load(), 0u);
    const std::shared_ptr<CQDImage> last = cache->GetImage(27);
    ASSERT_NE(last, nullptr);
    ExpectPicture(*last, 27, 0.0F, true);
}

}  // namespace
