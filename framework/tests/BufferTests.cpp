// Buffer growth across the pool's block size, capacity limits, and the
// framing of blocks (32-bit big-endian length, then the payload).
#include <gtest/gtest.h>

#include <numeric>
#include <string>

#include "framework/Buffer.h"
#include "framework/BufferPool.h"
#include "framework/tests/PacketBytes.h"
#include "framework/tests/ReportCapture.h"
#include "platform/LibraryHeap.h"

namespace {

using KyDOF::BufferPool;

Bytes Sequence(std::size_t n)
{
    Bytes bytes(n);
    std::iota(bytes.begin(), bytes.end(), std::uint8_t{0});
    return bytes;
}

TEST(Buffer, FreshBufferIsOnePoolBlock)
{
    Buffer buffer;
    EXPECT_TRUE(buffer.IsPooled());
    EXPECT_FALSE(buffer.IsOwned());
    EXPECT_TRUE(buffer.IsExtendable());
    EXPECT_EQ(buffer.Capacity(), 8192u);
    EXPECT_EQ(buffer.ReadPos(), 0u);
    EXPECT_EQ(buffer.WritePos(), 0u);
}

TEST(Buffer, ExactlyOneBlockNeedsNoGrowth)
{
    Buffer buffer;
    const Bytes bytes = Sequence(8192);
    ASSERT_TRUE(buffer.Write(bytes.data(), bytes.size()));
    EXPECT_TRUE(buffer.IsPooled());
    EXPECT_EQ(buffer.Capacity(), 8192u);
}

TEST(Buffer, GrowingPastTheBlockMovesToAPrivateBlockAndGivesTheBlockBack)
{
    BufferPool* pool = BufferPool::Instance();
    Buffer buffer;
    const std::uint64_t freeBefore = pool->FreeCount();
    const Bytes first = Sequence(8000);
    ASSERT_TRUE(buffer.Write(first.data(), first.size()));
    const Bytes second = Sequence(200);
    ASSERT_TRUE(buffer.Write(second.data(), second.size()));  // 8200 bytes in all

    EXPECT_EQ(buffer.Capacity(), 16384u);
    EXPECT_TRUE(buffer.IsOwned());
    EXPECT_FALSE(buffer.IsPooled());
    EXPECT_EQ(pool->FreeCount(), freeBefore + 1);
    Bytes expected = first;
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(Content(buffer), expected);

    // It keeps its private block: a later small write does not shrink it.
    buffer.Reset();
    ASSERT_TRUE(buffer.Write(first.data(), 10));
    EXPECT_EQ(buffer.Capacity(), 16384u);
    EXPECT_TRUE(buffer.IsOwned());
}

TEST(Buffer, ReleaseReturnsThePrivateBlockToTheHeap)
{
    {
        Buffer fillThePool;
    }  // the pool keeps its blocks: count only what follows
    const KyLibraryHeapUsage before = KyLibraryHeapGetUsage();
    {
        Buffer buffer;
        const Bytes bytes = Sequence(20000);
        ASSERT_TRUE(buffer.Write(bytes.data(), bytes.size()));
        EXPECT_EQ(buffer.Capacity(), 32768u);
        EXPECT_EQ(KyLibraryHeapGetUsage().bytes, before.bytes + 32768u);
        buffer.Release();
        EXPECT_EQ(buffer.Capacity(), 0u);
        EXPECT_EQ(buffer.Data(), nullptr);
        buffer.Release();  // twice is harmless
    }
    EXPECT_EQ(KyLibraryHeapGetUsage().bytes, before.bytes);
}

TEST(Buffer, ExtendFailures)
{
    ReportCapture reports;
    std::uint8_t storage[8] = {};

    Buffer limited(storage, sizeof storage, 6, false);
    EXPECT_FALSE(limited.Extend(4));
    EXPECT_FALSE(limited.Write("abc", 3));
    EXPECT_EQ(limited.WritePos(), 6u);

    Buffer empty(nullptr, 0, 0, true);
    EXPECT_FALSE(empty.Extend(1));
    EXPECT_FALSE(empty.Write("a", 1));

    Buffer tooBig;
    EXPECT_FALSE(tooBig.Extend(UINT64_MAX));

    const auto got = reports.Reports();
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[0].message, "Buffer::Attempt to Extend capacity limited buffer");
    EXPECT_EQ(got[0].severity, 0);
    EXPECT_EQ(got[0].file, "framework/Buffer");
    EXPECT_EQ(got[2].message, "Buffer::Extend new capacity failed");
    EXPECT_EQ(got[2].severity, 2);
    EXPECT_EQ(got[4].message, "Buffer::Extend new capacity failed");
}

TEST(Buffer, ExtendAllocationFailureLeavesTheBufferUnchanged)
{
    ReportCapture reports;
    Buffer buffer;
    ASSERT_TRUE(buffer.Write("abc", 3));
    std::uint8_t* const before = buffer.Data();
    KyLibraryHeapSetFootprintLimit(KyLibraryHeapGetUsage().bytes + 100);
    const Bytes big = Sequence(9000);
    const bool written = buffer.Write(big.data(), big.size());
    KyLibraryHeapSetFootprintLimit(0);
    EXPECT_FALSE(written);
    EXPECT_EQ(buffer.Data(), before);
    EXPECT_TRUE(buffer.IsPooled());
    EXPECT_EQ(Content(buffer), Bytes({'a', 'b', 'c'}));
    EXPECT_EQ(reports.Messages(), std::vector<std::string>{"Buffer::Extend allocation failed"});
}

TEST(Buffer, LentStorageIsCopiedWhenGrowingAndNeverFreed)
{
    std::uint8_t storage[4] = {'w', 'x', 'y', 'z'};
    Buffer buffer(storage, sizeof storage, 4, true);
    ASSERT_TRUE(buffer.Write("!", 1));
    EXPECT_TRUE(buffer.IsOwned());
    EXPECT_EQ(buffer.Capacity(), 8u);
    EXPECT_EQ(Content(buffer), Bytes({'w', 'x', 'y', 'z', '!'}));
}

TEST(Buffer, WriteBlockPutsTheBigEndianLengthFirst)
{
    Buffer buffer;
    ASSERT_TRUE(buffer.WriteBlock("hello", 5));
    EXPECT_EQ(buffer.WritePos(), 9u);
    EXPECT_EQ(Content(buffer), Bytes({0, 0, 0, 5, 'h', 'e', 'l', 'l', 'o'}));
}

TEST(Buffer, WriteBlockIsAllOrNothing)
{
    ReportCapture reports;
    std::uint8_t storage[16] = {};
    Buffer buffer(storage, sizeof storage, 2, false);
    // Room for the length, not for the payload.
    EXPECT_FALSE(buffer.WriteBlock("0123456789ABCDEF", 16));
    EXPECT_EQ(buffer.WritePos(), 2u);
    // Room for neither.
    Buffer full(storage, sizeof storage, 14, false);
    EXPECT_FALSE(full.WriteBlock("x", 1));
    EXPECT_EQ(full.WritePos(), 14u);
    // A payload a 32-bit length cannot describe is refused before anything is touched.
    Buffer pooled;
    EXPECT_FALSE(pooled.WriteBlock("", std::uint64_t{UINT32_MAX} + 1));
    EXPECT_EQ(pooled.WritePos(), 0u);
}

TEST(BufferFraming, GetBlockSizeNeedsFourBytes)
{
    ReportCapture reports;
    Buffer three;
    three.Write("\x00\x00\x01", 3);
    EXPECT_EQ(three.GetBlockSize(), 0u);
    EXPECT_EQ(reports.Messages(), std::vector<std::string>{"Buffer::GetBlockSize: fewer than 4 bytes in buffer"});

    Buffer four;
    four.Write("\x00\x00\x01\x02", 4);  // length 258, payload missing
    EXPECT_EQ(four.GetBlockSize(), 258u);
    EXPECT_EQ(four.ReadPos(), 0u);
}

TEST(BufferFraming, SeveralBlocksInOneBufferComeOutInOrder)
{
    Buffer stream;
    const Bytes big = Sequence(9000);  // across the block size
    ASSERT_TRUE(stream.WriteBlock("first", 5));
    ASSERT_TRUE(stream.WriteBlock(nullptr, 0));
    ASSERT_TRUE(stream.WriteBlock(big.data(), big.size()));
    ASSERT_TRUE(stream.WriteBlock("last", 4));
    EXPECT_EQ(stream.WritePos(), 4u * 4 + 5 + 9000 + 4);

    const std::uint8_t* payload = nullptr;
    ASSERT_EQ(stream.ReadBlockPtr(&payload), 5u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(payload), 5), "first");
    EXPECT_EQ(stream.ReadBlockPtr(&payload), 0u);  // the empty block
    EXPECT_EQ(stream.ReadPos(), 13u);
    ASSERT_EQ(stream.ReadBlockPtr(&payload), 9000u);
    EXPECT_EQ(Bytes(payload, payload + 9000), big);
    ASSERT_EQ(stream.ReadBlockPtr(&payload), 4u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(payload), 4), "last");
    EXPECT_EQ(stream.Unread(), 0u);
}

TEST(BufferFraming, IncompleteBlockIsNotConsumed)
{
    ReportCapture reports;
    Buffer stream;
    ASSERT_TRUE(stream.WriteBlock("whole", 5));
    stream.Write("\x00\x00\x00\x09partial", 11);  // says 9, holds 7
    const std::uint8_t* payload = nullptr;
    ASSERT_EQ(stream.ReadBlockPtr(&payload), 5u);
    EXPECT_EQ(stream.ReadBlockPtr(&payload), 0u);
    EXPECT_EQ(payload, nullptr);
    EXPECT_EQ(stream.ReadPos(), 9u);
    EXPECT_EQ(reports.Messages(), std::vector<std::string>{"Buffer::ReadBlockPtr: whole packet not present in buffer"});

    // A forged length near 4 GiB is refused the same way.
    Buffer forged;
    forged.Write(
        "\xFF\xFF\xFF\xFF"
        "abc",
        7);
    EXPECT_EQ(forged.ReadBlockPtr(&payload), 0u);
    EXPECT_EQ(forged.ReadPos(), 0u);
}

TEST(Buffer, PositionsStayOrdered)
{
    Buffer buffer;
    buffer.Write("abcd", 4);
    EXPECT_FALSE(buffer.SetReadPos(5));
    EXPECT_TRUE(buffer.SetReadPos(2));
    EXPECT_FALSE(buffer.SetWritePos(1));
    EXPECT_FALSE(buffer.SetWritePos(8193));
    EXPECT_TRUE(buffer.SetWritePos(8192));
    EXPECT_EQ(buffer.ReadPos(), 2u);
}

TEST(Buffer, MoveHandsTheStorageOver)
{
    Buffer a;
    a.Write("xy", 2);
    std::uint8_t* storage = a.Data();
    Buffer b(std::move(a));
    EXPECT_EQ(b.Data(), storage);
    EXPECT_EQ(a.Data(), nullptr);
    EXPECT_EQ(Content(b), Bytes({'x', 'y'}));
    Buffer c;
    c = std::move(b);
    EXPECT_EQ(c.Data(), storage);
    EXPECT_TRUE(c.IsPooled());
    EXPECT_FALSE(b.IsPooled());
}

}  // namespace
