// The datagram checks of the batched meter reader and the values it reads
// of one meter: a class 3 datagram of stream 7 carrying meters 0 to 15,
// three legs of level, peak, RMS and clip and a master peak and clip each.
#include "surfaceapp/hardware/meters/BatchMeterBlobReader.h"

#include <gtest/gtest.h>

#include "MeterDatagrams.h"

namespace {

// 3 legs x 4 values + 2 meter values = 14 words: slot class 3.
constexpr uint32_t kFormat = 3u << 27 | 0x3000u | 0xFu;
constexpr uint32_t kStream = 7;

MeterDatagram ClassThree()
{
    MeterDatagram datagram;
    // In order: slot class, stream, first meter, last meter, sequence and frame. The last meter is
    // inclusive, so 0 and 15 name 16 slots.
    datagram.header = {3, kStream, 0, 15, 21, 4};
    for (uint32_t meter = 0; meter < 16; ++meter) {
        std::vector<uint32_t> words;
        for (uint32_t leg = 0; leg < 3; ++leg) {
            const float base = -float(meter * 10 + leg);
            words.insert(words.end(), {Word(base), Word(base + 0.5F), Word(base - 0.5F), leg == 1 ? 1u : 0u});
        }
        // Master peak is the meter's number and master clip is set for odd meters: meter 5 ends in
        // 5.0 and 1.
        words.insert(words.end(), {Word(float(meter)), meter % 2});
        datagram.words.push_back(words);
    }
    return datagram;
}

TEST(BatchMeterBlobReader, MetersOfTheDatagramsRangeAndClassAreSelected)
{
    const std::vector<uint8_t> bytes = ClassThree().Bytes();
    BatchMeterBlobReader reader;
    ASSERT_EQ(reader.Open(bytes.data(), bytes.size(), kStream), BatchMeterBlobReader::kOk);
    for (uint32_t index = 0; index < 16; ++index)
        EXPECT_EQ(reader.SelectMeter(MeterId(3, index), kFormat), BatchMeterBlobReader::kOk) << index;
    struct Case {
        uint32_t id;
        uint32_t format;
        int32_t status;
    };
    constexpr uint32_t kClassTwoFormat = 2u << 27 | 0x3000u | 0xFu;  // 10 words
    // Status 4 means that the id and format agree but the datagram has no such meter: index 16
    // lies past 15, and a class 2 meter is not in a class 3 datagram. Status 10 means that the id
    // and format do not fit together, as when a class 2 id comes with the 14-word class 3 format.
    for (const Case& c :
         {Case{MeterId(3, 16), kFormat, 4}, Case{MeterId(3, 0xFFFF), kFormat, 4}, Case{MeterId(2, 3), kFormat, 10},
          Case{MeterId(2, 3), kClassTwoFormat, 4}, Case{0xFFFFFFFFu, 0xFFFFFFFFu, 10}, Case{MeterId(3, 3), 0, 10}}) {
        EXPECT_EQ(reader.SelectMeter(c.id, c.format), c.status) << std::hex << c.id << " " << c.format;
        // The loop above leaves meter 15 selected, so the refusal must also drop an earlier
        // selection for kNoMeter to come back here.
        float peak = 1;
        bool clip = true;
        EXPECT_EQ(reader.GetMeterValues(peak, clip), BatchMeterBlobReader::kNoMeter) << "a refused meter is no meter";
    }
}

TEST(BatchMeterBlobReader, ValuesAreReadWhereTheFormatPutsThem)
{
    const std::vector<uint8_t> bytes = ClassThree().Bytes();
    BatchMeterBlobReader reader;
    ASSERT_EQ(reader.Open(bytes.data(), bytes.size(), kStream), 0);
    ASSERT_EQ(reader.SelectMeter(MeterId(3, 5), kFormat), 0);
    float peak = 0;
    bool clip = false;
    ASSERT_EQ(reader.GetMeterValues(peak, clip), 0);
    EXPECT_EQ(peak, 5.0F);
    EXPECT_TRUE(clip);
    float level = 0;
    float legPeak = 0;
    float rms = 0;
    bool legClip = false;
    ASSERT_EQ(reader.GetLegValues(1, level, legPeak, rms, legClip), 0);
    EXPECT_EQ(level, -51.0F);
    EXPECT_EQ(legPeak, -50.5F);
    EXPECT_EQ(rms, -51.5F);
    EXPECT_TRUE(legClip);
    // The format has three legs, numbered 0 to 2, so 3 is the first index past the end.
    EXPECT_EQ(reader.GetLegValues(3, level, legPeak, rms, legClip), BatchMeterBlobReader::kLegOutOfRange);

    // A format of the same class without RMS and master clip: those outputs
    // stay as they were, the others move up in the slot.
    constexpr uint32_t kNoRms = 4u << 27 | 0x1000u | 0xBu;  // 4 x 3 + 1 = 13 words: class 2
    // Meter 8 is given no words but still takes the first slot, so meter 9 has to be found at 9 -
    // 8 = slot 1.
    MeterDatagram narrow;
    narrow.header = {2, kStream, 8, 9, 1, 1};
    narrow.words = {
        {}, {Word(-1), Word(-2), 1, Word(-3), Word(-4), 0, Word(-5), Word(-6), 0, Word(-7), Word(-8), 1, Word(-9)}};
    const std::vector<uint8_t> other = narrow.Bytes();
    ASSERT_EQ(reader.Open(other.data(), other.size(), kStream), 0);
    ASSERT_EQ(reader.SelectMeter(MeterId(2, 9), kNoRms), 0);
    // 99 is a marker: the slot holds no such value, so finding it afterwards shows that the call
    // did not write RMS.
    rms = 99;
    // With three words a leg, leg 3 starts at word 3 x 3 = 9 and reads -7, -8 and 1; the master
    // peak follows at word 12.
    ASSERT_EQ(reader.GetLegValues(3, level, legPeak, rms, legClip), 0);
    EXPECT_EQ(level, -7.0F);
    EXPECT_EQ(legPeak, -8.0F);
    EXPECT_TRUE(legClip);
    EXPECT_EQ(rms, 99.0F);
    clip = true;
    ASSERT_EQ(reader.GetMeterValues(peak, clip), 0);
    EXPECT_EQ(peak, -9.0F);
    EXPECT_TRUE(clip) << "the format carries no master clip";
}

TEST(BatchMeterBlobReader, TheHeaderCheckNamesTheFaultOnlyWhileNoStreamIsExpected)
{
    // Byte 0 belongs to the magic and byte 4 is the version; the other bytes stay valid, so a
    // single fault is tested at a time.
    std::vector<uint8_t> badMagic = ClassThree().Bytes();
    badMagic[0] = 'X';
    std::vector<uint8_t> badVersion = ClassThree().Bytes();
    badVersion[4] = 2;
    const std::vector<uint8_t> good = ClassThree().Bytes();
    struct Case {
        const std::vector<uint8_t>* bytes;
        uint32_t expected;
        int32_t status;
    };
    // With 0 expected, a bad magic gives 1, a bad version 2 and a sound header of stream 7 gives
    // 3. With 5 expected, the same three datagrams all give 3.
    for (const Case& c : {Case{&badMagic, 0, 1}, Case{&badVersion, 0, 2}, Case{&good, 0, 3}, Case{&badMagic, 5, 3},
                          Case{&badVersion, 5, 3}, Case{&good, 5, 3}, Case{&good, kStream, 0}})
        EXPECT_EQ(BatchMeterBlobReader::CheckHeader(c.bytes->data(), c.bytes->size(), c.expected), c.status)
            << "expected " << c.expected << ", magic " << (*c.bytes)[0] << ", version " << int((*c.bytes)[4]);
    EXPECT_EQ(BatchMeterBlobReader::CheckHeader(good.data(), 23, 0), 1) << "shorter than a header";
}

// A datagram is taken only when every meter and tag byte its header names
// lies inside it; nothing of one refused can be read.
TEST(BatchMeterBlobReader, ADatagramNamingMoreThanItHoldsIsRefused)
{
    const std::vector<uint8_t> good = ClassThree().Bytes();
    std::vector<uint8_t> shortOne(good.begin(), good.end() - 1);
    std::vector<uint8_t> moreMeters = good;
    moreMeters[14] = 16;  // last meter 16: one slot more than it carries
    std::vector<uint8_t> reversed = good;
    reversed[12] = 9;  // first 9, last 0 would be 0 - 9 + 1 meters
    reversed[14] = 0;
    std::vector<uint8_t> classTen = good;
    classTen[5] = 10;
    // Byte 8 is the low byte of the stream number, which turns stream 7 into 8.
    std::vector<uint8_t> otherStream = good;
    otherStream[8] = 8;
    struct Case {
        const char* what;
        const std::vector<uint8_t>* bytes;
        size_t size;
        int32_t status;
    };
    // Status 5 stands for a range that the bytes cannot satisfy. The header alone gets it too,
    // since it still names 16 meters and carries none. Class 10 is refused with 1 and the other
    // stream with 3, although their lengths are unchanged.
    for (const Case& c :
         {Case{"one byte short", &shortOne, shortOne.size(), 5},
          Case{"a meter more", &moreMeters, moreMeters.size(), 5}, Case{"reversed", &reversed, reversed.size(), 5},
          Case{"class 10", &classTen, good.size(), 1}, Case{"another stream", &otherStream, good.size(), 3},
          Case{"header only", &good, KyMeterDatagram::kHeaderSize, 5}}) {
        BatchMeterBlobReader reader;
        EXPECT_EQ(reader.Open(c.bytes->data(), c.size, kStream), c.status) << c.what;
        EXPECT_EQ(reader.SelectMeter(MeterId(3, 0), kFormat), 1) << c.what;
        // Both start at 1, so the sum of 0 below shows that the failed call cleared them.
        uint32_t first = 1;
        uint32_t last = 1;
        EXPECT_EQ(reader.GetMeterRange(first, last), BatchMeterBlobReader::kNoDatagram) << c.what;
        EXPECT_EQ(first + last, 0u) << c.what;
    }
}

TEST(BatchMeterBlobReader, HeaderFieldsAreTheOpenDatagramsUntilReset)
{
    const std::vector<uint8_t> bytes = ClassThree().Bytes();
    BatchMeterBlobReader reader;
    ASSERT_EQ(reader.Open(bytes.data(), bytes.size(), kStream), 0);
    // The first meter starts at 9 because the expected value is 0: a call that wrote nothing would
    // be noticed.
    uint32_t sequence = 0, frame = 0, slotClass = 0, first = 9, last = 0;
    EXPECT_EQ(reader.GetSequence(sequence), 0);
    EXPECT_EQ(reader.GetFrame(frame), 0);
    EXPECT_EQ(reader.GetSlotClass(slotClass), 0);
    EXPECT_EQ(reader.GetMeterRange(first, last), 0);
    EXPECT_EQ(std::vector<uint32_t>({sequence, frame, slotClass, first, last}),
              std::vector<uint32_t>({21, 4, 3, 0, 15}));
    // A meter is selected before the reset so that the last check shows the selection going along
    // with the datagram.
    ASSERT_EQ(reader.SelectMeter(MeterId(3, 2), kFormat), 0);
    reader.Reset();
    EXPECT_EQ(reader.GetSequence(sequence), BatchMeterBlobReader::kNoDatagram);
    // It held 21 from the read above, so the failing call has set it to 0.
    EXPECT_EQ(sequence, 0u);
    float peak = 0;
    bool clip = false;
    EXPECT_EQ(reader.GetMeterValues(peak, clip), BatchMeterBlobReader::kNoMeter);
}

}  // namespace
