// The converters between the hardware's sample types and floats: the
// clamps and truncations at the edges, and a round trip of each type.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "VAISampleConverters.h"

namespace {

// Runs a single float through the writer selected for the type and returns what it stored. Sample
// has to be at least as wide as the type's stored form, since the writer only gets its address;
// zeroing it first makes any byte the writer leaves alone read as 0.
template <typename Sample>
Sample WriteOne(int32_t type, float value, bool vector = false)
{
    const VAIConverters pair = VAISelectConverters(type, vector);
    Sample out{};
    pair.writer(&value, &out, 1);
    return out;
}

TEST(VAISampleConvertersTest, WritersClampAndTruncateAtTheEdges)
{
    EXPECT_EQ(WriteOne<int16_t>(kVAIInt16LSB, 1.5F), 32767);
    EXPECT_EQ(WriteOne<int16_t>(kVAIInt16LSB, -1.5F), -32768);
    // 0.99999 times 32767 is about 32766.67, so truncation gives 32766 where rounding would give
    // 32767.
    EXPECT_EQ(WriteOne<int16_t>(kVAIInt16LSB, 0.99999F), 32766) << "truncated, not rounded";
    // The next four store fewer significant bits in a 32-bit word, so the limits are those of the
    // 16, 18, 20 or 24 bits: for 18 bits the top is 2^17 - 1 = 131071, for 20 bits the bottom is
    // -2^19 = -524288.
    EXPECT_EQ(WriteOne<int32_t>(kVAIInt32LSB16, -2.0F), -32768);
    EXPECT_EQ(WriteOne<int32_t>(kVAIInt32LSB18, 2.0F), 131071);
    EXPECT_EQ(WriteOne<int32_t>(kVAIInt32LSB20, -2.0F), -524288);
    EXPECT_EQ(WriteOne<int32_t>(kVAIInt32LSB24, 2.0F), 8388607);
    // 1.0 scaled by 2^31 is one more than an int32_t can hold, so full scale has to saturate
    // instead of overflowing in the cast.
    EXPECT_EQ(WriteOne<int32_t>(kVAIInt32LSB, 1.0F), INT32_MAX);
    EXPECT_EQ(WriteOne<int32_t>(kVAIInt32LSB, -1.0F), INT32_MIN);
}

TEST(VAISampleConvertersTest, Int24IsWrittenLeastSignificantFirstAndReadBack)
{
    const VAIConverters pair = VAISelectConverters(kVAIInt24LSB, false);
    const float values[] = {0.5F, -0.5F};
    uint8_t bytes[6] = {};
    pair.writer(values, bytes, 2);
    // 0.5 times 8388607 is 4194303.5, truncated to 4194303 or 0x3FFFFF, whose low byte comes
    // first: FF FF 3F. The second sample follows at byte 3 with no padding.
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xFF);
    EXPECT_EQ(bytes[2], 0x3F);
    float back[2] = {};
    pair.reader(bytes, back, 2);
    EXPECT_NEAR(back[0], 0.5F, 1e-6F);
    EXPECT_NEAR(back[1], -0.5F, 1e-6F);
}

TEST(VAISampleConvertersTest, EveryTypeRoundTripsAndTheVectorPairAgreesWithTheScalarOne)
{
    const float samples[] = {0.0F, 0.25F, -0.75F, 0.9F, -0.1F, 0.5F, -0.5F};
    for (const int32_t type : {16, 17, 18, 19, 24, 25, 26, 27}) {
        const VAIConverters pair = VAISelectConverters(type, false);
        ASSERT_NE(pair.reader, nullptr) << type;
        // 8 bytes for each of the seven samples, which leaves room to spare for a 4-byte type.
        std::vector<uint8_t> wire(sizeof samples * 2);
        float back[std::size(samples)] = {};
        pair.writer(samples, wire.data(), int32_t(std::size(samples)));
        pair.reader(wire.data(), back, int32_t(std::size(samples)));
        // The coarsest step, that of a 16-bit sample, is about 0.00003, so one truncated step
        // still lies within the tolerance of 0.0001.
        for (size_t k = 0; k < std::size(samples); ++k)
            EXPECT_NEAR(back[k], samples[k], 1e-4F) << "type " << type << " sample " << k;
    }
    // A type without converters is reported by a null reader, which callers have to check before
    // using the pair.
    EXPECT_EQ(VAISelectConverters(20, false).reader, nullptr);

    const VAIConverters scalar = VAISelectConverters(kVAIInt32LSB, false);
    const VAIConverters vector = VAISelectConverters(kVAIInt32LSB, true);
    int32_t wire[std::size(samples)] = {};
    float fromScalar[std::size(samples)] = {};
    float fromVector[std::size(samples)] = {};
    // Both readers take the wire data of this one writer, so the exact comparison below judges the
    // readers alone; the writer's own loss shows only in the EXPECT_NEAR against the samples.
    vector.writer(samples, wire, int32_t(std::size(samples)));
    scalar.reader(wire, fromScalar, int32_t(std::size(samples)));
    vector.reader(wire, fromVector, int32_t(std::size(samples)));
    for (size_t k = 0; k < std::size(samples); ++k) {
        EXPECT_EQ(fromScalar[k], fromVector[k]) << k;
        EXPECT_NEAR(fromVector[k], samples[k], 1e-6F) << k;
    }
    float one = 1.0F;
    int32_t clamped = 0;
    vector.writer(&one, &clamped, 1);
    // About 2147268900, lower than the INT32_MAX that the scalar writer gives for the same 1.0, so
    // the two writers agree only below the clamp.
    EXPECT_EQ(clamped, static_cast<int32_t>(std::nearbyint(0.9999F * 2147483648.0F)))
        << "the vector writer clamps to 0.9999";
}

}  // namespace
