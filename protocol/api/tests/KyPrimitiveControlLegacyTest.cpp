// The client primitive object: its id, parent and parent coordinates reach
// the implementation and the callbacks; the primitive commands set the
// command flag, make requests and send their records; index operations on a
// table without entries and every operation without an implementation
// change nothing.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/LibraryHeap.h"
#include "platform/tests/QLSTestCapture.h"
#include "protocol/api/RazevManagerLegacy.h"
#include "protocol/api/tests/PrimitiveKindFixtures.h"
#include "protocol/core/KyStatus.h"
#include "protocol/model/tests/BatchingSettingFixture.h"

namespace {

using SliderBench = KindBench<KyPrimitiveSliderLegacy>;
using namespace KyPrimitiveMessage;

class KyPrimitiveControlLegacyTest : public QLSTest {
protected:
    // These tests follow the direct sends of each change.
    BatchingSetting directSends_{false};
};

// What a slider implementation saw of its client object as it was destroyed.
struct TakenDown {
    int destroyed = 0;
    bool clientHadImplementation = true;
    int32_t clientIdStatus = 0;
    int32_t clientParentId = 0;
};

class NotingSlider final : public ImplKyPrimitiveSlider {
public:
    explicit NotingSlider(KyPrimitiveControlLegacy* client) : ImplKyPrimitiveSlider(client) {}
    ~NotingSlider() override
    {
        ++seen->destroyed;
        seen->clientHadImplementation = GetInterfaceObject()->HasImplementation();
        uint32_t id = 0;
        seen->clientIdStatus = GetInterfaceObject()->GetId(id);
        // The client's own part still stands.
        seen->clientParentId = GetInterfaceObject()->GetParentID();
    }
    static TakenDown* seen;
};
TakenDown* NotingSlider::seen = nullptr;

class NotingSliderClient final : public KyPrimitiveKind<NotingSlider> {};

}  // namespace

// A kind's implementation is made in its client object's block: deleting the
// client destroys the implementation once, at the point where a separately
// adopted one was deleted (the client no longer reports it, its own part
// still stands), and gives back every block the two took.
TEST_F(KyPrimitiveControlLegacyTest, AKindsImplementationIsPartOfItsClientsBlockAndGoesAtItsDelete)
{
    TakenDown seen;
    NotingSlider::seen = &seen;
    delete new NotingSliderClient;  // whatever a first primitive sets up for all
    seen = TakenDown();
    const KyLibraryHeapUsage before = KyLibraryHeapGetUsage();
    auto* client = new NotingSliderClient;
    client->SetParentID(7);
    const auto* block = reinterpret_cast<const unsigned char*>(client);
    const auto* implementation = reinterpret_cast<const unsigned char*>(&client->Implementation());
    EXPECT_TRUE(implementation > block && implementation < block + sizeof(NotingSliderClient));
    delete client;
    EXPECT_EQ(seen.destroyed, 1);
    EXPECT_FALSE(seen.clientHadImplementation);
    EXPECT_EQ(seen.clientIdStatus, KyStatus::kNoObject);
    EXPECT_EQ(seen.clientParentId, 7);
    EXPECT_EQ(KyLibraryHeapGetUsage().blocks, before.blocks);
    EXPECT_EQ(KyLibraryHeapGetUsage().bytes, before.bytes);
    NotingSlider::seen = nullptr;
}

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
    uint32_t third = 9;
    // Command 6 sends the 32-bit word at byte 8 of the caller's block.
    const int32_t block[3] = {-1, -1, 11};
    KyPrimitiveControlLegacy& client = bench.primitive;

    EXPECT_EQ(client.KyPrimitiveControlCommand(1, 0, 0, &third, nullptr, nullptr), 0);
    EXPECT_TRUE((bench.Kind().GetFlags() & ImplKyPrimitiveControl::kCommandFlag) != 0);
    EXPECT_EQ(client.KyPrimitiveControlCommand(2, 3, 0, &third, nullptr, nullptr), 0);
    EXPECT_EQ(client.KyPrimitiveControlCommand(3, 4, 0, &third, nullptr, nullptr), 0);
    EXPECT_EQ(client.KyPrimitiveControlCommand(4, 1, 2, &third, nullptr, nullptr), 0);
    EXPECT_EQ(client.KyPrimitiveControlCommand(5, 6, 1, &third, nullptr, nullptr), 0);
    EXPECT_EQ(client.KyPrimitiveControlCommand(6, 7, 8, &third, block, nullptr), 0);
    // Unknown commands, and command 6 without a block, do nothing.
    EXPECT_EQ(client.KyPrimitiveControlCommand(7, 0, 0, &third, nullptr, nullptr), 0);
    EXPECT_EQ(client.KyPrimitiveControlCommand(0, 0, 0, &third, nullptr, nullptr), 0);
    EXPECT_EQ(client.KyPrimitiveControlCommand(6, 7, 8, &third, nullptr, nullptr), 0);
    EXPECT_EQ(third, 9u);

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
    EXPECT_EQ(m[4].ints[kWordThird], 11);
    for (const auto& message : m) {
        EXPECT_EQ(message.ints[kWordId], int32_t(SliderBench::kPrimitiveId));
    }
}

// An index operation on a table with no entry to point at answers 7 (not
// set up) or 9 (no entries), keeps the current index and sends nothing.
TEST_F(KyPrimitiveControlLegacyTest, IndexOperationsOnATableWithoutEntriesChangeNothing)
{
    struct Case {
        const char* name;
        bool initialise;
        int32_t expected;
    };
    for (const Case& c : {Case{"not set up", false, 7}, Case{"no entries", true, 9}}) {
        SCOPED_TRACE(c.name);
        SliderBench bench(BenchSide::kProcessor);
        if (c.initialise) {
            ASSERT_EQ(bench.primitive.Initialize(kTYP_Integer, 0), 0);
        }
        bench.node.messages.clear();
        EXPECT_EQ(bench.primitive.SetCurrentIndex(9, 0), c.expected);
        EXPECT_EQ(bench.primitive.ChangeText(u"x", 4), c.expected);
        EXPECT_EQ(bench.primitive.LoadValueAt(4, 1.5F, 1), c.expected);
        int32_t value = 3;
        EXPECT_EQ(bench.primitive.GetValueAt(4, value), c.expected);
        uint16_t index = 5;
        EXPECT_EQ(bench.primitive.GetCurrentIndex(index), 0);
        EXPECT_EQ(index, 0);
        EXPECT_TRUE(bench.node.messages.empty());
    }
}

TEST_F(KyPrimitiveControlLegacyTest, ChangeTextStoresAndSendsTheEntry)
{
    SliderBench bench(BenchSide::kProcessor);
    ASSERT_EQ(bench.primitive.Initialize(kTYP_Text, 3), 0);
    bench.node.messages.clear();
    EXPECT_EQ(bench.primitive.ChangeText(u"Volume", 7), 0);
    tString text;
    EXPECT_EQ(bench.primitive.GetValueAt(2, text, kSTRLEN_Full), 0);
    EXPECT_EQ(text, u"Volume");
    const auto sent = bench.node.MessagesOfKind(kTexts);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].ints[kWordIndex], 2);
}

namespace {

// A primitive of a kind that has no implementation.
class PrimitiveWithoutImplementation final : public KyPrimitiveControlLegacy {};

}  // namespace

TEST_F(KyPrimitiveControlLegacyTest, WithoutAnImplementationEveryOperationAnswers41)
{
    PrimitiveWithoutImplementation primitive;
    EXPECT_FALSE(primitive.HasImplementation());
    int32_t number = 3;
    float real = 2.0F;
    uint16_t index = 4;
    tString text = u"kept";
    tPRM type = kPRM_Unset;
    const std::vector<std::pair<const char*, int32_t>> results = {
        {"Initialize", primitive.Initialize(kTYP_Integer, 3)},
        {"GetType", primitive.GetType(type)},
        {"GetValueType", primitive.GetValueType(number)},
        {"GetValueTableSize", primitive.GetValueTableSize(index)},
        {"LoadValueTable", primitive.LoadValueTable(std::vector<int32_t>{1, 2})},
        {"LoadValueAt", primitive.LoadValueAt(0, 5)},
        {"LoadValueAt text", primitive.LoadValueAt(0, tString(u"a"))},
        {"LoadValueTableInterpolated", primitive.LoadValueTableInterpolated(0, 5)},
        {"SetCurrentValue", primitive.SetCurrentValue(1.0F)},
        {"GetCurrentValue", primitive.GetCurrentValue(real)},
        {"GetValueAt", primitive.GetValueAt(0, number)},
        {"GetValueAt text", primitive.GetValueAt(0, text, kSTRLEN_Full)},
        {"GetIndexForValue", primitive.GetIndexForValue(1, index)},
        {"SetCurrentIndex", primitive.SetCurrentIndex(1, 0)},
        {"GetCurrentIndex", primitive.GetCurrentIndex(index)},
        {"RequestToChangeIndex", primitive.RequestToChangeIndex(1)},
        {"ChangeText", primitive.ChangeText(u"a", 0)},
        {"ChangeAlgorithmicValueAt", primitive.ChangeAlgorithmicValueAt(1, 0)},
        {"SetAlternateTable", primitive.SetAlternateTable(nullptr)},
        {"DetachFromAlternateTable", primitive.DetachFromAlternateTable()},
        {"Freeze", primitive.Freeze()},
        {"Refresh", primitive.Refresh()},
        {"Command", primitive.KyPrimitiveControlCommand(2, 0, 0, nullptr, nullptr, nullptr)},
    };
    for (const auto& [name, result] : results) {
        EXPECT_EQ(result, KyStatus::kNoObject) << name;
    }
    EXPECT_EQ(number, 3);
    EXPECT_EQ(index, 4);
    EXPECT_EQ(text, u"kept");
    EXPECT_FALSE(primitive.IsInitializedByProcessorModeler());
    EXPECT_FALSE(primitive.IsAlgorithmic());
    EXPECT_FALSE(primitive.IsUsingAlternateTable());
    primitive.Reset();
    primitive.MakeConfirmationCallback(true);
    bool confirm = false;
    primitive.GetMakeConfirmationCallbackStatus(confirm);
    EXPECT_FALSE(confirm);
    // What needs no implementation still answers.
    KyControlLegacy* parent = nullptr;
    EXPECT_EQ(primitive.GetParent(parent), 0);
    EXPECT_EQ(primitive.SetSimpleFriendlyName(u"name"), 0);
    EXPECT_EQ(primitive.KyPrimitiveControlCommand(9, 0, 0, nullptr, nullptr, nullptr), 0);
}

// A path is looked up only while the library runs: before, it answers 1.
TEST_F(KyPrimitiveControlLegacyTest, AssignToAPathWhileTheLibraryIsNotInitialised)
{
    ASSERT_NE(RazevManagerLegacy::GetInitializationStatus(), 0) << "this test needs a library that is not running";
    KyPrimitiveSliderLegacy primitive;
    EXPECT_EQ(primitive.AssignTo(tString(u"no slash")), KyStatus::kNotFound);
    EXPECT_EQ(primitive.AssignTo(tString(u"node/control")), KyStatus::kNotInitialized);
}

// The parent handed out is the owning control's client wrapper.
TEST_F(KyPrimitiveControlLegacyTest, ParentIsTheControlsClientWrapper)
{
    KyPrimitiveSliderLegacy primitive;
    void* wrapper = &wrapper;
    EXPECT_EQ(primitive.GetParentClientWrapper(wrapper), 0);
    EXPECT_EQ(wrapper, nullptr);
    KyControlLegacy control(kCTL_Slider, u"Owner");
    int marker = 0;
    control.SetClientWrapper(&marker);
    EXPECT_EQ(primitive.SetParent(&control), 0);
    KyControlLegacy* parent = nullptr;
    EXPECT_EQ(primitive.GetParent(parent), 0);
    EXPECT_EQ(parent, &control);
    EXPECT_EQ(primitive.GetParentClientWrapper(wrapper), 0);
    EXPECT_EQ(wrapper, &marker);
    EXPECT_EQ(primitive.Implementation().GetParent(), &control);
}
