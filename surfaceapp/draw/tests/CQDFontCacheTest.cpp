// The font cache: what the numbered slots hold, what numbers outside them
// fall back to, and the face names with style suffixes that ApplyFace
// turns into a face and a style.
#include <gtest/gtest.h>

#include <string>

#include "GuiTestApp.h"
#include "surfaceapp/draw/CQDFontCache.h"

namespace {

// Only the application is needed here, no window. The cache is one per process, so the tests share
// it and must not change the fonts it hands out.
class CQDFontCacheTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureGuiApplication(); }
};

TEST_F(CQDFontCacheTest, SlotsHoldTheirLookAndOtherNumbersTheDefault)
{
    struct Case {
        uint32_t slot;
        const char* face;
        uint32_t style;
        float pixels;
        uint32_t colour;
        uint32_t alignment;
        uint32_t wrap;
    };
    // Slot 1 doubles as the default font, and 42 has a look of its own while 43 already falls
    // back, as checked below.
    const Case cases[] = {
        {1, "Arial", CQDFont::kRegular, 20, 0xFFFFFFFFu, 0, 2},
        {2, "Arial", CQDFont::kRegular, 20, 0xFFFFFF00u, 0, 2},
        {8, "Helvetica", CQDFont::kRegular, 20, 0xFFFFFF00u, 0, 2},
        {11, "Helvetica", CQDFont::kBold, 12, 0xFF000000u, 1, 2},
        {21, "Arial", CQDFont::kRegular, 11, 0xFFFFFF00u, 1, 2},
        {23, "Arial", CQDFont::kBold, 13, 0xFF191919u, 0, 1},
        {24, "Arial", CQDFont::kBoldItalic, 11, 0xFFFFFF00u, 2, 0},
        {25, "Arial", CQDFont::kRegular, 11, 0xFFFFFFFFu, 1, 0},
        {36, "Arial", CQDFont::kBold, 18, 0xFFFFFFFFu, 1, 1},
        {42, "Arial", CQDFont::kBold, 14, 0xFFFFFFFFu, 1, 1},
    };
    CQDFontCache* cache = GetFontCache();
    ASSERT_NE(cache, nullptr);
    for (const Case& c : cases) {
        const CQDFont& font = cache->GetFont(c.slot);
        EXPECT_EQ(font.GetFace(), c.face) << "slot " << c.slot;
        EXPECT_EQ(font.GetStyle(), c.style) << "slot " << c.slot;
        EXPECT_FLOAT_EQ(font.GetPixelSize(), c.pixels) << "slot " << c.slot;
        EXPECT_EQ(font.GetColor(), c.colour) << "slot " << c.slot;
        EXPECT_EQ(cache->GetAlignment(c.slot), c.alignment) << "slot " << c.slot;
        EXPECT_EQ(cache->GetWrapMode(c.slot), c.wrap) << "slot " << c.slot;
    }
    // Addresses are compared, not looks: a second font that merely looks alike would fail here.
    EXPECT_EQ(&cache->GetFont(1), &cache->GetDefaultFont()) << "slot 1 is the default font";
    // 0 lies below the first slot, 43 follows the highest one tested, and the last is the largest
    // uint32_t. They get the font of slot 1 but not its wrap mode: slot 1 has 2, these numbers
    // have 0.
    for (uint32_t outside : {0u, 43u, 0xFFFFFFFFu}) {
        EXPECT_EQ(&cache->GetFont(outside), &cache->GetDefaultFont()) << outside;
        EXPECT_EQ(cache->GetAlignment(outside), 0u) << outside;
        EXPECT_EQ(cache->GetWrapMode(outside), 0u) << outside;
    }
    // Equal rows stay separate fonts, each made once and handed out again.
    EXPECT_NE(&cache->GetFont(4), &cache->GetFont(5));
    EXPECT_NE(&cache->GetFont(2), &cache->GetDefaultFont());
    EXPECT_EQ(&cache->GetFont(40), &cache->GetFont(40));
    EXPECT_EQ(GetFontCache(), cache) << "one cache for the process";
}

// ApplyFace strips blanks and reads Bold and Italic off the end of the name, each once. What
// remains has to be a known family, or the font gets the default's face and regular style:
// "NoSuchFace Bold" ends as plain Arial, without the bold.
TEST_F(CQDFontCacheTest, ApplyFaceTakesStyleSuffixesInAnyCaseAndOrder)
{
    struct Case {
        const char* face;
        int16_t size;
        const char* wantFace;
        uint32_t wantStyle;
    };
    const Case cases[] = {
        {"Arial", 12, "Arial", CQDFont::kRegular},
        {"Arial Bold", 14, "Arial", CQDFont::kBold},
        {"Arial ITALIC", 14, "Arial", CQDFont::kItalic},
        {"Arial italic Bold", 11, "Arial", CQDFont::kBoldItalic},
        {"Arial BOLD italic", 11, "Arial", CQDFont::kBoldItalic},
        {"  Helvetica bold  ", 16, "Helvetica", CQDFont::kBold},
        {"Arial Bold Bold", 10, "Arial", CQDFont::kRegular},  // only the first is taken: "Arial Bold" is no family
        {"NoSuchFace Bold", 13, "Arial", CQDFont::kRegular},  // unknown: the default's face and style
        {"ArialBold", 13, "Arial", CQDFont::kRegular},        // a suffix needs its blank
        {"", 9, "Arial", CQDFont::kRegular},
        {"Arial Italic", -18, "Arial", CQDFont::kItalic},  // the size is taken as its magnitude
    };
    CQDFontCache* cache = GetFontCache();
    for (const Case& c : cases) {
        // Each row starts from a new font whose face, style and colour differ from the default's.
        // A property that ApplyFace left alone would show up as struck out, dark or, in the rows
        // that expect Arial, as Helvetica.
        CQDFont font;
        font.SetFace("Helvetica");
        font.SetStyle(CQDFont::kStrikeout);
        font.SetColor(0xFF102030u);
        cache->ApplyFace(font, c.face, c.size);
        EXPECT_EQ(font.GetFace(), c.wantFace) << '"' << c.face << '"';
        EXPECT_EQ(font.GetStyle(), c.wantStyle) << '"' << c.face << '"';
        EXPECT_FLOAT_EQ(font.GetPixelSize(), c.size < 0 ? -float(c.size) : float(c.size)) << '"' << c.face << '"';
        EXPECT_EQ(font.GetColor(), 0xFFFFFFFFu) << '"' << c.face << '"';
    }
}

// InitFont has no fallback family, unlike ApplyFace: an unknown face leaves the font its own, here
// still the empty one of a new font, while the style, the magnitude of the size and the colour are
// set all the same.
TEST_F(CQDFontCacheTest, InitFontKeepsTheFaceOfAFontWhenTheNewOneIsNotInstalled)
{
    CQDFont font;
    CQDFontCache::InitFont(font, "NoSuchFace", CQDFont::kItalic, -15.0F, 0xFF00FF00u);
    EXPECT_EQ(font.GetFace(), "");
    EXPECT_EQ(font.GetStyle(), CQDFont::kItalic);
    EXPECT_FLOAT_EQ(font.GetPixelSize(), 15.0F);
    EXPECT_EQ(font.GetColor(), 0xFF00FF00u);
    CQDFontCache::InitFont(font, "Helvetica", CQDFont::kBold, 12.0F, 0xFF000000u);
    EXPECT_EQ(font.GetFace(), "Helvetica");
}

}  // namespace
