// Processor-side primitives that batch: their changes wait in the process's
// processor batch sender instead of going to the peers, one entry per
// primitive, and leave it when the primitive resets or goes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/tests/QLSTestCapture.h"
#include "protocol/api/tests/PrimitiveKindFixtures.h"
#include "protocol/model/KyBatchLayout.h"
#include "protocol/model/KyBatchSendManager.h"
#include "protocol/model/KyProcessorBatchSender.h"
#include "protocol/model/tests/BatchingSettingFixture.h"

namespace {

using SliderBench = KindBench<KyPrimitiveSliderLegacy>;
using KyBatchLayout::Record;

class ProcessorBatchPrimitive : public QLSTest {
protected:
    void SetUp() override
    {
        QLSTest::SetUp();
        Sender().Clear();
    }
    void TearDown() override
    {
        Sender().Clear();
        QLSTest::TearDown();
    }
    static KyProcessorBatchSender& Sender() { return KyProcessorBatchSender::GetInstance(); }
    static std::vector<Record> NextBatch()
    {
        std::vector<uint8_t> bytes;
        if (Sender().WriteBatch(bytes) == 0)
            return {};
        KyBatchLayout::Batch batch;
        EXPECT_TRUE(KyBatchLayout::Read(bytes, batch));
        return batch.records;
    }

    BatchingSetting batching_{true};
};

TEST_F(ProcessorBatchPrimitive, IndexChangesWaitInOneEntryWithTheLastIndex)
{
    SliderBench bench(BenchSide::kProcessor);
    ASSERT_NE(bench.Kind().GetFlags() & ImplKyPrimitiveControl::kProcessorBatching, 0);
    bench.ReadyTable(128);
    Sender().Clear();
    bench.Kind().SetCurrentIndex(3, 0x11);
    bench.Kind().SetCurrentValue(int32_t{9});
    bench.Kind().RequestToChangeIndexFromPeer(300, 0, false, 0x22);
    EXPECT_TRUE(bench.node.MessagesOfKind(KyPrimitiveMessage::kIndex).empty());
    const std::vector<Record> records = NextBatch();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].kind, KyBatchLayout::kIndex);
    EXPECT_EQ(records[0].value, 127);
    EXPECT_EQ(records[0].primitiveId, int32_t(SliderBench::kPrimitiveId));
    // The control is named by its TUID as a number, as in the snapshot.
    tString tuid;
    ASSERT_EQ(bench.control.Implementation().Attributes().GetAttribute(ImplKyControl::kAttrTUID, tuid), 0);
    EXPECT_NE(records[0].controlId, 0);
    EXPECT_EQ(std::to_string(records[0].controlId), std::string(tuid.begin(), tuid.end()));
}

TEST_F(ProcessorBatchPrimitive, TextChangeCarriesTheEntryAndItsIndex)
{
    SliderBench bench(BenchSide::kProcessor);
    bench.ReadyTable(8);
    bench.Kind().SetCurrentIndex(2, 0);
    NextBatch();
    bench.Kind().ChangeText(u"Short", u"Medium", u"A long text", 5);
    EXPECT_TRUE(bench.node.MessagesOfKind(KyPrimitiveMessage::kTexts).empty());
    const std::vector<Record> records = NextBatch();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].kind, KyBatchLayout::kTextsAt);
    EXPECT_EQ(records[0].value, 5);
    EXPECT_EQ(records[0].payload.longText, u"A long text");
    EXPECT_EQ(records[0].payload.eightCharText, u"Medium");
    EXPECT_EQ(records[0].payload.fourCharText, u"Short");
}

// A reset takes the pending entry away, and the first index set after it
// goes out even when it equals the last one batched.
TEST_F(ProcessorBatchPrimitive, ResetDropsTheEntryAndForcesTheNextIndex)
{
    SliderBench bench(BenchSide::kProcessor);
    bench.ReadyTable(16);
    bench.Kind().SetCurrentIndex(6, 0);
    EXPECT_EQ(Sender().PendingCount(), 1u);
    bench.Kind().Reset();
    EXPECT_EQ(Sender().PendingCount(), 0u);
    // Loading the table republishes index 0.
    bench.ReadyTable(16);
    std::vector<Record> records = NextBatch();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].value, 0);
    bench.Kind().SetCurrentIndex(0, 0x33);
    records = NextBatch();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].value, 0);
    EXPECT_EQ(records[0].extra, 0x33);
    // Once is enough: the same index again queues nothing.
    bench.Kind().SetCurrentIndex(0, 0x34);
    EXPECT_EQ(Sender().PendingCount(), 0u);
}

TEST_F(ProcessorBatchPrimitive, DestroyedPrimitiveLeavesTheQueue)
{
    // The surface side keeps its pending request in the same link; a cancel
    // there clears the link's flag while the processor side still lists it.
    for (const bool surfaceCancelFirst : {false, true}) {
        SCOPED_TRACE(surfaceCancelFirst ? "after a cancel of the surface side" : "plain");
        SliderBench bench(BenchSide::kProcessor);
        bench.ReadyTable(16);
        auto second = std::make_unique<KyPrimitiveSliderLegacy>();
        second->SetId(8);
        bench.control.AddPrimitiveControl(*second);
        second->Kind().Initialize(kTYP_Integer, 16);
        second->Kind().LoadValueTableInterpolated(0, 15);
        Sender().Clear();
        second->Kind().SetCurrentIndex(5, 0);
        bench.Kind().SetCurrentIndex(7, 0);
        EXPECT_EQ(Sender().PendingCount(), 2u);
        if (surfaceCancelFirst)
            KyBatchSendManager::GetInstance()->CancelPending(&second->Kind());
        second.reset();
        const std::vector<Record> records = NextBatch();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].primitiveId, int32_t(SliderBench::kPrimitiveId));
    }
}

TEST_F(ProcessorBatchPrimitive, GraphPointsWaitInTheBatch)
{
    KindBench<KyPrimitiveGraphLegacy> bench(BenchSide::kProcessor);
    bench.ReadyTable(4);
    Sender().Clear();
    bench.Kind().DrawPoint(tPoint{1.5F, -2.0F});
    std::vector<Record> records = NextBatch();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].kind, KyBatchLayout::kDrawPoint);
    EXPECT_EQ(records[0].payload.first, 1.5F);
    EXPECT_EQ(records[0].payload.second, -2.0F);
    bench.Kind().ClearPoint();
    records = NextBatch();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].kind, KyBatchLayout::kClearPoint);
    EXPECT_TRUE(bench.node.messages.empty());
}

TEST_F(ProcessorBatchPrimitive, SettingOffSendsDirectly)
{
    BatchingSetting off(false);
    SliderBench bench(BenchSide::kProcessor);
    EXPECT_EQ(bench.Kind().GetFlags() & ImplKyPrimitiveControl::kProcessorBatching, 0);
    bench.ReadyTable(16);
    bench.Kind().SetCurrentIndex(5, 0);
    EXPECT_EQ(bench.node.MessagesOfKind(KyPrimitiveMessage::kIndex).size(), 1u);
    EXPECT_EQ(Sender().PendingCount(), 0u);
}

}  // namespace
