// The chunk stream writer and reader: hand-computed bytes, the pad byte, the
// agreement of the two writing passes and of one into a vector, string
// reads and short streams.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

#include "protocol/core/CIFFHelper.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Writes with a routine in one pass into a vector that starts as `bytes`.
int32_t OnePass(const std::function<void(CIFFHelper&)>& write, Bytes& bytes)
{
    const auto first = static_cast<int32_t>(bytes.size());
    CIFFHelper::CStreamVector stream(bytes);
    CIFFHelper helper(stream);
    write(helper);
    EXPECT_EQ(stream.Seek(1, 0), std::max(first, stream.HighWaterMark())) << "the end is the farther one";
    return stream.HighWaterMark();
}

// Runs a writing routine in the library's two passes and gives the bytes;
// one pass into a growing vector, shorter or longer than them at first,
// writes the same bytes.
Bytes TwoPass(const std::function<void(CIFFHelper&)>& write)
{
    CIFFHelper::CStreamCalcSize sizing;
    {
        CIFFHelper helper(sizing);
        write(helper);
    }
    Bytes bytes(static_cast<size_t>(sizing.HighWaterMark()), 0xEE);
    CIFFHelper::CStreamMem stream(bytes.data(), static_cast<int32_t>(bytes.size()));
    CIFFHelper helper(stream);
    write(helper);
    EXPECT_EQ(stream.Tell(), sizing.Tell()) << "both passes end at the same place";

    Bytes grown{0xAA, 0xAA};
    EXPECT_EQ(OnePass(write, grown), sizing.HighWaterMark());
    EXPECT_EQ(grown, bytes) << "cut back to the end of the writes";
    Bytes longer(bytes.size() + 3, 0xAA);
    EXPECT_EQ(OnePass(write, longer), sizing.HighWaterMark());
    EXPECT_EQ(Bytes(longer.begin(), longer.begin() + static_cast<std::ptrdiff_t>(bytes.size())), bytes);
    EXPECT_EQ(Bytes(longer.end() - 3, longer.end()), Bytes(3, 0xAA)) << "what lies past the writes stays";
    return bytes;
}

}  // namespace

TEST(CIFFHelperTest, EmptyAttributeListIsTheHandComputedBlob)
{
    const Bytes bytes = TwoPass([](CIFFHelper& helper) {
        helper.WriteIntChunk(CIFFHelper::kListId, 0x61746C6C, CIFFHelper::kPatchSize);  // "llta"
        helper.WriteIntChunk(0x61746C68, 0, CIFFHelper::kPatchSize);                    // "hlta", count 0
        helper.EndChunk();
        helper.WriteInt(0x03030303);
        helper.EndChunk();
    });
    const Bytes expected{0x54, 0x53, 0x49, 0x4C, 0x14, 0x00, 0x00, 0x00, 0x6C, 0x6C, 0x74, 0x61, 0x68, 0x6C,
                         0x74, 0x61, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x03, 0x03, 0x03};
    EXPECT_EQ(bytes, expected);
}

TEST(CIFFHelperTest, AChunkEndingAtAnOddOffsetIsPaddedOutsideItsOwnSize)
{
    const Bytes bytes = TwoPass([](CIFFHelper& helper) {
        helper.WriteIntChunk(CIFFHelper::kListId, 0x41424344, CIFFHelper::kPatchSize);
        helper.BeginChunk(0x64636261, CIFFHelper::kPatchSize);  // "abcd"
        helper.WriteShort(0x7F7F);
        helper.EndChunk();
        helper.BeginChunk(0x65656565, CIFFHelper::kPatchSize);
        helper.EndChunk();
        helper.EndChunk();
    });
    // An even chunk needs no pad: "abcd" holds 2 bytes, size 2.
    const Bytes expected{0x54, 0x53, 0x49, 0x4C, 0x16, 0,    0,    0,    0x44, 0x43, 0x42, 0x41, 0x61, 0x62, 0x63,
                         0x64, 0x02, 0,    0,    0,    0x7F, 0x7F, 0x65, 0x65, 0x65, 0x65, 0,    0,    0,    0};
    EXPECT_EQ(bytes, expected);

    // One byte of data: the chunk's size says 1, a 0x00 follows, and the
    // enclosing list counts it.
    Bytes odd(24, 0xEE);
    CIFFHelper::CStreamMem stream(odd.data(), static_cast<int32_t>(odd.size()));
    CIFFHelper helper(stream);
    helper.WriteIntChunk(CIFFHelper::kListId, 0x41424344, CIFFHelper::kPatchSize);
    helper.BeginChunk(0x64636261, CIFFHelper::kPatchSize);
    const uint8_t byte = 0x7F;
    stream.Write(&byte, 1);
    helper.EndChunk();
    helper.EndChunk();
    const Bytes expectedOdd{0x54, 0x53, 0x49, 0x4C, 0x0E, 0,    0, 0, 0x44, 0x43, 0x42,
                            0x41, 0x61, 0x62, 0x63, 0x64, 0x01, 0, 0, 0,    0x7F, 0x00};
    EXPECT_EQ(stream.Tell(), 22);
    EXPECT_EQ(Bytes(odd.begin(), odd.begin() + 22), expectedOdd);
}

TEST(CIFFHelperTest, ValuesReadBackInTheirEncodings)
{
    const Bytes bytes = TwoPass([](CIFFHelper& helper) {
        helper.WriteInt(-2);
        helper.WriteFloat(1.5f);
        helper.WriteShort(0xFFFE);
        helper.WriteWString(u"");
        helper.WriteWString(tString(u"ab\0c", 4));
        helper.WriteInt(0x11223344);
    });
    EXPECT_EQ(bytes.size(), 4u + 4 + 2 + 4 + 12 + 4);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 10), (Bytes{0xFE, 0xFF, 0xFF, 0xFF, 0, 0, 0xC0, 0x3F, 0xFE, 0xFF}));

    Bytes copy = bytes;
    CIFFHelper::CStreamMem stream(copy.data(), static_cast<int32_t>(copy.size()));
    CIFFHelper helper(stream);
    EXPECT_EQ(helper.ReadInt(), -2);
    EXPECT_EQ(helper.ReadFloat(), 1.5f);
    EXPECT_EQ(helper.ReadShort(), 0xFFFE) << "zero-extended";
    EXPECT_EQ(helper.ReadWString(), u"");
    EXPECT_EQ(helper.ReadWString(), u"ab") << "cut at the embedded 0 unit";
    EXPECT_EQ(helper.ReadInt(), 0x11223344) << "the stream is past the whole string";
    EXPECT_FALSE(helper.Failed());
}

TEST(CIFFHelperTest, ChunkHeadersTellTheirFormTypeAndDataStart)
{
    Bytes bytes{0x54, 0x53, 0x49, 0x4C, 0x10, 0, 0, 0, 0x6C, 0x6C, 0x74, 0x61,
                0x68, 0x6C, 0x74, 0x61, 0x04, 0, 0, 0, 0x09, 0,    0,    0};
    CIFFHelper::CStreamMem stream(bytes.data(), static_cast<int32_t>(bytes.size()));
    CIFFHelper helper(stream);
    CIFFHelper::ChunkHeader list;
    CIFFHelper::ChunkHeader plain;
    helper.ReadChunkHeader(list);
    helper.ReadChunkHeader(plain);
    EXPECT_EQ(list.id, 0x4C495354);
    EXPECT_EQ(list.size, 16);
    EXPECT_EQ(list.formType, 0x61746C6C);
    EXPECT_EQ(list.dataStart, 8);
    EXPECT_EQ(plain.formType, 0);
    EXPECT_EQ(plain.dataStart, 20);
    EXPECT_EQ(helper.ReadInt(), 9);
}

TEST(CIFFHelperTest, SeeksAreClamped)
{
    Bytes bytes(10);
    CIFFHelper::CStreamMem memory(bytes.data(), 10);
    CIFFHelper::CStreamVector vector(bytes);
    struct Case {
        int32_t origin;
        int32_t offset;
        int32_t position;
    };
    for (CIFFHelper::CStream* stream : std::initializer_list<CIFFHelper::CStream*>{&memory, &vector}) {
        for (const Case& c :
             {Case{0, -5, 0}, Case{0, 25, 10}, Case{1, -3, 7}, Case{2, -100, 0}, Case{2, 4, 4}, Case{7, 6, 6}}) {
            EXPECT_EQ(stream->Seek(c.origin, c.offset), c.position) << c.origin << " " << c.offset;
            EXPECT_EQ(stream->Tell(), c.position);
        }
    }
    CIFFHelper::CStreamCalcSize sizing;
    sizing.Write(nullptr, 12);
    EXPECT_EQ(sizing.Seek(0, -4), 12) << "answers the high-water mark";
    EXPECT_EQ(sizing.Tell(), 0);
    EXPECT_EQ(sizing.Seek(1, 3), 15);
    EXPECT_EQ(sizing.HighWaterMark(), 15);
}

TEST(CIFFHelperTest, ReadsPastTheEndFailAndTakeNoMemoryForAbsentUnits)
{
    struct Case {
        const char* name;
        Bytes bytes;
    };
    const Case cases[] = {
        {"three bytes of an int", {1, 2, 3}},
        {"a count far past the end", {0xFF, 0xFF, 0xFF, 0x7F, 0x41, 0x00}},
        {"one unit short", {0x03, 0, 0, 0, 0x41, 0, 0x42, 0}},
        {"half a unit", {0x01, 0, 0, 0, 0x41}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes copy = c.bytes;
        CIFFHelper::CStreamMem stream(copy.data(), static_cast<int32_t>(copy.size()));
        CIFFHelper helper(stream);
        const tString text = copy.size() < 4 ? (helper.ReadInt(), tString()) : helper.ReadWString();
        EXPECT_TRUE(helper.Failed());
        EXPECT_EQ(text, u"");
        EXPECT_EQ(helper.ReadInt(), 0) << "a failed helper reads nothing more";
    }
}
