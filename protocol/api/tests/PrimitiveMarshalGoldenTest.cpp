// The marshalled form of a primitive, byte for byte: the "lrp1" list with
// its "hrp1" header, the value table, the attributes, the extra state and
// the markers, followed by ten bytes of slack.
#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "protocol/api/KyPrimitiveKindObjects.h"
#include "protocol/api/tests/PrimitiveStateFixtures.h"

namespace {

using primitive_state_test::Marshalled;
using primitive_state_test::Register;
using primitive_state_test::StatePrimitive;

// Little-endian words and four-byte tags, spelled as they stand on the
// stream.
class Bytes {
public:
    Bytes& Tag(std::string_view tag)
    {
        bytes_.insert(bytes_.end(), tag.begin(), tag.end());
        return *this;
    }
    Bytes& U32(uint32_t value)
    {
        for (int shift = 0; shift < 32; shift += 8)
            bytes_.push_back(static_cast<uint8_t>(value >> shift));
        return *this;
    }
    Bytes& U16(uint16_t value)
    {
        bytes_.push_back(static_cast<uint8_t>(value));
        bytes_.push_back(static_cast<uint8_t>(value >> 8));
        return *this;
    }
    Bytes& Zeros(size_t count)
    {
        bytes_.insert(bytes_.end(), count, 0);
        return *this;
    }
    const std::vector<uint8_t>& Get() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

// An integer table of two entries (10 and 20, without texts), index 1,
// attribute 14 = 7 and the extra state 1 to 8 and 0.5 to 3.5.
void Prepare(StatePrimitive& primitive)
{
    primitive.SetId(3);
    ASSERT_EQ(primitive.Initialize(kTYP_Integer, 2), 0);
    ASSERT_EQ(primitive.LoadValueTable(std::vector<int32_t>{10, 20}), 0);
    ASSERT_EQ(primitive.SetCurrentIndexLocally(1), 0);
    for (int32_t i = 0; i < 8; ++i)
        primitive.extra.s[i] = i + 1;
    primitive.extra.f = {0.5F, 1.5F, 2.5F, 3.5F};
}

// hrp1: no persistence id, id 3, no owner control, no batch sender, no
// batching, index 1, own table.
void ExpectHeader(Bytes& expected, uint32_t listSize, uint32_t index, uint32_t shared)
{
    expected.Tag("TSIL").U32(listSize).Tag("lrp1");
    expected.Tag("hrp1").U32(28).U32(0).U32(3).U32(0).U32(0).U32(0).U32(index).U32(shared);
}

void ExpectAttributesAndExtraState(Bytes& expected)
{
    // One attribute is carried: 14 = 7 (13 and the identity are reserved).
    expected.Tag("TSIL").U32(40).Tag("llta").Tag("hlta").U32(4).U32(1);
    expected.U32(1).U32(14).U32(1).U32(7).U32(0x04040404).U32(0x03030303);
    for (uint32_t i = 1; i <= 8; ++i)
        expected.U32(i);
    expected.U32(0x3F000000).U32(0x3FC00000).U32(0x40200000).U32(0x40600000);
    expected.U32(0x07070707);
}

TEST(PrimitiveMarshalGolden, OwnTable)
{
    StatePrimitive primitive;
    Prepare(primitive);

    Bytes expected;
    ExpectHeader(expected, 230, 1, 0);
    // The table: initialised, integer, size 2, no virtual size, texts
    // kept (empty), two entries and the end mark.
    expected.Tag("TSIL").U32(78).Tag("lbtv").Tag("hbtv").U32(22);
    expected.U16(1).U16(0).U16(2).U16(0xFFFF).U16(0).U16(1).U16(0).U16(0).U16(0).U32(0);
    for (uint32_t value : {10u, 20u})
        expected.U32(value).U32(0).U32(0).U32(0).U32(0x02020202);
    expected.U32(0x01010101);
    ExpectAttributesAndExtraState(expected);
    expected.U32(0x05050505).Zeros(10);

    EXPECT_EQ(Marshalled(primitive), expected.Get());
}

TEST(PrimitiveMarshalGolden, GraphDrawingFollowsTheExtraState)
{
    KyPrimitiveGraphLegacy client;
    ImplKyPrimitiveGraph& graph = client.Kind();
    ASSERT_EQ(graph.Initialize(kTYP_Integer, 1), 0);
    ASSERT_EQ(graph.SetCurveColor(0xFF00), 0);
    ASSERT_EQ(graph.DrawPoint({0.25F, 0.75F}), 0);
    ASSERT_EQ(graph.DrawCurve({{0.0F, 0.5F}, {1.0F, 0.125F}}), 0);

    Bytes tail;
    // The graph's kind state: curve colour, point colour, the styles, both
    // drawn (not cleared), then its float pair.
    tail.U32(0xFF00).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0);
    tail.U32(0x3F800000).U32(0x3F800000).U32(0).U32(0).U32(0x07070707);
    // Its drawing: the point (0.25, 0.75) and a curve of two points.
    tail.U32(0x00001212).U32(1).U32(0x3E800000).U32(0x3F400000);
    tail.U32(1).U32(2).U32(0).U32(0x3F000000).U32(0x3F800000).U32(0x3E000000).U32(0x00002121);
    tail.U32(0x05050505).Zeros(10);

    const std::vector<uint8_t> bytes = Marshalled(graph);
    const std::vector<uint8_t>& expected = tail.Get();
    ASSERT_GT(bytes.size(), expected.size());
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - static_cast<std::ptrdiff_t>(expected.size()), bytes.end()), expected);
}

class PrimitiveMarshalGoldenShared : public primitive_state_test::SharedTableTest {};

TEST_F(PrimitiveMarshalGoldenShared, SharedTableTravelsAsItsTUID)
{
    KyPrimitiveTableLegacy* table = Register(u"T-1", 4);
    StatePrimitive primitive;
    Prepare(primitive);
    ASSERT_EQ(primitive.SetAlternateTable(table), 0);
    ASSERT_EQ(primitive.SetCurrentIndexLocally(3), 0);

    Bytes expected;
    // The table's place holds "T-1": a count of 3 and three code units.
    ExpectHeader(expected, 4 + 36 + 10 + 48 + 52 + 4, 3, 1);
    expected.U32(3).U16('T').U16('-').U16('1');
    ExpectAttributesAndExtraState(expected);
    expected.U32(0x05050505).Zeros(10);

    EXPECT_EQ(Marshalled(primitive), expected.Get());
}

}  // namespace
