// The pixel readers: each display format's bytes, the chunking of rows and
// bands in the 2800-byte buffer, clipping at the picture's edges, the
// origin, and the bands that reach below a picture whose height is no
// multiple of 8.
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "surfaceapp/draw/CQDPixelIterator.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kNone = CQDPixelIterator::kNoOrigin;

// A picture of 32-bit words 0xAARRGGBB, which lie in memory as B, G, R, A.
struct Picture {
    Picture(uint32_t w, uint32_t h, uint32_t fill = kBlack) : width(w), height(h), words(size_t(w) * h, fill) {}
    void Set(uint32_t x, uint32_t y, uint32_t argb) { words[size_t(y) * width + x] = argb; }
    const uint8_t* Bytes() const { return reinterpret_cast<const uint8_t*>(words.data()); }

    uint32_t width;
    uint32_t height;
    std::vector<uint32_t> words;
};

struct Chunk {
    uint32_t x;
    uint32_t y;
    uint32_t width;
    uint32_t rows;
    std::vector<uint8_t> bytes;
};

std::vector<Chunk> Walk(CQDPixelIterator& reader, uint32_t x, uint32_t y, uint32_t w, uint32_t h,
                        uint32_t originX = kNone, uint32_t originY = kNone)
{
    std::vector<Chunk> chunks;
    reader.Begin(x, y, w, h, originX, originY);
    while (reader.NextChunk()) {
        EXPECT_LE(reader.GetByteCount(), CQDPixelIterator::kCapacity);
        chunks.push_back({reader.GetX(),
                          reader.GetY(),
                          reader.GetWidth(),
                          reader.GetRows(),
                          {reader.GetBuffer(), reader.GetBuffer() + reader.GetByteCount()}});
        if (chunks.size() > 100000)
            break;
    }
    reader.End();
    return chunks;
}

template <typename Reader>
std::vector<Chunk> WalkOf(const Picture& picture, uint32_t x, uint32_t y, uint32_t w, uint32_t h,
                          uint32_t originX = kNone, uint32_t originY = kNone)
{
    Reader reader(picture.Bytes(), picture.width, picture.height);
    return Walk(reader, x, y, w, h, originX, originY);
}

TEST(CQDPixelIterator565Test, PixelsAreBigEndianRgb565)
{
    struct Case {
        uint32_t argb;
        uint8_t high;
        uint8_t low;
    };
    const Case cases[] = {
        {kWhite, 0xFF, 0xFF},      {0xFFFF0000u, 0xF8, 0x00}, {0xFF00FF00u, 0x07, 0xE0},
        {0xFF0000FFu, 0x00, 0x1F}, {kBlack, 0x00, 0x00},      {0x00123456u, 0x11, 0xAA},  // alpha ignored
    };
    for (const Case& c : cases) {
        Picture picture(1, 1, c.argb);
        const std::vector<Chunk> chunks = WalkOf<CQDPixelIterator565>(picture, 0, 0, 1, 1);
        ASSERT_EQ(chunks.size(), 1u);
        EXPECT_EQ(chunks[0].bytes, (std::vector<uint8_t>{c.high, c.low})) << std::hex << c.argb;
    }
}

TEST(CQDPixelIterator565Test, ChunksHoldWholeRowsOfAtMost1400Pixels)
{
    struct Case {
        uint32_t width;
        uint32_t height;
        uint32_t walkWidth;
        uint32_t readWidth;
        uint32_t rowsPerChunk;
        size_t chunks;
    };
    const Case cases[] = {
        {800, 480, 800, 800, 1, 480},
        {100, 30, 100, 100, 14, 3},  // 14 + 14 + 2
        {2000, 3, 2000, 1400, 1, 3},
        {50, 5, 80, 50, 28, 1},  // clipped at the right edge
    };
    for (const Case& c : cases) {
        Picture picture(c.width, c.height, kWhite);
        const std::vector<Chunk> chunks = WalkOf<CQDPixelIterator565>(picture, 0, 0, c.walkWidth, c.height);
        ASSERT_EQ(chunks.size(), c.chunks) << c.width;
        uint32_t y = 0;
        for (const Chunk& chunk : chunks) {
            EXPECT_EQ(chunk.width, c.readWidth);
            EXPECT_EQ(chunk.y, y) << "each chunk reports the row it starts at";
            EXPECT_EQ(chunk.bytes.size(), size_t(chunk.width) * chunk.rows * 2);
            y += chunk.rows;
        }
        EXPECT_EQ(chunks[0].rows, std::min(c.rowsPerChunk, c.height));
        EXPECT_EQ(y, c.height) << "every row once";
    }
    Picture wide(100, 20, kWhite);
    EXPECT_EQ(WalkOf<CQDPixelIterator565>(wide, 0, 0, 100, 20)[0].bytes.size(), 2800u);
}

TEST(CQDPixelIteratorTest, StartsOutsideThePictureGiveNoChunks)
{
    Picture picture(16, 16, kWhite);
    struct Case {
        uint32_t x;
        uint32_t y;
    };
    for (const Case& c : {Case{16, 0}, Case{17, 0}, Case{0, 17}, Case{0, 16}, Case{0xFFFFFFF0u, 0}}) {
        EXPECT_TRUE((WalkOf<CQDPixelIterator565>(picture, c.x, c.y, 4, 4).empty())) << c.x << "," << c.y;
        EXPECT_TRUE((WalkOf<CQDPixelIteratorMono>(picture, c.x, c.y, 4, 4).empty())) << c.x << "," << c.y;
        EXPECT_TRUE((WalkOf<CQDPixelIteratorMonoHW1>(picture, c.x, c.y, 4, 4).empty())) << c.x << "," << c.y;
    }
    CQDPixelIterator565 none(nullptr, 10, 10);
    EXPECT_TRUE(Walk(none, 0, 0, 10, 10).empty()) << "no picture, nothing read";
    CQDPixelIteratorMono huge(picture.Bytes(), 0x40000001u, 16);
    EXPECT_TRUE(Walk(huge, 0, 0, 8, 1).empty()) << "a width whose stride overflows reads nothing";
}

TEST(CQDPixelIteratorTest, OriginIsReportedInsteadOfTheSourcePosition)
{
    Picture picture(64, 32, kWhite);
    const std::vector<Chunk> plain = WalkOf<CQDPixelIterator565>(picture, 10, 3, 8, 2);
    ASSERT_FALSE(plain.empty());
    EXPECT_EQ(plain[0].x, 10u);
    EXPECT_EQ(plain[0].y, 3u);
    const std::vector<Chunk> moved = WalkOf<CQDPixelIteratorMono>(picture, 10, 3, 8, 2, 0, 1);
    ASSERT_FALSE(moved.empty());
    EXPECT_EQ(moved[0].x, 0u);
    EXPECT_EQ(moved[0].y, 1u);
    // A band starts at a multiple of 8 of the origin: rows 12 to 19 for an
    // origin row of 12 give the band at 8.
    const std::vector<Chunk> band = WalkOf<CQDPixelIteratorMonoHW1>(picture, 4, 16, 8, 4, 100, 12);
    ASSERT_EQ(band.size(), 1u);
    EXPECT_EQ(band[0].x, 100u);
    EXPECT_EQ(band[0].y, 8u);
    EXPECT_EQ(band[0].rows, 8u);
}

TEST(CQDPixelIteratorMonoTest, BitsRunOnAcrossRowsFromBitZero)
{
    Picture four(4, 2, kWhite);
    four.Set(0, 1, kBlack);
    std::vector<Chunk> chunks = WalkOf<CQDPixelIteratorMono>(four, 0, 0, 4, 2);
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_EQ(chunks[0].bytes, (std::vector<uint8_t>{0xEF}));

    // 36 pixels: four whole bytes and one of 4 bits, its high bits clear.
    Picture twelve(12, 3, kWhite);
    twelve.Set(11, 2, 0xFF000100u);  // any colour byte lights it
    twelve.Set(10, 2, 0x7F000000u);  // alpha alone does not
    chunks = WalkOf<CQDPixelIteratorMono>(twelve, 0, 0, 12, 3);
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_EQ(chunks[0].rows, 3u);
    EXPECT_EQ(chunks[0].bytes, (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 0x0B}));
}

TEST(CQDPixelIteratorMonoTest, ChunksAreCutAtWholeRows)
{
    // 2000 pixels a row: 250 bytes, 11 rows a chunk.
    Picture picture(2000, 12, kWhite);
    const std::vector<Chunk> chunks = WalkOf<CQDPixelIteratorMono>(picture, 0, 0, 2000, 12);
    ASSERT_EQ(chunks.size(), 2u);
    EXPECT_EQ(chunks[0].rows, 11u);
    EXPECT_EQ(chunks[0].bytes.size(), 2750u);
    EXPECT_EQ(chunks[1].y, 11u);
    EXPECT_EQ(chunks[1].bytes.size(), 250u);
}

TEST(CQDPixelIteratorMonoHW1Test, ColumnsPackTheBandsRowsTopInBitZero)
{
    Picture picture(3, 8);
    picture.Set(0, 0, kWhite);
    picture.Set(0, 7, kWhite);
    picture.Set(1, 1, 0xFF0000FFu);
    picture.Set(2, 3, 0xFFFFFFFEu);  // only the lowest bit of blue counts
    const std::vector<Chunk> chunks = WalkOf<CQDPixelIteratorMonoHW1>(picture, 0, 0, 3, 8);
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_EQ(chunks[0].bytes, (std::vector<uint8_t>{0x81, 0x02, 0x00}));
}

TEST(CQDPixelIteratorMonoHW1Test, RectanglesWidenToWholeBands)
{
    struct Case {
        uint32_t width;
        uint32_t y;
        uint32_t height;
        std::vector<uint32_t> chunkYs;
        uint32_t rowsPerChunk;
    };
    const Case cases[] = {
        {16, 5, 3, {0}, 8},       // rows 0 to 7, one band
        {16, 6, 4, {0}, 16},      // rows 0 to 15, two bands in one chunk
        {1400, 6, 4, {0}, 16},    // two bands of 1400 still fit
        {1401, 6, 4, {0, 8}, 8},  // one band a chunk
        {3000, 6, 4, {0, 8}, 8},  // cut to 2800 columns
        {16, 8, 8, {8}, 8},       // already whole
    };
    for (const Case& c : cases) {
        Picture picture(c.width, 24);
        for (uint32_t y = 0; y < 24; ++y)
            picture.Set(0, y, kWhite);
        const std::vector<Chunk> chunks = WalkOf<CQDPixelIteratorMonoHW1>(picture, 0, c.y, c.width, c.height);
        ASSERT_EQ(chunks.size(), c.chunkYs.size()) << c.width << " y " << c.y;
        for (size_t i = 0; i < chunks.size(); ++i) {
            EXPECT_EQ(chunks[i].y, c.chunkYs[i]);
            EXPECT_EQ(chunks[i].rows, c.rowsPerChunk);
            EXPECT_EQ(chunks[i].width, std::min(c.width, 2800u));
            ASSERT_EQ(chunks[i].bytes.size(), size_t(chunks[i].width) * chunks[i].rows / 8);
            for (uint32_t band = 0; band < chunks[i].rows / 8; ++band)
                EXPECT_EQ(chunks[i].bytes[size_t(band) * chunks[i].width], 0xFF) << "column 0 lit in every row";
        }
    }
}

TEST(CQDPixelIteratorMonoHW1Test, RowsBelowAPictureOfOddHeightReadUnlit)
{
    // Exactly the picture's pixels, on the heap, so that a read past its
    // last row is an error under the address sanitizer.
    const uint32_t width = 128;
    const uint32_t height = 61;
    auto words = std::make_unique<uint32_t[]>(size_t(width) * height);
    for (size_t i = 0; i < size_t(width) * height; ++i)
        words[i] = kWhite;
    CQDPixelIteratorMonoHW1 reader(reinterpret_cast<const uint8_t*>(words.get()), width, height);
    const std::vector<Chunk> chunks = Walk(reader, 0, 0, width, height);
    ASSERT_EQ(chunks.size(), 1u);
    ASSERT_EQ(chunks[0].rows, 64u);
    ASSERT_EQ(chunks[0].bytes.size(), 128u * 8);
    for (uint32_t column = 0; column < width; ++column) {
        EXPECT_EQ(chunks[0].bytes[column], 0xFF);
        EXPECT_EQ(chunks[0].bytes[7 * width + column], 0x1F) << "rows 61 to 63 unlit";
    }
    // A walk of the last rows only.
    const std::vector<Chunk> tail = Walk(reader, 0, 60, width, 1);
    ASSERT_EQ(tail.size(), 1u);
    EXPECT_EQ(tail[0].y, 56u);
    EXPECT_EQ(tail[0].bytes[5], 0x1F);
}

TEST(CQDPixelIteratorTest, ReadsThePremultipliedPictureOfAPainter)
{
    // The windows' pictures: what a painter drew is read in the units'
    // formats, so the byte order of that format is the readers' B, G, R, A.
    QImage image(4, 8, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        painter.fillRect(QRect(0, 0, 2, 8), QColor(255, 0, 0));
        painter.fillRect(QRect(2, 0, 2, 1), QColor(255, 255, 255));
    }
    ASSERT_EQ(image.bytesPerLine(), 16);
    CQDPixelIterator565 colour(image.constBits(), 4, 8);
    std::vector<Chunk> chunks = Walk(colour, 0, 0, 4, 1);
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_EQ(chunks[0].bytes, (std::vector<uint8_t>{0xF8, 0x00, 0xF8, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}));
    CQDPixelIteratorMonoHW1 bands(image.constBits(), 4, 8);
    chunks = Walk(bands, 0, 0, 4, 8);
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_EQ(chunks[0].bytes, (std::vector<uint8_t>{0x00, 0x00, 0x01, 0x01})) << "red has no blue";
}

}  // namespace
