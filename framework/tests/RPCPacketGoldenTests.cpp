// Every argument encoding and the header, written and read back byte for byte
// against hand-computed vectors.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/RPCPacketReader.h"
#include "framework/RPCPacketWriter.h"
#include "framework/tests/PacketBytes.h"
#include "framework/tests/ReportCapture.h"

namespace {

using KyDOF::RPCPacket;
using KyDOF::RPCPacketReader;
using KyDOF::RPCPacketWriter;

// One overload per wire type, generated from the type table, so that a case
// names its value and the matching operation follows from its type.
#define KYDOF_TEST_OVERLOADS(Name, Type, Text) \
    void Put(HWriter& writer, Type value)      \
    {                                          \
        writer.Write##Name(value);             \
    }                                          \
    void Get(HReader& reader, Type& value)     \
    {                                          \
        reader.Read##Name(value);              \
    }
// Each row of the type table becomes one Put and one Get here. Every row needs a distinct C++
// type, since two rows of the same type would define the same overload twice.
KYDOF_RPC_SCALARS(KYDOF_TEST_OVERLOADS)
#undef KYDOF_TEST_OVERLOADS
void Put(HWriter& writer, const std::string& value)
{
    writer.WriteString(value);
}
void Get(HReader& reader, std::string& value)
{
    reader.ReadString(value);
}
void Put(HWriter& writer, const tString& value)
{
    writer.WriteTString(value);
}
void Get(HReader& reader, tString& value)
{
    reader.ReadTString(value);
}

// The two functions hide the value's type, so cases of different types can share one vector. The
// bytes are those of the value alone; the tests put the 16 header bytes in front themselves.
struct GoldenCase {
    std::string name;
    Bytes bytes;
    std::function<void(HWriter&)> write;
    // Reads one value and tells whether it equals the written one.
    std::function<bool(HReader&)> readsBack;
};

template <typename T>
GoldenCase Case(std::string name, T value, Bytes bytes)
{
    // Both lambdas hold their own copy of the value, so a case stays usable after the argument is
    // gone. The deduced T picks the Put and Get overloads, which is why the table spells out
    // types: std::uint16_t{258} gives two bytes, while a bare 258 would deduce int.
    return GoldenCase{std::move(name), std::move(bytes), [value](HWriter& writer) { Put(writer, value); },
                      [value](HReader& reader) {
                          // The destination starts at the zero value, so for "bool false" equality
                          // alone cannot tell a real read from a skipped one. The callers' check
                          // that nothing remains covers that.
                          T read{};
                          Get(reader, read);
                          return read == value;
                      }};
}

const std::vector<GoldenCase>& Cases()
{
    // Built on the first call and then shared, so the returned reference stays valid. String
    // counts are in bytes, not characters: u"ab" has count 4, and the euro sign with the emoji has
    // 3 UTF-16 units, so count 6. The emoji's pair follows from 0x1F600 - 0x10000 = 0xF600: 0xD800
    // + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00. A bool travels as the ASCII digit '1' or '0'.
    // The string with a NUL passes its length, because the plain constructor would stop at the
    // NUL.
    static const std::vector<GoldenCase> cases = {
        Case("uint8 0xAB", std::uint8_t{0xAB}, {0xAB}),
        Case("int8 -1", std::int8_t{-1}, {0xFF}),
        Case("int8 -128", std::int8_t{-128}, {0x80}),
        Case("uint16 258", std::uint16_t{258}, {0x01, 0x02}),
        Case("int16 -2", std::int16_t{-2}, {0xFF, 0xFE}),
        Case("uint32 7", std::uint32_t{7}, {0x00, 0x00, 0x00, 0x07}),
        Case("uint32 unbound", std::uint32_t{0xFFFFFFFF}, {0xFF, 0xFF, 0xFF, 0xFF}),
        Case("int32 -2", std::int32_t{-2}, {0xFF, 0xFF, 0xFF, 0xFE}),
        Case("int32 min", std::int32_t{INT32_MIN}, {0x80, 0x00, 0x00, 0x00}),
        Case("uint64 interface id", std::uint64_t{0x4C22C390D58}, {0x00, 0x00, 0x04, 0xC2, 0x2C, 0x39, 0x0D, 0x58}),
        Case("int64 -2", std::int64_t{-2}, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}),
        Case("int64 0x0102030405060708", std::int64_t{0x0102030405060708},
             {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08}),
        Case("float 1.0", 1.0f, {0x3F, 0x80, 0x00, 0x00}),
        Case("float -0.5", -0.5f, {0xBF, 0x00, 0x00, 0x00}),
        Case("double 1.0", 1.0, {0x3F, 0xF0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}),
        Case("double -2.5", -2.5, {0xC0, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}),
        Case("bool true", true, {0x31}),
        Case("bool false", false, {0x30}),
        Case("string abc", std::string("abc"), {0x00, 0x00, 0x00, 0x03, 0x61, 0x62, 0x63}),
        Case("string with a NUL byte", std::string("a\0b", 3), {0x00, 0x00, 0x00, 0x03, 0x61, 0x00, 0x62}),
        Case("tString ab", tString(u"ab"), {0x00, 0x00, 0x00, 0x04, 0x00, 0x61, 0x00, 0x62}),
        Case("tString euro and surrogate pair", tString(u"\u20AC\U0001F600"),
             {0x00, 0x00, 0x00, 0x06, 0x20, 0xAC, 0xD8, 0x3D, 0xDE, 0x00}),
    };
    return cases;
}

// Big-endian layout: 8 bytes of interface id, 4 of object index, then two 16-bit numbers. It must
// agree with the values in AttributePacket, so change both together.
constexpr std::uint8_t kHeaderBytes[16] = {0x00, 0x00, 0x04, 0xC2, 0x2C, 0x39, 0x0D, 0x58,
                                           0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01};

RPCPacket AttributePacket()
{
    return RPCPacket(0x4C22C390D58, 0, 1, 1);
}

TEST(RPCPacketGolden, EachValueHasItsBytesAndReadsBack)
{
    // Lives outside the loop so that the check at the end covers the reports of every case.
    ReportCapture reports;
    for (const GoldenCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        RPCPacket packet = AttributePacket();
        // Constructing the writer already puts the 16-byte header into the packet; the case then
        // appends only its value.
        RPCPacketWriter writer(packet);
        c.write(writer);
        Bytes expected(std::begin(kHeaderBytes), std::end(kHeaderBytes));
        expected.insert(expected.end(), c.bytes.begin(), c.bytes.end());
        EXPECT_EQ(Content(packet), expected);

        // With true the reader starts behind the header, at the first argument byte.
        RPCPacketReader reader(packet, true);
        EXPECT_TRUE(c.readsBack(reader));
        // A value can compare equal although too few bytes were taken, so the position is checked
        // too.
        EXPECT_EQ(reader.Remaining(), 0u);
        EXPECT_FALSE(reader.Failed());
    }
    EXPECT_TRUE(reports.Messages().empty());
}

// Alone, each value starts at offset 16, where alignment padding would not show. Here the first
// three cases take one byte each, so the uint16 starts at the odd offset 19 and filler before it
// would shift all that follows.
TEST(RPCPacketGolden, AllValuesBackToBackWithoutFiller)
{
    RPCPacket packet = AttributePacket();
    RPCPacketWriter writer(packet);
    Bytes expected(std::begin(kHeaderBytes), std::end(kHeaderBytes));
    for (const GoldenCase& c : Cases()) {
        c.write(writer);
        expected.insert(expected.end(), c.bytes.begin(), c.bytes.end());
    }
    EXPECT_EQ(Content(packet), expected);
    RPCPacketReader reader(packet, true);
    for (const GoldenCase& c : Cases()) {
        // The encoding has no type tags, so values must be read in the order they were written.
        // One read of the wrong size would also spoil the cases after it.
        EXPECT_TRUE(c.readsBack(reader)) << c.name;
    }
    EXPECT_EQ(reader.Remaining(), 0u);
}

TEST(RPCPacketGolden, EmptyStringsAreAZeroCount)
{
    RPCPacket packet = AttributePacket();
    RPCPacketWriter writer(packet);
    // Two counts of 4 bytes each and no content make the 8 zero bytes expected below.
    writer.WriteString(std::string()).WriteTString(tString());
    const Bytes zeros(8, 0x00);
    EXPECT_EQ(Bytes(packet.Data() + 16, packet.Data() + packet.WritePos()), zeros);
}

TEST(RPCPacketGolden, RawBytesCarryNoCount)
{
    RPCPacket packet = AttributePacket();
    RPCPacketWriter writer(packet);
    const std::uint8_t raw[3] = {0xDE, 0xAD, 0x01};
    // Nothing in the packet tells how long the raw bytes are, so the reading side has to know the
    // size, as the ReadBytes call below does.
    writer.WriteBytes(raw, sizeof raw);
    EXPECT_EQ(Bytes(packet.Data() + 16, packet.Data() + packet.WritePos()), Bytes({0xDE, 0xAD, 0x01}));
    RPCPacketReader reader(packet, true);
    std::uint8_t back[3] = {};
    reader.ReadBytes(back, sizeof back);
    EXPECT_EQ(Bytes(back, back + 3), Bytes(raw, raw + 3));
}

TEST(RPCPacketGolden, HeaderOfTheAttributeRequestFramedAsOneBlock)
{
    RPCPacket packet = AttributePacket();
    RPCPacketWriter writer(packet);
    writer.WriteInt32(7);
    ASSERT_EQ(packet.WritePos(), 20u);

    Buffer stream;
    // The block is a 4-byte big-endian size followed by the payload. The size counts only the
    // payload: 16 header bytes + 4 argument bytes = 20 = 0x14, which makes 24 bytes in the stream.
    ASSERT_TRUE(stream.WriteBlock(packet.Data(), packet.WritePos()));
    const Bytes expected = {0x00, 0x00, 0x00, 0x14, 0x00, 0x00, 0x04, 0xC2, 0x2C, 0x39, 0x0D, 0x58,
                            0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x07};
    EXPECT_EQ(Bytes(stream.Data(), stream.Data() + stream.WritePos()), expected);

    // The receiving side: take the block, read the header into a packet.
    const std::uint8_t* payload = nullptr;
    const std::uint32_t size = stream.ReadBlockPtr(&payload);
    ASSERT_EQ(size, 20u);
    // Starts with field values that differ from the sent ones, so the matches below can only come
    // from the parsed bytes.
    RPCPacket received(1, 2, 3, 4);
    ASSERT_TRUE(received.Write(payload, size));
    // With false the reader parses the header into the packet's own fields and stops at the first
    // argument, so the same reader can go on with ReadInt32.
    RPCPacketReader header(received, false);
    EXPECT_FALSE(header.Failed());
    EXPECT_EQ(received.interfaceId, 0x4C22C390D58u);
    EXPECT_EQ(received.objectIndex, 0u);
    EXPECT_EQ(received.methodNumber, 1u);
    EXPECT_EQ(received.dispatcherIndex, 1u);
    std::int32_t argument = 0;
    header.ReadInt32(argument);
    EXPECT_EQ(argument, 7);
}

TEST(RPCPacketGolden, NoArgumentsIsExactlyTheHeaderAndUnboundIsAllOnes)
{
    RPCPacket packet(0x0102030405060708, RPCPacket::kUnboundObject, 0xABCD, 0x0002);
    // No value is written: the constructor alone produces the header, and an unbound object index
    // goes out as 0xFFFFFFFF.
    RPCPacketWriter writer(packet);
    EXPECT_EQ(Content(packet),
              Bytes({0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0xFF, 0xFF, 0xFF, 0xFF, 0xAB, 0xCD, 0x00, 0x02}));
}

TEST(RPCPacketGolden, AWriterRewritesTheHeaderOverTheRequest)
{
    RPCPacket packet = AttributePacket();
    {
        RPCPacketWriter request(packet);
        request.WriteInt32(7).WriteString("discarded");
    }
    RPCPacketReader arguments(packet, true);
    std::int32_t key = 0;
    arguments.ReadInt32(key);
    // A new writer starts the packet over, so the arguments must be read out before this line. The
    // request took 16 + 4 + 4 + 9 = 33 bytes; the reply is only 20, with nothing of the old string
    // left behind.
    RPCPacketWriter reply(packet);
    reply.WriteInt32(key + 1);
    EXPECT_EQ(Content(packet), (Bytes{0x00, 0x00, 0x04, 0xC2, 0x2C, 0x39, 0x0D, 0x58, 0x00, 0x00,
                                      0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x08}));
}

}  // namespace
