// The processor batch on the wire: the bytes the sender writes, every kind
// through the writer and the checked reader, and the reader's refusals.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "protocol/model/KyBatchLayout.h"
#include "protocol/model/KyProcessorBatchSender.h"

namespace {

using KyBatchLayout::Batch;
using KyBatchLayout::Payload;
using KyBatchLayout::Record;
using Bytes = std::vector<uint8_t>;

constexpr uint32_t kSender = 0x01020304;

KyPrimitiveBatchLink Link(int32_t controlId, uint8_t primitiveId)
{
    KyPrimitiveBatchLink link;
    link.controlId = controlId;
    link.primitiveId = primitiveId;
    return link;
}

void PutWord(Bytes& bytes, std::size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

TEST(ProcessorBatchLayout, SmallBatchBytes)
{
    KyProcessorBatchSender sender(kSender);
    KyPrimitiveBatchLink first = Link(0x44, 3);
    KyPrimitiveBatchLink second = Link(0x0A0B0C0D, 100);
    sender.QueueIndex(first, 5, 0x12345622);
    sender.QueueIndex(second, 0x1234, 0x80000001);
    Bytes batch;
    ASSERT_EQ(sender.WriteBatch(batch), 2);
    const Bytes expected = {
        'T',  'S',  'I',  'L',  0x40, 0x00, 0x00, 0x00,                          // list, 64 bytes follow
        'l',  'e',  'a',  'n',  'h',  'e',  'a',  'n',  0x08, 0x00, 0x00, 0x00,  // header chunk of 8
        0x04, 0x03, 0x02, 0x01, 0x02, 0x00, 0x00, 0x00,                          // sender id, two records
        0x44, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00,  // control, id, index
        0x22, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,                          // extra, kind 0
        0x0D, 0x0C, 0x0B, 0x0A, 0x64, 0x00, 0x00, 0x00, 0x34, 0x12, 0x00, 0x00,  //
        0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,                          //
        0x44, 0x00, 0x44, 0x00,                                                  // closing word
    };
    EXPECT_EQ(batch, expected);
    EXPECT_EQ(sender.PendingCount(), 0u);
    EXPECT_FALSE(first.queued);
}

TEST(ProcessorBatchLayout, IndexAndTextsLinkIsTwoRecords)
{
    KyProcessorBatchSender sender(kSender);
    KyPrimitiveBatchLink link = Link(9, 2);
    sender.QueueIndex(link, 4, 0x07);
    sender.QueueTexts(link, 11, u"Eleven", u"Elevn", u"El", 300.75F);
    ASSERT_EQ(link.kind, KyBatchLayout::kIndexAndTexts);
    Bytes bytes;
    ASSERT_EQ(sender.WriteBatch(bytes), 2);
    Batch batch;
    ASSERT_TRUE(KyBatchLayout::Read(bytes, batch));
    EXPECT_EQ(batch.senderId, kSender);
    ASSERT_EQ(batch.records.size(), 2u);
    EXPECT_EQ(batch.records[0], (Record{9, 2, 4, 7, KyBatchLayout::kIndex, {}}));
    // The text change's index, and its value cut to an integer as extra.
    EXPECT_EQ(batch.records[1],
              (Record{9, 2, 11, 300, KyBatchLayout::kTextsAt, {u"Eleven", u"Elevn", u"El", 0, 0, 0}}));
}

// Every kind the writer emits comes back from the reader as it was written;
// a missing payload writes empty texts and zero numbers.
TEST(ProcessorBatchLayout, EveryKindRoundTrips)
{
    const Payload full{u"Long text", u"8 chars", u"4ch", -77, 1.5F, -2.25F};
    struct Case {
        uint8_t kind;
        bool withPayload;
        Payload expected;  // what the payload fields of the kind carry
    } const cases[] = {
        {KyBatchLayout::kIndex, true, {}},
        {KyBatchLayout::kAlgorithmicInt, true, {u"Long text", u"8 chars", u"4ch", -77, 0, 0}},
        {KyBatchLayout::kAlgorithmicFloat, true, {u"Long text", u"8 chars", u"4ch", 0, 1.5F, 0}},
        {KyBatchLayout::kAlgorithmicTexts, true, {u"Long text", u"8 chars", u"4ch", 0, 0, 0}},
        {KyBatchLayout::kDrawPoint, true, {{}, {}, {}, 0, 1.5F, -2.25F}},
        {KyBatchLayout::kClearPoint, true, {}},
        {KyBatchLayout::kTextsAt, true, {u"Long text", u"8 chars", u"4ch", 0, 0, 0}},
        {KyBatchLayout::kAlgorithmicInt, false, {}},
        {KyBatchLayout::kDrawPoint, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + (c.withPayload ? " with payload" : " without"));
        Bytes bytes(512);
        CIFFHelper::CStreamMem stream(bytes.data(), static_cast<int32_t>(bytes.size()));
        {
            CIFFHelper helper(stream);
            KyBatchLayout::WriteOpen(helper, kSender, 1);
            KyBatchLayout::WriteRecord(helper, 3, 4, 5, 6, c.kind, c.withPayload ? &full : nullptr);
            KyBatchLayout::WriteClose(helper);
            bytes.resize(static_cast<std::size_t>(helper.Tell()));
        }
        Batch batch;
        ASSERT_TRUE(KyBatchLayout::Read(bytes, batch));
        ASSERT_EQ(batch.records.size(), 1u);
        EXPECT_EQ(batch.records[0], (Record{3, 4, 5, 6, c.kind, c.expected}));
    }
}

// A valid batch of three records with texts (an index change, a text change
// and a draw point), to be spoiled by the cases below.
Bytes ValidBatch()
{
    KyProcessorBatchSender sender(kSender);
    KyPrimitiveBatchLink index = Link(1, 0);
    KyPrimitiveBatchLink texts = Link(1, 1);
    KyPrimitiveBatchLink point = Link(2, 0);
    sender.QueueIndex(index, 3, 0);
    sender.QueueTexts(texts, 2, u"Two", u"Two", u"2", 0.0F);
    sender.QueueDrawPoint(point, 0.5F, 0.25F, 1);
    Bytes bytes;
    sender.WriteBatch(bytes);
    return bytes;
}

// Offsets in ValidBatch: the record count, the text record (the second) and
// its first string count.
constexpr std::size_t kCountAt = 24;
constexpr std::size_t kSecondRecord = KyBatchLayout::kPreambleSize + KyBatchLayout::kRecordHeadSize;
constexpr std::size_t kFirstStringAt = kSecondRecord + KyBatchLayout::kRecordHeadSize;

TEST(ProcessorBatchLayout, ReaderTakesTheValidBatch)
{
    Batch batch;
    ASSERT_TRUE(KyBatchLayout::Read(ValidBatch(), batch));
    ASSERT_EQ(batch.records.size(), 3u);
    EXPECT_EQ(batch.records[1].payload.longText, u"Two");
    EXPECT_EQ(batch.records[2].payload.second, 0.25F);
}

TEST(ProcessorBatchLayout, ReaderRefusesMalformedBatches)
{
    struct Case {
        const char* name;
        void (*spoil)(Bytes&);
    } const cases[] = {
        {"count 0x7FFFFFFF", [](Bytes& b) { PutWord(b, kCountAt, 0x7FFFFFFF); }},
        {"count one short", [](Bytes& b) { PutWord(b, kCountAt, 2); }},
        {"count one more", [](Bytes& b) { PutWord(b, kCountAt, 4); }},
        {"string count past the end", [](Bytes& b) { PutWord(b, kFirstStringAt, 0x40000000); }},
        {"string count one past", [](Bytes& b) { PutWord(b, kFirstStringAt, 4); }},
        {"negative string count", [](Bytes& b) { PutWord(b, kFirstStringAt, 0xFFFFFFFF); }},
        {"kind 7 on the wire", [](Bytes& b) { PutWord(b, kSecondRecord + 16, 7); }},
        {"kind far out", [](Bytes& b) { PutWord(b, kSecondRecord + 16, 0x80000000); }},
        {"primitive id 101", [](Bytes& b) { PutWord(b, kSecondRecord + 4, 101); }},
        {"list id", [](Bytes& b) { b[0] = 'R'; }},
        {"list size", [](Bytes& b) { PutWord(b, 4, static_cast<uint32_t>(b.size())); }},
        {"form type", [](Bytes& b) { b[8] = 'x'; }},
        {"header id", [](Bytes& b) { b[12] = 'x'; }},
        {"header size", [](Bytes& b) { PutWord(b, 16, 12); }},
        {"closing word", [](Bytes& b) { b.back() = 0x01; }},
        {"bytes after the closing word",
         [](Bytes& b) {
             b.insert(b.end(), {0x44, 0x00, 0x44, 0x00});
             PutWord(b, 4, static_cast<uint32_t>(b.size() - 8));
         }},
        {"empty", [](Bytes& b) { b.clear(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = ValidBatch();
        c.spoil(bytes);
        Batch batch;
        batch.records.resize(1);
        EXPECT_FALSE(KyBatchLayout::Read(bytes, batch));
        EXPECT_TRUE(batch.records.empty());
    }
}

// Every cut of a valid batch is refused, whatever its size field says.
TEST(ProcessorBatchLayout, ReaderRefusesEveryCut)
{
    const Bytes whole = ValidBatch();
    for (std::size_t size = 0; size < whole.size(); ++size) {
        for (const bool fixSize : {false, true}) {
            Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
            if (fixSize && size >= 8)
                PutWord(cut, 4, static_cast<uint32_t>(size - 8));
            Batch batch;
            EXPECT_FALSE(KyBatchLayout::Read(cut, batch)) << size << (fixSize ? " with its size" : "");
            EXPECT_TRUE(batch.records.empty());
        }
    }
}

}  // namespace
