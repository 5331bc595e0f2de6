// The processor batch sender: how changes coalesce in its queue, how the
// queue is cut into batches, and its settings.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/CKyRegistry.h"
#include "platform/tests/KyTestSettingsHome.h"
#include "protocol/model/KyBatchLayout.h"
#include "protocol/model/KyProcessorBatchSender.h"

namespace {

using KyBatchLayout::Batch;
using KyBatchLayout::Record;
using Bytes = std::vector<uint8_t>;
using Sender = KyProcessorBatchSender;

// The records of the next batch (none when nothing is written).
std::vector<Record> NextBatch(Sender& sender, Bytes* bytesOut = nullptr)
{
    Bytes bytes;
    if (sender.WriteBatch(bytes) == 0)
        return {};
    Batch batch;
    EXPECT_TRUE(KyBatchLayout::Read(bytes, batch));
    if (bytesOut != nullptr)
        *bytesOut = bytes;
    return batch.records;
}

struct Links {
    std::vector<std::unique_ptr<KyPrimitiveBatchLink>> links;
    KyPrimitiveBatchLink& operator[](std::size_t i)
    {
        while (links.size() <= i) {
            links.push_back(std::make_unique<KyPrimitiveBatchLink>());
            links.back()->controlId = 50;
            links.back()->primitiveId = static_cast<uint8_t>(links.size() - 1);
        }
        return *links[i];
    }
};

// The coalescing rules, one sequence of changes per case, with the records
// the next batch then carries (kind, primitive id, value, extra, long text).
TEST(ProcessorBatchSender, ChangesCoalesceIntoOneEntryPerPrimitive)
{
    struct Expect {
        int32_t kind;
        int32_t primitiveId;
        int32_t value;
        int32_t extra;
        std::u16string longText;
    };
    struct Case {
        const char* name;
        std::function<void(Sender&, Links&)> changes;
        std::vector<Expect> records;
    } const cases[] = {
        {"three index changes give the last index and its extra",
         [](Sender& s, Links& l) {
             s.QueueIndex(l[0], 3, 0x101);
             s.QueueIndex(l[0], 4, 0x102);
             s.QueueIndex(l[0], 5, 0x1AB);
         },
         {{0, 0, 5, 0xAB, u""}}},
        {"the same index queues nothing", [](Sender& s, Links& l) { s.QueueIndex(l[0], 0, 0x05); }, {}},
        {"the same index with bit 31 queues again",
         [](Sender& s, Links& l) { s.QueueIndex(l[0], 0, 0x80000009); },
         {{0, 0, 0, 9, u""}}},
        {"index then texts: an index record and a text record",
         [](Sender& s, Links& l) {
             s.QueueIndex(l[0], 2, 0);
             s.QueueTexts(l[0], 6, u"Six", u"Six", u"6", 0.0F);
         },
         {{0, 0, 2, 0, u""}, {6, 0, 6, 0, u"Six"}}},
        {"texts then index: the same two records",
         [](Sender& s, Links& l) {
             s.QueueTexts(l[0], 6, u"Six", u"Six", u"6", 0.0F);
             s.QueueIndex(l[0], 2, 0);
         },
         {{0, 0, 2, 0, u""}, {6, 0, 6, 0, u"Six"}}},
        {"later texts replace earlier ones",
         [](Sender& s, Links& l) {
             s.QueueTexts(l[0], 1, u"One", u"One", u"1", 0.0F);
             s.QueueTexts(l[0], 2, u"Two", u"Two", u"2", 0.0F);
         },
         {{6, 0, 1, 0, u"Two"}}},
        {"an algorithmic value after an index stays an index change",
         [](Sender& s, Links& l) {
             s.QueueIndex(l[0], 2, 0);
             s.QueueAlgorithmicInt(l[0], 7, 70, u"Seventy", u"70", u"70", 3);
         },
         {{0, 0, 7, 3, u""}}},
        {"algorithmic texts take over any queued kind",
         [](Sender& s, Links& l) {
             s.QueueIndex(l[0], 2, 0);
             s.QueueAlgorithmicTexts(l[0], 4, u"Four", u"Four", u"4", 8);
         },
         {{3, 0, 4, 8, u"Four"}}},
        {"draw points keep the last point",
         [](Sender& s, Links& l) {
             s.QueueDrawPoint(l[0], 1.0F, 2.0F, 1);
             s.QueueDrawPoint(l[0], 3.0F, 4.0F, 2);
         },
         {{4, 0, 0, 2, u""}}},
        {"links keep the order of their first change",
         [](Sender& s, Links& l) {
             s.QueueIndex(l[2], 1, 0);
             s.QueueIndex(l[0], 1, 0);
             s.QueueClearPoint(l[1], 4);
             s.QueueIndex(l[2], 9, 0);
         },
         {{0, 2, 9, 0, u""}, {0, 0, 1, 0, u""}, {5, 1, 0, 4, u""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Links links;
        Sender sender(1);
        c.changes(sender, links);
        const std::vector<Record> records = NextBatch(sender);
        ASSERT_EQ(records.size(), c.records.size());
        for (std::size_t i = 0; i < records.size(); ++i) {
            EXPECT_EQ(records[i].kind, c.records[i].kind) << i;
            EXPECT_EQ(records[i].primitiveId, c.records[i].primitiveId) << i;
            EXPECT_EQ(records[i].value, c.records[i].value) << i;
            EXPECT_EQ(records[i].extra, c.records[i].extra) << i;
            EXPECT_EQ(records[i].payload.longText, c.records[i].longText) << i;
        }
        EXPECT_EQ(sender.PendingCount(), 0u);
    }
}

// What the last batch carried is not queued again: each case writes one
// change, then makes a second one.
TEST(ProcessorBatchSender, RepeatsOfTheLastBatchQueueNothing)
{
    using Change = std::function<void(Sender&, KyPrimitiveBatchLink&)>;
    const Change texts = [](Sender& s, KyPrimitiveBatchLink& l) { s.QueueTexts(l, 9, u"T", u"T", u"T", 0.0F); };
    const Change floatValue = [](Sender& s, KyPrimitiveBatchLink& l) {
        s.QueueAlgorithmicFloat(l, 9, 2.5F, u"T", u"T", u"T", 0);
    };
    const Change algorithmicTexts = [](Sender& s, KyPrimitiveBatchLink& l) {
        s.QueueAlgorithmicTexts(l, 9, u"T", u"T", u"T", 0);
    };
    const Change integerAtZero = [](Sender& s, KyPrimitiveBatchLink& l) {
        s.QueueAlgorithmicInt(l, 0, 4, u"T", u"T", u"T", 0);
    };
    const Change index = [](Sender& s, KyPrimitiveBatchLink& l) { s.QueueIndex(l, 9, 0); };
    struct Case {
        const char* name;
        Change first;
        Change second;
        bool queuesAgain;
    } const cases[] = {
        {"same texts at another index", texts,
         [](Sender& s, KyPrimitiveBatchLink& l) { s.QueueTexts(l, 3, u"T", u"T", u"T", 1.0F); }, false},
        {"other texts", texts, [](Sender& s, KyPrimitiveBatchLink& l) { s.QueueTexts(l, 9, u"T", u"U", u"T", 0.0F); },
         true},
        {"same float", floatValue, floatValue, false},
        {"other float", floatValue,
         [](Sender& s, KyPrimitiveBatchLink& l) { s.QueueAlgorithmicFloat(l, 9, 3.5F, u"T", u"T", u"T", 0); }, true},
        {"same algorithmic texts", algorithmicTexts, algorithmicTexts, false},
        {"algorithmic texts at another index", algorithmicTexts,
         [](Sender& s, KyPrimitiveBatchLink& l) { s.QueueAlgorithmicTexts(l, 8, u"T", u"T", u"T", 0); }, true},
        {"same integer at index 0", integerAtZero, integerAtZero, false},
        {"same integer at index 5",
         [](Sender& s, KyPrimitiveBatchLink& l) { s.QueueAlgorithmicInt(l, 5, 4, u"T", u"T", u"T", 0); },
         [](Sender& s, KyPrimitiveBatchLink& l) { s.QueueAlgorithmicInt(l, 5, 4, u"T", u"T", u"T", 0); }, true},
        {"same index", index, index, false},
        {"same index with bit 31", index,
         [](Sender& s, KyPrimitiveBatchLink& l) { s.QueueIndex(l, 9, Sender::kForceStamp); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The link outlives the sender, whose destruction clears the flag of
        // every link still queued.
        KyPrimitiveBatchLink link;
        link.primitiveId = 1;
        Sender sender(1);
        c.first(sender, link);
        ASSERT_EQ(NextBatch(sender).size(), 1u);
        c.second(sender, link);
        EXPECT_EQ(sender.PendingCount(), c.queuesAgain ? 1u : 0u);
        EXPECT_EQ(link.queued, c.queuesAgain);
    }
}

TEST(ProcessorBatchSender, HundredChangesFillOneBatchAndLeaveTheRest)
{
    Links links;
    Sender sender(1);
    for (uint32_t i = 0; i < 100; ++i) {
        links[i].primitiveId = static_cast<uint8_t>(i);
        sender.QueueIndex(links[i], i + 1, 0);
    }
    Bytes bytes;
    const std::vector<Record> first = NextBatch(sender, &bytes);
    ASSERT_EQ(first.size(), 68u);
    EXPECT_EQ(bytes.size(), 1392u);
    EXPECT_EQ(bytes[4] | bytes[5] << 8, 1384);
    EXPECT_EQ(sender.PendingCount(), 32u);
    EXPECT_FALSE(links[67].queued);
    EXPECT_TRUE(links[68].queued);
    const std::vector<Record> second = NextBatch(sender);
    ASSERT_EQ(second.size(), 32u);
    for (std::size_t i = 0; i < 100; ++i) {
        const Record& record = i < 68 ? first[i] : second[i - 68];
        EXPECT_EQ(record.primitiveId, int32_t(i));
        EXPECT_EQ(record.value, int32_t(i + 1));
    }
    EXPECT_TRUE(NextBatch(sender).empty());
}

// A record longer than a batch goes out alone; the links behind it stay
// queued in their order and nothing is dropped.
TEST(ProcessorBatchSender, OversizedRecordGoesOutAlone)
{
    const std::u16string longText(800, u'x');
    Links links;
    Sender sender(1);
    sender.QueueIndex(links[0], 1, 0);
    sender.QueueTexts(links[1], 0, longText, u"8", u"4", 0.0F);
    sender.QueueIndex(links[2], 2, 0);
    Bytes bytes;
    std::vector<Record> batch = NextBatch(sender, &bytes);
    ASSERT_EQ(batch.size(), 1u);
    EXPECT_EQ(batch[0].primitiveId, 0);
    batch = NextBatch(sender, &bytes);
    ASSERT_EQ(batch.size(), 1u);
    EXPECT_EQ(batch[0].primitiveId, 1);
    EXPECT_EQ(batch[0].payload.longText, longText);
    EXPECT_GT(bytes.size(), 1400u);
    batch = NextBatch(sender);
    ASSERT_EQ(batch.size(), 1u);
    EXPECT_EQ(batch[0].primitiveId, 2);
    EXPECT_EQ(sender.PendingCount(), 0u);
}

TEST(ProcessorBatchSender, PrimitiveWithoutIdIsDroppedUntilItsNextChange)
{
    Links links;
    Sender sender(1);
    sender.QueueIndex(links[0], 1, 0);
    links[1].primitiveId = KyPrimitiveBatchLink::kNoPrimitiveId;
    sender.QueueIndex(links[1], 1, 0);
    std::vector<Record> batch = NextBatch(sender);
    ASSERT_EQ(batch.size(), 1u);
    EXPECT_EQ(batch[0].primitiveId, 0);
    EXPECT_FALSE(links[1].queued);
    EXPECT_EQ(sender.PendingCount(), 0u);
    links[1].primitiveId = 1;
    sender.QueueIndex(links[1], 2, 0);
    batch = NextBatch(sender);
    ASSERT_EQ(batch.size(), 1u);
    EXPECT_EQ(batch[0].primitiveId, 1);
    // Only unwritable links pending: nothing to send, the queue emptied.
    links[2].primitiveId = KyPrimitiveBatchLink::kNoPrimitiveId;
    sender.QueueIndex(links[2], 3, 0);
    Bytes untouched{1, 2, 3};
    EXPECT_EQ(sender.WriteBatch(untouched), 0);
    EXPECT_EQ(untouched, (Bytes{1, 2, 3}));
    EXPECT_EQ(sender.PendingCount(), 0u);
}

TEST(ProcessorBatchSender, RemoveAndClearTakeLinksOff)
{
    Links links;
    Sender sender(1);
    for (uint32_t i = 0; i < 3; ++i)
        sender.QueueIndex(links[i], 5, 0);
    sender.Remove(links[1]);
    EXPECT_FALSE(links[1].queued);
    sender.Remove(links[1]);  // not queued: nothing
    std::vector<Record> batch = NextBatch(sender);
    ASSERT_EQ(batch.size(), 2u);
    EXPECT_EQ(batch[1].primitiveId, 2);
    sender.QueueIndex(links[0], 6, 0);
    sender.QueueIndex(links[1], 6, 0);
    sender.Clear();
    EXPECT_FALSE(links[0].queued || links[1].queued);
    EXPECT_TRUE(NextBatch(sender).empty());
    // A cleared link is queued again by its next change.
    sender.QueueIndex(links[0], 7, 0);
    EXPECT_EQ(NextBatch(sender).size(), 1u);
}

class ProcessorBatchSettings : public ::testing::Test {
protected:
    void Set(const char* name, const char* value)
    {
        ASSERT_EQ(CKyRegistry::AddStringEntry({"Razev", "QV"}, name, value), 0u) << name;
    }
    KyTestSettingsHome home_;
};

TEST_F(ProcessorBatchSettings, IntervalsAreLimited)
{
    struct Case {
        const char* value;  // null: not present
        bool processorSide;
        int32_t interval;
    } const cases[] = {
        {nullptr, true, 42},   {nullptr, false, 33}, {"0", true, 1},   {"5000", true, 1000},  {"-3", true, 1000},
        {"1000", false, 1000}, {"17", false, 17},    {"abc", true, 1}, {"1001", false, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.value != nullptr ? c.value : "none") +
                     (c.processorSide ? " processor" : " surface"));
        KyTestSettingsHome home;
        if (c.value != nullptr)
            Set(c.processorSide ? "ProcessorBatchSendInterval" : "SurfaceBatchSendInterval", c.value);
        // The other side's setting does not apply.
        Set(c.processorSide ? "SurfaceBatchSendInterval" : "ProcessorBatchSendInterval", "500");
        Sender sender(1);
        sender.Configure(c.processorSide);
        EXPECT_EQ(sender.GetInterval(), c.interval);
    }
}

TEST_F(ProcessorBatchSettings, BatchingIsOnUnlessTheSettingSaysZero)
{
    const std::pair<const char*, bool> cases[] = {{nullptr, true}, {"1", true}, {"0", false}, {"x", false}};
    for (const auto& [value, on] : cases) {
        KyTestSettingsHome home;
        if (value != nullptr)
            Set("UseBatchProcessorSends", value);
        Sender sender(1);
        EXPECT_EQ(sender.IsBatchingOn(), on) << (value != nullptr ? value : "none");
        // Read once and remembered.
        Set("UseBatchProcessorSends", on ? "0" : "1");
        sender.Configure(true);
        EXPECT_EQ(sender.IsBatchingOn(), on);
    }
}

}  // namespace
