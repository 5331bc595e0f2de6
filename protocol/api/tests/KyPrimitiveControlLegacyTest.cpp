// The client primitive object: its id, parent coordinates and client value
// reach the implementation and the callbacks, and the primitive commands
// set the command flag, make requests and send their records.
#include <gtest/gtest.h>

#include "platform/tests/QLSTestCapture.h"
#include "protocol/model/tests/BatchingSettingFixture.h"
#include "protocol/model/tests/PrimitiveKindFixtures.h"

namespace {

using SliderBench = KindBench<KyPrimitiveSliderLegacy>;
using namespace KyPrimitiveMessage;

class KyPrimitiveControlLegacyTest : public QLSTest {
protected:
    // These tests follow the direct sends of each change.
    BatchingSetting directSends_{false};
};

}  // namespace

TEST_F(KyPrimitiveControlLegacyTest, IdAndParentCoordinatesReachTheImplementation)
{
    KyPrimitiveSliderLegacy primitive;
    uint32_t id = 0;
    EXPECT_EQ(primitive.GetId(id), 0);
    EXPECT_EQ(id, ImplKyPrimitiveControl::kNoId);
    primitive.SetId(12);
    primitive.SetParentID(40);
    primitive.SetParentIndex(3);
    primitive.GetId(id);
    EXPECT_EQ(id, 12u);
    EXPECT_EQ(primitive.Implementation().GetParentID(), 40u);
    EXPECT_EQ(primitive.Implementation().GetParentIndex(), 3u);
    int32_t objectType = 0;
    EXPECT_EQ(primitive.GetAttribute(KyCommonLegacy::kObjectTypeKey, objectType), 0);
    EXPECT_EQ(objectType, KyPrimitiveControlLegacy::kObjectType);
}

TEST_F(KyPrimitiveControlLegacyTest, CallbacksCarryTheCoordinatesAndTheClientValue)
{
    SliderBench bench(BenchSide::kSurface);
    bench.ReadyTable(10);
    int marker = 0;
    bench.primitive.SetClientWrapper(&marker);
    bench.primitive.SetParentID(40);
    bench.primitive.SetParentIndex(3);
    KyPrimitiveEvent seen;
    bench.surface.RegisterOnPrimitiveCallback([&](const KyPrimitiveEvent& event) { seen = event; });
    bench.Kind().SetIndexFromPeer(6, 55);
    EXPECT_EQ(seen.event, kEVT_PRIM_StateChange);
    EXPECT_EQ(seen.timeStamp, 55u);
    EXPECT_EQ(seen.parentId, 40u);
    EXPECT_EQ(seen.parentIndex, 3u);
    EXPECT_EQ(seen.primitiveId, SliderBench::kPrimitiveId);
    EXPECT_EQ(seen.index, 6);
    ASSERT_NE(seen.clientPrimitive, nullptr);
    EXPECT_EQ(static_cast<KyPrimitiveControlLegacy*>(seen.clientPrimitive)->GetClientWrapper(), &marker);
}

TEST_F(KyPrimitiveControlLegacyTest, ConfirmationGetsTheClientValue)
{
    SliderBench bench(BenchSide::kProcessor);
    bench.ReadyTable(10);
    int marker = 0;
    bench.primitive.SetClientWrapper(&marker);
    void* given = nullptr;
    bench.processor.RegisterOnConfirmValueCallback(
        [&](int32_t, uint32_t, uint32_t, uint32_t, void* client, uint16_t&) { given = client; });
    bench.Kind().MakeConfirmationCallback(true);
    EXPECT_TRUE(bench.Kind().GetMakeConfirmationCallbackStatus());
    bench.Kind().RequestToChangeIndexFromPeer(2, 0, false, 0);
    EXPECT_EQ(given, &marker);
}

TEST_F(KyPrimitiveControlLegacyTest, SetCurrentIndexSendsTheIndex)
{
    SliderBench bench(BenchSide::kProcessor);
    bench.ReadyTable(10);
    EXPECT_EQ(bench.primitive.SetCurrentIndex(4, 0), 0);
    const auto sent = bench.node.MessagesOfKind(kIndex);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].ints[kWordIndex], 4);
}

TEST_F(KyPrimitiveControlLegacyTest, PrimitiveCommands)
{
    SliderBench bench(BenchSide::kSurface);
    bench.ReadyTable(10);
    int32_t inOut = 9;
    KyPrimitiveControlLegacy& client = bench.primitive;

    EXPECT_EQ(client.KyPrimitiveControlCommand(1, 0, 0, inOut, nullptr, nullptr), 0);
    EXPECT_TRUE((bench.Kind().GetFlags() & ImplKyPrimitiveControl::kCommandFlag) != 0);
    EXPECT_EQ(client.KyPrimitiveControlCommand(2, 3, 0, inOut, nullptr, nullptr), 0);
    EXPECT_EQ(client.KyPrimitiveControlCommand(3, 4, 0, inOut, nullptr, nullptr), 0);
    EXPECT_EQ(client.KyPrimitiveControlCommand(4, 1, 2, inOut, nullptr, nullptr), 0);
    EXPECT_EQ(client.KyPrimitiveControlCommand(5, 6, 1, inOut, nullptr, nullptr), 0);
    EXPECT_EQ(client.KyPrimitiveControlCommand(6, 7, 8, inOut, nullptr, nullptr), 0);
    EXPECT_EQ(client.KyPrimitiveControlCommand(7, 0, 0, inOut, nullptr, nullptr),
              KyPrimitiveControlLegacy::kUnknownCommand);

    const auto& m = bench.node.messages;
    ASSERT_EQ(m.size(), 5u);
    EXPECT_EQ(m[0].ints[kWordKind], kIndexByCommand);
    EXPECT_EQ(m[0].ints[kWordIndex], 3);
    EXPECT_EQ(m[1].ints[kWordKind], kIndexRequest);
    EXPECT_EQ(m[1].ints[kWordIndex], 4);
    EXPECT_EQ(m[2].ints[kWordKind], kCommandRequest);
    EXPECT_EQ(m[2].ints[kWordValue], 1);
    EXPECT_EQ(m[2].ints[kWordFlag], 2);
    EXPECT_EQ(m[2].ints[kWordThird], 9);
    EXPECT_EQ(m[3].ints[kWordKind], kDataRequest);
    EXPECT_EQ(m[3].ints[kWordIndex], 6);
    EXPECT_EQ(m[3].ints[kWordFlag], 1);
    EXPECT_EQ(m[4].ints[kWordKind], kNotification);
    EXPECT_EQ(m[4].ints[kWordValue], 7);
    EXPECT_EQ(m[4].ints[kWordFlag], 8);
    EXPECT_EQ(m[4].ints[kWordThird], 9);
    for (const auto& message : m)
        EXPECT_EQ(message.ints[kWordId], int32_t(SliderBench::kPrimitiveId));
}
