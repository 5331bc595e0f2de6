// Short and truncated packets: every read past the end gives the reader's
// report and marks the packet malformed; nothing crashes or reads outside
// the packet's bytes.
#include <gtest/gtest.h>

#include <string>

#include "framework/RPCPacketReader.h"
#include "framework/WireCodec.h"
#include "framework/tests/PacketBytes.h"
#include "framework/tests/ReportCapture.h"

namespace {

using KyDOF::RPCPacket;
using KyDOF::RPCPacketReader;
using KyDOF::WireCodec;

// The size is that of a complete value; the test takes one byte off. A plain function pointer is
// enough because the generated lambdas capture nothing.
struct ShortRead {
    std::string typeName;
    std::size_t size;
    void (*read)(HReader&);
};

// Every fixed-size read, one byte short, generated from the type table.
const std::vector<ShortRead>& ShortReads()
{
// Each table row becomes one list element with its trailing comma. Text is the type name that the
// reader puts in its report, so the expected message can be built from it.
#define KYDOF_SHORT_READ(Name, Type, Text)                        \
    ShortRead{Text, WireCodec<Type>::kSize, [](HReader& reader) { \
                  Type value{};                                   \
                  reader.Read##Name(value);                       \
              }},
    static const std::vector<ShortRead> reads = {KYDOF_RPC_SCALARS(KYDOF_SHORT_READ)};
#undef KYDOF_SHORT_READ
    return reads;
}

TEST(RPCPacketShortRead, EachTypeOneByteShortReportsAndEndsAtTheEnd)
{
    // Guards against a generated list that lost rows and would pass with less checked. A new row
    // in the type table needs this number raised.
    ASSERT_EQ(ShortReads().size(), 11u);
    for (const ShortRead& c : ShortReads()) {
        SCOPED_TRACE(c.typeName);
        ReportCapture reports;
        // A double gets 7 bytes and an int32 gets 3, while one-byte types get no argument bytes at
        // all.
        RPCPacket packet = ArgumentsPacket(Bytes(c.size - 1, 0xAA));
        RPCPacketReader reader(packet, true);
        // Skipping a complete header is no failure, even when nothing follows it; only the read
        // below may set the mark.
        EXPECT_FALSE(reader.Failed());
        c.read(reader);
        EXPECT_TRUE(reader.Failed());
        // A failed read uses up the bytes that were left, so later reads cannot pick up the tail
        // of a broken value.
        EXPECT_EQ(packet.ReadPos(), packet.WritePos());
        const auto got = reports.Reports();
        // Stops the test here if the count is wrong, since the lines below index the first report.
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].message, "RPCPacketReader:Error reading " + c.typeName);
        EXPECT_EQ(got[0].severity, 2);
        EXPECT_EQ(got[0].file, "framework/RPCPacketReader");

        // Every further read reports again.
        std::int32_t next = 5;
        reader.ReadInt32(next);
        EXPECT_EQ(reports.Messages().size(), 2u);
        EXPECT_EQ(reports.Messages().back(), "RPCPacketReader:Error reading int32");
    }
}

TEST(RPCPacketShortRead, Int32WithTwoBytesLeft)
{
    ReportCapture reports;
    RPCPacket packet = ArgumentsPacket({0x01, 0x02});
    RPCPacketReader reader(packet, true);
    std::int32_t value = 99;
    reader.ReadInt32(value);
    // The header's 16 bytes plus the 2 that were left: the short read moved to the end.
    EXPECT_EQ(packet.ReadPos(), 18u);
    EXPECT_EQ(reports.Messages(), std::vector<std::string>{"RPCPacketReader:Error reading int32"});
}

TEST(RPCPacketShortRead, AnyByteButAsciiZeroIsTrue)
{
    RPCPacket packet = ArgumentsPacket({0x00, 0x30, 0x31, 0xFF});
    RPCPacketReader reader(packet, true);
    // Each start value is the opposite of the expected result, so a read that left its destination
    // alone would be noticed.
    bool values[4] = {false, true, false, false};
    for (bool& value : values) {
        reader.ReadBool(value);
    }
    EXPECT_TRUE(values[0]);
    EXPECT_FALSE(values[1]);
    EXPECT_TRUE(values[2]);
    EXPECT_TRUE(values[3]);
    EXPECT_FALSE(reader.Failed());
}

// The string reads: what each truncation does to the destination, the read
// position and the reports.
struct StringCase {
    std::string name;
    Bytes arguments;
    bool wide;
    std::string before;      // the destination's content before the read
    std::string expected;    // its content after (narrow, or ASCII for wide)
    std::uint64_t consumed;  // argument bytes consumed
    // Also the expected Failed() state: in these cases a report and the failure mark go together.
    bool reports;
};

std::string Narrow(const tString& text)
{
    // Cuts each UTF-16 unit down to one char, which keeps the text only for ASCII, as in the cases
    // here.
    return std::string(text.begin(), text.end());
}

TEST(RPCPacketShortRead, StringCounts)
{
    // Three outcomes for the destination: a count of 0 or a missing count leaves it as it was, a
    // count beyond the packet empties it, and a count that fits replaces it. So a caller that
    // reuses a string can still find old text after a successful read. Consumed bytes include the
    // 4 of the count: count 10 with 3 bytes left takes 4 + 3 = 7. The odd wide count 5 gives 5 / 2
    // = 2 units, yet all 5 bytes are taken, so 4 + 5 = 9.
    const std::vector<StringCase> cases = {
        {"count 0 keeps the destination", {0, 0, 0, 0}, false, "kept", "kept", 4, false},
        {"wide count 0 keeps the destination", {0, 0, 0, 0}, true, "kept", "kept", 4, false},
        {"count 10 with 3 bytes empties", {0, 0, 0, 10, 'a', 'b', 'c'}, false, "old", "", 7, true},
        {"wide count 10 with 3 bytes empties", {0, 0, 0, 10, 0, 'a', 0}, true, "old", "", 7, true},
        {"no room for the count", {0, 0, 0}, false, "kept", "kept", 3, true},
        {"wide: no room for the count", {0, 0}, true, "kept", "kept", 2, true},
        {"forged count 0xFFFFFFFF", {0xFF, 0xFF, 0xFF, 0xFF, 'x'}, false, "old", "", 5, true},
        {"wide forged count 0xFFFFFFFE", {0xFF, 0xFF, 0xFF, 0xFE, 0, 'x'}, true, "old", "", 6, true},
        {"wide odd count 5: two units, odd byte consumed",
         {0, 0, 0, 5, 0, 'h', 0, 'i', 0x7F},
         true,
         "",
         "hi",
         9,
         false},
        {"exact narrow", {0, 0, 0, 2, 'o', 'k'}, false, "", "ok", 6, false},
    };
    for (const StringCase& c : cases) {
        SCOPED_TRACE(c.name);
        ReportCapture reports;
        RPCPacket packet = ArgumentsPacket(c.arguments);
        RPCPacketReader reader(packet, true);
        std::string got;
        if (c.wide) {
            tString value(c.before.begin(), c.before.end());
            reader.ReadTString(value);
            got = Narrow(value);
        } else {
            std::string value = c.before;
            reader.ReadString(value);
            got = value;
        }
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(packet.ReadPos(), 16 + c.consumed);
        EXPECT_EQ(reader.Failed(), c.reports);
        // The reader uses the "header" wording also when the count was read but the text is too
        // short, so one message per width serves all failing cases.
        const std::string header =
            c.wide ? "RPCPacketReader:Error reading tString header" : "RPCPacketReader:Error reading string header";
        EXPECT_EQ(reports.Messages(), c.reports ? std::vector<std::string>{header} : std::vector<std::string>{});
    }
}

TEST(RPCPacketShortRead, SkipHeaderOverTenBytesStartsAtTheEnd)
{
    ReportCapture reports;
    RPCPacket packet = PacketOf(Bytes(10, 0x01));
    RPCPacketReader reader(packet, true);
    // The position stops at the 10 bytes that exist instead of going to 16, so the reads below
    // find nothing left.
    EXPECT_EQ(packet.ReadPos(), 10u);
    EXPECT_TRUE(reader.Failed());
    std::uint8_t byte = 0;
    double number = 0;
    std::string text = "x";
    reader.ReadUInt8(byte).ReadDouble(number).ReadString(text);
    // Exactly three messages, one per read: skipping a truncated header marks the failure without
    // a report of its own.
    EXPECT_EQ(reports.Messages(),
              (std::vector<std::string>{"RPCPacketReader:Error reading uint8", "RPCPacketReader:Error reading double",
                                        "RPCPacketReader:Error reading string header"}));
}

TEST(RPCPacketShortRead, TruncatedHeaderNamesNoObject)
{
    for (std::size_t length : {0u, 1u, 8u, 12u, 15u}) {
        SCOPED_TRACE(length);
        ReportCapture reports;
        RPCPacket packet = PacketOf(Bytes(length, 0x00));
        // Set to a valid index first, so the unbound value below must come from the reader.
        // Otherwise a truncated header could pass for a call to object 0.
        packet.objectIndex = 0;
        RPCPacketReader reader(packet, false);
        EXPECT_TRUE(reader.Failed());
        // Holds for 12 bytes too, where the interface id and object index are complete: a partly
        // present header does not count.
        EXPECT_EQ(packet.objectIndex, RPCPacket::kUnboundObject);
        EXPECT_EQ(packet.ReadPos(), length);
        EXPECT_FALSE(reports.Messages().empty());
    }
}

TEST(RPCPacketShortRead, ReadBytesCopiesWhatIsThereSilently)
{
    ReportCapture reports;
    RPCPacket packet = ArgumentsPacket({1, 2, 3});
    RPCPacketReader reader(packet, true);
    std::uint8_t out[6] = {9, 9, 9, 9, 9, 9};
    // Unlike the typed reads, this copies the 3 bytes there are, leaves the rest of the
    // destination alone and reports nothing. A caller learns of the shortage only from Failed().
    reader.ReadBytes(out, sizeof out);
    EXPECT_EQ(Bytes(out, out + 6), Bytes({1, 2, 3, 9, 9, 9}));
    EXPECT_EQ(packet.ReadPos(), packet.WritePos());
    EXPECT_TRUE(reader.Failed());
    EXPECT_TRUE(reports.Messages().empty());
}

TEST(RPCPacketShortRead, CountFitsBoundsACountByWhatRemains)
{
    ReportCapture reports;
    RPCPacket packet = ArgumentsPacket(Bytes(12, 0));
    RPCPacketReader reader(packet, true);
    // 3 elements of 4 bytes need exactly the 12 bytes that remain, so this fits.
    EXPECT_TRUE(reader.CountFits(3, 4, "three int32"));
    EXPECT_FALSE(reader.Failed());
    // 4 x 4 = 16 bytes are more than 12. The text passed in is the report and is used only on
    // failure, so "three int32" does not appear among the messages.
    EXPECT_FALSE(reader.CountFits(4, 4, "RPCPacketReader:sequence count beyond the packet"));
    EXPECT_FALSE(reader.CountFits(0xFFFFFFFF, 28, "RPCPacketReader:sequence count beyond the packet"));
    EXPECT_TRUE(reader.Failed());
    EXPECT_EQ(reports.Messages().size(), 2u);
    EXPECT_EQ(reports.Messages()[0], "RPCPacketReader:sequence count beyond the packet");
}

}  // namespace
