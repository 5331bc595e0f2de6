// KyDOF::Connection, send side: queueing never waits for a write that waits
// for socket space, and what is queued meanwhile leaves after it, in order.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "framework/tests/ConnectionPair.h"

namespace {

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

// A queue that grows past its limit is written by the queueing caller itself,
// whole and in order, without a flush from anybody else.
TEST(ConnectionSendTest, QueuePastItsLimitIsWrittenByTheCaller)
{
    ConnectionPair pair;
    const std::vector<uint8_t> chunk(1000, 5);
    const size_t blocks = KyDOF::Connection::kQueueLimitBytes / (chunk.size() + 4) + 1;
    std::thread reader([&] {
        for (size_t i = 0; i < blocks; ++i) {
            EXPECT_EQ(pair.PeerRead(4), BlockHeader(1000));
            EXPECT_EQ(pair.PeerRead(chunk.size()), chunk);
        }
    });
    for (size_t i = 0; i < blocks; ++i)
        ASSERT_TRUE(pair.connection.SendPeriodic(chunk.data(), chunk.size()));
    reader.join();
    EXPECT_EQ(pair.connection.PendingBytes(), 0u);
}

}  // namespace
