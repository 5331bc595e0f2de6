// The writer when the packet cannot grow: values are dropped whole, the
// packet is marked short, and later values are still attempted.
#include <gtest/gtest.h>

#include <string>

#include "framework/RPCPacketReader.h"
#include "framework/RPCPacketWriter.h"
#include "framework/tests/PacketBytes.h"
#include "framework/tests/ReportCapture.h"
#include "platform/LibraryHeap.h"

namespace {

using KyDOF::RPCPacket;
using KyDOF::RPCPacketReader;
using KyDOF::RPCPacketWriter;

// A packet over fixed storage of the given size that cannot grow.
void MakeCapacityLimited(RPCPacket& packet, std::uint8_t* storage, std::uint64_t size)
{
    // Replaces only the Buffer part; the packet's ids stay as constructed. Call it before making
    // the writer, whose header must go into this storage, and keep the storage alive as long as
    // the packet.
    static_cast<Buffer&>(packet) = Buffer(storage, size, 0, false);
}

TEST(RPCPacketWriter, FullCapacityLimitedPacketDropsEveryValue)
{
    ReportCapture reports;
    std::uint8_t storage[16];
    RPCPacket packet(1, 2, 3, 4);
    MakeCapacityLimited(packet, storage, sizeof storage);
    RPCPacketWriter writer(packet);
    ASSERT_EQ(packet.WritePos(), 16u);
    EXPECT_FALSE(writer.Failed());
    // The storage is exactly one header long, so none of the values fits. Each of the six writes
    // gives one report, the strings included, although they consist of a count and a text.
    writer.WriteInt32(1).WriteBool(true).WriteString("x").WriteTString(u"y").WriteDouble(2.0);
    writer.WriteBytes("z", 1);
    EXPECT_EQ(packet.WritePos(), 16u);
    EXPECT_TRUE(writer.Failed());
    EXPECT_EQ(reports.Messages().size(), 6u);
    EXPECT_EQ(reports.Messages()[0], "Buffer::Attempt to Extend capacity limited buffer");
}

TEST(RPCPacketWriter, AStringThatDoesNotFitLeavesNoOrphanCount)
{
    std::uint8_t storage[16 + 8];
    RPCPacket packet(1, 2, 3, 4);
    MakeCapacityLimited(packet, storage, sizeof storage);
    RPCPacketWriter writer(packet);
    writer.WriteString("abcdef");   // needs 10: dropped whole
    writer.WriteTString(u"abc");    // needs 10: dropped whole
    writer.WriteInt32(0x01020304);  // fits
    // The mark stays set although the last write succeeded: one dropped value is enough to make
    // the packet incomplete.
    EXPECT_TRUE(writer.Failed());
    // A count left behind by a dropped string would stand before these four bytes and be read as a
    // value.
    EXPECT_EQ(Bytes(packet.Data() + 16, packet.Data() + packet.WritePos()), Bytes({1, 2, 3, 4}));
}

TEST(RPCPacketWriter, HeapExhaustedMidPacket)
{
    ReportCapture reports;
    RPCPacket packet(1, 2, 3, 4);
    RPCPacketWriter writer(packet);
    const std::string big(10000, 'b');
    // Leaves one byte of headroom, so the growth needed for the 10000 characters fails. The text
    // is built before this line, and the limit is reset right after the write because it applies
    // to the heap, not just to this packet.
    KyLibraryHeapSetFootprintLimit(KyLibraryHeapGetUsage().bytes + 1);
    writer.WriteString(big);
    KyLibraryHeapSetFootprintLimit(0);
    writer.WriteUInt8(7);
    EXPECT_TRUE(writer.Failed());
    // 16 header bytes and the one byte written last; the failed string left nothing.
    EXPECT_EQ(packet.WritePos(), 17u);
    EXPECT_EQ(reports.Messages(), std::vector<std::string>{"Buffer::Extend allocation failed"});
}

TEST(RPCPacketWriter, LargeValuesGrowThePacketAndReadBack)
{
    RPCPacket packet(1, 2, 3, 4);
    RPCPacketWriter writer(packet);
    const std::string big(20000, 'q');
    const tString wide(9000, u'\u00E9');
    // Needs 4 + 20000, 4 + 18000 and 2 bytes, 38010 in all behind the header, so the packet has to
    // grow.
    writer.WriteString(big).WriteTString(wide).WriteInt16(-3);
    EXPECT_FALSE(writer.Failed());
    EXPECT_TRUE(packet.IsOwned());

    RPCPacketReader reader(packet, true);
    std::string bigBack;
    tString wideBack;
    std::int16_t last = 0;
    reader.ReadString(bigBack).ReadTString(wideBack).ReadInt16(last);
    EXPECT_EQ(bigBack, big);
    EXPECT_EQ(wideBack, wide);
    EXPECT_EQ(last, -3);
    EXPECT_FALSE(reader.Failed());
}

}  // namespace
