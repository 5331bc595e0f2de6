// The graph primitive: drawing and clearing on the processor side and what
// goes to the peers, the receiving side and its surface events, styles as
// attributes, and the graph's part of the marshalled primitive.
#include <gtest/gtest.h>

#include <vector>

#include "platform/tests/QLSTestCapture.h"
#include "protocol/api/tests/PrimitiveKindFixtures.h"
#include "protocol/core/CIFFHelper.h"
#include "protocol/model/tests/BatchingSettingFixture.h"

namespace {

using GraphBench = KindBench<KyPrimitiveGraphLegacy>;

// Drives ImplKyPrimitiveGraph through a KindBench, with batching off so that each change reaches
// the recording node by itself. Processor-side tests draw and then look at what the node recorded;
// surface-side tests hand in received drawings and look at the events the bench caught. Written
// and ReadInto turn a graph's state into bytes and back, while Words builds the same form by hand
// so that the layout can be compared word by word. Drawing and receiving need a ready table, so
// the tests set one up first, except where they check the refusal with 7.
class PrimitiveKindGraphTest : public QLSTest {
protected:
    // These tests follow the direct sends of each change.
    BatchingSetting directSends_{false};
};

// Runs WriteGraphData twice: once into a counting stream to learn the length, then into a buffer
// of exactly that length. This relies on both passes writing the same data, so the graph must not
// change in between.
std::vector<uint8_t> Written(ImplKyPrimitiveGraph& graph)
{
    CIFFHelper::CStreamCalcSize counter;
    CIFFHelper counting(counter);
    graph.WriteGraphData(counting);
    std::vector<uint8_t> bytes(static_cast<size_t>(counter.HighWaterMark()));
    // The stream writes straight into the vector's storage, so the vector gets its full size
    // beforehand and must not be resized while the stream is in use.
    CIFFHelper::CStreamMem stream(bytes.data(), static_cast<int32_t>(bytes.size()));
    CIFFHelper writer(stream);
    graph.WriteGraphData(writer);
    return bytes;
}

// Takes the bytes by value so that the stream has a private, writable buffer for the length of the
// call. With apply false the data is only checked; with true it also becomes the graph's state.
// The result tells whether the data was accepted.
bool ReadInto(ImplKyPrimitiveGraph& graph, std::vector<uint8_t> bytes, bool apply)
{
    CIFFHelper::CStreamMem stream(bytes.data(), static_cast<int32_t>(bytes.size()));
    CIFFHelper reader(stream);
    return graph.ReadGraphData(reader, apply);
}

std::vector<uint8_t> Words(std::initializer_list<uint32_t> words)
{
    std::vector<uint8_t> bytes;
    for (const uint32_t word : words) {
        // Low byte first whatever the host's byte order: 0x3E000000 becomes 00 00 00 3E.
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<uint8_t>(word >> shift));
    }
    return bytes;
}

}  // namespace

TEST_F(PrimitiveKindGraphTest, DrawingGoesToThePeersAndResendRepeatsIt)
{
    GraphBench bench(BenchSide::kProcessor);
    ImplKyPrimitiveGraph& graph = bench.Kind();
    EXPECT_EQ(graph.DrawPoint({0.25F, 0.75F}), 7) << "the table is not ready";
    EXPECT_TRUE(bench.node.messages.empty());

    bench.ReadyTable(2);
    ASSERT_EQ(graph.DrawPoint({0.25F, 0.75F}), 0);
    ASSERT_EQ(graph.ClearPoint(), 0);
    // Starts from values that were never drawn, so GetPoint has to overwrite them for the check to
    // pass.
    tPoint point{9.0F, 9.0F};
    graph.GetPoint(point);
    EXPECT_EQ(point, (tPoint{0.0F, 0.0F}));
    EXPECT_TRUE(graph.GetPointIsCleared());
    const std::vector<tPoint> curve{{0.0F, 0.1F}, {0.5F, 0.6F}, {1.0F, 0.2F}};
    ASSERT_EQ(graph.DrawCurve(curve), 0);
    EXPECT_FALSE(graph.GetGraphIsCleared());

    const auto sent = bench.node.MessagesOfKind(KyKindMessageKind::kGraph);
    // Two messages for three changes: the curve travels through the node's own draw-curve call and
    // is counted in curves instead.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(KyReadKindMessage(sent[0]), KyKindMessage::kGraphDrawPoint);
    EXPECT_EQ(sent[0].ints[2], int32_t(GraphBench::kPrimitiveId));
    EXPECT_EQ(sent[0].floats[0], 0.25F);
    EXPECT_EQ(sent[0].floats[1], 0.75F);
    EXPECT_EQ(KyReadKindMessage(sent[1]), KyKindMessage::kGraphClearPoint);
    ASSERT_EQ(bench.node.curves.size(), 1u);
    EXPECT_EQ(bench.node.curves[0], curve);

    // The point was drawn once and cleared since: a resend draws (0, 0).
    bench.node.messages.clear();
    // A resend goes by whether a point was ever drawn, not by whether it is cleared now, so the
    // cleared point still produces one draw message and no clear message.
    ASSERT_EQ(graph.ResendDrawing(), 0);
    const auto resent = bench.node.MessagesOfKind(KyKindMessageKind::kGraph);
    ASSERT_EQ(resent.size(), 1u);
    EXPECT_EQ(KyReadKindMessage(resent[0]), KyKindMessage::kGraphDrawPoint);
    EXPECT_EQ(resent[0].floats[0], 0.0F);
    EXPECT_EQ(resent[0].floats[1], 0.0F);
    // The curves were not emptied before the resend, so the repeated one is the second entry.
    ASSERT_EQ(bench.node.curves.size(), 2u);
    EXPECT_EQ(bench.node.curves[1], curve);

    ASSERT_EQ(graph.ClearCurve(), 0);
    EXPECT_EQ(KyReadKindMessage(bench.node.messages.back()), KyKindMessage::kGraphClearCurve);
    // Filled beforehand so that a GetCurve that left its argument alone would be noticed.
    std::vector<tPoint> kept{{3.0F, 3.0F}};
    graph.GetCurve(kept);
    EXPECT_TRUE(kept.empty());
}

TEST_F(PrimitiveKindGraphTest, NothingDrawnResendsNothing)
{
    GraphBench bench(BenchSide::kProcessor);
    bench.ReadyTable(2);
    // The point of construction, (0.5, 0.5), does not count as a drawn one, so there is nothing to
    // repeat and the call still succeeds.
    ASSERT_EQ(bench.Kind().ResendDrawing(), 0);
    EXPECT_TRUE(bench.node.messages.empty());
    EXPECT_TRUE(bench.node.curves.empty());
}

TEST_F(PrimitiveKindGraphTest, DrawPointWhileFrozenChangesNothing)
{
    GraphBench bench(BenchSide::kProcessor);
    bench.ReadyTable(2);
    ImplKyPrimitiveGraph& graph = bench.Kind();
    graph.Freeze();
    // Drops whatever freezing itself may have recorded, so the later checks see only what
    // DrawPoint and ResendDrawing send.
    bench.node.messages.clear();
    // Frozen is not an error: the call returns 0 where a table that is not ready gives 7, so a
    // caller can't tell from the result that nothing was drawn.
    EXPECT_EQ(graph.DrawPoint({0.1F, 0.2F}), 0);
    tPoint point;
    graph.GetPoint(point);
    EXPECT_EQ(point, (tPoint{0.5F, 0.5F})) << "the point of construction stays";
    EXPECT_TRUE(graph.GetPointIsCleared());
    EXPECT_TRUE(bench.node.messages.empty());
    EXPECT_EQ(graph.ResendDrawing(), 0);
    EXPECT_TRUE(bench.node.messages.empty()) << "no point was drawn";
}

TEST_F(PrimitiveKindGraphTest, ReceivedDrawingRaisesGraphChangesOnTheSurface)
{
    GraphBench bench(BenchSide::kSurface);
    ImplKyPrimitiveGraph& graph = bench.Kind();
    DOF_RAZEV_Types::ControlSendDataW_WN draw = KyMakeKindMessage(KyKindMessage::kGraphDrawPoint, 0, 0, 0.3F, 0.4F);
    // The kind word is filled in by hand because the record goes directly to the graph's receiving
    // method.
    draw.ints[0] = KyKindMessageKind::kGraph;
    EXPECT_EQ(graph.OnGraphMessage(draw), 7) << "the table is not ready";
    EXPECT_TRUE(bench.events.empty());

    bench.Kind().Initialize(kTYP_Integer, 2);
    ASSERT_EQ(graph.OnGraphMessage(draw), 0);
    ASSERT_EQ(graph.OnDrawCurve({{1.0F, 1.0F}}), 0);
    ASSERT_EQ(graph.OnClearCurve(), 0);
    DOF_RAZEV_Types::ControlSendDataW_WN clear = KyMakeKindMessage(KyKindMessage::kGraphClearPoint);
    clear.ints[0] = KyKindMessageKind::kGraph;
    ASSERT_EQ(graph.OnGraphMessage(clear), 0);

    struct Expected {
        int32_t subKind;
        float x;
        float y;
    };
    // One entry per accepted call, in call order. Only a drawn point carries coordinates: the
    // curve was drawn through (1, 1), yet its event holds 0 and 0, so a client has to fetch the
    // points with GetCurve.
    const Expected expected[] = {{kGraphChangeDrawPoint, 0.3F, 0.4F},
                                 {kGraphChangeDrawCurve, 0.0F, 0.0F},
                                 {kGraphChangeClearCurve, 0.0F, 0.0F},
                                 {kGraphChangeClearPoint, 0.0F, 0.0F}};
    // Must stop the test on a wrong count, as the loop below indexes the events by the expected
    // entries.
    ASSERT_EQ(bench.events.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(bench.events[i].event, kEVT_PRIM_StateChange);
        EXPECT_EQ(bench.events[i].dataKind, kPrimPayloadGraphChange);
        EXPECT_EQ(bench.events[i].graph.subKind, expected[i].subKind) << i;
        EXPECT_EQ(bench.events[i].graph.x, expected[i].x) << i;
        EXPECT_EQ(bench.events[i].graph.y, expected[i].y) << i;
    }
    EXPECT_TRUE(graph.GetPointIsCleared());
    EXPECT_TRUE(graph.GetGraphIsCleared());

    // With state-change callbacks off the state changes, silently.
    bench.events.clear();
    graph.DisableStateChangeCallbacks(true);
    ASSERT_EQ(graph.OnDrawPoint({0.9F, 0.8F}), 0);
    EXPECT_TRUE(bench.events.empty());
    EXPECT_FALSE(graph.GetPointIsCleared());
}

TEST_F(PrimitiveKindGraphTest, StylesAndColoursAreAttributes)
{
    // A primitive without a control or node is enough here, since styles and colours are kept in
    // its own attributes and these setters return 0 without a table.
    KyPrimitiveGraphLegacy client;
    ImplKyPrimitiveGraph& graph = client.Kind();
    EXPECT_EQ(graph.SetPointStyle(3), 0);
    EXPECT_EQ(graph.SetPointColor(0xFF00FF00U), 0);
    EXPECT_EQ(graph.SetCurveStyle(4), 0);
    EXPECT_EQ(graph.SetCurveColor(0x00ABCDEFU), 0);
    // Colours are unsigned but attributes are signed, so the same 32 bits are compared: 0xFF00FF00
    // is stored as -16711936.
    const std::pair<int32_t, int32_t> stored[] = {{53, 3}, {52, int32_t(0xFF00FF00U)}, {51, 4}, {50, 0x00ABCDEF}};
    for (const auto& [key, value] : stored) {
        int32_t read = 0;
        EXPECT_EQ(graph.Attributes().GetAttribute(key, read), 0);
        EXPECT_EQ(read, value) << key;
    }
    // Reads come from the attributes (a peer may have set them).
    graph.Attributes().SetAttribute2(52, 0x1234, false);
    uint32_t color = 0;
    EXPECT_EQ(graph.GetPointColor(color), 0);
    EXPECT_EQ(color, 0x1234U);
    KyPrimitiveExtraState state;
    // Has to follow GetPointColor, because it is that read which brings 0x1234 from the attribute
    // into the field.
    graph.GetExtraState(state);
    EXPECT_EQ(state.s[1], 0x1234) << "the colour read is kept in the field";
    int32_t style = 0;
    graph.GetCurveStyle(style);
    EXPECT_EQ(style, 4);
}

TEST_F(PrimitiveKindGraphTest, GraphDataRoundTrips)
{
    GraphBench from(BenchSide::kProcessor);
    from.ReadyTable(2);
    from.Kind().DrawPoint({0.125F, 0.5F});
    const std::vector<tPoint> curve{{0.0F, 1.0F}, {2.0F, 3.0F}};
    from.Kind().DrawCurve(curve);
    const std::vector<uint8_t> bytes = Written(from.Kind());
    // In order: opening mark, point flag, x 0.125 and y 0.5 as float bits, curve flag, count 2,
    // the coordinates 0, 1, 2 and 3, closing mark. Changing any of these words changes the
    // marshalled form.
    const std::vector<uint8_t> expected =
        Words({0x1212, 1, 0x3E000000, 0x3F000000, 1, 2, 0, 0x3F800000, 0x40000000, 0x40400000, 0x2121});
    EXPECT_EQ(bytes, expected);

    GraphBench to(BenchSide::kSurface);
    to.Kind().Initialize(kTYP_Integer, 2);
    // True although nothing is applied: the result speaks of the data, not of a change.
    EXPECT_TRUE(ReadInto(to.Kind(), bytes, false));
    tPoint point;
    to.Kind().GetPoint(point);
    EXPECT_EQ(point, (tPoint{0.5F, 0.5F})) << "a check alone changes nothing";
    EXPECT_TRUE(to.events.empty());

    EXPECT_TRUE(ReadInto(to.Kind(), bytes, true));
    to.Kind().GetPoint(point);
    EXPECT_EQ(point, (tPoint{0.125F, 0.5F}));
    std::vector<tPoint> read;
    to.Kind().GetCurve(read);
    EXPECT_EQ(read, curve);
    EXPECT_EQ(to.events.size(), 2u) << "draw point and draw curve reach the surface";

    // Nothing drawn: both are cleared on the reading side.
    KyPrimitiveGraphLegacy empty;
    // A flag of 0 is followed by neither coordinates nor a count, so an undrawn graph takes only
    // four words.
    EXPECT_EQ(Written(empty.Kind()), Words({0x1212, 0, 0, 0x2121}));
    // The target still holds the drawing read above, so the two zero flags have to clear it
    // actively.
    EXPECT_TRUE(ReadInto(to.Kind(), Written(empty.Kind()), true));
    EXPECT_TRUE(to.Kind().GetPointIsCleared());
    EXPECT_TRUE(to.Kind().GetGraphIsCleared());
}

// A drawing read from a form is held as a drawn one: the reading graph's
// own form carries it again, and a resend repeats it.
TEST_F(PrimitiveKindGraphTest, ReadDrawingIsInTheReadersOwnForm)
{
    GraphBench from(BenchSide::kProcessor);
    from.ReadyTable(2);
    from.Kind().DrawPoint({0.125F, 0.5F});
    const std::vector<tPoint> curve{{0.0F, 1.0F}, {2.0F, 3.0F}};
    from.Kind().DrawCurve(curve);
    const std::vector<uint8_t> drawn = Written(from.Kind());

    GraphBench to(BenchSide::kProcessor);
    to.ReadyTable(2);
    ASSERT_TRUE(ReadInto(to.Kind(), drawn, true));
    // Equal bytes mean the reader took over the two drawn flags too, not just the coordinates;
    // without them its own form would be the four-word empty one.
    EXPECT_EQ(Written(to.Kind()), drawn);

    to.node.messages.clear();
    ASSERT_EQ(to.Kind().ResendDrawing(), 0);
    const auto resent = to.node.MessagesOfKind(KyKindMessageKind::kGraph);
    ASSERT_EQ(resent.size(), 1u);
    EXPECT_EQ(KyReadKindMessage(resent[0]), KyKindMessage::kGraphDrawPoint);
    EXPECT_EQ(resent[0].floats[0], 0.125F);
    // Only the messages were emptied before the resend, so the last curve is checked rather than
    // the number of curves.
    ASSERT_FALSE(to.node.curves.empty());
    EXPECT_EQ(to.node.curves.back(), curve);
}

// Every case is read with apply on, so data must be accepted in full before any of it reaches the
// graph. The last case shows this best: its point (0.5, 0.5) is complete and only the end is
// missing, yet the curve stays empty.
TEST_F(PrimitiveKindGraphTest, MalformedGraphDataIsRefusedAndChangesNothing)
{
    // The third case announces 2147483647 points of 8 bytes each, about 16 GiB, with only three
    // words left, so the count can't be taken at its word.
    const std::vector<uint8_t> malformed[] = {
        Words({0x1212, 1, 0x3F000000}),                    // the point is cut short
        Words({0x1212, 0, 1, 0xFFFFFFFF, 0x2121}),         // a negative count
        Words({0x1212, 0, 1, 0x7FFFFFFF, 0, 0, 0x2121}),   // far more points than bytes
        Words({0x1212, 0, 1, 1, 0x3F000000, 0x3F000000}),  // no closing mark
    };
    for (const std::vector<uint8_t>& bytes : malformed) {
        GraphBench bench(BenchSide::kSurface);
        // With the table ready, a refusal can only come from the bytes.
        bench.Kind().Initialize(kTYP_Integer, 2);
        EXPECT_FALSE(ReadInto(bench.Kind(), bytes, true));
        tPoint point;
        bench.Kind().GetPoint(point);
        EXPECT_EQ(point, (tPoint{0.5F, 0.5F}));
        std::vector<tPoint> curve;
        bench.Kind().GetCurve(curve);
        EXPECT_TRUE(curve.empty());
        EXPECT_TRUE(bench.events.empty());
    }
}
