// Measures in a face served from the process's cache: the same sizes as a
// fresh measure, the selected font left selected, one entry per distinct
// text, face and size, and a cache that starts again when full.
#include <QImage>

#include <gtest/gtest.h>

#include <string>

#include "GuiTestApp.h"
#include "surfaceapp/draw/CQDFont.h"
#include "surfaceapp/draw/CQDTextMeasureCache.h"
#include "surfaceapp/draw/src/CQDGraphicsContextQt.h"

namespace {

// These tests work on the process-wide cache that GetTextMeasureCache returns, so whatever one
// test stores would be seen by the next. SetUp empties it, and the exact entry counts below rely
// on that.
class CQDTextMeasureCacheTest : public testing::Test {
protected:
    void SetUp() override
    {
        EnsureGuiApplication();
        GetTextMeasureCache().Clear();
    }

    // One painter a picture.
    QImage probe_{1, 1, QImage::Format_ARGB32_Premultiplied};
    // A paint device takes one active painter at a time, and the first test keeps two contexts
    // alive together, so it needs this second picture.
    QImage other_{1, 1, QImage::Format_ARGB32_Premultiplied};
};

TEST_F(CQDTextMeasureCacheTest, CachedMeasuresEqualFreshOnes)
{
    struct Case {
        const char* text;
        const char* face;
        float pixels;
    };
    // Six cases leave five entries: 14 and -14 share one, while the unknown face and the empty
    // text each get their own.
    const Case cases[] = {{"Level", "Arial", 14},      {"Level", "Arial", -14},        {"Pan L 12", "Arial", 20},
                          {"Two\nlines", "Arial", 12}, {"Fallback", "NoSuchFace", 16}, {"", "Arial", 14}};
    CQDGraphicsContextQt cached(probe_);
    CQDGraphicsContextQt fresh(other_);
    for (const Case& c : cases) {
        tDrawSize expected;
        // With the cache off, the expected size cannot come from an earlier entry, and measuring
        // it adds none to the final count.
        GetTextMeasureCache().SetEnabled(false);
        fresh.MeasureTextWithFont(expected, c.text, c.face, c.pixels);
        GetTextMeasureCache().SetEnabled(true);
        // Keeps the comparison from passing on zeros: a width above 0 is expected exactly when the
        // text is not empty.
        EXPECT_EQ(expected.width > 0, *c.text != '\0') << c.text;
        // Round 0 normally fills the entry and round 1 reads it back. For -14 even round 0 finds
        // the entry that 14 left.
        for (int round = 0; round < 2; ++round) {
            tDrawSize size{-1, -1};
            cached.MeasureTextWithFont(size, c.text, c.face, c.pixels);
            EXPECT_EQ(size.width, expected.width) << c.text << " in " << c.face << " round " << round;
            EXPECT_EQ(size.height, expected.height) << c.text << " in " << c.face << " round " << round;
        }
    }
    // 14 and -14 are one size; none was kept while off.
    EXPECT_EQ(GetTextMeasureCache().GetCount(), std::size(cases) - 1);
}

TEST_F(CQDTextMeasureCacheTest, OneEntryPerTextFaceAndSizeAndTheSelectedFontStays)
{
    CQDFont font;
    font.SetFace("Arial");
    font.SetPixelSize(30);
    CQDGraphicsContextQt gc(probe_);
    gc.SelectFont(font);
    // Taken with the 30-pixel font before measuring at 10 and 11 pixels, so a font left behind by
    // those calls would change the second measure.
    tDrawRect before;
    gc.MeasureText("Selected", {0, 0}, before);

    tDrawSize size;
    gc.MeasureTextWithFont(size, "Mute", "Arial", 10);
    gc.MeasureTextWithFont(size, "Mute", "Arial", 10);
    EXPECT_EQ(GetTextMeasureCache().GetCount(), 1u) << "a repeat is a hit";
    // Each of these three calls changes one part of the key, the text, the size or the face, so
    // the count goes from 1 to 4.
    gc.MeasureTextWithFont(size, "Mut", "Arial", 10);
    gc.MeasureTextWithFont(size, "Mute", "Arial", 11);
    gc.MeasureTextWithFont(size, "Mute", "Helvetica", 10);
    EXPECT_EQ(GetTextMeasureCache().GetCount(), 4u);

    tDrawRect after;
    gc.MeasureText("Selected", {0, 0}, after);
    EXPECT_EQ(after.width, before.width) << "the 30-pixel font is still the one selected";
    EXPECT_EQ(after.height, before.height);
}

TEST_F(CQDTextMeasureCacheTest, WithoutASurfaceNothingIsMeasuredOrKept)
{
    CQDGraphicsContextQt detached;
    // Starts at 5 by 5 so that the zeros below must have been written by the call.
    tDrawSize size{5, 5};
    detached.MeasureTextWithFont(size, "Mute", "Arial", 10);
    EXPECT_EQ(size.width, 0);
    EXPECT_EQ(size.height, 0);
    EXPECT_EQ(GetTextMeasureCache().GetCount(), 0u);
}

TEST_F(CQDTextMeasureCacheTest, AFullCacheStartsAgain)
{
    // A cache of its own, so filling it to capacity leaves the shared one alone.
    CQDTextMeasureCache cache;
    CQDTextMeasureCache::Key key{"Arial", 10, 96, true, ""};
    for (size_t n = 0; n < CQDTextMeasureCache::kCapacity; ++n) {
        key.text = std::to_string(n);
        cache.Store(key, {float(n), 1});
    }
    EXPECT_EQ(cache.GetCount(), CQDTextMeasureCache::kCapacity);
    tDrawSize size;
    key.text = "7";
    cache.Store(key, {70, 1});
    EXPECT_EQ(cache.GetCount(), CQDTextMeasureCache::kCapacity) << "a known key is replaced in place";
    key.text = "new";
    // An unknown key meets a full cache: all entries are dropped before this one is stored, so the
    // count falls from kCapacity to 1 and the "7" replaced above is gone too.
    cache.Store(key, {3, 4});
    EXPECT_EQ(cache.GetCount(), 1u);
    ASSERT_TRUE(cache.Find(key, size));
    EXPECT_EQ(size.width, 3);
    key.text = "7";
    EXPECT_FALSE(cache.Find(key, size));
    key = {"Arial", 10, 120, true, "new"};
    EXPECT_FALSE(cache.Find(key, size)) << "another device resolution is another measure";
}

}  // namespace
