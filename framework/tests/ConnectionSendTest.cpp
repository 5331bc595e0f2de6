// KyDOF::Connection, send side: queueing never waits for a write that waits
// for socket space, and what is queued meanwhile leaves after it, in order;
// small blocks that the socket takes only in part arrive whole.
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "framework/tests/ConnectionPair.h"
#include "framework/tests/ReportCapture.h"
#include "platform/LibraryHeap.h"

namespace {

// Small numbered blocks, each payload filled with its number.
constexpr size_t kSmallPayload = 1500;
std::vector<uint8_t> SmallPayload(uint32_t number)
{
    return std::vector<uint8_t>(kSmallPayload, static_cast<uint8_t>(number * 7 + 1));
}

// Reads count small blocks at the peer and checks each, in order.
void ExpectSmallBlocks(ConnectionPair& pair, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i) {
        ASSERT_EQ(pair.PeerRead(4), BlockHeader(kSmallPayload)) << "block " << i;
        ASSERT_EQ(pair.PeerRead(kSmallPayload), SmallPayload(i)) << "block " << i;
    }
}

TEST(ConnectionSendTest, QueueingDoesNotWaitWhileAWriteWaitsForSocketSpace)
{
    ConnectionPair pair;
    // Far more than both socket buffers hold while the peer does not read.
    const std::vector<uint8_t> big(4u << 20, 7);
    std::atomic<bool> done{false};
    bool sent = false;
    std::thread writer([&] {
        sent = pair.connection.SendAndFlush(big.data(), big.size());
        done.store(true);
    });
    ASSERT_TRUE(pair.PeerReadable(5000000)) << "the writer has begun";

    const uint8_t small = 9;
    EXPECT_TRUE(pair.connection.SendPeriodic(&small, 1));
    EXPECT_FALSE(done.load()) << "the block was queued while the writer still waited for room";

    EXPECT_EQ(pair.PeerRead(4), BlockHeader(static_cast<uint32_t>(big.size())));
    EXPECT_EQ(pair.PeerRead(big.size()), big);
    writer.join();
    EXPECT_TRUE(sent);
    ASSERT_TRUE(pair.connection.Flush());
    EXPECT_EQ(pair.PeerRead(5), (std::vector<uint8_t>{0, 0, 0, 1, 9}));
    EXPECT_EQ(pair.connection.PendingBytes(), 0u);
}

// Sends count blocks of the chunk with SendPeriodic and a final Flush while
// the peer reads them; checks that all arrive, whole and in order.
void StreamPeriodic(ConnectionPair& pair, const std::vector<uint8_t>& chunk, size_t count)
{
    std::thread reader([&] {
        for (size_t i = 0; i < count; ++i) {
            ASSERT_EQ(pair.PeerRead(4), BlockHeader(static_cast<uint32_t>(chunk.size()))) << "block " << i;
            ASSERT_EQ(pair.PeerRead(chunk.size()), chunk) << "block " << i;
        }
    });
    for (size_t i = 0; i < count; ++i)
        EXPECT_TRUE(pair.connection.SendPeriodic(chunk.data(), chunk.size())) << "block " << i;
    EXPECT_TRUE(pair.connection.Flush());
    reader.join();
    EXPECT_EQ(pair.connection.PendingBytes(), 0u);
}

// A queue that a further block would take past its limit is written by the
// queueing caller itself, whole and in order, without a flush from anybody
// else; the block that did not fit waits for the next flush.
TEST(ConnectionSendTest, QueueAtItsLimitIsWrittenByTheCaller)
{
    ConnectionPair pair;
    const std::vector<uint8_t> chunk(1000, 5);
    const size_t fit = KyDOF::Connection::kQueueLimitBytes / (chunk.size() + 4);
    std::thread reader([&] {
        for (size_t i = 0; i < fit; ++i) {
            ASSERT_EQ(pair.PeerRead(4), BlockHeader(1000)) << "block " << i;
            ASSERT_EQ(pair.PeerRead(chunk.size()), chunk) << "block " << i;
        }
    });
    for (size_t i = 0; i <= fit; ++i)
        ASSERT_TRUE(pair.connection.SendPeriodic(chunk.data(), chunk.size()));
    reader.join();
    EXPECT_EQ(pair.connection.PendingBytes(), chunk.size() + 4);
    ASSERT_TRUE(pair.connection.Flush());
    EXPECT_EQ(pair.PeerRead(4), BlockHeader(1000));
    EXPECT_EQ(pair.PeerRead(chunk.size()), chunk);
}

// A block larger than the queue's limit is written by its caller at once.
TEST(ConnectionSendTest, BlockLargerThanTheQueueLimitIsWrittenAtOnce)
{
    ConnectionPair pair;
    const uint8_t small = 3;
    ASSERT_TRUE(pair.connection.SendPeriodic(&small, 1));
    const std::vector<uint8_t> big(KyDOF::Connection::kQueueLimitBytes * 2, 8);
    std::thread reader([&] {
        EXPECT_EQ(pair.PeerRead(5), (std::vector<uint8_t>{0, 0, 0, 1, 3}));
        EXPECT_EQ(pair.PeerRead(4), BlockHeader(static_cast<uint32_t>(big.size())));
        EXPECT_EQ(pair.PeerRead(big.size()), big);
    });
    ASSERT_TRUE(pair.connection.SendPeriodic(big.data(), big.size()));
    reader.join();
    EXPECT_EQ(pair.connection.PendingBytes(), 0u);
}

// Once a stream of small blocks has grown the send buffers, later streams
// take nothing more from the library heap: the buffers keep what they grew
// to across the shrinking a client does after every reply.
TEST(ConnectionSendTest, StreamOfSmallBlocksTakesNoHeapOnceTheBuffersHaveGrown)
{
    ConnectionPair pair;
    const std::vector<uint8_t> chunk(100, 4);
    const size_t count = 4 * KyDOF::Connection::kQueueLimitBytes / (chunk.size() + 4);
    ASSERT_NO_FATAL_FAILURE(StreamPeriodic(pair, chunk, count));
    pair.connection.ShrinkBuffers();

    struct HeapLimit {
        HeapLimit() { KyLibraryHeapSetFootprintLimit(KyLibraryHeapGetUsage().bytes); }
        ~HeapLimit() { KyLibraryHeapSetFootprintLimit(0); }
    };
    ReportCapture reports;
    {
        HeapLimit noMore;
        StreamPeriodic(pair, chunk, count);
    }
    const std::vector<std::string> messages = reports.Messages();
    EXPECT_TRUE(messages.empty()) << messages.size() << " reports, the first: " << messages.front();
}

// Replies: once the socket is full, a small reply is taken only in part and
// the rest waits with those behind it; all leave whole and in order as the
// peer reads.
TEST(ConnectionSendTest, QueuedRepliesThatTheSocketTakesInPartArriveWholeAndInOrder)
{
    ConnectionPair pair;
    pair.connection.SetFlushMode(KyDOF::Connection::FlushMode::kQueueReplies);
    uint32_t sent = 0;
    while (pair.connection.PendingBytes() == 0) {  // until the socket stops taking them
        const std::vector<uint8_t> payload = SmallPayload(sent++);
        ASSERT_TRUE(pair.connection.SendAndFlush(payload.data(), payload.size()));
        ASSERT_LT(sent, 10000u) << "the socket kept taking replies";
    }
    for (uint32_t more = sent + 5; sent < more; ++sent) {
        const std::vector<uint8_t> payload = SmallPayload(sent);
        ASSERT_TRUE(pair.connection.SendAndFlush(payload.data(), payload.size()));
    }
    std::thread reader([&] { ExpectSmallBlocks(pair, sent); });
    while (pair.connection.FlushQueued())  // what the receive thread does on room
        pair.connection.GetSocket()->WaitForWriteReady(KyTime(100000));
    reader.join();
    EXPECT_FALSE(pair.connection.ReplyFailed());
    EXPECT_EQ(pair.connection.PendingBytes(), 0u);
}

// Requests: a small block that the socket takes only in part is finished by
// the caller, waiting for room, before the next one starts.
TEST(ConnectionSendTest, SmallBlocksThatTheSocketTakesInPartArriveWholeAndInOrder)
{
    ConnectionPair pair;
    constexpr uint32_t kBlocks = 2000;  // far more than both socket buffers hold
    std::thread reader([&] { ExpectSmallBlocks(pair, kBlocks); });
    for (uint32_t i = 0; i < kBlocks; ++i) {
        const std::vector<uint8_t> payload = SmallPayload(i);
        if (!pair.connection.SendAndFlush(payload.data(), payload.size())) {
            ADD_FAILURE() << "block " << i << " was not sent";
            ::shutdown(pair.peer->GetHandle(), SHUT_RDWR);  // the reader gives up
            break;
        }
    }
    reader.join();
    EXPECT_EQ(pair.connection.PendingBytes(), 0u);
}

}  // namespace
