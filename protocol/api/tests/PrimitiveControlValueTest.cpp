// The value model of a primitive control in a real control on a processor
// or a surface: clamping of the indexes that arrive, lookups in tables of
// every type, the refusals on algorithmic tables, the processor's answers
// to requests (confirmation, algorithmic values), what reaches the peers,
// freezing, reset and the state-change events of the surface side.
#include <gtest/gtest.h>

#include "platform/tests/QLSTestCapture.h"
#include "protocol/api/tests/PrimitiveKindFixtures.h"
#include "protocol/core/KyStatus.h"
#include "protocol/model/tests/BatchingSettingFixture.h"

namespace {

using SliderBench = KindBench<KyPrimitiveSliderLegacy>;
using namespace KyPrimitiveMessage;

// Google Test builds a new fixture object for each test, so directSends_ is in place before the
// body runs and lasts until the body ends. The tests lean on this by counting messages on
// bench.node straight after a call.
class PrimitiveControlValueTest : public QLSTest {
protected:
    // These tests follow the direct sends of each change.
    BatchingSetting directSends_{false};
};

// Matches on the event code alone and ignores index and payload, so a test can check one kind of
// event while others sit in the same list.
int32_t CountEvents(const std::vector<CaughtPrimitiveEvent>& events, int32_t event)
{
    int32_t n = 0;
    for (const CaughtPrimitiveEvent& caught : events)
        n += caught.event == event ? 1 : 0;
    return n;
}

// Builds a texts record as a peer would deliver it. The medium and short texts are prefixes of the
// long one: "Stray text" gives "Stray te" and "Stra". A text shorter than the limit is kept whole,
// as substr cuts only at the end of the string.
DOF_RAZEV_Types::ControlSendDataW_WN TextsRecord(int32_t index, const tString& longText)
{
    DOF_RAZEV_Types::ControlSendDataW_WN record;
    record.ints[kWordKind] = kTexts;
    record.ints[kWordIndex] = index;
    record.texts[kTextLong] = longText;
    record.texts[kTextMedium] = longText.substr(0, 8);
    record.texts[kTextShort] = longText.substr(0, 4);
    return record;
}

}  // namespace

// The request is clamped first, and the clamped index is then what is stored, sent and reported in
// the event. All three are compared with the same expected value, so they cannot drift apart
// unnoticed.
TEST_F(PrimitiveControlValueTest, ProcessorClampsARequestedIndexAndSendsWhatItSet)
{
    struct Case {
        int32_t requested;
        int32_t expected;
    };
    // With 128 entries the last index is 127, so 300 comes down to it and 127 itself passes
    // unchanged. The -5 must be clamped while still signed: narrowed to 16 bits first it would be
    // 65531 and end at 127 instead of 0.
    const Case cases[] = {{300, 127}, {127, 127}, {40, 40}, {-5, 0}};
    for (const Case& c : cases) {
        // A new bench for each case starts with empty event and message lists, which the exact
        // counts below depend on.
        SliderBench bench(BenchSide::kProcessor);
        bench.ReadyTable(128);
        bench.Kind().RequestToChangeIndexFromPeer(c.requested, 0, false, 0);

        uint16_t index = 0;
        bench.Kind().GetCurrentIndex(index);
        EXPECT_EQ(index, c.expected) << c.requested;
        const auto sent = bench.node.MessagesOfKind(kIndex);
        // The size is asserted, not just expected, because sent[0] on an empty vector would be
        // undefined behaviour.
        ASSERT_EQ(sent.size(), 1u) << c.requested;
        EXPECT_EQ(sent[0].ints[kWordId], int32_t(SliderBench::kPrimitiveId));
        EXPECT_EQ(sent[0].ints[kWordIndex], c.expected);
        ASSERT_EQ(bench.events.size(), 1u);
        EXPECT_EQ(bench.events[0].event, kEVT_PRIM_StateChange);
        EXPECT_EQ(bench.events[0].index, c.expected);
        // The request came without a data word (third argument false), so the event has no
        // payload.
        EXPECT_EQ(bench.events[0].dataKind, kPrimPayloadNone);
    }
}

// The surface bounds what it receives by itself and does not rely on the sender having clamped.
// The outcome shows only in the stored index and in the client's event.
TEST_F(PrimitiveControlValueTest, SurfaceClampsAPeersIndexAndTellsItsClient)
{
    struct Case {
        int32_t sent;
        int32_t expected;
    };
    const Case cases[] = {{-5, 0}, {300, 127}, {12, 12}};
    for (const Case& c : cases) {
        SliderBench bench(BenchSide::kSurface);
        bench.ReadyTable(128);
        bench.Kind().SetIndexFromPeer(c.sent, 9);

        uint16_t index = 0;
        bench.Kind().GetCurrentIndex(index);
        EXPECT_EQ(index, c.expected) << c.sent;
        // One event is expected in every case, including -5, which ends at index 0.
        ASSERT_EQ(bench.events.size(), 1u);
        EXPECT_EQ(bench.events[0].event, kEVT_PRIM_StateChange);
        EXPECT_EQ(bench.events[0].index, c.expected);
        EXPECT_TRUE(bench.node.messages.empty()) << "the surface side sends nothing back";
    }
}

// Calls that return a status report kTableNotInitialized. The calls that stand for peer messages
// have no status checked here, so for them the proof is that no event is raised and no message
// leaves.
TEST_F(PrimitiveControlValueTest, NothingHappensBeforeTheTableIsInitialized)
{
    SliderBench processorBench(BenchSide::kProcessor);
    processorBench.Kind().RequestToChangeIndexFromPeer(3, 0, false, 0);
    EXPECT_EQ(processorBench.Kind().SetCurrentIndex(3, 0), KyStatus::kTableNotInitialized);
    EXPECT_TRUE(processorBench.events.empty());
    EXPECT_TRUE(processorBench.node.messages.empty());

    SliderBench surfaceBench(BenchSide::kSurface);
    EXPECT_EQ(surfaceBench.Kind().RequestToChangeIndex(3, true, 0), KyStatus::kTableNotInitialized);
    surfaceBench.Kind().SetIndexFromPeer(3, 0);
    EXPECT_TRUE(surfaceBench.events.empty());
    EXPECT_TRUE(surfaceBench.node.messages.empty());
}

// The callback gets the proposed index by reference. Leaving it alone confirms the request, and
// writing another value rejects it and replaces the index. With 1000 entries both 700 and 650 are
// in range, so clamping cannot explain the result.
TEST_F(PrimitiveControlValueTest, ConfirmationCallbackDecidesTheIndex)
{
    struct Case {
        uint16_t answer;  // 0: the callback leaves the index
        int32_t expected;
        const char* log;
    };
    const Case cases[] = {{650, 650, "rejected. Setting ind to: 650"}, {0, 700, "confirmed. Setting ind to: 700"}};
    for (const Case& c : cases) {
        // Empties the captured log so that the check at the end of the loop can only match lines
        // from this case.
        QLSCapture::Clear();
        SliderBench bench(BenchSide::kProcessor);
        bench.ReadyTable(1000);
        // Starts at 0 so that reading 700 later proves the callback ran and saw the requested
        // index, not the replaced one.
        uint16_t proposed = 0;
        bench.processor.RegisterOnConfirmValueCallback(
            [&](int32_t, uint32_t, uint32_t, uint32_t id, void*, uint16_t& index) {
                EXPECT_EQ(id, SliderBench::kPrimitiveId);
                proposed = index;
                if (c.answer != 0)
                    index = c.answer;
            });
        // Registering a callback is not enough. The primitive asks it only after this switch is
        // turned on, as the next test shows from the other side.
        bench.Kind().MakeConfirmationCallback(true);
        bench.Kind().RequestToChangeIndexFromPeer(700, 0, false, 0);

        EXPECT_EQ(proposed, 700);
        const auto sent = bench.node.MessagesOfKind(kIndex);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].ints[kWordIndex], c.expected);
        EXPECT_TRUE(QLSCapture::Logged(c.log)) << c.log;
    }
}

// The callback is registered but MakeConfirmationCallback is not called, so the index goes out
// directly without a question to the client.
TEST_F(PrimitiveControlValueTest, WithoutConfirmationTheCallbackIsNotAsked)
{
    SliderBench bench(BenchSide::kProcessor);
    bench.ReadyTable(10);
    bool asked = false;
    bench.processor.RegisterOnConfirmValueCallback(
        [&](int32_t, uint32_t, uint32_t, uint32_t, void*, uint16_t&) { asked = true; });
    bench.Kind().RequestToChangeIndexFromPeer(4, 0, false, 0);
    EXPECT_FALSE(asked);
    EXPECT_EQ(bench.node.MessagesOfKind(kIndex).size(), 1u);
}

// The attribute is a marker for the duration of one event: it reads 1 inside the callback and 0
// once the request call has returned. A client that wants it must therefore read it within the
// callback.
TEST_F(PrimitiveControlValueTest, RequestWithADataWordCarriesItAndMarksAttribute62DuringTheEvent)
{
    SliderBench bench(BenchSide::kProcessor);
    bench.ReadyTable(10);
    // The -1 start values tell a callback that never ran apart from one that read a real 0 or 1.
    int32_t word = -1;
    int32_t attributeDuringEvent = -1;
    bench.processor.RegisterOnPrimitiveCallback([&](const KyPrimitiveEvent& event) {
        // The payload is an untyped pointer, so its kind must be checked before the cast. A failed
        // ASSERT leaves only the lambda; word then stays -1 and the check after the request fails
        // as well.
        ASSERT_EQ(event.data.kind, kPrimPayloadRequestWord);
        word = *static_cast<int32_t*>(event.data.data);
        bench.Kind().Attributes().GetAttribute(ImplKyPrimitiveControl::kAttrRequestWithData, attributeDuringEvent);
    });
    bench.Kind().RequestToChangeIndexFromPeer(3, 1, true, 0);
    EXPECT_EQ(word, 1);
    EXPECT_EQ(attributeDuringEvent, 1);
    int32_t after = -1;
    bench.Kind().Attributes().GetAttribute(ImplKyPrimitiveControl::kAttrRequestWithData, after);
    EXPECT_EQ(after, 0);
}

// A delta that overshoots is cut at the table's ends, not refused: 5 - 15 = -10 becomes 0, and 5 +
// 200 = 205 becomes 9, the last of ten entries. The resulting absolute index is what the peers
// get, not the delta.
TEST_F(PrimitiveControlValueTest, DeltaRequestsStayInsideTheTable)
{
    struct Case {
        int32_t start;
        int16_t delta;
        int32_t expected;
    };
    const Case cases[] = {{5, 3, 8}, {5, -15, 0}, {5, 200, 9}};
    for (const Case& c : cases) {
        SliderBench bench(BenchSide::kProcessor);
        bench.ReadyTable(10);
        bench.Kind().SetCurrentIndex(uint16_t(c.start), 0);
        // Setting the start index sends an index message of its own, which would make the count
        // below 2 instead of 1.
        bench.node.messages.clear();
        bench.Kind().RequestToAdjustIndexFromPeer(c.delta);
        uint16_t index = 0;
        bench.Kind().GetCurrentIndex(index);
        EXPECT_EQ(index, c.expected) << c.start << " + " << c.delta;
        const auto sent = bench.node.MessagesOfKind(kIndex);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].ints[kWordIndex], c.expected);
    }
}

// Each case loads four entries, the size given to Initialize, and then selects by value. All three
// are arranged to land on index 2, whichever type the table has.
TEST_F(PrimitiveControlValueTest, ValuesAreLookedUpInTablesOfEveryType)
{
    struct Case {
        const char* name;
        int32_t type;
        std::function<void(ImplKyPrimitiveControl&)> load;
        std::function<int32_t(ImplKyPrimitiveControl&)> set;
        int32_t expected;
    };
    const Case cases[] = {
        {"integer", kTYP_Integer,
         [](ImplKyPrimitiveControl& p) {
             // The value 15 set below is not in the table. The search goes up to the next entry,
             // 20, which gives index 2.
             p.LoadValueTable(std::vector<int32_t>{0, 10, 20, 30});
         },
         [](ImplKyPrimitiveControl& p) { return p.SetCurrentValue(int32_t(15)); }, 2},
        {"float", kTYP_Float,
         [](ImplKyPrimitiveControl& p) {
             p.LoadValueTable(std::vector<float>{-1.0F, 0.0F, 0.5F, 1.0F}, 2);
         },
         [](ImplKyPrimitiveControl& p) { return p.SetCurrentValue(0.5F); }, 2},
        {"text", kTYP_Text,
         [](ImplKyPrimitiveControl& p) {
             p.LoadValueTable(std::vector<tString>{u"Off", u"Low", u"High", u"Max"});
         },
         [](ImplKyPrimitiveControl& p) {
             uint16_t index = 0;
             // Only the long text is given; the other two are left empty. If the lookup fails its
             // status is returned, so the case reports the failure instead of quietly selecting
             // index 0.
             const int32_t found = p.GetIndexForValue(u"", u"", u"High", index);
             return found == 0 ? p.SetCurrentIndex(index, 0) : found;
         },
         2},
    };
    for (const Case& c : cases) {
        SliderBench bench(BenchSide::kProcessor);
        ImplKyPrimitiveControl& primitive = bench.Kind();
        ASSERT_EQ(primitive.Initialize(c.type, 4), 0) << c.name;
        c.load(primitive);
        // Drops whatever initializing and loading sent, so that the count covers only the set
        // call.
        bench.node.messages.clear();
        EXPECT_EQ(c.set(primitive), 0) << c.name;
        uint16_t index = 0;
        primitive.GetCurrentIndex(index);
        EXPECT_EQ(index, c.expected) << c.name;
        const auto sent = bench.node.MessagesOfKind(kIndex);
        ASSERT_EQ(sent.size(), 1u) << c.name;
        EXPECT_EQ(sent[0].ints[kWordIndex], c.expected) << c.name;
    }
}

// Entry 1 gets its number from the table load and its texts from the later LoadValueAt. The texts
// must not disturb the number, so both 0.5 and "Half" are read back through the same current
// index.
TEST_F(PrimitiveControlValueTest, CurrentValueReadsTheEntryAtTheCurrentIndex)
{
    SliderBench bench(BenchSide::kProcessor);
    ImplKyPrimitiveControl& primitive = bench.Kind();
    primitive.Initialize(kTYP_Float, 3);
    primitive.LoadValueTable(std::vector<float>{0.25F, 0.5F, 0.75F}, 2);
    primitive.LoadValueAt(1, u"H", u"Half", u"One half");
    primitive.SetCurrentIndex(1, 0);
    float value = 0.0F;
    tString text;
    EXPECT_EQ(primitive.GetCurrentValue(value), 0);
    EXPECT_EQ(value, 0.5F);
    // The length argument picks one of the three stored texts. LoadValueAt took them as short,
    // medium and long, so medium is "Half".
    EXPECT_EQ(primitive.GetCurrentValue(text, kSTRLEN_Medium), 0);
    EXPECT_EQ(text, u"Half");
}

TEST_F(PrimitiveControlValueTest, SwitchLooksValuesUpExactly)
{
    // A slider takes the nearest entry at or above the value; a switch
    // takes only an equal one.
    SliderBench slider(BenchSide::kProcessor);
    // Both primitives get the same table and the same value 15. The slider moves up to 20 at index
    // 2, while the switch returns kNotFound and then accepts 10 at index 1.
    slider.Kind().Initialize(kTYP_Integer, 3);
    slider.Kind().LoadValueTable(std::vector<int32_t>{0, 10, 20});
    EXPECT_EQ(slider.Kind().SetCurrentValue(int32_t(15)), 0);
    uint16_t index = 0;
    slider.Kind().GetCurrentIndex(index);
    EXPECT_EQ(index, 2);

    KindBench<KyPrimitiveSwitchLegacy> toggle(BenchSide::kProcessor);
    toggle.Kind().Initialize(kTYP_Integer, 3);
    toggle.Kind().LoadValueTable(std::vector<int32_t>{0, 10, 20});
    EXPECT_EQ(toggle.Kind().SetCurrentValue(int32_t(15)), KyStatus::kNotFound);
    EXPECT_EQ(toggle.Kind().SetCurrentValue(int32_t(10)), 0);
    // index still holds the slider's 2 here, so the 1 expected next can only come from the switch.
    toggle.Kind().GetCurrentIndex(index);
    EXPECT_EQ(index, 1);
}

// Three statuses keep three situations apart: setting an algorithmic table by value or index on
// the processor, requesting a value for one from the surface, and using an algorithmic call on an
// ordinary table.
TEST_F(PrimitiveControlValueTest, AlgorithmicTablesRefuseValuesAndIndexes)
{
    SliderBench processor(BenchSide::kProcessor);
    processor.Kind().Initialize(kTYP_AlgorithmicInteger, 100);
    EXPECT_EQ(processor.Kind().SetCurrentValue(int32_t(5)), KyStatus::kAlgorithmicTable);
    // A float on an integer table gets the same status as the integer above, so the algorithmic
    // refusal is what the caller sees, not a complaint about the type.
    EXPECT_EQ(processor.Kind().SetCurrentValue(0.5F), KyStatus::kAlgorithmicTable);
    EXPECT_EQ(processor.Kind().SetCurrentIndex(5, 0), KyStatus::kAlgorithmicTable);

    SliderBench surface(BenchSide::kSurface);
    surface.Kind().Initialize(kTYP_AlgorithmicFloat, 100);
    // Cleared so that the final check speaks only for the three refused requests.
    surface.node.messages.clear();
    EXPECT_EQ(surface.Kind().RequestToChangeIntValue(5), KyStatus::kAlgorithmicRequest);
    EXPECT_EQ(surface.Kind().RequestToChangeFloatValue(0.5F), KyStatus::kAlgorithmicRequest);
    EXPECT_EQ(surface.Kind().RequestToChangeStringValues(u"a", u"a", u"a"), KyStatus::kAlgorithmicRequest);
    EXPECT_TRUE(surface.node.messages.empty());

    SliderBench plain(BenchSide::kProcessor);
    plain.ReadyTable(4);
    EXPECT_EQ(plain.Kind().ChangeAlgorithmicValueAt(int32_t(3), 0), KyStatus::kNeedsAlgorithmicTable);
    EXPECT_EQ(plain.Kind().SendAlgorithmicValueToPeers(), KyStatus::kNeedsAlgorithmicTable);
}

// The request's index is clamped, then the client is called with a request record that it fills in
// place. When the callback returns, the primitive sends the record's contents as one algorithmic
// value message, which takes the place of the usual index message.
TEST_F(PrimitiveControlValueTest, ProcessorAsksItsClientForAnAlgorithmicValueAndSendsTheAnswer)
{
    SliderBench bench(BenchSide::kProcessor);
    bench.Kind().Initialize(kTYP_AlgorithmicInteger, 1000);
    bench.Kind().SetAlgorithmId(4);
    bench.node.messages.clear();
    KyAlgorithmicRequest asked;
    bench.processor.RegisterOnPrimitiveCallback([&](const KyPrimitiveEvent& event) {
        ASSERT_EQ(event.event, kEVT_PRIM_SurfaceRequestingAlgorithmicValue);
        ASSERT_EQ(event.data.kind, kPrimPayloadAlgorithmic);
        // This is a reference into the primitive's own record, so the writes below are the answer
        // itself.
        auto& request = *static_cast<KyAlgorithmicRequest*>(event.data.data);
        // Copied before the answer is written, so the checks after the call see what the primitive
        // put into the record.
        asked = request;
        request.intValue = 42;
        request.longText = u"42 units";
        request.mediumText = u"42 u";
        request.shortText = u"42";
        // This marks the record as filled in. The next test shows that a request left unanswered
        // sends nothing.
        request.answered = true;
    });
    // The table has a virtual size of 1000, so 1500 is reduced to 999 before the client sees it.
    bench.Kind().RequestToChangeIndexFromPeer(1500, 0, false, 0);

    EXPECT_EQ(asked.index, 999) << "the virtual size bounds the index";
    EXPECT_EQ(asked.valueType, kTYP_AlgorithmicInteger);
    EXPECT_EQ(asked.algorithmId, 4);
    const auto sent = bench.node.MessagesOfKind(kAlgorithmicValue);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].ints[kWordIndex], 999);
    EXPECT_EQ(sent[0].ints[kWordValue], 42);
    EXPECT_EQ(sent[0].texts[kTextLong], u"42 units");
    EXPECT_EQ(sent[0].texts[kTextShort], u"42");
    EXPECT_TRUE(bench.node.MessagesOfKind(kIndex).empty());
}

// Two different reasons for silence. Without calculation by the table the client is asked once but
// gives no answer; with it the client is not asked at all. In both cases the current index still
// moves to 7, so the move does not depend on an answer.
TEST_F(PrimitiveControlValueTest, UnansweredOrTableCalculatedAlgorithmicRequestsSendNothing)
{
    for (const bool calculated : {false, true}) {
        SliderBench bench(BenchSide::kProcessor);
        bench.Kind().Initialize(kTYP_AlgorithmicFloat, 50);
        bench.Kind().SetValueIsCalculatedByTable(calculated);
        bench.node.messages.clear();
        bench.Kind().RequestToChangeIndexFromPeer(7, 0, false, 0);
        EXPECT_EQ(CountEvents(bench.events, kEVT_PRIM_SurfaceRequestingAlgorithmicValue), calculated ? 0 : 1);
        EXPECT_TRUE(bench.node.messages.empty());
        uint16_t index = 0;
        bench.Kind().GetCurrentIndex(index);
        EXPECT_EQ(index, 7);
    }
}

// Only the index is bounded. The number and the texts are taken as sent and are readable at the
// clamped index, so 5000 gives index 999 with 6.4 and "6.40 dB" still attached.
TEST_F(PrimitiveControlValueTest, SurfaceAppliesAnAlgorithmicValueFromItsPeer)
{
    struct Case {
        int32_t sent;
        uint16_t expected;
    };
    const Case cases[] = {{640, 640}, {5000, 999}, {-3, 0}};
    for (const Case& c : cases) {
        SliderBench bench(BenchSide::kSurface);
        bench.Kind().Initialize(kTYP_AlgorithmicFloat, 1000);
        DOF_RAZEV_Types::ControlSendDataW_WN record;
        record.ints[kWordKind] = kAlgorithmicValue;
        record.ints[kWordIndex] = c.sent;
        record.floats[0] = 6.4F;
        record.texts[kTextLong] = u"6.40 dB";
        record.texts[kTextShort] = u"6.4";
        bench.Kind().SetAlgorithmicValueFromPeer(record);

        uint16_t index = 0;
        bench.Kind().GetCurrentIndex(index);
        EXPECT_EQ(index, c.expected) << c.sent;
        float value = 0.0F;
        bench.Kind().GetCurrentValue(value);
        EXPECT_FLOAT_EQ(value, 6.4F);
        tString text;
        bench.Kind().GetCurrentValue(text, kSTRLEN_Full);
        EXPECT_EQ(text, u"6.40 dB");
        // Asserted so that back() on the next line never runs on an empty list.
        ASSERT_EQ(CountEvents(bench.events, kEVT_PRIM_StateChange), 1);
        EXPECT_EQ(bench.events.back().index, c.expected);
    }
}

// The record is refused as a whole: neither its index 8 nor its value 77 may get through. Entry 8
// still holds 8 and the current index stays at 3.
TEST_F(PrimitiveControlValueTest, AlgorithmicValueForAPlainTableChangesNothing)
{
    SliderBench bench(BenchSide::kSurface);
    bench.ReadyTable(10);
    bench.Kind().SetIndexFromPeer(3, 0);
    // Removes the event raised by moving to index 3, so the list must still be empty at the end.
    bench.events.clear();
    DOF_RAZEV_Types::ControlSendDataW_WN record;
    record.ints[kWordKind] = kAlgorithmicValue;
    record.ints[kWordIndex] = 8;
    record.ints[kWordValue] = 77;
    bench.Kind().SetAlgorithmicValueFromPeer(record);
    uint16_t index = 0;
    bench.Kind().GetCurrentIndex(index);
    EXPECT_EQ(index, 3);
    int32_t value = 0;
    bench.Kind().GetValueAt(8, value);
    EXPECT_EQ(value, 8);
    EXPECT_TRUE(bench.events.empty());
}

// The same index is set twice. With the attribute at 1 the second send is dropped and one message
// remains; at 0, or when absent, both go out. Both calls return 0, so a caller cannot tell from
// the status that a send was skipped.
TEST_F(PrimitiveControlValueTest, Attribute57SendsOnlyChangedIndexes)
{
    struct Case {
        int32_t attribute;  // -1: absent
        size_t sent;
    };
    const Case cases[] = {{1, 1}, {0, 2}, {-1, 2}};
    for (const Case& c : cases) {
        SliderBench bench(BenchSide::kProcessor);
        // The attribute is read at the first send (here: the table load).
        if (c.attribute >= 0)
            bench.Kind().Attributes().SetAttribute2(ImplKyPrimitiveControl::kAttrSendChangesOnly, c.attribute, false);
        // This must come after the attribute is set, since a value set later than the first send
        // would not be picked up.
        bench.ReadyTable(10);
        EXPECT_EQ(bench.Kind().SetCurrentIndex(5, 0), 0);
        EXPECT_EQ(bench.Kind().SetCurrentIndex(5, 0), 0);
        EXPECT_EQ(bench.node.MessagesOfKind(kIndex).size(), c.sent) << c.attribute;
    }
}

// Requests made while frozen return 0 although nothing leaves, so success does not mean that a
// message was sent.
TEST_F(PrimitiveControlValueTest, FrozenSurfacePrimitiveSendsNothingUntilThawed)
{
    SliderBench bench(BenchSide::kSurface);
    bench.ReadyTable(10);
    EXPECT_EQ(bench.Kind().Freeze(), 0);
    EXPECT_EQ(bench.node.MessagesOfKind(kFreeze).size(), 1u);
    EXPECT_EQ(bench.Kind().RequestToChangeIndex(3, true, 0), 0);
    EXPECT_EQ(bench.Kind().RequestToAdjustCurrentIndexByDelta(1, true), 0);
    EXPECT_EQ(bench.Kind().RequestIndexByCommand(3), 0);
    EXPECT_EQ(bench.node.messages.size(), 1u) << "only the freeze";

    EXPECT_EQ(bench.Kind().Thaw(), 0);
    EXPECT_EQ(bench.node.MessagesOfKind(kThaw).size(), 1u);
    EXPECT_EQ(bench.Kind().RequestToChangeIndex(3, true, 0), 0);
    // One request, not two: the one made while frozen was dropped, not held back and replayed by
    // the thaw.
    const auto requests = bench.node.MessagesOfKind(kIndexRequest);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].ints[kWordIndex], 3);
}

// The four calls are checked by position, so the order of the checks must follow the order of the
// calls.
TEST_F(PrimitiveControlValueTest, SurfaceRequestsTravelAsTheirKinds)
{
    SliderBench bench(BenchSide::kSurface);
    bench.Kind().Initialize(kTYP_Integer, 4);
    bench.Kind().LoadValueTable(std::vector<int32_t>{0, 10, 20, 30});
    bench.node.messages.clear();
    EXPECT_EQ(bench.Kind().RequestToChangeIndex(2, true, 77), 0);
    // The delta travels as given, without being bounded on the surface. Keeping it inside the
    // table is done where it is applied, on the processor.
    EXPECT_EQ(bench.Kind().RequestToAdjustCurrentIndexByDelta(-3, true), 0);
    EXPECT_EQ(bench.Kind().RequestIndexByCommand(1), 0);
    // A value request is resolved to an index on the surface and travels as an ordinary index
    // request, so the value itself is not what the peer works with.
    EXPECT_EQ(bench.Kind().RequestToChangeIntValue(30), 0);
    ASSERT_EQ(bench.node.messages.size(), 4u);
    const auto& m = bench.node.messages;
    EXPECT_EQ(m[0].ints[kWordKind], kIndexRequest);
    EXPECT_EQ(m[0].ints[kWordIndex], 2);
    EXPECT_EQ(m[0].ints[kWordTimeStamp], 77);
    EXPECT_EQ(m[1].ints[kWordKind], kDeltaRequest);
    EXPECT_EQ(m[1].ints[kWordDelta], -3);
    EXPECT_EQ(m[2].ints[kWordKind], kIndexByCommand);
    EXPECT_EQ(m[2].ints[kWordIndex], 1);
    EXPECT_EQ(m[3].ints[kWordKind], kIndexRequest);
    EXPECT_EQ(m[3].ints[kWordIndex], 3) << "30 is entry 3";
    // 35 lies above the last entry, 30, and the request goes out with index 3, the last entry.
    EXPECT_EQ(bench.Kind().RequestToChangeIntValue(35), 0) << "the entry at or above";
    EXPECT_EQ(bench.node.messages.back().ints[kWordIndex], 3);
}

// Reset puts the index back to 0 and arms a single Thawed event. The first thaw uses it up, so
// neither the repeated thaw nor the later freeze and thaw pair raises another: three thaws, one
// event.
TEST_F(PrimitiveControlValueTest, FirstThawAfterResetRaisesThawedOnce)
{
    SliderBench bench(BenchSide::kSurface);
    bench.ReadyTable(10);
    bench.Kind().SetIndexFromPeer(6, 0);
    bench.events.clear();
    EXPECT_EQ(bench.Kind().Reset(), 0);
    // Starts at 9 so that the 0 must have been written by GetCurrentIndex.
    uint16_t index = 9;
    bench.Kind().GetCurrentIndex(index);
    EXPECT_EQ(index, 0);

    bench.Kind().FreezeFromPeer();
    bench.Kind().ThawFromPeer();
    bench.Kind().ThawFromPeer();
    bench.Kind().FreezeFromPeer();
    bench.Kind().ThawFromPeer();
    EXPECT_EQ(CountEvents(bench.events, kEVT_Thawed), 1);
}

// The switch covers state changes from both indexes and texts, while Thawed passes through it.
TEST_F(PrimitiveControlValueTest, DisabledStateChangeCallbacksSilenceStateChangesButNotThawed)
{
    SliderBench bench(BenchSide::kSurface);
    bench.ReadyTable(10);
    bench.Kind().DisableStateChangeCallbacks(true);
    bench.Kind().SetIndexFromPeer(4, 0);
    bench.Kind().SetTextsFromPeer(2, u"a", u"ab", u"abc", 0);
    EXPECT_EQ(CountEvents(bench.events, kEVT_PRIM_StateChange), 0);
    bench.Kind().DisableStateChangeCallbacks(false);
    // Sends the same index 4 again and still expects an event. The count is exactly 1, so the
    // changes silenced earlier are not delivered afterwards.
    bench.Kind().SetIndexFromPeer(4, 0);
    EXPECT_EQ(CountEvents(bench.events, kEVT_PRIM_StateChange), 1);

    bench.Kind().DisableStateChangeCallbacks(true);
    // The reset comes first because Thawed belongs to the first thaw after a reset.
    bench.Kind().ResetFromPeer();
    bench.Kind().FreezeFromPeer();
    bench.Kind().ThawFromPeer();
    EXPECT_EQ(CountEvents(bench.events, kEVT_Thawed), 1);
}

// The counterpart to the test above: the same switch has no effect on the processor, where a
// request from a peer still raises its state change.
TEST_F(PrimitiveControlValueTest, DisabledStateChangeCallbacksLeaveTheProcessorsEvents)
{
    SliderBench bench(BenchSide::kProcessor);
    bench.ReadyTable(10);
    bench.Kind().DisableStateChangeCallbacks(true);
    bench.Kind().RequestToChangeIndexFromPeer(4, 0, false, 0);
    EXPECT_EQ(CountEvents(bench.events, kEVT_PRIM_StateChange), 1);
}

// The record the processor sent is handed to the surface as it is, so both sides are checked
// against the same layout. The text must land in entry 5, named by the record, and entry 0 must
// stay empty.
TEST_F(PrimitiveControlValueTest, ChangedTextTravelsWithItsOwnIndex)
{
    SliderBench processor(BenchSide::kProcessor);
    processor.Kind().Initialize(kTYP_Text, 10);
    processor.node.messages.clear();
    EXPECT_EQ(processor.Kind().ChangeText(u"Five", u"Five dB", u"Five decibels", 5), 0);
    const auto texts = processor.node.MessagesOfKind(kTexts);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].ints[kWordIndex], 5);
    EXPECT_EQ(texts[0].texts[kTextLong], u"Five decibels");
    EXPECT_EQ(texts[0].texts[kTextMedium], u"Five dB");
    EXPECT_EQ(texts[0].texts[kTextShort], u"Five");
    EXPECT_EQ(processor.node.MessagesOfKind(kIndex).size(), 1u);

    SliderBench surface(BenchSide::kSurface);
    surface.Kind().Initialize(kTYP_Text, 10);
    surface.Kind().ApplyTextsFromPeer(texts[0]);
    tString text;
    surface.Kind().GetValueAt(5, text, kSTRLEN_Full);
    EXPECT_EQ(text, u"Five decibels");
    surface.Kind().GetValueAt(0, text, kSTRLEN_Full);
    EXPECT_EQ(text, u"");
    EXPECT_TRUE(surface.events.empty());
}

// 3 is the first index past the end, 70000 does not fit in 16 bits, and -1 would turn into a huge
// number if taken as unsigned. The final record for index 2 shows that the limit does not cut off
// the last valid entry.
TEST_F(PrimitiveControlValueTest, TextsForAnEntryTheTableDoesNotHaveAreDropped)
{
    SliderBench surface(BenchSide::kSurface);
    surface.Kind().Initialize(kTYP_Text, 3);
    for (const int32_t index : {3, 70000, -1})
        surface.Kind().ApplyTextsFromPeer(TextsRecord(index, u"Stray text"));
    for (uint32_t entry = 0; entry < 3; ++entry) {
        tString text;
        surface.Kind().GetValueAt(entry, text, kSTRLEN_Full);
        EXPECT_EQ(text, u"") << entry;
    }
    surface.Kind().ApplyTextsFromPeer(TextsRecord(2, u"Last one"));
    tString text;
    surface.Kind().GetValueAt(2, text, kSTRLEN_Full);
    EXPECT_EQ(text, u"Last one");
}

// Changing the value behind the current index changes what peers should show, so the processor
// sends the index again. Entry 3 is not current and stays silent, while entry 4 sends one message.
// The surface sends nothing for its reloaded entry.
TEST_F(PrimitiveControlValueTest, ReloadingTheCurrentEntryRepublishesTheIndexOnTheProcessorSide)
{
    SliderBench processor(BenchSide::kProcessor);
    processor.ReadyTable(10);
    processor.Kind().SetCurrentIndex(4, 0);
    processor.node.messages.clear();
    processor.Kind().LoadValueAt(3, int32_t(99), true);
    EXPECT_TRUE(processor.node.messages.empty());
    processor.Kind().LoadValueAt(4, int32_t(99), true);
    EXPECT_EQ(processor.node.MessagesOfKind(kIndex).size(), 1u);

    SliderBench surface(BenchSide::kSurface);
    surface.ReadyTable(10);
    surface.Kind().LoadValueAt(0, int32_t(99), true);
    EXPECT_TRUE(surface.node.messages.empty());
}

// Each call stores the value, moves the current index to 17 and sends one message. This is the way
// to move such a table on the processor, where SetCurrentIndex is refused.
TEST_F(PrimitiveControlValueTest, ProcessorChangesAnAlgorithmicValueAndSendsIt)
{
    struct Case {
        const char* name;
        int32_t type;
        std::function<int32_t(ImplKyPrimitiveControl&)> change;
        // The words that do not belong to the case's type are expected to be zero. For the numeric
        // types the long text is made from the number: 42 gives "42" and 0.5 gives "0.50".
        int32_t intWord;
        float floatWord;
        const char16_t* longText;
    };
    const Case cases[] = {
        {"integer", kTYP_AlgorithmicInteger,
         [](ImplKyPrimitiveControl& p) { return p.ChangeAlgorithmicValueAt(int32_t(42), 17); }, 42, 0.0F, u"42"},
        {"float", kTYP_AlgorithmicFloat, [](ImplKyPrimitiveControl& p) { return p.ChangeAlgorithmicValueAt(0.5F, 17); },
         0, 0.5F, u"0.50"},
        {"text", kTYP_AlgorithmicText,
         [](ImplKyPrimitiveControl& p) { return p.ChangeAlgorithmicTextAt(u"L", u"Left", u"Left side", 17); }, 0, 0.0F,
         u"Left side"},
    };
    for (const Case& c : cases) {
        SliderBench bench(BenchSide::kProcessor);
        bench.Kind().Initialize(c.type, 100);
        bench.node.messages.clear();
        EXPECT_EQ(c.change(bench.Kind()), 0) << c.name;
        uint16_t index = 0;
        bench.Kind().GetCurrentIndex(index);
        EXPECT_EQ(index, 17) << c.name;
        const auto sent = bench.node.MessagesOfKind(kAlgorithmicValue);
        ASSERT_EQ(sent.size(), 1u) << c.name;
        EXPECT_EQ(sent[0].ints[kWordIndex], 17) << c.name;
        EXPECT_EQ(sent[0].ints[kWordValue], c.intWord) << c.name;
        EXPECT_EQ(sent[0].floats[0], c.floatWord) << c.name;
        EXPECT_EQ(sent[0].texts[kTextLong], c.longText) << c.name;
    }
}

// The index is clamped as elsewhere, 30 to 9 in a table of ten, and the call still returns 0.
// Peers are not told, so they keep their old index until something else sends the new one.
TEST_F(PrimitiveControlValueTest, SettingTheIndexLocallySendsNothing)
{
    SliderBench bench(BenchSide::kProcessor);
    bench.ReadyTable(10);
    EXPECT_EQ(bench.Kind().SetCurrentIndexLocally(30), 0);
    uint16_t index = 0;
    bench.Kind().GetCurrentIndex(index);
    EXPECT_EQ(index, 9);
    EXPECT_TRUE(bench.node.messages.empty());
}
