// The surface side's batched sends: requests of a surface primitive are held
// and coalesced until the periodic update thread's cycle sends them, one
// send per primitive; a cancelled, destroyed or frozen-out primitive sends
// nothing; the setting that switches batching off.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/CKyRegistry.h"
#include "platform/tests/KyTestSettingsHome.h"
#include "protocol/api/tests/PrimitiveKindFixtures.h"
#include "protocol/model/tests/BatchSendManagerFixtures.h"

namespace {

using SliderBench = KindBench<KyPrimitiveSliderLegacy>;
using WheelBench = KindBench<KyPrimitiveWheelLegacy>;
constexpr uint16_t kTableSize = 1000;

// A request the surface primitive sent to its peers: message kind (index
// request or delta request), index or delta, timestamp.
struct Sent {
    int32_t kind;
    int32_t value;
    uint32_t timeStamp;
    bool operator==(const Sent&) const = default;
};

std::vector<Sent> SentRequests(const KindRecordingNode& node)
{
    std::vector<Sent> sent;
    for (const auto& message : node.messages) {
        const int32_t kind = message.ints[KyPrimitiveMessage::kWordKind];
        if (kind == KyPrimitiveMessage::kIndexRequest)
            sent.push_back({kind, message.ints[KyPrimitiveMessage::kWordIndex],
                            static_cast<uint32_t>(message.ints[KyPrimitiveMessage::kWordTimeStamp])});
        else if (kind == KyPrimitiveMessage::kDeltaRequest)
            sent.push_back({kind, message.ints[KyPrimitiveMessage::kWordDelta], 0});
    }
    return sent;
}

class BatchSendManagerSendTest : public QLSTest {
protected:
    std::unique_ptr<SliderBench> BatchingSlider()
    {
        auto bench = std::make_unique<SliderBench>(BenchSide::kSurface);
        bench->ReadyTable(kTableSize);
        bench->Kind().EnableSurfaceBatching(true);
        return bench;
    }

    FreshBatchSendManager manager_;
    HandCycles cycles_;
};

constexpr int32_t kIndexRequest = KyPrimitiveMessage::kIndexRequest;
constexpr int32_t kDeltaRequest = KyPrimitiveMessage::kDeltaRequest;

TEST_F(BatchSendManagerSendTest, RequestsOfOneCycleAreCoalesced)
{
    // 'i' index request (amount, stamp), 'd' delta, 'c' cancel.
    struct Op {
        char what;
        int32_t amount = 0;
        uint32_t stamp = 0;
    };
    struct Case {
        const char* name;
        bool forced;
        std::vector<Op> ops;
        std::vector<Sent> sent;
    };
    std::vector<Op> fifty;
    for (int32_t index = 701; index <= 750; ++index)
        fifty.push_back({'i', index, static_cast<uint32_t>(index)});
    const std::vector<Case> cases = {
        {"three index requests", false, {{'i', 5, 1}, {'i', 9, 2}, {'i', 12, 3}}, {{kIndexRequest, 12, 3}}},
        {"deltas add up", false, {{'d', 2}, {'d', -1}, {'d', 3}}, {{kDeltaRequest, 4, 0}}},
        {"fifty index requests", false, fifty, {{kIndexRequest, 750, 750}}},
        {"cancelled", false, {{'i', 40, 1}, {'c'}}, {}},
        {"cancelled, then asked again", false, {{'i', 40, 1}, {'c'}, {'i', 41, 2}}, {{kIndexRequest, 41, 2}}},
        {"an index after a delta replaces it", false, {{'d', 3}, {'i', 700, 9}}, {{kIndexRequest, 700, 9}}},
        {"a delta after an index moves it", false, {{'i', 10, 4}, {'d', -3}}, {{kIndexRequest, 7, 4}}},
        {"a delta stops at index 0", false, {{'i', 1, 4}, {'d', -5}}, {{kIndexRequest, 0, 4}}},
        {"deltas that cancel out", false, {{'d', 2}, {'d', -2}}, {}},
        {"forced index requests", true, {{'i', 3, 1}, {'i', 4, 2}}, {{kIndexRequest, 4, 2}, {kIndexRequest, 4, 2}}},
        {"forced deltas are sent once", true, {{'d', 2}, {'d', 3}}, {{kDeltaRequest, 5, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto bench = BatchingSlider();
        if (c.forced)
            bench->Kind().SetCommandFlag();
        for (const Op& op : c.ops) {
            if (op.what == 'i') {
                ASSERT_EQ(bench->Kind().RequestToChangeIndex(static_cast<uint16_t>(op.amount), true, op.stamp), 0);
            } else if (op.what == 'd') {
                ASSERT_EQ(bench->Kind().RequestToAdjustCurrentIndexByDelta(static_cast<int16_t>(op.amount), true), 0);
            } else {
                manager_->CancelPending(&bench->Kind());
            }
        }
        EXPECT_TRUE(SentRequests(bench->node).empty()) << "sent before the cycle";
        cycles_.Run();
        EXPECT_EQ(SentRequests(bench->node), c.sent);
        cycles_.Run();
        EXPECT_EQ(SentRequests(bench->node), c.sent) << "sent again by the next cycle";
    }
}

TEST_F(BatchSendManagerSendTest, RequestWithoutBatchingGoesOutAtOnce)
{
    auto bench = BatchingSlider();
    ASSERT_EQ(bench->Kind().RequestToChangeIndex(20, true, 0), 0);
    ASSERT_EQ(bench->Kind().RequestToChangeIndex(21, false, 5), 0);  // primitive command 3: never batched
    EXPECT_EQ(SentRequests(bench->node), (std::vector<Sent>{{kIndexRequest, 21, 5}}));
    cycles_.Run();
    EXPECT_EQ(SentRequests(bench->node), (std::vector<Sent>{{kIndexRequest, 21, 5}, {kIndexRequest, 20, 0}}));
}

TEST_F(BatchSendManagerSendTest, WheelTicksAddUpAndATickSettingDropsThem)
{
    WheelBench bench(BenchSide::kSurface);
    bench.ReadyTable(4);
    ASSERT_TRUE((bench.Kind().GetFlags() & ImplKyPrimitiveControl::kSurfaceBatching) != 0);
    bench.Kind().WheelMoved(3, 0.25F, true);
    bench.Kind().WheelMoved(4, 0.5F, true);
    EXPECT_TRUE(bench.node.calls.empty());
    cycles_.Run();
    ASSERT_EQ(bench.node.calls.size(), 1u);
    EXPECT_EQ(bench.node.calls[0].a, 7);
    EXPECT_EQ(bench.node.calls[0].amount, 0.5F);

    // Ticks counted under the old setting are not sent under the new one.
    bench.Kind().WheelMoved(5, 0.75F, true);
    bench.Kind().SetNumTicksPerRevolution(512);
    cycles_.Run();
    EXPECT_EQ(bench.node.calls.size(), 1u);
}

TEST_F(BatchSendManagerSendTest, FreezeHoldsTheSendsBackUntilTheThaw)
{
    auto bench = BatchingSlider();
    bench->Kind().RequestToChangeIndex(33, true, 0);
    cycles_.Thread().RequestStop(false);
    cycles_.Run();
    EXPECT_TRUE(SentRequests(bench->node).empty());
    cycles_.Thread().ResumeAfterThaw();
    cycles_.Run();
    EXPECT_EQ(SentRequests(bench->node), (std::vector<Sent>{{kIndexRequest, 33, 0}}));
}

TEST_F(BatchSendManagerSendTest, DestroyedPrimitiveLeavesThePendingSends)
{
    auto gone = BatchingSlider();
    auto kept = BatchingSlider();
    gone->Kind().RequestToChangeIndex(1, true, 0);
    kept->Kind().RequestToChangeIndex(2, true, 0);
    gone.reset();
    EXPECT_EQ(manager_->GetPendingSendCount(), 1u);
    cycles_.Run();
    EXPECT_EQ(SentRequests(kept->node), (std::vector<Sent>{{kIndexRequest, 2, 0}}));
}

TEST(BatchSendManagerSetting, UseBatchSurfaceSendsDecidesWhetherPrimitivesBatch)
{
    struct Case {
        const char* value;  // null: no value
        bool batches;
    };
    const Case cases[] = {{nullptr, true}, {"1", true}, {"25", true}, {"0", false}, {"off", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value != nullptr ? c.value : "no value");
        KyTestSettingsHome home;
        if (c.value != nullptr) {
            ASSERT_EQ(CKyRegistry::AddStringEntry({"Razev", "QV"}, "UseBatchSurfaceSends", c.value), 0u);
        }
        FreshBatchSendManager manager;
        SliderBench bench(BenchSide::kSurface);
        bench.ReadyTable(kTableSize);
        bench.Kind().EnableSurfaceBatching(true);
        EXPECT_EQ(manager->IsSurfaceBatchingOn(), c.batches);
        EXPECT_EQ((bench.Kind().GetFlags() & ImplKyPrimitiveControl::kSurfaceBatching) != 0, c.batches);
        bench.Kind().RequestToChangeIndex(9, true, 0);
        EXPECT_EQ(SentRequests(bench.node).size(), c.batches ? 0u : 1u);
    }
}

}  // namespace
