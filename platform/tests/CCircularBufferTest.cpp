/*
 * Checks a byte ring through its public calls: what goes in comes out once and in order, also
 * across the wrap, and the counts and statuses match what was moved. The count passed to Write,
 * Read and Peek goes both ways: it holds the number asked for before the call and the number moved
 * after it, so the tests set it again before each call that needs another number. Rings are made
 * with or without a copy function, and the chunk sizes lie on both sides of the copy threshold, so
 * that both ways of moving bytes are run. One test has a writer and a reader thread share a ring,
 * and the last one uses a ring whose allocation failed.
 */
#include "platform/CCircularBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <thread>
#include <vector>

namespace {

// A ring of one-byte elements on the C heap. Without withCopy it gets no copy function and has to
// move the bytes by itself.
CCircularBuffer MakeRing(uint32_t capacity, bool withCopy = true)
{
    return CCircularBuffer(1, capacity, &std::malloc, &std::free, withCopy ? &std::memcpy : nullptr);
}

TEST(CCircularBuffer, WritingPastCapacityWritesWhatFitsAndReportsFull)
{
    CCircularBuffer ring = MakeRing(8);
    std::vector<uint8_t> in(10);
    std::iota(in.begin(), in.end(), 1);
    // Ten bytes are offered to eight places: the first eight are stored, count comes back as 8,
    // and the status is still kFull.
    uint32_t count = 10;
    EXPECT_EQ(ring.Write(in.data(), count), CCircularBuffer::kFull);
    EXPECT_EQ(count, 8u);
    EXPECT_EQ(ring.GetCount(), 8u);
    EXPECT_EQ(ring.GetFirstError(), CCircularBuffer::kFull);

    std::vector<uint8_t> out(10, 0);
    count = 10;
    ring.Read(out.data(), count);
    EXPECT_EQ(count, 8u);
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 8), std::vector<uint8_t>(in.begin(), in.begin() + 8));
    EXPECT_EQ(ring.GetCount(), 0u);
    // Reading an empty ring moves nothing and says so through count.
    count = 4;
    ring.Read(out.data(), count);
    EXPECT_EQ(count, 0u);
}

TEST(CCircularBuffer, PartialWritesStoreWhatFitsWithoutAnError)
{
    CCircularBuffer ring = MakeRing(8);
    // With partial writes on, the same short write counts as a success and leaves no first error
    // behind; count is then the only sign that two bytes were left out.
    ring.SetPartialWrites(true);
    std::vector<uint8_t> in(10, 7);
    uint32_t count = 10;
    EXPECT_EQ(ring.Write(in.data(), count), CCircularBuffer::kOk);
    EXPECT_EQ(count, 8u);
    EXPECT_EQ(ring.GetFirstError(), CCircularBuffer::kOk);
    // The ring still holds its eight bytes, so with the mode off again even one more byte is
    // refused.
    ring.SetPartialWrites(false);
    count = 1;
    EXPECT_EQ(ring.Write(in.data(), count), CCircularBuffer::kFull);
}

// A peek at any offset across the wrap copies without consuming; past the
// held elements it copies nothing.
TEST(CCircularBuffer, PeekCopiesFromAnOffsetWithoutConsuming)
{
    CCircularBuffer ring = MakeRing(8, false);
    std::vector<uint8_t> in(64);
    std::iota(in.begin(), in.end(), 0);
    // Writes 0 to 5, takes out 0 to 4, then writes 6 to 11. The seven bytes held, 5 to 11, run
    // past the end of the eight places and go on at the start.
    uint32_t count = 6;
    ring.Write(in.data(), count);
    count = 5;
    std::vector<uint8_t> out(8, 0);
    ring.Read(out.data(), count);  // the next writes wrap round
    count = 6;
    ring.Write(in.data() + 6, count);
    ASSERT_EQ(ring.GetCount(), 7u);  // 5 .. 11
    for (uint32_t offset = 0; offset <= 8; ++offset) {
        // Clears what the peek before left, so that old bytes cannot pass for copied ones.
        std::fill(out.begin(), out.end(), 0xEE);
        count = 4;
        ring.Peek(offset, out.data(), count);
        // Offset 5 leaves two bytes, so count drops from 4 to 2. The test for offset below 7 comes
        // first because 7 - offset is unsigned: at offset 8 it would wrap to a huge number and
        // expect 4.
        const uint32_t expected = offset < 7 ? std::min(4u, 7 - offset) : 0;
        ASSERT_EQ(count, expected) << offset;
        for (uint32_t i = 0; i < count; ++i)
            EXPECT_EQ(out[i], 5 + offset + i) << offset;
    }
    EXPECT_EQ(ring.GetCount(), 7u);
}

// Chunks of various sizes (below and above the 32-byte copy threshold) run
// round a ring many times and come back in writing order.
TEST(CCircularBuffer, WrappedContentsComeBackInWritingOrder)
{
    struct Case {
        uint32_t capacity;
        uint32_t chunk;
        bool copy;
    };
    // Fifty rounds carry a chunk of 7 three and a half times round 100 places (350 bytes). A chunk
    // of 64 in 64 fills the ring completely each round, and 49 in 50 moves the start back by one
    // place each time.
    for (const Case c :
         {Case{100, 7, true}, Case{100, 33, true}, Case{64, 64, true}, Case{1000, 333, false}, Case{50, 49, true}}) {
        CCircularBuffer ring = MakeRing(c.capacity, c.copy);
        // Both counters are bytes and wrap from 255 to 0 together, and they run on over the
        // rounds, so a byte left from an earlier round shows up as a mismatch.
        uint8_t next = 0;
        uint8_t expected = 0;
        for (int round = 0; round < 50; ++round) {
            std::vector<uint8_t> in(c.chunk);
            for (auto& b : in)
                b = next++;
            uint32_t count = c.chunk;
            ASSERT_EQ(ring.Write(in.data(), count), CCircularBuffer::kOk) << c.capacity << "/" << c.chunk;
            ASSERT_EQ(count, c.chunk);
            ASSERT_EQ(ring.GetCount(), c.chunk);
            ASSERT_EQ(ring.GetFree(), c.capacity - c.chunk);
            std::vector<uint8_t> out(c.chunk);
            count = c.chunk;
            ring.Read(out.data(), count);
            ASSERT_EQ(count, c.chunk);
            for (uint8_t b : out)
                ASSERT_EQ(b, expected++) << c.capacity << "/" << c.chunk << " round " << round;
        }
    }
}

TEST(CCircularBuffer, FullRingWritesNothing)
{
    CCircularBuffer ring = MakeRing(40);
    std::vector<uint8_t> in(40, 7);
    uint32_t count = 40;
    EXPECT_EQ(ring.Write(in.data(), count), CCircularBuffer::kOk);
    count = 1;
    EXPECT_EQ(ring.Write(in.data(), count), CCircularBuffer::kFull);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(ring.GetFree(), 0u);
}

// One writer and one reader at the same time, as a log context and the
// collection thread use a ring: every byte arrives once, in order, and the
// statuses either side sees are ones the ring gives.
TEST(CCircularBuffer, ConcurrentWriterAndReaderKeepTheStreamInOrder)
{
    // The chunks are 1 to 40 bytes long, so the end of 97 places cuts them at changing points.
    CCircularBuffer ring = MakeRing(97);
    constexpr uint32_t kTotal = 200000;
    std::thread writer([&] {
        uint8_t chunk[40];
        uint32_t next = 0;
        while (next < kTotal) {
            // Derived from the position: 0 gives a chunk of 1, 39 gives one of 40.
            const uint32_t size = 1 + next % 40;  // below and above the copy threshold
            for (uint32_t i = 0; i < size; ++i)
                chunk[i] = uint8_t(next + i);
            // Trims the last chunk so that exactly kTotal bytes are sent, the number at which the
            // reader stops.
            uint32_t count = std::min(size, kTotal - next);
            const uint8_t status = ring.Write(chunk, count);
            EXPECT_TRUE(status == CCircularBuffer::kOk || status == CCircularBuffer::kFull);
            // A full ring may have taken part of the chunk or none of it. Moving on by count alone
            // makes the next round build its chunk from the first byte not yet stored, so nothing
            // is lost or sent twice.
            next += count;
        }
    });
    uint32_t expected = 0;
    uint8_t out[64];
    while (expected < kTotal) {
        uint32_t count = sizeof out;
        const uint8_t status = ring.Read(out, count);
        ASSERT_TRUE(status == CCircularBuffer::kOk || status == CCircularBuffer::kFull);
        // The stream holds the low eight bits of each position, so position 300 is expected as 44.
        for (uint32_t i = 0; i < count; ++i)
            ASSERT_EQ(out[i], uint8_t(expected++));
    }
    // The writer must have ended before the count is read, or the ring could still be changing.
    writer.join();
    EXPECT_EQ(ring.GetCount(), 0u);
}

TEST(CCircularBuffer, WithoutBlockEveryOperationReportsNoBlock)
{
    // The allocator always returns null, so the ring is built without storage. Write and Read then
    // report kNoBlock, and the counts stay 0.
    CCircularBuffer ring(
        1, 64, [](size_t) -> void* { return nullptr; }, &std::free, &std::memcpy);
    uint8_t b[4] = {};
    uint32_t count = 4;
    EXPECT_FALSE(ring.HasBlock());
    EXPECT_EQ(ring.Write(b, count), CCircularBuffer::kNoBlock);
    count = 4;
    EXPECT_EQ(ring.Read(b, count), CCircularBuffer::kNoBlock);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(ring.GetCount(), 0u);
}

}  // namespace
